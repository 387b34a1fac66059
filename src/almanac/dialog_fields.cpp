/*
 * Reads and checks what a user types for dates, clock times, zones, latitudes and longitudes, and
 * builds the input widgets for them. The parsers return no value for text they cannot accept, and
 * the validators call them on each edit to tell finished text from unfinished. The read functions
 * return either a value or a message tied to its field, which showProblem displays before taking
 * the user back there. The date box keeps its text as the only record of the date, so typing and
 * the calendar share one state.
 */
#include "almanac/dialog_fields.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>
#include <QToolButton>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace almanac {

namespace {

// The result is a view into the caller's text, which must outlive it. The casts to unsigned char
// matter because isspace is undefined for negative values, which bytes of UTF-8 text can be where
// char is signed.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// Empty text counts as not all digits, so callers need no separate check for a missing number.
bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Checks nothing itself: callers pass text that allDigits has accepted, at most four digits long,
// so the value cannot overflow.
int digitsValue(std::string_view text) {
    int value = 0;
    for (char c : text) value = value * 10 + (c - '0');
    return value;
}

// An unsigned decimal: digits, at most one point, at least one digit.
std::optional<double> decimal(std::string_view text) {
    // The scan keeps out forms that from_chars would read, such as "inf", "nan", a minus sign or
    // an exponent. ".5" and "5." pass, while a lone point fails for want of a digit.
    bool point = false, digit = false;
    for (char c : text) {
        if (c == '.') {
            if (point) return std::nullopt;
            point = true;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            digit = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digit) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Degrees of a latitude or longitude; positive and negative are the two hemisphere letters.
std::optional<double> parseAngle(std::string_view input, char positive, char negative, double limit,
                                 bool limitIncluded) {
    std::string text;
    // The marks of degrees, minutes and seconds separate numbers, as blanks do.
    for (std::size_t i = 0; i < input.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(input[i]);
        // The degree sign and the similar ordinal mark are two bytes each in UTF-8, C2 B0 and C2
        // BA. Both bytes are consumed together, or the second would be left among the numbers.
        if (c == 0xC2 && i + 1 < input.size() &&
            (static_cast<unsigned char>(input[i + 1]) == 0xB0 ||
             static_cast<unsigned char>(input[i + 1]) == 0xBA)) {
            text += ' ';
            ++i;
        } else if (c == '\'' || c == '"') {
            text += ' ';
        } else {
            // Upper case lets "52n31" match the hemisphere letters, which callers give as
            // capitals.
            text += static_cast<char>(std::toupper(c));
        }
    }
    std::string_view rest = trimmed(text);
    if (rest.empty()) return std::nullopt;

    int sign = 1;
    bool lettered = false;
    std::string numbers;
    for (char c : rest) {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            // A second letter, or one belonging to the other axis, refuses the whole text.
            if (lettered || (c != positive && c != negative)) return std::nullopt;
            lettered = true;
            sign = c == negative ? -1 : 1;
            // The letter becomes a blank so that it also separates numbers: "52N31" turns into "52
            // 31", and "N52" works as well as "52N".
            numbers += ' ';
        } else {
            numbers += c;
        }
    }
    std::string_view body = trimmed(numbers);
    if (!body.empty() && (body.front() == '-' || body.front() == '+')) {
        if (lettered) return std::nullopt;  // a hemisphere is given once
        if (body.front() == '-') sign = -1;
        body.remove_prefix(1);
    }

    std::vector<std::string_view> parts;
    // Splits at runs of blanks. The parts are views into numbers, which stays unchanged from here
    // on.
    while (!(body = trimmed(body)).empty()) {
        std::size_t end = 0;
        while (end < body.size() && !std::isspace(static_cast<unsigned char>(body[end]))) ++end;
        parts.push_back(body.substr(0, end));
        body.remove_prefix(end);
    }
    if (parts.empty() || parts.size() > 3) return std::nullopt;

    // Degrees, minutes and seconds are added as value / 60^i: "13E24" gives 13 + 24/60 = 13.4, and
    // "13 24 30" gives about 13.4083.
    double value = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        // Only the last number may have a fraction; minutes and seconds stay below 60.
        if (!last && !allDigits(parts[i])) return std::nullopt;
        const std::optional<double> number = decimal(parts[i]);
        // The bound of 60 holds for the second and third parts only; the degrees are checked
        // against the limit once the sum is complete.
        if (!number || (i > 0 && *number >= 60)) return std::nullopt;
        value += *number / std::pow(60.0, static_cast<double>(i));
    }
    if (value > limit || (!limitIncluded && value == limit)) return std::nullopt;
    // The sign is applied to the whole sum, so minutes count in the same direction as degrees, and
    // "0S30" still gives -0.5 although its degrees are zero.
    return sign * value;
}

}  // namespace

