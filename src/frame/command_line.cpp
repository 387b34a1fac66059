#include "frame/command_line.h"

#include <filesystem>
#include <string_view>

namespace frame {

namespace {

constexpr const char* kHelp =
    "Usage: zeva [--data-dir DIR]\n"
    "       zeva --export-picture FILE --mxf MXF --at DEG --harmonic H [--chart CHF]\n"
    "            [--progressed PRG] [--size PIXELS]\n"
    "       zeva --export-report FILE.pdf --mxf MXF --at DEG --harmonic H [--chart CHF]\n"
    "            [--progressed PRG] [--pad TEXT]\n"
    "       zeva --help | --version\n"
    "\n"
    "Midpoints on harmonic dials and Witte's formulae. Without an export ZEVA opens its window;\n"
    "every new dial loads transit.mxf from the current directory.\n"
    "\n"
    "Options:\n"
    "  --data-dir DIR         the data folder (n.chf, n.str, keyword files); by default ~/zeva\n"
    "  --export-picture FILE  draw a dial into FILE (.svg, .pdf or .png) without a window, also\n"
    "                         without a display, and exit; with:\n"
    "    --mxf MXF            the midpoint data file of the dial\n"
    "    --at DEG             the dial position: degrees from 0 to 360 (15.3833) or a position\n"
    "                         such as 15Ari23\n"
    "    --harmonic H         the harmonic, 1 to 32\n"
    "    --chart CHF          a transit chart, drawn with the dial\n"
    "    --progressed PRG     a progressed chart, drawn with the dial\n"
    "    --size PIXELS        the side of an SVG or PNG picture, 16 to 20000 (default 800)\n"
    "  --export-report FILE.pdf  write a report without a window: the dial, its legend and the\n"
    "                         listing at DEG, then the scratch pad; takes --mxf, --at,\n"
    "                         --harmonic, --chart and --progressed as above, and:\n"
    "    --pad TEXT           the text file printed as the scratch pad\n"
    "  -h, --help             show this help and exit\n"
    "  -v, --version          show the version and exit\n"
    "\n"
    "A chart file of MXF's name beside it is drawn as the natal chart in both exports.\n"
    "The toolkit's own options (-platform NAME, -style NAME, -reverse, ...) are taken as well.\n"
    "The exports exit 0 when the file is written, 1 when a file cannot be read or written,\n"
    "2 on a mistake in the command line.\n";

// An absolute name made from the given bytes, without decoding them.
std::string absoluteFolder(const std::string& bytes) {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::absolute(std::filesystem::path(bytes), ec);
    if (ec) folder = bytes;
    std::string name = folder.lexically_normal().string();
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    return name;
}

}  // namespace

StartOptions::Action helpOrVersion(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i] ? argv[i] : "";
        if (arg == "-h" || arg == "-?" || arg == "--help" || arg == "--help-all")
            return StartOptions::Action::Help;
        if (arg == "-v" || arg == "--version") return StartOptions::Action::Version;
    }
    return StartOptions::Action::Run;
}

StartOptions readStartOptions(int argc, char** argv) {
    StartOptions start;
    auto refuse = [&start](std::string message) {
        start.action = StartOptions::Action::Refuse;
        start.message = std::move(message);
        return start;
    };
    bool haveDataDir = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i] ? argv[i] : "";
        std::string value;
        if (arg == "--data-dir") {
            if (i + 1 >= argc) return refuse("--data-dir needs a folder");
            value = argv[++i] ? argv[i] : "";
        } else if (arg.rfind("--data-dir=", 0) == 0) {
            value = arg.substr(std::string_view("--data-dir=").size());
        } else if (arg.rfind("-", 0) == 0) {
            return refuse("unknown option " + arg);
        } else {
            return refuse("unexpected argument " + arg);
        }
        if (haveDataDir) return refuse("--data-dir is given twice");
        if (value.empty()) return refuse("--data-dir needs a folder");
        haveDataDir = true;
        start.dataDir = absoluteFolder(value);
    }
    return start;
}

const char* helpText() { return kHelp; }

std::string versionText() { return std::string("zeva ") + ZEVA_VERSION + "\n"; }

}  // namespace frame
