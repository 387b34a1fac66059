/*
 * Asks for a target date and a method and computes a progressed or directed chart from the natal
 * chart it was given. The constructor takes over the natal lines and restores the method used
 * last. OkClick checks the date, computes into computed_, stores the method and accepts; a wrong
 * date or a failed computation is reported and leaves the dialog open. Nothing is written to a
 * file here.
 */
#include "almanac/progressed_dialog.h"

#include <QDate>
#include <QLineEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSettings>
#include <QVBoxLayout>

#include "almanac/dialog_fields.h"
#include "almanac/sky.h"
#include "ui/guard.h"

namespace almanac {

ProgressedDialog::ProgressedDialog(ui::Platform& platform, ui::Lines natal, std::string natalFile,
                                   QWidget* parent)
    : QDialog(parent), platform_(platform), natal_(std::move(natal)),
      natalFile_(std::move(natalFile)) {
    setWindowTitle(QStringLiteral("Progressed chart for"));
    // Reads the member natalFile_, because the argument of nearly the same name has already been
    // moved from.
    NatalLabel = new QLabel(QStringLiteral("Natal chart: ") + ui::showText(natalFile_), this);
    NatalLabel->setWordWrap(true);
    DateEdit = new DateBox(this);
    const QDate today = QDate::currentDate();
    // The target date starts at today each time; only the method is remembered between uses.
    DateEdit->setDate({today.year(), today.month(), today.day()});
    auto* methods = new QGroupBox(QStringLiteral("Method"), this);
    // Both buttons have the group box as parent, which makes them exclude each other; with another
    // parent they would no longer do so.
    SecondaryButton = new QRadioButton(
        QStringLiteral("&Secondary progressions: a day after birth for each year of life,\n"
                       "the angles by solar arc in right ascension"),
        methods);
    SolarArcButton = new QRadioButton(
        QStringLiteral("Solar &arc directions: every factor, the Node and the angles\n"
                       "moved by the arc of the progressed Sun"),
        methods);
    auto* methodLayout = new QVBoxLayout(methods);
    methodLayout->addWidget(SecondaryButton);
    methodLayout->addWidget(SolarArcButton);
    QSettings settings;
    settings.beginGroup(QLatin1String(kSettingsGroup));
    // Only the exact text "solar-arc" selects the second method. A first use or an unknown value
    // gives secondary progressions, so one button is checked from the start.
    const bool solarArc =
        settings.value(QStringLiteral("method")).toString() == QStringLiteral("solar-arc");
    (solarArc ? SolarArcButton : SecondaryButton)->setChecked(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Target date:"), DateEdit);
    auto* note = new QLabel(
        QStringLiteral("The chart is written beside the natal chart and becomes the dial's "
                       "progressed chart."),
        this);
    note->setWordWrap(true);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NatalLabel);
    layout->addLayout(form);
    layout->addWidget(methods);
    layout->addWidget(note);
    layout->addWidget(Buttons);
    connect(Buttons, &QDialogButtonBox::accepted, this,
            ui::guarded(platform_, [this] { OkClick(); }));
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

ProgressedDialog::~ProgressedDialog() = default;

// One button is enough to ask, since the other is checked whenever this one is not.
Progression ProgressedDialog::method() const {
    return SolarArcButton->isChecked() ? Progression::SolarArc : Progression::Secondary;
}

std::optional<Date> ProgressedDialog::target() const { return DateEdit->date(); }

// The date is read through readDate and not target(), because a failure must come with a message
// and the field it concerns.
void ProgressedDialog::OkClick() {
    auto date = readDate(DateEdit->lineEdit(), "The target date");
    if (auto* problem = std::get_if<FieldProblem>(&date)) {
        showProblem(platform_, *problem);
        return;
    }
    try {
        // The chart's first line is passed separately; the test for an empty chart keeps natal_[0]
        // from reading past the end. computed_ is assigned only when the call returns, so an
        // exception leaves its former value.
        computed_ = progressedChart(natal_, natal_.empty() ? "" : natal_[0], method(),
                                    std::get<Date>(date));
    } catch (const ProgressionError& e) {
        // The exception's text continues this sentence after the file name, so it has to read as a
        // predicate and not as a message of its own.
        platform_.message("The natal chart " + natalFile_ + " " + e.what());
        return;
    } catch (const SkyError& e) {
        platform_.message(std::string(kOutsideEphemeris) + " (" + e.what() + ")");
        return;
    }
    QSettings settings;
    settings.beginGroup(QLatin1String(kSettingsGroup));
    // Stored after the computation has succeeded, with the same words the constructor compares
    // against; changing one side alone would lose the remembered choice.
    settings.setValue(QStringLiteral("method"), method() == Progression::SolarArc
                                                    ? QStringLiteral("solar-arc")
                                                    : QStringLiteral("secondary"));
    accept();
}

}  // namespace almanac
