#include "almanac/dialog_fields.h"

#include <QDateEdit>
#include <QLineEdit>

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace almanac {

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

int digitsValue(std::string_view text) {
    int value = 0;
    for (char c : text) value = value * 10 + (c - '0');
    return value;
}

// An unsigned decimal: digits, at most one point, at least one digit.
std::optional<double> decimal(std::string_view text) {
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
        if (c == 0xC2 && i + 1 < input.size() &&
            (static_cast<unsigned char>(input[i + 1]) == 0xB0 ||
             static_cast<unsigned char>(input[i + 1]) == 0xBA)) {
            text += ' ';
            ++i;
        } else if (c == '\'' || c == '"') {
            text += ' ';
        } else {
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
            if (lettered || (c != positive && c != negative)) return std::nullopt;
            lettered = true;
            sign = c == negative ? -1 : 1;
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
    while (!(body = trimmed(body)).empty()) {
        std::size_t end = 0;
        while (end < body.size() && !std::isspace(static_cast<unsigned char>(body[end]))) ++end;
        parts.push_back(body.substr(0, end));
        body.remove_prefix(end);
    }
    if (parts.empty() || parts.size() > 3) return std::nullopt;

    double value = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        // Only the last number may have a fraction; minutes and seconds stay below 60.
        if (!last && !allDigits(parts[i])) return std::nullopt;
        const std::optional<double> number = decimal(parts[i]);
        if (!number || (i > 0 && *number >= 60)) return std::nullopt;
        value += *number / std::pow(60.0, static_cast<double>(i));
    }
    if (value > limit || (!limitIncluded && value == limit)) return std::nullopt;
    return sign * value;
}

}  // namespace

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
        if (!allDigits(h) || h.size() > 2 || !allDigits(m) || m.size() != 2) return std::nullopt;
        hours = digitsValue(h);
        minutes = digitsValue(m);
    } else {
        if (!allDigits(text) || text.size() > 4) return std::nullopt;
        if (text.size() <= 2) {
            hours = digitsValue(text);
        } else {  // HMM or HHMM
            hours = digitsValue(text.substr(0, text.size() - 2));
            minutes = digitsValue(text.substr(text.size() - 2));
        }
    }
    if (minutes >= 60 || hours * 60 + minutes > 14 * 60) return std::nullopt;
    return sign * (hours * 60 + minutes);
}

std::optional<double> parseLatitude(std::string_view text) {
    return parseAngle(text, 'N', 'S', 90, false);
}

std::optional<double> parseLongitude(std::string_view text) {
    return parseAngle(text, 'E', 'W', 180, true);
}

FieldValidator::FieldValidator(QString allowed, std::function<bool(std::string_view)> parses,
                               QObject* parent)
    : QValidator(parent), allowed_(std::move(allowed)), parses_(std::move(parses)) {}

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

QDateEdit* makeDateEdit(QWidget* parent) {
    auto* edit = new QDateEdit(parent);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    edit->setCalendarPopup(true);
    return edit;
}

void showProblem(ui::Platform& platform, const FieldProblem& problem) {
    platform.message(problem.message);
    problem.field->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(problem.field)) edit->selectAll();
}

}  // namespace almanac
