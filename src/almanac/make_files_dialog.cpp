#include "almanac/make_files_dialog.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QThread>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <set>

#include "almanac/calendar.h"
#include "almanac/sky.h"
#include "ui/guard.h"

namespace almanac {

namespace {

QString text(const std::string& bytes) { return QString::fromStdString(bytes); }


Date dateOf(const QDateEdit* edit) {
    const QDate d = edit->date();
    return {d.year(), d.month(), d.day()};
}

// What each file costs a day of the range, as a share of the run: the aspect search looks at
// the most bodies, the new and full moons at two.
constexpr double kDailyWeight = 1.0;
constexpr double kLunationWeight = 0.7;
constexpr double kAspectWeight = 1.8;

constexpr int kProgressSteps = 1000;

}  // namespace

MakeFilesDialog::MakeFilesDialog(ui::Platform& platform, QWidget* parent)
    : QDialog(parent), platform_(platform) {
    setWindowTitle(QStringLiteral("Make Ephemeris Files"));
    FromEdit = makeDateEdit(this);
    ToEdit = makeDateEdit(this);
    TimeEdit = new QTimeEdit(this);
    TimeEdit->setDisplayFormat(QStringLiteral("HH:mm"));
    TimeEdit->setToolTip(QStringLiteral("The local time of every daily line"));
    ZoneEdit = new QLineEdit(this);
    ZoneEdit->setValidator(FieldValidator::zone(ZoneEdit));
    ZoneEdit->setToolTip(
        QStringLiteral("The offset of the local time from UT, such as +01:00 or "
                       "-05:30; the times of the events are given in it"));
    DailyBox = new QCheckBox(QStringLiteral("&Daily positions"), this);
    LunationsBox = new QCheckBox(QStringLiteral("&New and full moons"), this);
    AspectsBox = new QCheckBox(QStringLiteral("&Aspects, ingresses and stations"), this);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setRange(0, kProgressSteps);
    ProgressBar->setValue(0);
    StatusLabel = new QLabel(this);
    StatusLabel->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&From:"), FromEdit);
    form->addRow(QStringLiteral("&To:"), ToEdit);
    form->addRow(QStringLiteral("T&ime of day:"), TimeEdit);
    form->addRow(QStringLiteral("&Zone (from UT):"), ZoneEdit);
    auto* files = new QVBoxLayout;
    files->addWidget(DailyBox);
    files->addWidget(LunationsBox);
    files->addWidget(AspectsBox);
    form->addRow(QStringLiteral("Files:"), files);

    Buttons = new QDialogButtonBox(this);
    OkButton = Buttons->addButton(QStringLiteral("&Make files"), QDialogButtonBox::AcceptRole);
    CancelButton = Buttons->addButton(QDialogButtonBox::Cancel);
    OkButton->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ProgressBar);
    layout->addWidget(StatusLabel);
    layout->addWidget(Buttons);

    // Both buttons are handled here, not by the box's accepted and rejected, so that Cancel
    // stops a run instead of closing over it.
    connect(OkButton, &QPushButton::clicked, this, ui::guarded(platform_, [this] { OkClick(); }));
    connect(CancelButton, &QPushButton::clicked, this,
            ui::guarded(platform_, [this] { CancelClick(); }));
    connect(ZoneEdit, &QLineEdit::editingFinished, this, [this] {
        if (auto zone = parseZoneField(ZoneEdit->text().toStdString()))
            ZoneEdit->setText(text(zoneText(*zone)));
    });
    restoreFields();
}

MakeFilesDialog::~MakeFilesDialog() {
    if (worker_) {
        cancel_ = true;
        worker_->wait();
        delete worker_;
    }
}

void MakeFilesDialog::restoreFields() {
    QSettings settings;
    settings.beginGroup(QLatin1String(kSettingsGroup));
    const int year = QDate::currentDate().year();
    auto date = [&](const char* key, const QDate& byDefault) {
        const QDate d =
            QDate::fromString(settings.value(QLatin1String(key)).toString(), Qt::ISODate);
        return d.isValid() ? d : byDefault;
    };
    FromEdit->setDate(date("from", QDate(year, 1, 1)));
    ToEdit->setDate(date("to", QDate(year, 12, 31)));
    const QTime time = QTime::fromString(settings.value(QStringLiteral("time")).toString(),
                                         QStringLiteral("HH:mm"));
    TimeEdit->setTime(time.isValid() ? time : QTime(0, 0));
    ZoneEdit->setText(settings.value(QStringLiteral("zone"), QStringLiteral("+00:00")).toString());
    DailyBox->setChecked(settings.value(QStringLiteral("daily"), true).toBool());
    LunationsBox->setChecked(settings.value(QStringLiteral("lunations"), true).toBool());
    AspectsBox->setChecked(settings.value(QStringLiteral("aspects"), true).toBool());
}

