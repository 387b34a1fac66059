#include "dial/midpoint_file.h"

#include "zodiac/zodiac.h"

namespace dial {

bool isMidpointLine(std::string_view line) { return ui::charIs(line, 5, ':'); }

double midpointPosition(std::string_view line) { return zodiac::SigToDeg(line, 0); }

double aspectPosition(std::string_view line) { return zodiac::SigToDeg(line, 1); }

std::string_view firstFactor(std::string_view line) { return ui::chars(line, 15, 21); }

std::string_view secondFactor(std::string_view line) { return ui::chars(line, 37, 43); }

std::string midpointPicture(std::string_view line) {
    std::string picture(firstFactor(line));
    picture += '|';
    picture += secondFactor(line);
    return picture;
}

std::string pictureLine(std::string_view line) {
    if (isMidpointLine(line)) return midpointPicture(line);
    std::string picture = "       |----------N";
    picture += secondFactor(line);
    return picture;
}

long long lastIndexOf(const ui::Lines& lines, std::string_view text) {
    for (long long i = lines.count() - 1; i >= 0; --i)
        if (lines[static_cast<std::size_t>(i)] == text) return i;
    return -1;
}

ui::Lines blockAt(const ui::Lines& lines, long long r) {
    ui::Lines block;
    block.add(lines.at(r));
    for (std::size_t i = static_cast<std::size_t>(r) + 1; i < lines.size(); ++i) {
        if (isMidpointLine(lines[i])) break;
        block.add(lines[i]);
    }
    return block;
}

}  // namespace dial