// Gives minutes east of UT. Accepts "+5:30" and "530", both 330, "-0330", which is -210, and plain
// hours such as "5", which is 300. Blanks are dropped at the ends only, so one between sign and
// digits is refused, and so is empty text.
std::optional<int> parseZoneField(std::string_view input) {
    std::string_view text = trimmed(input);
    int sign = 1;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        if (text.front() == '-') sign = -1;
        text.remove_prefix(1);
    }
    int hours = 0, minutes = 0;
    const std::size_t colon = text.find(':');
    if (colon != std::string_view::npos) {
        const std::string_view h = text.substr(0, colon), m = text.substr(colon + 1);
        // With a colon the minutes need exactly two digits, so "5:3" is refused rather than read
        // as 5:03 or 5:30.
        if (!allDigits(h) || h.size() > 2 || !allDigits(m) || m.size() != 2) return std::nullopt;
        hours = digitsValue(h);
        minutes = digitsValue(m);
    } else {
        if (!allDigits(text) || text.size() > 4) return std::nullopt;
        // Without a colon one or two digits are hours; with three or four the last two are the
        // minutes.
        if (text.size() <= 2) {
            hours = digitsValue(text);
        } else {  // HMM or HHMM
            hours = digitsValue(text.substr(0, text.size() - 2));
            minutes = digitsValue(text.substr(text.size() - 2));
        }
    }
    // The range is tested on the signed total, as the limits need not be the same east and west.
    if (minutes >= 60 || !isZoneInRange(sign * (hours * 60 + minutes))) return std::nullopt;
    return sign * (hours * 60 + minutes);
}

// The poles themselves are refused: 89.99 passes, 90 does not.
std::optional<double> parseLatitude(std::string_view text) {
    return parseAngle(text, 'N', 'S', 90, false);
}

// Both ends are accepted, so 180 E and 180 W give 180 and -180 and are not merged into one value.
std::optional<double> parseLongitude(std::string_view text) {
    return parseAngle(text, 'E', 'W', 180, true);
}

FieldValidator::FieldValidator(QString allowed, std::function<bool(std::string_view)> parses,
                               QObject* parent)
    : QValidator(parent), allowed_(std::move(allowed)), parses_(std::move(parses)) {}

// A character outside the allowed set is Invalid, which makes the line edit reject the keystroke.
// Text made of allowed characters that does not parse yet is Intermediate, so the user can pass
// through "5:" on the way to "5:30". toStdString gives UTF-8, the encoding parseAngle expects for
// the degree sign.
QValidator::State FieldValidator::validate(QString& input, int&) const {
    for (QChar c : input)
        if (!allowed_.contains(c, Qt::CaseInsensitive)) return Invalid;
    return parses_(input.toStdString()) ? Acceptable : Intermediate;
}

FieldValidator* FieldValidator::zone(QObject* parent) {
    return new FieldValidator(
        QStringLiteral("0123456789+-: "),
        [](std::string_view t) { return parseZoneField(t).has_value(); }, parent);
}

// The set is given as UTF-8 because of its two degree marks. Small n and s pass too, since
// validate compares without regard to case.
FieldValidator* FieldValidator::latitude(QObject* parent) {
    return new FieldValidator(
        QString::fromUtf8("0123456789.+- NS'\"°º"),
        [](std::string_view t) { return parseLatitude(t).has_value(); }, parent);
}

