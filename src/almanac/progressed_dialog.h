// "Progressed chart for...": the target date (by default today) and the method, secondary
// progressions or solar arc directions, of the progressed chart of a natal chart, computed on
// OK. The method chosen last is offered again.
#pragma once

#include <QDialog>
#include <optional>
#include <string>

#include "almanac/computed_charts.h"
#include "almanac/dialog_fields.h"
#include "ui/platform.h"

class QDialogButtonBox;
class QLabel;
class QRadioButton;

namespace almanac {

class ProgressedDialog : public QDialog {
public:
    // natal: the natal chart's lines, natalFile its file name as shown in messages.
    ProgressedDialog(ui::Platform& platform, ui::Lines natal, std::string natalFile,
                     QWidget* parent = nullptr);
    ~ProgressedDialog() override;

    Progression method() const;
    // The date typed; none while it is not one.
    std::optional<Date> target() const;
    // OK: computes the chart; a target before the birth or outside the ephemeris is said and
    // the dialog stays open. Remembers the method and accepts.
    void OkClick();
    const std::optional<Progressed>& computed() const { return computed_; }

    static constexpr const char* kSettingsGroup = "progressed";

    QLabel* NatalLabel = nullptr;
    DateBox* DateEdit = nullptr;
    QRadioButton* SecondaryButton = nullptr;
    QRadioButton* SolarArcButton = nullptr;
    QDialogButtonBox* Buttons = nullptr;

private:
    ui::Platform& platform_;
    ui::Lines natal_;
    std::string natalFile_;
    std::optional<Progressed> computed_;
};

}  // namespace almanac
