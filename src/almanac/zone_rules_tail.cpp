// Built as C++17: date's reader of POSIX rules (ptz.h) names hh_mm_ss ambiguously once C++20's
// <chrono> has its own.
#include "almanac/zone_rules_tail.h"

#include <date/ptz.h>

namespace almanac {

std::optional<TailOffsets> tailOffsets(const std::string& rule, long long localSeconds) {
    try {
        const Posix::time_zone zone{rule};
        const date::local_seconds moment{std::chrono::seconds{localSeconds}};
        const date::local_info info = zone.get_info(moment);
        TailOffsets offsets;
        offsets.kind = info.result == date::local_info::nonexistent ? 1
                       : info.result == date::local_info::ambiguous ? 2
                                                                    : 0;
        offsets.firstSeconds = static_cast<int>(info.first.offset.count());
        offsets.firstAbbreviation = info.first.abbrev;
        offsets.secondSeconds = static_cast<int>(info.second.offset.count());
        offsets.secondAbbreviation = info.second.abbrev;
        // A rule without summer time leaves save unset.
        auto save = [&](const date::sys_info& i) {
            if (rule.find(',') == std::string::npos) return 0;
            const long s = static_cast<long>(
                std::chrono::duration_cast<std::chrono::seconds>(i.save).count());
            return s > 0 && s <= 3 * 3600 ? static_cast<int>(s) : 0;
        };
        offsets.firstSave = save(info.first);
        offsets.secondSave = save(info.second);
        return offsets;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace almanac