FieldValidator* FieldValidator::longitude(QObject* parent) {
    return new FieldValidator(
        QString::fromUtf8("0123456789.+- EW'\"°º"),
        [](std::string_view t) { return parseLongitude(t).has_value(); }, parent);
}

FieldValidator* FieldValidator::date(QObject* parent) {
    return new FieldValidator(
        QStringLiteral("0123456789-"),
        [](std::string_view t) { return parseDate(t).has_value(); }, parent);
}

FieldValidator* FieldValidator::clock(QObject* parent) {
    return new FieldValidator(
        QStringLiteral("0123456789:"),
        [](std::string_view t) { return parseClock(t).has_value(); }, parent);
}

namespace {

const char* const kMonthNames[] = {"January", "February", "March",     "April",
                                   "May",     "June",     "July",      "August",
                                   "September", "October", "November", "December"};

std::string quotedText(const QLineEdit* edit) {
    return "\"" + edit->text().toStdString() + "\"";
}

// Exactly count digits at 'at', or none.
std::optional<int> digitsAt(std::string_view text, std::size_t at, std::size_t count) {
    // The length test must come first: substr throws when its start lies past the end, as it would
    // for the day of a text cut short.
    if (at + count > text.size() || !allDigits(text.substr(at, count))) return std::nullopt;
    return digitsValue(text.substr(at, count));
}

}  // namespace

// Stricter than a yes or no from parseDate, so that the message can name the part that is wrong.
// The checks go from the shape to the year, month and day, and each relies on those before it.
std::variant<Date, FieldProblem> readDate(QLineEdit* edit, const std::string& field) {
    const std::string text = edit->text().toStdString();
    const std::string start = field + " " + quotedText(edit);
    const auto year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
    // The length is compared first, so the characters at 4 and 7 are looked at only when they
    // exist.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !year || !month || !day)
        return FieldProblem{start + " is not written as YYYY-MM-DD, such as 2025-03-20.", edit};
    if (*year < 1)
        return FieldProblem{start + " does not exist: the years run from 0001 to 9999.", edit};
    if (*month < 1 || *month > 12)
        return FieldProblem{start + " does not exist: the months run from 01 to 12.", edit};
    // The month is known to be 1 to 12 here, which both the day count and the index into
    // kMonthNames need. 2025-02-30 is answered with "February 2025 has 28 days".
    const int days = daysInMonth(*year, *month);
    if (*day < 1 || *day > days)
        return FieldProblem{start + " does not exist: " + kMonthNames[*month - 1] + " " +
                                std::to_string(*year) + " has " + std::to_string(days) + " days.",
                            edit};
    return Date{*year, *month, *day};
}

// Returns minutes after midnight, so "06:30" gives 390. Both parts need two digits, and 24:00 is
// refused by the hour check.
std::variant<int, FieldProblem> readClock(QLineEdit* edit, const std::string& field) {
    const std::string text = edit->text().toStdString();
    const std::string start = field + " " + quotedText(edit);
    const auto hours = digitsAt(text, 0, 2), minutes = digitsAt(text, 3, 2);
    if (text.size() != 5 || text[2] != ':' || !hours || !minutes)
        return FieldProblem{start + " is not written as HH:MM, such as 06:30.", edit};
    if (*hours > 23)
        return FieldProblem{start + " does not exist: the hours run from 00 to 23.", edit};
    if (*minutes > 59)
        return FieldProblem{start + " does not exist: the minutes run from 00 to 59.", edit};
    return *hours * 60 + *minutes;
}

// Uses the same parser as the field's validator, so text shown as acceptable while typing is also
// accepted here.
std::variant<double, FieldProblem> readLatitude(QLineEdit* edit) {
    if (auto latitude = parseLatitude(edit->text().toStdString())) return *latitude;
    return FieldProblem{"The latitude " + quotedText(edit) +
                            " is not one above 90 S and below 90 N, such as 52.52, 52N31 or "
                            "-33.87.",
                        edit};
}

std::variant<double, FieldProblem> readLongitude(QLineEdit* edit) {
    if (auto longitude = parseLongitude(edit->text().toStdString())) return *longitude;
    return FieldProblem{"The longitude " + quotedText(edit) +
                            " is not one from 180 W to 180 E, such as 13.405, 13E24 or -73.99.",
                        edit};
}

