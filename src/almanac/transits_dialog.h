// "Transits for...": the moment (by default now, in this computer's zone) and the place (by
// default the one used last time, else the natal chart's) of a transit chart, computed on OK.
// Also the moment "Transits for now" takes without asking.
#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <variant>

#include "almanac/computed_charts.h"
#include "almanac/dialog_fields.h"
#include "ui/platform.h"

class QCheckBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;

namespace almanac {

class PlaceFields;

// A computed transit chart and the moment it is of.
struct ComputedTransits {
    TransitRequest request;
    ui::Lines chart;
};

// This computer's zone at a local moment, in minutes east of UT.
int systemZoneMinutes(const Date& date, int minuteOfDay);
// The place "Transits for" used last, or none.
std::optional<Place> rememberedTransitPlace();
// The name of that place ("Hamburg, Germany"), or "" where it was given by its coordinates.
std::string rememberedTransitPlaceName();
void rememberTransitPlace(const Place& place, const std::string& name = {});
// The present moment, in this computer's zone, at a place.
TransitRequest transitsNow(const Place& place);
// "Transits for now": the present moment at the place used last, else the natal chart's; none
// where neither is known.
std::optional<TransitRequest> transitsNowFor(const ui::Lines& natal);

// "Today's transit chart at start": whether the program computes the transits of the moment it
// starts, at which place, into which file (read in place of the data folder's n.chf).
struct StartChartSetting {
    bool enabled = false;
    std::string file;
    Place place;
};
StartChartSetting startChartSetting();
void saveStartChartSetting(const StartChartSetting& setting);

class StartChartDialog : public QDialog {
public:
    // dataDir: the data folder, where the file goes unless the user chooses another.
    StartChartDialog(ui::Platform& platform, const std::string& dataDir, QWidget* parent = nullptr);
    ~StartChartDialog() override;
    // OK: with the box ticked, checks the place and the file; saves the setting and accepts.
    void OkClick();
    // The save dialog for the file.
    void BrowseClick();

    static constexpr const char* kSettingsGroup = "startTransits";

    QCheckBox* EnabledBox = nullptr;
    QLineEdit* LatitudeEdit = nullptr;
    QLineEdit* LongitudeEdit = nullptr;
    QLineEdit* FileEdit = nullptr;
    QPushButton* BrowseButton = nullptr;
    QDialogButtonBox* Buttons = nullptr;

private:
    ui::Platform& platform_;
    std::string dataDir_;
};

class TransitsDialog : public QDialog {
public:
    // The natal place is the starting place when no place has been used before.
    TransitsDialog(ui::Platform& platform, std::optional<Place> natalPlace,
                   QWidget* parent = nullptr);
    ~TransitsDialog() override;

    // The moment and place the fields ask for, or the first field that is wrong.
    std::variant<TransitRequest, FieldProblem> request() const;
    // OK: checks the fields (a message names the first wrong one), computes the chart (a moment
    // outside the ephemeris is said, the dialog staying open), remembers the place, accepts.
    void OkClick();
    // Puts the present moment, in this computer's zone, into the fields.
    void NowClick();
    const std::optional<ComputedTransits>& computed() const { return computed_; }

    static constexpr const char* kSettingsGroup = "transits";

    DateBox* DateEdit = nullptr;
    QLineEdit* TimeEdit = nullptr;  // HH:MM
    QLineEdit* ZoneEdit = nullptr;
    QLineEdit* LatitudeEdit = nullptr;
    QLineEdit* LongitudeEdit = nullptr;
    QPushButton* NowButton = nullptr;
    MomentLabel* UtLabel = nullptr;  // the moment in UT
    QDialogButtonBox* Buttons = nullptr;

    // The place with the atlas, the zone's offset at the moment, and the moment shown.
    PlaceFields* PlaceAndZone = nullptr;

private:
    // The zone follows this computer's zone for the moment typed until the user types one.
    void followSystemZone();

    ui::Platform& platform_;
    std::optional<ComputedTransits> computed_;
    NodeKind node_;  // the natal chart's
    bool zoneTyped_ = false;
};

}  // namespace almanac
