#include "batch/library_commands.h"

#include <cstdlib>
#include <ostream>
#include <string>

#include "almanac/atlas.h"
#include "batch/batch_options.h"
#include "library/aaf.h"
#include "library/library.h"
#include "ui/error.h"

namespace batch {

namespace {

std::string chartsFolder(const Options& options) {
    std::string dir;
    if (options.has("--data-dir")) {
        dir = options.values.at("--data-dir");
    } else {
#ifdef _WIN32
        dir = "C:\\zeva";
#else
        const char* home = std::getenv("HOME");
        dir = std::string(home && *home ? home : "") + "/zeva";
#endif
    }
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
    return dir + "charts";
}

void listProblems(std::ostream& err, const std::vector<library::AafProblem>& problems,
                  const char* what) {
    for (const library::AafProblem& p : problems) {
        err << "zeva-batch: " << what << ' ';
        if (p.line) err << "line " << p.line << ": ";
        err << p.entry << ": " << p.reason << '\n';
    }
}

}  // namespace

int importCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
    // The file is the one argument that is not an option.
    std::vector<char*> rest{argv[0], argv[1]};
    std::string file;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--data-dir" && i + 1 < argc) {
            rest.push_back(argv[i]);
            rest.push_back(argv[++i]);
        } else if (!arg.empty() && arg[0] != '-' && file.empty()) {
            file = arg;
        } else {
            rest.push_back(argv[i]);
        }
    }
    const Options options = parseOptions(static_cast<int>(rest.size()), rest.data(), {"--data-dir"}, {});
    if (file.empty()) throw UsageError{"import: no exchange file given"};
    library::ChartLibrary shelf(chartsFolder(options));
    library::AafCharts read;
    try {
        read = library::readAaf(library::readExchangeFile(file), almanac::townAtlas());
        shelf.reload();
        library::addAll(shelf, read.charts);
    } catch (const ui::Error& e) {
        err << e.what() << '\n';
        return 1;
    }
    out << "imported " << read.charts.size() << (read.charts.size() == 1 ? " chart" : " charts")
        << " into " << shelf.folder() << '\n';
    listProblems(err, read.problems, "not imported:");
    return read.problems.empty() ? 0 : 1;
}

int exportCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const Options options = parseOptions(argc, argv, {"--out", "--search", "--data-dir"}, {});
    library::ChartLibrary shelf(chartsFolder(options));
    shelf.reload();
    std::vector<library::ChartHeader> headers;
    for (std::size_t i : shelf.filter(options.has("--search") ? options.values.at("--search") : ""))
        headers.push_back(shelf.charts()[i].header);
    const library::AafText written = library::writeAaf(headers);
    if (options.has("--out")) {
        try {
            ui::Lines::parse(written.text).saveToFile(options.values.at("--out"));
        } catch (const ui::Error& e) {
            err << e.what() << '\n';
            return 1;
        }
    } else {
        out << written.text;
    }
    listProblems(err, written.problems, "not exported:");
    return written.problems.empty() ? 0 : 1;
}

}  // namespace batch