// Puts together the text field, the arrow button and the popup calendar. A date picked in the
// calendar goes through setDate into the text field, which date() reads back.
DateBox::DateBox(QWidget* parent) : QWidget(parent) {
    edit_ = new QLineEdit(this);
    edit_->setValidator(FieldValidator::date(edit_));
    edit_->setMaxLength(10);
    edit_->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    edit_->setMinimumWidth(widthForHint(edit_));
    button_ = new QToolButton(this);
    button_->setArrowType(Qt::DownArrow);
    button_->setToolTip(QStringLiteral("Pick the date from a calendar (Alt+Down)"));
    // Typing is the keyboard's way; Tab goes on to the next field.
    button_->setFocusPolicy(Qt::NoFocus);
    connect(button_, &QToolButton::clicked, this, [this] { showCalendar(); });
    // The calendar is a popup of its own, so that it takes the keys while open: the arrows move
    // the day, Return takes it, Escape or a click outside closes it.
    calendar_ = new QCalendarWidget(this);
    calendar_->setWindowFlags(Qt::Popup);
    // The same years that readDate allows, 0001 to 9999, so a picked date fits the four-digit
    // form.
    calendar_->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    calendar_->setGridVisible(true);
    auto pick = [this](const QDate& picked) {
        setDate({picked.year(), picked.month(), picked.day()});
        calendar_->hide();
        edit_->setFocus();
    };
    // A mouse click raises clicked, while Return raises activated; both lead to the same handler,
    // which can run twice with the same date without changing the result.
    connect(calendar_, &QCalendarWidget::clicked, this, pick);
    connect(calendar_, &QCalendarWidget::activated, this, pick);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), calendar_);
    // The keyboard focus can sit on a child of the calendar, so the shortcut has to cover the
    // children too.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, calendar_, &QWidget::hide);
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Down), edit_);
    // Limited to this edit's own focus, so that several date boxes in one window do not compete
    // for Alt+Down.
    shortcut->setContext(Qt::WidgetShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] { showCalendar(); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(edit_, 1);
    layout->addWidget(button_);
    // Focus given to the box as a whole goes to the text field.
    setFocusProxy(edit_);
}

void DateBox::setDate(const Date& date) { edit_->setText(QString::fromStdString(isoDate(date))); }

// None while the text is incomplete or names a day that does not exist; callers must expect this
// during typing.
std::optional<Date> DateBox::date() const { return parseDate(edit_->text().toStdString()); }

void DateBox::showCalendar() {
    const std::optional<Date> d = date();
    // Opens on the typed date, or on today when the text is not a date. The field itself changes
    // only when a day is picked.
    calendar_->setSelectedDate(d ? QDate(d->year, d->month, d->day) : QDate::currentDate());
    // The size must be settled before the placement below, which uses the calendar's height and
    // width.
    calendar_->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    // Kept on the screen: above the box where there is no room below it.
    if (const QScreen* screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        // With the box from y 870 to 900, a calendar 200 high and a screen ending at 1040, the
        // popup would reach 1100, so it goes above the box at 670.
        if (at.y() + calendar_->height() > room.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - calendar_->height());
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires; a calendar wider than the screen is then aligned with its left edge.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - calendar_->width())));
    }
    calendar_->move(at);
    calendar_->show();
    calendar_->setFocus();
}

QLineEdit* makeClockEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setValidator(FieldValidator::clock(edit));
    edit->setMaxLength(5);
    edit->setPlaceholderText(QStringLiteral("HH:MM"));
    edit->setMinimumWidth(widthForHint(edit));
    return edit;
}

namespace {

// The validator comes in as a factory function so that the new edit can be its parent and delete
// it. The hint must be set before the width is taken, as widthForHint measures the placeholder
// text.
QLineEdit* degreesEdit(QWidget* parent, FieldValidator* (*validator)(QObject*), const char* hint) {
    auto* edit = new QLineEdit(parent);
    edit->setValidator(validator(edit));
    edit->setPlaceholderText(QString::fromLatin1(hint));
    edit->setMinimumWidth(widthForHint(edit));
    return edit;
}

}  // namespace