void MakeFilesDialog::rememberFields() const {
    QSettings settings;
    settings.beginGroup(QLatin1String(kSettingsGroup));
    settings.setValue(QStringLiteral("from"), FromEdit->date().toString(Qt::ISODate));
    settings.setValue(QStringLiteral("to"), ToEdit->date().toString(Qt::ISODate));
    settings.setValue(QStringLiteral("time"), TimeEdit->time().toString(QStringLiteral("HH:mm")));
    settings.setValue(QStringLiteral("zone"), ZoneEdit->text());
    settings.setValue(QStringLiteral("daily"), DailyBox->isChecked());
    settings.setValue(QStringLiteral("lunations"), LunationsBox->isChecked());
    settings.setValue(QStringLiteral("aspects"), AspectsBox->isChecked());
}

std::variant<EphemerisFilesRequest, FieldProblem> MakeFilesDialog::request() const {
    EphemerisFilesRequest request;
    request.from = dateOf(FromEdit);
    request.to = dateOf(ToEdit);
    if (dayNumber(request.to) < dayNumber(request.from))
        return FieldProblem{"The last day (To) is before the first (From).", ToEdit};
    const QTime time = TimeEdit->time();
    request.minuteOfDay = time.hour() * 60 + time.minute();
    const auto zone = parseZoneField(ZoneEdit->text().toStdString());
    if (!zone)
        return FieldProblem{"The zone \"" + ZoneEdit->text().toStdString() +
                                "\" is not an offset from UT such as +01:00 or -05:30 (at most "
                                "14 hours).",
                            ZoneEdit};
    request.zoneMinutes = *zone;
    if (!DailyBox->isChecked() && !LunationsBox->isChecked() && !AspectsBox->isChecked())
        return FieldProblem{"Please choose at least one file to make.", DailyBox};
    return request;
}

bool MakeFilesDialog::askNames(EphemerisFilesRequest& request) {
    QSettings settings;
    settings.beginGroup(QLatin1String(kSettingsGroup));
    std::string folder = settings.value(QStringLiteral("folder")).toString().toStdString();
    if (!folder.empty() && !QDir(text(folder)).exists()) folder.clear();

    const std::string years =
        request.from.year == request.to.year
            ? std::to_string(request.from.year)
            : std::to_string(request.from.year) + "-" + std::to_string(request.to.year);
    // The names the readers know the files by: aspect files begin with "e", new and full
    // moon files with "nfm".
    struct Asked {
        const QCheckBox* box;
        const char* title;
        std::string prefix;
        std::string* name;
    };
    const Asked asked[] = {
        {DailyBox, "Save Daily Positions", "daily", &request.dailyFile},
        {LunationsBox, "Save New and Full Moons", "nfm", &request.lunationFile},
        {AspectsBox, "Save Aspects", "e", &request.aspectFile},
    };
    std::set<QString> chosen;
    for (const Asked& file : asked) {
        if (!file.box->isChecked()) continue;
        ui::FileDialog dialog;
        dialog.title = file.title;
        dialog.filter = "Text files|*.txt";
        dialog.defaultExt = "txt";
        dialog.initialDir = folder;
        dialog.initialName = file.prefix + years + ".txt";
        const std::optional<std::string> name = platform_.saveFile(dialog);
        if (!name) return false;
        const QFileInfo info(text(*name));
        if (!chosen.insert(info.absoluteFilePath()).second) {
            platform_.message("Each file needs a name of its own: " + *name + " was chosen twice.");
            return false;
        }
        *file.name = *name;
        folder = info.absolutePath().toStdString();
    }
    settings.setValue(QStringLiteral("folder"), text(folder));
    return true;
}

void MakeFilesDialog::OkClick() {
    if (running()) return;
    auto asked = request();
    if (auto* problem = std::get_if<FieldProblem>(&asked)) {
        showProblem(platform_, *problem);
        return;
    }
    EphemerisFilesRequest request = std::get<EphemerisFilesRequest>(asked);
    if (!askNames(request)) return;
    start(request);
}

void MakeFilesDialog::setRunning(bool running) {
    for (QWidget* field : std::initializer_list<QWidget*>{
             FromEdit, ToEdit, TimeEdit, ZoneEdit, DailyBox, LunationsBox, AspectsBox, OkButton})
        field->setEnabled(!running);
}

