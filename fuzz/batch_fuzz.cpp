// zeva-batch's command line. The input:
//
//   the arguments after the program's name, one a line, up to the first NUL; an argument "@1",
//   "@2" or "@3" stands for the file made of the first, second or third part after it
//   then: up to three files, separated by NULs
//
// The files are written into a private folder. No other file is ever opened: an input with an
// argument that names anything else that exists (a folder, a FIFO, a device, a file of the
// tree) is left out, so that the commands read only what the target wrote, and a command over
// a long span of dates (whose run time grows with the span, not with faults) is left out too.
// Every run must end with status 0, 1 or 2, a usage error must show the usage, the lines
// written must be whole, and the same command line must give the same output again.
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "almanac/calendar.h"
#include "batch/batch.h"
#include "fuzz_support.h"

namespace {

constexpr long long kLongestSpan = 31;  // days

// The span of days from the earliest date after a "--from" to the latest after a "--to", when
// both are dates.
long long span(const std::vector<std::string>& args) {
    long long first = 0, last = 0;
    bool from = false, to = false;
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        const bool isFrom = args[i] == "--from", isTo = args[i] == "--to";
        if (!isFrom && !isTo) continue;
        const auto date = almanac::parseDate(args[i + 1]);
        if (!date) continue;
        const long long day = almanac::dayNumber(*date);
        if (isFrom) {
            first = from ? std::min(first, day) : day;
            from = true;
        } else {
            last = to ? std::max(last, day) : day;
            to = true;
        }
    }
    return from && to ? last - first : 0;
}

struct Run {
    int status;
    std::string out, err;
};

Run run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::ostringstream out, err;
    const int status = batch::runBatch(static_cast<int>(args.size()), argv.data(), out, err);
    return {status, out.str(), err.str()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::PrivateFolder& folder = fuzz::privateFolder();
    const auto parts = fuzz::splitParts(fuzz::text(data, size), 4);

    const std::string files[3] = {folder.file("file1"), folder.file("file2"), folder.file("file3")};
    for (std::size_t k = 0; k < 3; ++k) {
        if (k + 1 < parts.size())
            FUZZ_CHECK(fuzz::writeFile(files[k], parts[k + 1]));
        else
            std::remove(files[k].c_str());
    }

    std::vector<std::string> args = {"zeva-batch"};
    std::string_view lines = parts[0];
    while (!lines.empty()) {
        if (args.size() > 40) return -1;
        std::string arg(fuzz::takeLine(lines));
        if (arg == "@1" || arg == "@2" || arg == "@3") arg = files[arg[1] - '1'];
        const bool ours = arg == files[0] || arg == files[1] || arg == files[2];
        if (!ours && fuzz::exists(arg)) return -1;
        args.push_back(std::move(arg));
    }
    if (span(args) > kLongestSpan) return -1;
    // import and export write into the chart library of a data folder; the exchange format
    // they read and write has a target of its own (aaf).
    if (args.size() > 1 && (args[1] == "import" || args[1] == "export")) return -1;

    const Run first = run(args);
    FUZZ_CHECK(first.status == 0 || first.status == 1 || first.status == 2);
    if (first.status == 2) FUZZ_CHECK(first.err.find("usage: zeva-batch") != std::string::npos);
    FUZZ_CHECK(first.out.empty() || first.out.back() == '\n');

    const Run again = run(args);
    FUZZ_CHECK(again.status == first.status && again.out == first.out);
    return 0;
}
