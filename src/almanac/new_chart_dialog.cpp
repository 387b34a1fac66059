#include "almanac/new_chart_dialog.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimeZone>
#include <QVBoxLayout>

#include "almanac/calendar.h"
#include "almanac/dialog_fields.h"
#include "almanac/place_fields.h"
#include "almanac/zones.h"
#include "almanac/sky.h"
#include "dial/midpoint_writer.h"
#include "ui/guard.h"
#include "ui/lines.h"

namespace almanac {

namespace {

QString text(const std::string& bytes) { return QString::fromStdString(bytes); }

std::string quoted(const QLineEdit* edit) { return "\"" + edit->text().toStdString() + "\""; }

// The zone of this computer, as a starting value: its name where the time zone data knows it.
QString systemZone() {
    const QByteArray id = QTimeZone::systemTimeZoneId();
    if (!id.isEmpty() && isZoneName(id.toStdString())) return QString::fromLatin1(id);
    const int seconds = QDateTime::currentDateTime().offsetFromUtc();
    const int minutes = seconds / 60;
    return text(zoneText(parseZoneField(zoneText(minutes)) ? minutes : 0));
}

// A file name from the chart's name: the characters no file name may hold become "_".
std::string fileBase(const std::string& name) {
    std::string base;
    for (unsigned char c : name) {
        const bool refused =
            c < 0x20 || c == 0x7f ||
            std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos;
        base += refused ? '_' : static_cast<char>(c);
    }
    while (!base.empty() && (base.back() == ' ' || base.back() == '.')) base.pop_back();
    while (!base.empty() && base.front() == ' ') base.erase(base.begin());
    return base.empty() ? std::string("chart") : base;
}


}  // namespace

NewChartDialog::NewChartDialog(ui::Platform& platform, QWidget* parent, ChartKeeper keep)
    : QDialog(parent), platform_(platform), keep_(std::move(keep)) {
    setWindowTitle(QStringLiteral("New Chart"));
    NameEdit = new QLineEdit(this);
    NameEdit->setPlaceholderText(QStringLiteral("the person, event or moment"));
    DateEdit = new DateBox(this);
    TimeEdit = makeClockEdit(this);
    TimeEdit->setToolTip(QStringLiteral("The local time, as the clocks of the zone showed it"));
    ZoneEdit = new QLineEdit(this);
    ZoneEdit->setValidator(FieldValidator::zone(ZoneEdit));
    ZoneEdit->setPlaceholderText(QStringLiteral("+01:00"));
    ZoneEdit->setToolTip(
        QStringLiteral("The offset of the local time from UT, from -12:00 to +14:00, such as "
                       "+01:00 or -05:30"));
    LatitudeEdit = new QLineEdit(this);
    LatitudeEdit->setValidator(FieldValidator::latitude(LatitudeEdit));
    LatitudeEdit->setPlaceholderText(QStringLiteral("52.52 or 52N31 (south negative or S)"));
    LongitudeEdit = new QLineEdit(this);
    LongitudeEdit->setValidator(FieldValidator::longitude(LongitudeEdit));
    LongitudeEdit->setPlaceholderText(QStringLiteral("13.405 or 13E24 (west negative or W)"));
    // Each field wide enough for its hint, so that none is cut at the dialog's first size.
    for (QLineEdit* edit : {NameEdit, LatitudeEdit, LongitudeEdit})
        edit->setMinimumWidth(widthForHint(edit));
    NodeBox = makeNodeBox(this);
    UtLabel = new MomentLabel(this);

    auto* form = new QFormLayout;
    // Fields grow with the dialog on every style (some styles keep them at their hint).
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(QStringLiteral("&Name:"), NameEdit);
    form->addRow(QStringLiteral("&Date:"), DateEdit);
    form->addRow(QStringLiteral("&Time:"), TimeEdit);
    form->addRow(QStringLiteral("&Zone:"), ZoneEdit);
    form->addRow(QStringLiteral("&Latitude:"), LatitudeEdit);
    form->addRow(QStringLiteral("L&ongitude:"), LongitudeEdit);
    form->addRow(QStringLiteral("Lunar nod&e:"), NodeBox);
    Place = new PlaceFields(this, ZoneEdit, LatitudeEdit, LongitudeEdit);
    Place->addPlaceRow(form, 3);
    Place->addOffsetRow(form);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(UtLabel);
    layout->addWidget(Buttons);

    connect(Buttons, &QDialogButtonBox::accepted, this,
            ui::guarded(platform_, [this] { OkClick(); }));
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A zone typed short ("+1") is shown as the chart will give it.
    connect(ZoneEdit, &QLineEdit::editingFinished, this, [this] {
        if (auto zone = parseZoneField(ZoneEdit->text().toStdString()))
            ZoneEdit->setText(text(zoneText(*zone)));
    });
    for (QLineEdit* edit : {DateEdit->lineEdit(), TimeEdit, ZoneEdit})
        connect(edit, &QLineEdit::textChanged, this, [this] { updateMoment(); });
    restoreFields();
    // A named zone's offset also follows from the longitude (local mean time) and the offset
    // chosen for a skipped or repeated time.
    for (QLineEdit* edit : {LatitudeEdit, LongitudeEdit, Place->PlaceEdit})
        connect(edit, &QLineEdit::textChanged, this, [this] { updateMoment(); });
    connect(Place->OffsetChoice, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { updateMoment(); });
    updateMoment();
}

NewChartDialog::~NewChartDialog() {
    // A field that loses the focus while the dialog is taken down must not run its handlers on
    // a dialog that is no longer whole.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) edit->blockSignals(true);
}

std::optional<int> NewChartDialog::zoneOffset() const {
    if (ZoneEdit->text().trimmed() == QLatin1String("UT")) return 0;
    return parseZoneField(ZoneEdit->text().toStdString());
}

void NewChartDialog::updateMoment() {
    const auto minute = parseClock(TimeEdit->text().toStdString());
    // A named zone: the moment as the chart's header will give it.
    if (auto named = Place->momentText(DateEdit->date(), minute))
        UtLabel->setText(*named);
    else
        UtLabel->showMoment(DateEdit->date(), minute, zoneOffset());
}

void NewChartDialog::restoreFields() {
    QSettings settings;
    settings.beginGroup(QLatin1String(kSettingsGroup));
    NameEdit->setText(settings.value(QStringLiteral("name")).toString());
    const QDate today = QDate::currentDate();
    const auto date = parseDate(settings.value(QStringLiteral("date")).toString().toStdString());
    DateEdit->setDate(date ? *date : Date{today.year(), today.month(), today.day()});
    const auto time = parseClock(settings.value(QStringLiteral("time")).toString().toStdString());
    TimeEdit->setText(text(clockText(time ? *time : 12 * 60)));
    ZoneEdit->setText(settings.value(QStringLiteral("zone"), systemZone()).toString());
    LatitudeEdit->setText(settings.value(QStringLiteral("latitude")).toString());
    LongitudeEdit->setText(settings.value(QStringLiteral("longitude")).toString());
    const auto node = parseNodeKind(settings.value(QStringLiteral("node")).toString().toStdString());
    setNode(NodeBox, node ? *node : NodeKind::Mean);
    Place->PlaceEdit->setText(settings.value(QStringLiteral("place")).toString());
}

void NewChartDialog::rememberFields() const {
    QSettings settings;
    settings.beginGroup(QLatin1String(kSettingsGroup));
    settings.setValue(QStringLiteral("name"), NameEdit->text());
    settings.setValue(QStringLiteral("date"), DateEdit->lineEdit()->text());
    settings.setValue(QStringLiteral("time"), TimeEdit->text());
    settings.setValue(QStringLiteral("zone"), ZoneEdit->text());
    settings.setValue(QStringLiteral("latitude"), LatitudeEdit->text());
    settings.setValue(QStringLiteral("longitude"), LongitudeEdit->text());
    settings.setValue(QStringLiteral("node"), QLatin1String(nodeKindName(nodeOf(NodeBox))));
    settings.setValue(QStringLiteral("place"), Place->PlaceEdit->text());
}

std::variant<ChartRequest, FieldProblem> NewChartDialog::request() const {
    ChartRequest request;
    request.name = NameEdit->text().trimmed().toStdString();
    bool control = false;
    for (unsigned char c : request.name) control = control || c < 0x20 || c == 0x7f;
    if (request.name.empty() || control)
        return FieldProblem{"Please give the chart a name: one line of text.", NameEdit};
    auto date = readDate(DateEdit->lineEdit(), "The date");
    if (auto* problem = std::get_if<FieldProblem>(&date)) return *problem;
    request.date = std::get<Date>(date);
    auto time = readClock(TimeEdit, "The time");
    if (auto* problem = std::get_if<FieldProblem>(&time)) return *problem;
    request.minuteOfDay = std::get<int>(time);
    // A fixed offset, UT, or a time zone's name (its offset follows from the moment and place).
    const auto zone = zoneOffset();
    if (!zone && !PlaceFields::namesZone(ZoneEdit->text()))
        return FieldProblem{"The zone " + quoted(ZoneEdit) +
                                " is not an offset from UT from -12:00 to +14:00, such as "
                                "+01:00 or -05:30.",
                            ZoneEdit};
    request.zoneMinutes = zone.value_or(0);
    const auto latitude = parseLatitude(LatitudeEdit->text().toStdString());
    if (!latitude)
        return FieldProblem{"The latitude " + quoted(LatitudeEdit) +
                                " is not one above 90 S and below 90 N, such as 52.52, 52N31 "
                                "or -33.87.",
                            LatitudeEdit};
    request.latitude = *latitude;
    const auto longitude = parseLongitude(LongitudeEdit->text().toStdString());
    if (!longitude)
        return FieldProblem{"The longitude " + quoted(LongitudeEdit) +
                                " is not one from 180 W to 180 E, such as 13.405, 13E24 or "
                                "-73.99.",
                            LongitudeEdit};
    request.longitude = *longitude;
    request.node = nodeOf(NodeBox);
    if (auto problem = Place->apply(request)) return *problem;
    return request;
}

std::optional<NewChartResult> NewChartDialog::askNames(const std::string& chartName) {
    ui::FileDialog chartDialog;
    chartDialog.title = "Save Chart File";
    chartDialog.filter = "Chart Files|*.chf";
    chartDialog.defaultExt = "chf";
    chartDialog.initialName = fileBase(chartName) + ".chf";
    const std::optional<std::string> chart = platform_.saveFile(chartDialog);
    if (!chart) return std::nullopt;

    // The midpoint data file is offered beside the chart, under its name: asked all the same,
    // since a file of that name may already hold other midpoint data.
    const QFileInfo chosen(text(*chart));
    ui::FileDialog midpointDialog;
    midpointDialog.title = "Save Midpoint Data File";
    midpointDialog.filter = "Midpoint Aspect Data|*.mxf";
    midpointDialog.defaultExt = "mxf";
    midpointDialog.initialDir = chosen.absolutePath().toStdString();
    midpointDialog.initialName = (chosen.completeBaseName() + QStringLiteral(".mxf")).toStdString();
    const std::optional<std::string> midpoints = platform_.saveFile(midpointDialog);
    if (!midpoints) return std::nullopt;
    return NewChartResult{*chart, *midpoints};
}

void NewChartDialog::OkClick() {
    auto asked = request();
    if (auto* problem = std::get_if<FieldProblem>(&asked)) {
        showProblem(platform_, *problem);
        return;
    }
    const ChartRequest& chartRequest = std::get<ChartRequest>(asked);
    ui::Lines chart, midpoints;
    try {
        chart = chartFile(chartRequest);
    } catch (const SkyError& e) {
        platform_.message(std::string(kOutsideEphemeris) + " (" + e.what() + ")");
        return;
    }
    midpoints = dial::writeMidpoints(chart);
    if (keep_) {
        // Into the chart library, under a name made from the chart's.
        written_ = keep_(chart);
        if (auto note = takeFallbackNote()) platform_.message(*note);
        rememberFields();
        accept();
        return;
    }

    const std::optional<NewChartResult> names = askNames(chartRequest.name);
    if (!names) return;
    // Two names of one file (also through a link) would leave the midpoints in place of the
    // chart.
    if (ui::sameFile(names->chartFile, names->midpointFile)) {
        platform_.message("The chart and its midpoint data must go to two different files.");
        return;
    }
    try {
        ui::saveTogether({{&chart, names->chartFile}, {&midpoints, names->midpointFile}});
    } catch (const ui::Error& e) {
        throw ui::Error(std::string(e.what()) +
                        "\n\nNeither file was written; the files already under these names are "
                        "as they were.");
    }
    if (auto note = takeFallbackNote()) platform_.message(*note);
    rememberFields();
    written_ = names;
    accept();
}

std::optional<NewChartResult> runNewChartDialog(QWidget* parent, ui::Platform& platform,
                                                ChartKeeper keep) {
    NewChartDialog dialog(platform, parent, std::move(keep));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.written();
}

}  // namespace almanac
