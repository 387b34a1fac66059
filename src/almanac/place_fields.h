// The place and zone of the chart dialog: a place field with type-ahead over the atlas that
// fills latitude, longitude and zone; a zone field that takes an offset from UT, "UT" or a time
// zone's name (with a list of them); the choice of offset for a local time the clocks skipped
// or repeated; and the line that shows, before OK, the moment the chart will be computed for.
#pragma once

#include <QObject>
#include <optional>
#include <variant>
#include <string>
#include <vector>

#include "almanac/atlas.h"
#include "almanac/chart_writer.h"
#include "almanac/dialog_fields.h"

class QComboBox;
class QCompleter;
class QFormLayout;
class QLabel;
class QLineEdit;
class QStandardItemModel;

namespace almanac {

class PlaceFields : public QObject {
public:
    // Fields of the dialog it serves; the zone field loses its offset-only validator.
    PlaceFields(QWidget* dialog, QLineEdit* zone, QLineEdit* latitude, QLineEdit* longitude,
                const Atlas& atlas = townAtlas());

    // The rows: the place above the zone, the offset choice below the others.
    void addPlaceRow(QFormLayout* form, int row);
    void addOffsetRow(QFormLayout* form);

    // A zone text that names a time zone rather than an offset ("Europe/Berlin").
    static bool namesZone(const QString& text);
    // The named zone's offset at the request's moment and longitude, and the place's name; a
    // skipped or repeated local time takes the offset chosen, or is the problem returned.
    std::optional<FieldProblem> apply(ChartRequest& request) const;
    // For a named zone, the moment the chart is computed for as its header will give it
    // ("Computed for 1 May 1950, 11:15 at +01:00 CET Europe/Berlin (1950-05-01 10:15 UT)"), or
    // what stands in its way; none for a fixed offset. Offers the choice of offset where the
    // local time was skipped or repeated.
    std::optional<QString> momentText(const std::optional<Date>& date,
                                      const std::optional<int>& minuteOfDay);

    // Chooses a place of the list (as a click on it does).
    void choosePlace(const Town& place);
    // The places the list offers for the place field's text now.
    const std::vector<Town>& matches() const { return matches_; }

    QLineEdit* PlaceEdit = nullptr;
    QComboBox* OffsetChoice = nullptr;  // shown for a skipped or repeated local time

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeEdited(const QString& text);
    // Offers the two offsets of the doubtful local time apply() met last, keeping the user's
    // pick while the moment stays the same.
    void offerOffsets();

    const Atlas& atlas_;
    QLineEdit* zone_;
    QLineEdit* latitude_;
    QLineEdit* longitude_;
    QWidget* offsetLabel_ = nullptr;
    QCompleter* placeCompleter_ = nullptr;
    QStandardItemModel* placeModel_ = nullptr;
    std::vector<Town> matches_;
    std::string offeredFor_;  // the doubtful moment the choice was offered for
    // What apply() met last: the doubtful moment ("" for none) and its two offsets.
    mutable std::string doubtFor_;
    mutable LocalOffsets doubt_;
};

}  // namespace almanac
