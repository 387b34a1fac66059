/*
 * Collects the fields of a new chart into a ChartRequest, computes the chart and delivers it. The
 * constructor lays out the form, leaves place, zone and offset to a PlaceFields helper, restores
 * the last values and then starts the live moment line. OkClick drives the rest: request() checks
 * the fields, chartFile computes, and either keep_ takes the chart or askNames and saveTogether
 * put two files on disk. The fields are remembered and the dialog accepted only after delivery, so
 * a failure on the way leaves the dialog open with its input.
 */
#include "almanac/new_chart_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "almanac/calendar.h"
#include "almanac/dialog_fields.h"
#include "almanac/place_fields.h"
#include "almanac/sky.h"
#include "dial/midpoint_writer.h"
#include "ui/guard.h"
#include "ui/lines.h"

namespace almanac {

namespace {

QString text(const std::string& bytes) { return QString::fromStdString(bytes); }

}  // namespace

// The widgets and layouts end up owned by the dialog, so Qt deletes them with it. PlaceFields
// keeps pointers to the zone, latitude and longitude edits, which must therefore exist before it
// is made.
NewChartDialog::NewChartDialog(ui::Platform& platform, QWidget* parent, ChartKeeper keep)
    : QDialog(parent), platform_(platform), keep_(std::move(keep)) {
    setWindowTitle(QStringLiteral("New Chart"));
    NameEdit = new QLineEdit(this);
    NameEdit->setPlaceholderText(QStringLiteral("the person, event or moment"));
    DateEdit = new DateBox(this);
    TimeEdit = makeClockEdit(this);
    TimeEdit->setToolTip(QStringLiteral("The local time, as the clocks of the zone showed it"));
    ZoneEdit = new QLineEdit(this);  // its hint, list and check are the place fields'
    LatitudeEdit = makeLatitudeEdit(this);
    LongitudeEdit = makeLongitudeEdit(this);
    // Wide enough for its hint, so that it is not cut at the dialog's first size.
    NameEdit->setMinimumWidth(widthForHint(NameEdit));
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
    // Name, date and time are rows 0 to 2 and zone is row 3, so inserting at 3 puts the place
    // between time and zone. A row added above these must raise this number.
    Place->addPlaceRow(form, 3);
    Place->addOffsetRow(form);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(UtLabel);
    layout->addWidget(Buttons);

    // OK runs OkClick instead of accept(), because a wrong field or a cancelled file name must
    // keep the dialog open.
    connect(Buttons, &QDialogButtonBox::accepted, this,
            ui::guarded(platform_, [this] { OkClick(); }));
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Restored before showMoment connects the change signals, so filling the fields does not
    // recompute the moment line once per field.
    restoreFields();
    Place->showMoment(UtLabel, DateEdit, TimeEdit);
}

NewChartDialog::~NewChartDialog() {
    // A field that loses the focus while the dialog is taken down must not run its handlers on
    // a dialog that is no longer whole.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) edit->blockSignals(true);
}

std::optional<int> NewChartDialog::zoneOffset() const { return Place->zoneOffset(); }

void NewChartDialog::updateMoment() { Place->updateMoment(); }

// Reads back what rememberFields stored, so the group and the keys must match there and here.
// Date, time and node are parsed again, and a stored text that does not parse gives way to a
// default; the other fields are shown as they were stored.
void NewChartDialog::restoreFields() {
    QSettings settings;
    settings.beginGroup(QLatin1String(kSettingsGroup));
    NameEdit->setText(settings.value(QStringLiteral("name")).toString());
    const QDate today = QDate::currentDate();
    const auto date = parseDate(settings.value(QStringLiteral("date")).toString().toStdString());
    DateEdit->setDate(date ? *date : Date{today.year(), today.month(), today.day()});
    const auto time = parseClock(settings.value(QStringLiteral("time")).toString().toStdString());
    // The default is 12 * 60 = 720 minutes after midnight, which is noon.
    TimeEdit->setText(text(clockText(time ? *time : 12 * 60)));
    ZoneEdit->setText(settings.value(QStringLiteral("zone"), PlaceFields::systemZone()).toString());
    LatitudeEdit->setText(settings.value(QStringLiteral("latitude")).toString());
    LongitudeEdit->setText(settings.value(QStringLiteral("longitude")).toString());
    const auto node = parseNodeKind(settings.value(QStringLiteral("node")).toString().toStdString());
    setNode(NodeBox, node ? *node : NodeKind::Mean);
    // Set through setText, which does not emit textEdited, so the restored place starts no search
    // and opens no list.
    Place->PlaceEdit->setText(settings.value(QStringLiteral("place")).toString());
}

// Stores the texts as they stand in the fields, without checking them. OkClick calls this only
// once the chart has been delivered, so the values kept come from a request that passed.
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

// Checks in the order name, date, time, place and stops at the first problem, which carries the
// field it belongs to.
std::variant<ChartRequest, FieldProblem> NewChartDialog::request() const {
    ChartRequest request;
    request.name = NameEdit->text().trimmed().toStdString();
    bool control = false;
    // The bytes are taken as unsigned because the name is UTF-8: the first byte of "é" is 0xC3,
    // which a signed char would hold as a negative number, below 0x20, and the name would be
    // refused.
    for (unsigned char c : request.name) control = control || c < 0x20 || c == 0x7f;
    if (request.name.empty() || control)
        return FieldProblem{"Please give the chart a name: one line of text.", NameEdit};
    auto date = readDate(DateEdit->lineEdit(), "The date");
    if (auto* problem = std::get_if<FieldProblem>(&date)) return *problem;
    request.date = std::get<Date>(date);
    auto time = readClock(TimeEdit, "The time");
    if (auto* problem = std::get_if<FieldProblem>(&time)) return *problem;
    request.minuteOfDay = std::get<int>(time);
    request.node = nodeOf(NodeBox);
    // Must come last: a named zone's offset is worked out from the date and minute already placed
    // in the request.
    if (auto problem = Place->read(request)) return *problem;
    return request;
}

// Cancelling either dialog gives nullopt, and nothing has been written by then, since both names
// are collected before any saving.
std::optional<NewChartResult> NewChartDialog::askNames(const std::string& chartName) {
    ui::FileDialog chartDialog;
    chartDialog.title = "Save Chart File";
    chartDialog.filter = "Chart Files|*.chf";
    chartDialog.defaultExt = "chf";
    chartDialog.initialName = safeFileBase(chartName) + ".chf";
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
    // completeBaseName drops only the last suffix: "Anna.1950.chf" offers "Anna.1950.mxf", where
    // baseName would shorten it to "Anna".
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
    // A reference into asked, which has to stay alive and unchanged until the end of the function.
    const ChartRequest& chartRequest = std::get<ChartRequest>(asked);
    ui::Lines chart, midpoints;
    // Computed before any file name is asked for, so a moment that cannot be computed is reported
    // without sending the user through two save dialogs.
    try {
        chart = chartFile(chartRequest);
    } catch (const SkyError& e) {
        platform_.message(std::string(kOutsideEphemeris) + " (" + e.what() + ")");
        return;
    }
    // Derived from the finished chart lines and not from the fields, so the midpoints belong to
    // exactly the chart that is saved.
    midpoints = dial::writeMidpoints(chart);
    if (keep_) {
        // Into the chart library, under a name made from the chart's.
        written_ = keep_(chart);
        if (auto note = takeFallbackNote()) platform_.message(*note);
        rememberFields();
        accept();
        return;
    }

    // An empty result means a cancelled name; returning without accept() leaves the dialog as it
    // was.
    const std::optional<NewChartResult> names = askNames(chartRequest.name);
    if (!names) return;
    // Two names of one file (also through a link) would leave the midpoints in place of the
    // chart.
    if (ui::sameFile(names->chartFile, names->midpointFile)) {
        platform_.message("The chart and its midpoint data must go to two different files.");
        return;
    }
    try {
        // Both files go in one call so that they succeed or fail as a pair; a chart must not end
        // up beside another chart's midpoints.
        ui::saveTogether({{&chart, names->chartFile}, {&midpoints, names->midpointFile}});
    } catch (const ui::Error& e) {
        throw ui::Error(std::string(e.what()) +
                        "\n\nNeither file was written; the files already under these names are "
                        "as they were.");
    }
    if (auto note = takeFallbackNote()) platform_.message(*note);
    rememberFields();
    // Set before accept(), because runNewChartDialog reads written() as soon as exec() returns.
    written_ = names;
    accept();
}

std::optional<NewChartResult> runNewChartDialog(QWidget* parent, ui::Platform& platform,
                                                ChartKeeper keep) {
    NewChartDialog dialog(platform, parent, std::move(keep));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // Copied into the return value, since the dialog that owns it is destroyed here.
    return dialog.written();
}

}  // namespace almanac