void MakeFilesDialog::start(const EphemerisFilesRequest& request) {
    job_ = request;
    daily_ = lunations_ = aspects_ = {};
    failure_.clear();
    cancelled_ = false;
    cancel_ = false;
    ProgressBar->setValue(0);
    StatusLabel->setText(QStringLiteral("Computing..."));
    setRunning(true);
    worker_ = QThread::create([this] { compute(); });
    connect(worker_, &QThread::finished, this, [this] { finished(); });
    worker_->start();
}

void MakeFilesDialog::compute() {
    const double days = static_cast<double>(dayNumber(job_.to) - dayNumber(job_.from) + 1);
    const double total = days * ((job_.dailyFile.empty() ? 0 : kDailyWeight) +
                                 (job_.lunationFile.empty() ? 0 : kLunationWeight) +
                                 (job_.aspectFile.empty() ? 0 : kAspectWeight));
    double done = 0;
    RunControl control;
    control.cancel = &cancel_;
    auto part = [&](double weight) {
        const double before = done;
        control.progress = [this, before, weight, days, total](double fraction) {
            const int value =
                static_cast<int>((before + weight * days * fraction) / total * kProgressSteps);
            QMetaObject::invokeMethod(
                ProgressBar, [bar = ProgressBar, value] { bar->setValue(value); },
                Qt::QueuedConnection);
        };
        done += weight * days;
    };
    try {
        const EventRequest events{job_.from, job_.to, job_.zoneMinutes};
        if (!job_.dailyFile.empty()) {
            part(kDailyWeight);
            daily_ =
                dailyPositions({job_.from, job_.to, job_.minuteOfDay, job_.zoneMinutes}, control);
        }
        if (!job_.lunationFile.empty()) {
            part(kLunationWeight);
            lunations_ = lunationFile(events, control);
        }
        if (!job_.aspectFile.empty()) {
            part(kAspectWeight);
            aspects_ = aspectFile(events, defaultAspectBodies(), control);
        }
    } catch (const Cancelled&) {
        cancelled_ = true;
    } catch (const SkyError& e) {
        failure_ = std::string(kOutsideEphemeris) + " (" + e.what() + ")";
    } catch (const std::exception& e) {
        failure_ = std::string("The files could not be computed: ") + e.what();
    }
}

void MakeFilesDialog::finished() {
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    setRunning(false);
    const bool stopped = cancelled_ || cancel_;
    if (stopped || !failure_.empty()) {
        daily_ = lunations_ = aspects_ = {};
        ProgressBar->setValue(0);
        StatusLabel->setText(stopped ? QStringLiteral("Cancelled: no file was written.")
                                     : QStringLiteral("No file was written."));
        if (!stopped) platform_.message(failure_);
        if (closeWhenStopped_) QDialog::reject();
        return;
    }
    ProgressBar->setValue(kProgressSteps);
    // Each file goes through a temporary file that replaces it whole, so a failure leaves the
    // files before it written and the rest as they were.
    std::vector<std::string> written;
    ui::runGuarded(platform_, [&] {
        const std::pair<const std::string*, const ui::Lines*> files[] = {
            {&job_.dailyFile, &daily_},
            {&job_.lunationFile, &lunations_},
            {&job_.aspectFile, &aspects_}};
        for (const auto& [name, lines] : files) {
            if (name->empty()) continue;
            lines->saveToFile(*name);
            written.push_back(*name);
        }
    });
    daily_ = lunations_ = aspects_ = {};
    const std::size_t chosen =
        !job_.dailyFile.empty() + !job_.lunationFile.empty() + !job_.aspectFile.empty();
    if (written.size() < chosen) {
        QStringList names;
        for (const std::string& name : written) names << text(name);
        StatusLabel->setText(names.isEmpty() ? QStringLiteral("No file was written.")
                                             : QStringLiteral("Written: %1").arg(names.join(", ")));
        return;
    }
    if (auto note = takeFallbackNote()) platform_.message(*note);
    rememberFields();
    written_ = std::move(written);
    accept();
}

void MakeFilesDialog::CancelClick() {
    if (!running()) {
        QDialog::reject();
        return;
    }
    cancel_ = true;
    StatusLabel->setText(QStringLiteral("Stopping..."));
}

void MakeFilesDialog::reject() {
    if (!running()) {
        QDialog::reject();
        return;
    }
    closeWhenStopped_ = true;
    CancelClick();
}

std::vector<std::string> runMakeFilesDialog(QWidget* parent, ui::Platform& platform) {
    MakeFilesDialog dialog(platform, parent);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.written();
}

}  // namespace almanac
