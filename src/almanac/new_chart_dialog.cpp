#include "almanac/new_chart_dialog.h"

#include <QDateEdit>
#include <QDateTime>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimeEdit>
#include <QTimeZone>
#include <QVBoxLayout>

#include "almanac/calendar.h"
#include "almanac/dialog_fields.h"
#include "almanac/place_fields.h"
#include "almanac/zones.h"
#include "almanac/sky.h"
#include "dial/midpoint_writer.h"
#include "ui/guard.h"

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
    DateEdit = makeDateEdit(this);
    TimeEdit = new QTimeEdit(this);
    TimeEdit->setDisplayFormat(QStringLiteral("HH:mm"));
    ZoneEdit = new QLineEdit(this);
    ZoneEdit->setValidator(FieldValidator::zone(ZoneEdit));
    ZoneEdit->setPlaceholderText(QStringLiteral("+01:00"));
    ZoneEdit->setToolTip(
        QStringLiteral("The offset of the local time from UT, such as +01:00 or "
                       "-05:30"));
    LatitudeEdit = new QLineEdit(this);
    LatitudeEdit->setValidator(FieldValidator::latitude(LatitudeEdit));
    LatitudeEdit->setPlaceholderText(QStringLiteral("52.52 or 52N31 (south negative or S)"));
    LongitudeEdit = new QLineEdit(this);
    LongitudeEdit->setValidator(FieldValidator::longitude(LongitudeEdit));
    LongitudeEdit->setPlaceholderText(QStringLiteral("13.405 or 13E24 (west negative or W)"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Name:"), NameEdit);
    form->addRow(QStringLiteral("&Date:"), DateEdit);
    form->addRow(QStringLiteral("&Time:"), TimeEdit);
    form->addRow(QStringLiteral("&Zone:"), ZoneEdit);
    form->addRow(QStringLiteral("&Latitude:"), LatitudeEdit);
    form->addRow(QStringLiteral("L&ongitude:"), LongitudeEdit);
    Place = new PlaceFields(this, ZoneEdit, LatitudeEdit, LongitudeEdit);
    Place->addPlaceRow(form, 3);
    Place->addMomentRows(form);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Buttons);

    connect(Buttons, &QDialogButtonBox::accepted, this,
            ui::guarded(platform_, [this] { OkClick(); }));
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A zone typed short ("+1") is shown as the chart will give it.
    connect(ZoneEdit, &QLineEdit::editingFinished, this, [this] {
        if (auto zone = parseZoneField(ZoneEdit->text().toStdString()))
            ZoneEdit->setText(text(zoneText(*zone)));
    });
    restoreFields();
    // The moment the chart will be computed for, shown as the fields change.
    const auto update = [this] { Place->showMoment(request()); };
    for (QLineEdit* edit : {NameEdit, ZoneEdit, LatitudeEdit, LongitudeEdit, Place->PlaceEdit})
        connect(edit, &QLineEdit::textChanged, this, update);
    connect(DateEdit, &QDateEdit::dateChanged, this, update);
    connect(TimeEdit, &QTimeEdit::timeChanged, this, update);
    connect(Place->OffsetChoice, qOverload<int>(&QComboBox::currentIndexChanged), this, update);
    update();
}

NewChartDialog::~NewChartDialog() = default;

void NewChartDialog::restoreFields() {
    QSettings settings;
    settings.beginGroup(QLatin1String(kSettingsGroup));
    NameEdit->setText(settings.value(QStringLiteral("name")).toString());
    const QDate date =
        QDate::fromString(settings.value(QStringLiteral("date")).toString(), Qt::ISODate);
    DateEdit->setDate(date.isValid() ? date : QDate::currentDate());
    const QTime time = QTime::fromString(settings.value(QStringLiteral("time")).toString(),
                                         QStringLiteral("HH:mm"));
    TimeEdit->setTime(time.isValid() ? time : QTime(12, 0));
    ZoneEdit->setText(settings.value(QStringLiteral("zone"), systemZone()).toString());
    LatitudeEdit->setText(settings.value(QStringLiteral("latitude")).toString());
    LongitudeEdit->setText(settings.value(QStringLiteral("longitude")).toString());
    Place->PlaceEdit->setText(settings.value(QStringLiteral("place")).toString());
}

void NewChartDialog::rememberFields() const {
    QSettings settings;
    settings.beginGroup(QLatin1String(kSettingsGroup));
    settings.setValue(QStringLiteral("name"), NameEdit->text());
    settings.setValue(QStringLiteral("date"), DateEdit->date().toString(Qt::ISODate));
    settings.setValue(QStringLiteral("time"), TimeEdit->time().toString(QStringLiteral("HH:mm")));
    settings.setValue(QStringLiteral("zone"), ZoneEdit->text());
    settings.setValue(QStringLiteral("latitude"), LatitudeEdit->text());
    settings.setValue(QStringLiteral("longitude"), LongitudeEdit->text());
    settings.setValue(QStringLiteral("place"), Place->PlaceEdit->text());
}

std::variant<ChartRequest, FieldProblem> NewChartDialog::request() const {
    ChartRequest request;
    request.name = NameEdit->text().trimmed().toStdString();
    bool control = false;
    for (unsigned char c : request.name) control = control || c < 0x20 || c == 0x7f;
    if (request.name.empty() || control)
        return FieldProblem{"Please give the chart a name: one line of text.", NameEdit};
    const QDate date = DateEdit->date();
    request.date = {date.year(), date.month(), date.day()};
    const QTime time = TimeEdit->time();
    request.minuteOfDay = time.hour() * 60 + time.minute();
    // A fixed offset, UT, or a time zone's name (its offset follows from the moment and place).
    const auto zone = ZoneEdit->text().trimmed() == QLatin1String("UT")
                          ? std::optional<int>(0)
                          : parseZoneField(ZoneEdit->text().toStdString());
    if (!zone && !PlaceFields::namesZone(ZoneEdit->text()))
        return FieldProblem{"The zone " + quoted(ZoneEdit) +
                                " is not an offset from UT such as +01:00 or -05:30 (at most "
                                "14 hours).",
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
    if (QFileInfo(text(names->chartFile)).absoluteFilePath() ==
        QFileInfo(text(names->midpointFile)).absoluteFilePath()) {
        platform_.message("The chart and its midpoint data must go to two different files.");
        return;
    }
    chart.saveToFile(names->chartFile);
    midpoints.saveToFile(names->midpointFile);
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
