// Runs a zeva-batch command in the test's own process, as the program would with these
// arguments, and keeps its exit status and what it printed.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "batch/batch.h"

namespace testsupport {

struct BatchResult {
    int status;
    std::string out, err;
};

inline BatchResult runBatchCommand(std::vector<std::string> args) {
    args.insert(args.begin(), "zeva-batch");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::ostringstream out, err;
    const int status = batch::runBatch(static_cast<int>(args.size()), argv.data(), out, err);
    return {status, out.str(), err.str()};
}

}  // namespace testsupport