QLineEdit* makeLatitudeEdit(QWidget* parent) {
    return degreesEdit(parent, &FieldValidator::latitude, "52.52 or 52N31 (south negative or S)");
}

QLineEdit* makeLongitudeEdit(QWidget* parent) {
    return degreesEdit(parent, &FieldValidator::longitude, "13.405 or 13E24 (west negative or W)");
}

QString pendingMomentText(const char* missing) {
    return QStringLiteral("Computed for: not yet known (%1 is incomplete or does not exist)")
        .arg(QLatin1String(missing));
}

// Names the first missing part in the order date, time, zone. With all three given, the local
// moment is turned into a Julian day and read back with zone 0, which yields the UT date and
// minute.
QString utMomentText(const std::optional<Date>& date, const std::optional<int>& minuteOfDay,
                     const std::optional<int>& zoneMinutes) {
    const char* missing = !date ? "the date" : !minuteOfDay ? "the time" : !zoneMinutes ? "the zone" : nullptr;
    if (missing) return pendingMomentText(missing);
    const LocalMinute ut = localMinute(julianDay(*date, *minuteOfDay, *zoneMinutes), 0);
    const Date utDate = dateOfDay(ut.day);
    // The local date is repeated only where UT falls on another day.
    const std::string local =
        utDate == *date ? clockText(*minuteOfDay) : isoDate(*date) + " " + clockText(*minuteOfDay);
    return QString::fromStdString("Computed for " + isoDate(utDate) + " " +
                                  clockText(ut.minuteOfDay) + " UT (local time " + local +
                                  ", zone " + zoneText(*zoneMinutes) + ")");
}

// The sample moment, half past midnight in a zone 14 hours east, falls on the previous day in UT,
// so its text includes the second date. The width of two more digits is added as a margin.
MomentLabel::MomentLabel(QWidget* parent) : QLabel(parent) {
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Wide enough for the longest text it shows, so that it never cuts one.
    setMinimumWidth(fontMetrics().horizontalAdvance(
                        utMomentText(Date{2025, 3, 20}, 30, 14 * 60)) +
                    fontMetrics().horizontalAdvance(QStringLiteral("00")));
}

void MomentLabel::showMoment(const std::optional<Date>& date, const std::optional<int>& minuteOfDay,
                             const std::optional<int>& zoneMinutes) {
    setText(utMomentText(date, minuteOfDay, zoneMinutes));
}

// The order of the items and their data strings are relied on elsewhere: setNode selects by index,
// with the true Node at 1, and nodeOf compares the data with "true".
QComboBox* makeNodeBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->addItem(QStringLiteral("Mean node"), QStringLiteral("mean"));
    box->addItem(QStringLiteral("True node"), QStringLiteral("true"));
    box->setToolTip(QStringLiteral(
        "The lunar Node: the mean Node moves evenly backwards along the ecliptic; the true Node "
        "follows the Moon's actual orbit and wobbles about it"));
    return box;
}

// Goes by the item's data rather than its label, so the wording can change freely. Anything other
// than "true", including a box with no selection, counts as the mean Node.
NodeKind nodeOf(const QComboBox* box) {
    return box->currentData().toString() == QLatin1String("true") ? NodeKind::True
                                                                   : NodeKind::Mean;
}

void setNode(QComboBox* box, NodeKind kind) { box->setCurrentIndex(kind == NodeKind::True ? 1 : 0); }

// Reads the placeholder and font as they are at the call, so both must be set beforehand; a later
// change does not widen the field.
int widthForHint(const QLineEdit* edit) {
    // The hint's own width, the frame and the field's inner margins on both sides.
    const QFontMetrics metrics = edit->fontMetrics();
    return metrics.horizontalAdvance(edit->placeholderText()) +
           2 * metrics.horizontalAdvance(QLatin1Char('M')) + 8;
}

// The field must not be null. Focus is set after the message, and the text of a line edit is
// selected so that typing replaces the refused entry.
void showProblem(ui::Platform& platform, const FieldProblem& problem) {
    platform.message(problem.message);
    problem.field->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(problem.field)) edit->selectAll();
}

}  // namespace almanac
