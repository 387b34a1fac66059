// The fields of the almanac dialogs: a date, a time, a zone, a latitude and a longitude as the
// user types them, read into numbers or refused with a message naming the field, the validator
// that keeps a field to the characters it can hold, and the line that shows the moment a chart
// is computed for.
#pragma once

#include <QLabel>
#include <QString>
#include <QValidator>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "almanac/calendar.h"
#include "almanac/sky.h"
#include "ui/platform.h"

class QCalendarWidget;
class QComboBox;
class QLineEdit;
class QToolButton;

namespace almanac {

// The message for dates the ephemeris cannot serve, before the library's own words.
inline constexpr const char* kOutsideEphemeris =
    "No positions for these dates: the ephemeris reaches from the year 1 to about 5400 with the "
    "standard data files, to about 3000 without them";

// A field a dialog cannot read, with what to tell the user.
struct FieldProblem {
    std::string message;
    QWidget* field = nullptr;
};
// Says what is wrong and puts the cursor in the field, its text selected for retyping.
void showProblem(ui::Platform& platform, const FieldProblem& problem);

// A zone east of UT in minutes: "+01:00", "-05:30", "+1", "-5", "5:30", "+0530", "0" (from
// -12:00 to +14:00). None for anything else.
std::optional<int> parseZoneField(std::string_view text);
// Degrees north (positive) or east: a signed decimal ("-33.8688"), or with the hemisphere's
// letter in either case before, after or between degrees and minutes ("33.8688 S", "33S52",
// "33s52.5", "S 33 52"), also with degree, minute and second marks ("33°52'S", "33°52'30\"S").
// A latitude lies strictly between 90 S and 90 N, a longitude from 180 W to 180 E.
std::optional<double> parseLatitude(std::string_view text);
std::optional<double> parseLongitude(std::string_view text);

// Accepts what parse reads; refuses characters the field can never hold; anything else is a
// field still being typed.
class FieldValidator : public QValidator {
public:
    FieldValidator(QString allowed, std::function<bool(std::string_view)> parses,
                   QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;

    static FieldValidator* zone(QObject* parent);
    // Digits and dashes, up to YYYY-MM-DD; digits and a colon, up to HH:MM. A date or time
    // that does not exist is still being typed: it is refused when the dialog reads it.
    static FieldValidator* date(QObject* parent);
    static FieldValidator* clock(QObject* parent);
    static FieldValidator* latitude(QObject* parent);
    static FieldValidator* longitude(QObject* parent);

private:
    QString allowed_;
    std::function<bool(std::string_view)> parses_;
};

// The date or time in a field, or what is wrong with it, naming the field ("The date",
// "The first day (From)"): "The date \"2025-02-31\" does not exist: February 2025 has 28 days."
std::variant<Date, FieldProblem> readDate(QLineEdit* edit, const std::string& field);
std::variant<int, FieldProblem> readClock(QLineEdit* edit, const std::string& field);
// The latitude or longitude in a field (52.52, 52N31, -33.87), or what is wrong with it.
std::variant<double, FieldProblem> readLatitude(QLineEdit* edit);
std::variant<double, FieldProblem> readLongitude(QLineEdit* edit);

// A date typed as YYYY-MM-DD (years 0001 to 9999), with a button that opens a calendar to pick
// it from (also Alt+Down in the field). Nothing changes what the user types: a date that does
// not exist stays as typed, to be refused with a message.
class DateBox : public QWidget {
public:
    explicit DateBox(QWidget* parent = nullptr);
    QLineEdit* lineEdit() const { return edit_; }
    void setDate(const Date& date);
    // The date typed, when it is one.
    std::optional<Date> date() const;
    // Opens the calendar below the box, on the date typed (today when none is).
    void showCalendar();
    QCalendarWidget* calendar() const { return calendar_; }

private:
    QLineEdit* edit_;
    QToolButton* button_;
    QCalendarWidget* calendar_;
};
// A time typed as HH:MM (00:00 to 23:59).
QLineEdit* makeClockEdit(QWidget* parent);
// A latitude and a longitude typed in decimal degrees or as 52N31 and 13E24, each field wide
// enough for its hint.
QLineEdit* makeLatitudeEdit(QWidget* parent);
QLineEdit* makeLongitudeEdit(QWidget* parent);

// The moment line while a field is missing or names no real date or time ("the date", "the time").
QString pendingMomentText(const char* missing);
// The moment a chart is computed for, in UT, from a local date and time and the offset of its
// zone (whatever gave it): "Computed for 2025-03-20 05:30 UT (local time 06:30, zone +01:00)",
// or which of the three is still missing.
QString utMomentText(const std::optional<Date>& date, const std::optional<int>& minuteOfDay,
                     const std::optional<int>& zoneMinutes);
// The label of a dialog that shows it as the fields change.
class MomentLabel : public QLabel {
public:
    explicit MomentLabel(QWidget* parent = nullptr);
    void showMoment(const std::optional<Date>& date, const std::optional<int>& minuteOfDay,
                    const std::optional<int>& zoneMinutes);
};

// The choice of the lunar Node: "Mean node" or "True node".
QComboBox* makeNodeBox(QWidget* parent);
NodeKind nodeOf(const QComboBox* box);
void setNode(QComboBox* box, NodeKind kind);
// The width a field needs to show its hint whole, in the field's font.
int widthForHint(const QLineEdit* edit);

}  // namespace almanac
