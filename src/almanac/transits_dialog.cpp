#include "almanac/transits_dialog.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimeZone>
#include <QVBoxLayout>
#include <cstdio>

#include "almanac/place_fields.h"
#include "almanac/sky.h"
#include "ui/guard.h"

namespace almanac {

namespace {

QString text(const std::string& bytes) { return QString::fromStdString(bytes); }

QString degreesText(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4f", value);
    return QString::fromLatin1(buffer);
}

// A zone the chart can carry, else UT.
int boundedZone(int minutes) { return isZoneInRange(minutes) ? minutes : 0; }

}  // namespace

int systemZoneMinutes(const Date& date, int minuteOfDay) {
    const QDateTime local(QDate(date.year, date.month, date.day),
                          QTime(minuteOfDay / 60, minuteOfDay % 60), QTimeZone::systemTimeZone());
    return boundedZone(local.isValid() ? local.offsetFromUtc() / 60 : 0);
}

std::optional<Place> rememberedTransitPlace() {
    QSettings settings;
    settings.beginGroup(QLatin1String(TransitsDialog::kSettingsGroup));
    bool latOk = false, lonOk = false;
    const double latitude = settings.value(QStringLiteral("latitude")).toDouble(&latOk);
    const double longitude = settings.value(QStringLiteral("longitude")).toDouble(&lonOk);
    if (!latOk || !lonOk || !(latitude > -90 && latitude < 90) ||
        !(longitude >= -180 && longitude <= 180))
        return std::nullopt;
    return Place{latitude, longitude};
}

void rememberTransitPlace(const Place& place, const std::string& name) {
    QSettings settings;
    settings.beginGroup(QLatin1String(TransitsDialog::kSettingsGroup));
    settings.setValue(QStringLiteral("latitude"), place.latitude);
    settings.setValue(QStringLiteral("longitude"), place.longitude);
    settings.setValue(QStringLiteral("place"), text(name));
}

std::string rememberedTransitPlaceName() {
    QSettings settings;
    settings.beginGroup(QLatin1String(TransitsDialog::kSettingsGroup));
    return settings.value(QStringLiteral("place")).toString().toStdString();
}

TransitRequest transitsNow(const Place& place) {
    const QDateTime now = QDateTime::currentDateTime();
    TransitRequest request;
    request.date = {now.date().year(), now.date().month(), now.date().day()};
    request.minuteOfDay = now.time().hour() * 60 + now.time().minute();
    request.zoneMinutes = boundedZone(now.offsetFromUtc() / 60);
    request.latitude = place.latitude;
    request.longitude = place.longitude;
    return request;
}

std::optional<TransitRequest> transitsNowFor(const ui::Lines& natal) {
    std::optional<Place> place = rememberedTransitPlace();
    if (!place) place = chartPlace(natal);
    if (!place) return std::nullopt;
    TransitRequest request = transitsNow(*place);
    // The transiting Node is the one the natal chart holds.
    if (const auto natalPlace = chartPlace(natal)) request.node = natalPlace->node;
    return request;
}

StartChartSetting startChartSetting() {
    QSettings settings;
    settings.beginGroup(QLatin1String(StartChartDialog::kSettingsGroup));
    StartChartSetting setting;
    setting.enabled = settings.value(QStringLiteral("enabled"), false).toBool();
    setting.file = settings.value(QStringLiteral("file")).toString().toStdString();
    setting.place.latitude = settings.value(QStringLiteral("latitude"), 0.0).toDouble();
    setting.place.longitude = settings.value(QStringLiteral("longitude"), 0.0).toDouble();
    if (setting.file.empty() || !(setting.place.latitude > -90 && setting.place.latitude < 90) ||
        !(setting.place.longitude >= -180 && setting.place.longitude <= 180))
        setting.enabled = false;
    return setting;
}

void saveStartChartSetting(const StartChartSetting& setting) {
    QSettings settings;
    settings.beginGroup(QLatin1String(StartChartDialog::kSettingsGroup));
    settings.setValue(QStringLiteral("enabled"), setting.enabled);
    settings.setValue(QStringLiteral("file"), QString::fromStdString(setting.file));
    settings.setValue(QStringLiteral("latitude"), setting.place.latitude);
    settings.setValue(QStringLiteral("longitude"), setting.place.longitude);
}

StartChartDialog::StartChartDialog(ui::Platform& platform, const std::string& dataDir,
                                   QWidget* parent)
    : QDialog(parent), platform_(platform), dataDir_(dataDir) {
    setWindowTitle(QStringLiteral("Today's Transit Chart at Start"));
    EnabledBox = new QCheckBox(QStringLiteral("&Compute today's transit chart at start"), this);
    LatitudeEdit = makeLatitudeEdit(this);
    LongitudeEdit = makeLongitudeEdit(this);
    FileEdit = new QLineEdit(this);
    BrowseButton = new QPushButton(QStringLiteral("&Browse..."), this);
    auto* file = new QHBoxLayout;
    file->addWidget(FileEdit, 1);
    file->addWidget(BrowseButton);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Latitude:"), LatitudeEdit);
    form->addRow(QStringLiteral("L&ongitude:"), LongitudeEdit);
    form->addRow(QStringLiteral("&File:"), file);
    auto* note = new QLabel(
        QStringLiteral("The chart of the moment the program starts is written to this file, "
                       "and the dials read it wherever they read n.chf. Your own n.chf stays "
                       "as it is, unless you choose that file here."),
        this);
    note->setWordWrap(true);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(EnabledBox);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(Buttons);

    const StartChartSetting setting = startChartSetting();
    EnabledBox->setChecked(setting.enabled);
    std::optional<Place> place = setting.file.empty() ? rememberedTransitPlace() : setting.place;
    if (place) {
        LatitudeEdit->setText(degreesText(place->latitude));
        LongitudeEdit->setText(degreesText(place->longitude));
    }
    const std::string sep = !dataDir_.empty() && dataDir_.back() == '/' ? "" : "/";
    FileEdit->setText(text(setting.file.empty() ? dataDir_ + sep + "today.chf" : setting.file));

    connect(Buttons, &QDialogButtonBox::accepted, this,
            ui::guarded(platform_, [this] { OkClick(); }));
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(BrowseButton, &QPushButton::clicked, this,
            ui::guarded(platform_, [this] { BrowseClick(); }));
}

StartChartDialog::~StartChartDialog() = default;

void StartChartDialog::BrowseClick() {
    ui::FileDialog dialog;
    dialog.title = "Today's Transit Chart";
    dialog.filter = "Chart Files|*.chf";
    dialog.defaultExt = "chf";
    dialog.initialDir = dataDir_;
    dialog.initialName = "today.chf";
    if (auto chosen = platform_.saveFile(dialog)) FileEdit->setText(ui::showText(*chosen));
}

void StartChartDialog::OkClick() {
    StartChartSetting setting;
    setting.enabled = EnabledBox->isChecked();
    setting.file = ui::fromShown(FileEdit->text().trimmed());
    const auto latitude = readLatitude(LatitudeEdit);
    const auto longitude = readLongitude(LongitudeEdit);
    if (setting.enabled) {
        for (const auto* read : {&latitude, &longitude})
            if (const auto* problem = std::get_if<FieldProblem>(read)) {
                showProblem(platform_, *problem);
                return;
            }
        if (setting.file.empty()) {
            showProblem(platform_, {"Please name the file for today's transit chart.", FileEdit});
            return;
        }
    }
    const double* lat = std::get_if<double>(&latitude);
    const double* lon = std::get_if<double>(&longitude);
    setting.place = {lat ? *lat : 0, lon ? *lon : 0};
    saveStartChartSetting(setting);
    accept();
}

TransitsDialog::TransitsDialog(ui::Platform& platform, std::optional<Place> natalPlace,
                               QWidget* parent)
    : QDialog(parent),
      platform_(platform),
      node_(natalPlace ? natalPlace->node : NodeKind::Mean) {
    setWindowTitle(QStringLiteral("Transits for"));
    DateEdit = new DateBox(this);
    TimeEdit = makeClockEdit(this);
    TimeEdit->setToolTip(QStringLiteral("The local time, as the clocks of the zone show it"));
    UtLabel = new MomentLabel(this);
    NowButton = new QPushButton(QStringLiteral("&Now"), this);
    NowButton->setToolTip(QStringLiteral("The present moment, in this computer's zone"));
    ZoneEdit = new QLineEdit(this);  // its hint, list and check are the place fields'
    LatitudeEdit = makeLatitudeEdit(this);
    LongitudeEdit = makeLongitudeEdit(this);

    auto* moment = new QHBoxLayout;
    moment->addWidget(DateEdit, 1);
    moment->addWidget(TimeEdit);
    moment->addWidget(NowButton);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto* momentLabel = new QLabel(QStringLiteral("&Moment:"), this);
    momentLabel->setBuddy(DateEdit->lineEdit());
    form->addRow(momentLabel, moment);
    form->addRow(QStringLiteral("&Zone:"), ZoneEdit);
    form->addRow(QStringLiteral("&Latitude:"), LatitudeEdit);
    form->addRow(QStringLiteral("L&ongitude:"), LongitudeEdit);
    PlaceAndZone = new PlaceFields(this, ZoneEdit, LatitudeEdit, LongitudeEdit);
    PlaceAndZone->addPlaceRow(form, 1);
    PlaceAndZone->addOffsetRow(form);
    QWidget::setTabOrder(NowButton, PlaceAndZone->PlaceEdit);
    auto* note = new QLabel(
        QStringLiteral("The chart is written beside the natal chart and becomes the dial's "
                       "transit chart."),
        this);
    note->setWordWrap(true);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(UtLabel);
    layout->addWidget(note);
    layout->addWidget(Buttons);

    NowClick();
    // The place used last time, else the natal chart's.
    if (const std::optional<almanac::Place> remembered = rememberedTransitPlace()) {
        LatitudeEdit->setText(degreesText(remembered->latitude));
        LongitudeEdit->setText(degreesText(remembered->longitude));
        PlaceAndZone->PlaceEdit->setText(text(rememberedTransitPlaceName()));
    } else if (natalPlace) {
        LatitudeEdit->setText(degreesText(natalPlace->latitude));
        LongitudeEdit->setText(degreesText(natalPlace->longitude));
    }

    connect(Buttons, &QDialogButtonBox::accepted, this,
            ui::guarded(platform_, [this] { OkClick(); }));
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(NowButton, &QPushButton::clicked, this, [this] {
        zoneTyped_ = false;
        NowClick();
    });
    connect(DateEdit->lineEdit(), &QLineEdit::textEdited, this, [this] { followSystemZone(); });
    connect(TimeEdit, &QLineEdit::textEdited, this, [this] { followSystemZone(); });
    connect(ZoneEdit, &QLineEdit::textEdited, this, [this] { zoneTyped_ = true; });
    PlaceAndZone->showMoment(UtLabel, DateEdit, TimeEdit);
}

TransitsDialog::~TransitsDialog() {
    // A field that loses the focus while the dialog is taken down must not run its handlers on
    // a dialog that is no longer whole.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) edit->blockSignals(true);
}

void TransitsDialog::NowClick() {
    const TransitRequest now = transitsNow({});
    DateEdit->setDate(now.date);
    TimeEdit->setText(text(clockText(now.minuteOfDay)));
    ZoneEdit->setText(PlaceFields::systemZone());
}

void TransitsDialog::followSystemZone() {
    // A time zone by name gives the offset of any moment; an offset is this computer's now.
    if (zoneTyped_ || PlaceFields::namesZone(ZoneEdit->text())) return;
    const auto date = DateEdit->date();
    const auto time = parseClock(TimeEdit->text().toStdString());
    if (date && time) ZoneEdit->setText(text(zoneText(systemZoneMinutes(*date, *time))));
}

std::variant<TransitRequest, FieldProblem> TransitsDialog::request() const {
    ChartRequest moment;
    auto date = readDate(DateEdit->lineEdit(), "The date");
    if (auto* problem = std::get_if<FieldProblem>(&date)) return *problem;
    moment.date = std::get<Date>(date);
    auto time = readClock(TimeEdit, "The time");
    if (auto* problem = std::get_if<FieldProblem>(&time)) return *problem;
    moment.minuteOfDay = std::get<int>(time);
    if (auto problem = PlaceAndZone->read(moment)) return *problem;
    moment.node = node_;
    return transitRequest(moment);
}

void TransitsDialog::OkClick() {
    auto asked = request();
    if (auto* problem = std::get_if<FieldProblem>(&asked)) {
        showProblem(platform_, *problem);
        return;
    }
    const TransitRequest& r = std::get<TransitRequest>(asked);
    try {
        computed_ = ComputedTransits{r, transitChart(r)};
    } catch (const SkyError& e) {
        platform_.message(std::string(kOutsideEphemeris) + " (" + e.what() + ")");
        return;
    }
    rememberTransitPlace({r.latitude, r.longitude}, r.placeName);
    accept();
}

}  // namespace almanac
