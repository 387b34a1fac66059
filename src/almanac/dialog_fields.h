// The fields of the almanac dialogs: a zone, a latitude and a longitude as the user types them,
// read into numbers, and the validator that keeps a field to the characters it can hold.
#pragma once

#include <QString>
#include <QValidator>

#include "ui/platform.h"

class QDateEdit;
class QWidget;
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace almanac {

// The message for dates the ephemeris cannot serve, before the library's own words.
inline constexpr const char* kOutsideEphemeris =
    "No positions for these dates: the ephemeris reaches from the year 1 to about 3000 unless "
    "further data files are installed";

// A field a dialog cannot read, with what to tell the user.
struct FieldProblem {
    std::string message;
    QWidget* field = nullptr;
};
// Says what is wrong and puts the cursor in the field, its text selected for retyping.
void showProblem(ui::Platform& platform, const FieldProblem& problem);

// A zone east of UT in minutes: "+01:00", "-05:30", "+1", "-5", "5:30", "+0530", "0" (at most
// 14 hours either way). None for anything else.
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
    static FieldValidator* latitude(QObject* parent);
    static FieldValidator* longitude(QObject* parent);

private:
    QString allowed_;
    std::function<bool(std::string_view)> parses_;
};

// A date box for the dialogs' dates: years 1 to 9999, written as YYYY-MM-DD, with a calendar.
QDateEdit* makeDateEdit(QWidget* parent);

}  // namespace almanac
