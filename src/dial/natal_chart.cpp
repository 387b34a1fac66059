#include "dial/natal_chart.h"

#include <filesystem>
#include <system_error>

#include "dial/file_names.h"

namespace dial {

std::string chartBeside(const std::string& midpointFile) {
    const std::string_view base = baseName(midpointFile);
    if (base.empty()) return {};
    const std::size_t dot = base.rfind('.');
    const std::string stem =
        midpointFile.substr(0, midpointFile.size() - base.size() +
                                   (dot == std::string_view::npos || dot == 0 ? base.size() : dot));
    for (const char* extension : {".chf", ".CHF"}) {
        const std::string candidate = stem + extension;
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
    return {};
}

}  // namespace dial
