#include "almanac/zones.h"

#include <date/tz.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>

#include "almanac/zone_rules_tail.h"

namespace almanac {

namespace {

const date::time_zone* findZone(std::string_view name) {
    if (name.empty()) return nullptr;
    try {
        return date::locate_zone(name);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The rule at the end of the zone's data file ("" when there is none), read once a zone.
std::string tailRule(const std::string& zone) {
    static std::mutex lock;
    static std::map<std::string, std::string> rules;
    const std::lock_guard<std::mutex> hold(lock);
    auto it = rules.find(zone);
    if (it != rules.end()) return it->second;
    std::string rule;
    // Only names the data itself knows get here, so the name is a path below the data folder.
    std::ifstream file("/usr/share/zoneinfo/" + zone, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() > 2 && bytes.back() == '\n') {
        const std::size_t start = bytes.rfind('\n', bytes.size() - 2);
        if (start != std::string::npos) rule = bytes.substr(start + 1, bytes.size() - start - 2);
    }
    rules.emplace(zone, rule);
    return rule;
}

// The summer time part of an offset. Read from the system's files, the data says only whether
// a period is summer time (its save is then a token minute), so the amount is the offset less
// that of the last period of standard time before it.
int daylightOf(const date::time_zone& tz, const date::sys_info& info) {
    const long save = static_cast<long>(info.save.count());
    if (save <= 0 || save > 180) return 0;
    date::sys_info before = info;
    for (int step = 0; step < 8 && before.begin > date::sys_days{date::year{1800} / 1 / 1}; ++step) {
        before = tz.get_info(before.begin - std::chrono::seconds{1});
        const long s = static_cast<long>(before.save.count());
        if (s <= 0 || s > 180) return static_cast<int>((info.offset - before.offset).count());
    }
    return 3600;
}

ZoneOffset offsetOf(const date::time_zone& tz, const date::sys_info& info) {
    return {static_cast<int>(info.offset.count()), info.abbrev, false, daylightOf(tz, info)};
}

}  // namespace

bool isZoneName(std::string_view name) { return findZone(name) != nullptr; }

const std::vector<std::string>& zoneNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        try {
            for (const date::time_zone& zone : date::get_tzdb().zones)
                all.emplace_back(zone.name());
        } catch (const std::exception&) {
        }
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        return all;
    }();
    return names;
}

int meanTimeSeconds(double longitude) {
    return static_cast<int>(std::lround(longitude * 240.0));
}

LocalOffsets zoneOffsets(std::string_view zone, const Date& date, int secondOfDay,
                         double longitude) {
    const date::time_zone* tz = findZone(zone);
    if (!tz) throw ZoneError("Unknown time zone \"" + std::string(zone) + "\"");
    const date::local_days day{date::year{date.year} / date.month / date.day};
    const date::local_seconds moment = day + std::chrono::seconds{secondOfDay};
    const date::local_info info = tz->get_info(moment);

    LocalOffsets offsets;
    offsets.kind = info.result == date::local_info::nonexistent ? LocalOffsets::Kind::skipped
                   : info.result == date::local_info::ambiguous ? LocalOffsets::Kind::repeated
                                                                : LocalOffsets::Kind::unique;
    offsets.first = offsetOf(*tz, info.first);
    offsets.second = offsetOf(*tz, info.second);

    // Past the last change the data lists (2037), the rule the data ends with governs.
    const date::sys_seconds listedEnd = date::sys_days{date::year{2100} / 1 / 1};
    if (offsets.kind == LocalOffsets::Kind::unique && info.first.end > listedEnd) {
        const std::string rule = tailRule(tz->name());
        if (!rule.empty()) {
            if (auto tail = tailOffsets(rule, moment.time_since_epoch().count())) {
                offsets.kind = static_cast<LocalOffsets::Kind>(tail->kind);
                offsets.first = {tail->firstSeconds, tail->firstAbbreviation, false,
                                 tail->firstSave};
                offsets.second = {tail->secondSeconds, tail->secondAbbreviation, false,
                                  tail->secondSave};
            }
        }
    }

    for (ZoneOffset* offset : {&offsets.first, &offsets.second}) {
        if (offset->abbreviation == "LMT" && std::isfinite(longitude)) {
            offset->seconds = meanTimeSeconds(longitude);
            offset->placeMeanTime = true;
            offset->daylightSeconds = 0;
        }
    }
    return offsets;
}

int offsetAtUt(std::string_view zone, double jdUt) {
    const date::time_zone* tz = findZone(zone);
    if (!tz) throw ZoneError("Unknown time zone \"" + std::string(zone) + "\"");
    // Julian day 2440587.5 is 1970-01-01 0h UT.
    const double seconds = std::floor((jdUt - 2440587.5) * 86400.0 + 0.5);
    const date::sys_seconds moment{std::chrono::seconds{static_cast<long long>(seconds)}};
    const date::sys_info info = tz->get_info(moment);
    if (info.end > date::sys_days{date::year{2100} / 1 / 1}) {
        // Past the listed changes: the closing rule, at the local moment the offset gives.
        const Date day = dateOfDay(static_cast<long long>(std::floor((seconds + info.offset.count()) / 86400.0)));
        const long long inDay = static_cast<long long>(seconds + info.offset.count()) -
                                dayNumber(day) * 86400LL;
        return zoneOffsets(zone, day, static_cast<int>(inDay), NAN).first.seconds;
    }
    return static_cast<int>(info.offset.count());
}

int offsetAtLocal(std::string_view zone, const Date& date, double minuteOfDay) {
    const int second = std::clamp(static_cast<int>(std::lround(minuteOfDay * 60)), 0, 86399);
    return zoneOffsets(zone, date, second, NAN).first.seconds;
}

std::string offsetText(int seconds) {
    const int magnitude = std::abs(seconds);
    char text[24];
    if (magnitude % 60)
        std::snprintf(text, sizeof text, "%c%02d:%02d:%02d", seconds < 0 ? '-' : '+',
                      magnitude / 3600, magnitude / 60 % 60, magnitude % 60);
    else
        std::snprintf(text, sizeof text, "%c%02d:%02d", seconds < 0 ? '-' : '+', magnitude / 3600,
                      magnitude / 60 % 60);
    return text;
}

}  // namespace almanac
