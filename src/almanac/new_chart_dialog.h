// "New chart...": a chart computed for a name, a local date and time in a zone and a place,
// written as a chart file and its midpoint data file under names the user chooses, so that a
// dial can open on them. The fields start with the values of the last chart made.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "almanac/chart_writer.h"
#include "almanac/dialog_fields.h"
#include "ui/platform.h"

class QComboBox;
class QDialogButtonBox;
class QLineEdit;

namespace almanac {

struct NewChartResult {
    std::string chartFile;     // the chart file written
    std::string midpointFile;  // its midpoint data file
};

class PlaceFields;

// Where a chart goes instead of two files the user names: the chart library, which writes the
// chart and its midpoints and says where (ui::Error when it cannot).
using ChartKeeper = std::function<NewChartResult(const ui::Lines& chart)>;

class NewChartDialog : public QDialog {
public:
    explicit NewChartDialog(ui::Platform& platform, QWidget* parent = nullptr,
                            ChartKeeper keep = {});
    ~NewChartDialog() override;

    // The chart the fields ask for, or the first field that is wrong.
    std::variant<ChartRequest, FieldProblem> request() const;
    // OK: checks the fields (a message names the first wrong one), asks for the names of the
    // chart file and of its midpoint data file, writes both together, remembers the fields and
    // accepts. A cancelled name, or two names of one file, writes nothing and leaves the dialog
    // open; when either file cannot be written neither is (what was there stays), and ui::Error
    // is raised with the dialog still open.
    void OkClick();
    // The files written, once accepted.
    const std::optional<NewChartResult>& written() const { return written_; }

    // The settings group that remembers the last values.
    static constexpr const char* kSettingsGroup = "newChart";

    // The zone's offset from UT in minutes, when the zone field holds one.
    std::optional<int> zoneOffset() const;
    // Shows in MomentLabel the moment in UT that the fields ask for.
    void updateMoment();

    QLineEdit* NameEdit = nullptr;
    DateBox* DateEdit = nullptr;
    QLineEdit* TimeEdit = nullptr;  // HH:MM
    QLineEdit* ZoneEdit = nullptr;
    QLineEdit* LatitudeEdit = nullptr;
    QLineEdit* LongitudeEdit = nullptr;
    QComboBox* NodeBox = nullptr;  // "Mean node", "True node"
    MomentLabel* UtLabel = nullptr;
    QDialogButtonBox* Buttons = nullptr;
    // The place with the atlas, the zone's offset at the moment, and the moment shown.
    PlaceFields* Place = nullptr;

private:
    void restoreFields();
    void rememberFields() const;
    // The names of the two files, or none when the user cancels either dialog.
    std::optional<NewChartResult> askNames(const std::string& chartName);

    ui::Platform& platform_;
    ChartKeeper keep_;
    std::optional<NewChartResult> written_;
};

// Runs the dialog; the names of the files written, or none when the user cancelled.
std::optional<NewChartResult> runNewChartDialog(QWidget* parent, ui::Platform& platform,
                                                ChartKeeper keep = {});

}  // namespace almanac
