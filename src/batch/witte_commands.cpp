#include "batch/witte_commands.h"

#include <cstdlib>
#include <ostream>
#include <string>

#include "batch/batch_options.h"
#include "dial/chart_file.h"
#include "ui/error.h"
#include "witte/formulae.h"

namespace batch {

namespace {

// The data folder of this system, as the program finds it: ~/zeva, or C:\zeva on Windows.
std::string defaultDataDir() {
#ifdef _WIN32
    return "C:\\zeva";
#else
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "") + "/zeva";
#endif
}

std::string dataFile(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    const char last = dir.back();
    if (last == '/' || last == '\\') return dir + name;
    return dir + "/" + name;
}

}  // namespace

int formulasCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const Options options =
        parseOptions(argc, argv, {"--natal", "--transit", "--data-dir", "--at", "--hits"},
                     {"--list"});
    const std::string& natalName = options.required("--natal");
    const int modes = int(options.has("--list")) + int(options.has("--at")) +
                      int(options.has("--hits"));
    if (modes != 1) throw UsageError{"give one of --list, --at P and --hits all|N"};
    const int position =
        options.has("--at") ? parseWhole(options.values.at("--at"), 0, 360, "--at") : 0;
    int line = 0;  // 0 for all planets
    if (options.has("--hits") && options.values.at("--hits") != "all")
        line = parseWhole(options.values.at("--hits"), witte::kFirstTransitLine,
                          witte::kLastTransitLine, "--hits");
    const std::string transitName =
        options.has("--transit")
            ? options.values.at("--transit")
            : dataFile(options.has("--data-dir") ? options.values.at("--data-dir")
                                                 : defaultDataDir(),
                       "n.chf");

    witte::Output result;
    try {
        dial::TTransit natal;
        natal.loadFromFile(natalName);
        if (options.has("--list")) {
            witte::listFormulae(natal, result);
        } else if (options.has("--at")) {
            witte::findPoints(natal, position, result);
        } else {
            dial::TTransit transit;
            transit.loadFromFile(transitName);
            if (line == 0)
                witte::allPlanetHits(natal, transit, result);
            else
                witte::planetHits(natal, transit, line, result);
        }
    } catch (const ui::Error& e) {
        writeLines(out, result.lines);
        err << e.what() << '\n';
        return 1;
    }
    writeLines(out, result.lines);
    return 0;
}

}  // namespace batch
