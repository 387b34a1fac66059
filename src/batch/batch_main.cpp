#include <csignal>
#include <iostream>

#include "batch/batch.h"

int main(int argc, char** argv) {
    // A closed pipe is a failed write to report, not a signal that ends the program unheard.
    std::signal(SIGPIPE, SIG_IGN);
    // Likewise a file grown past the size allowed: the save fails and says so.
    std::signal(SIGXFSZ, SIG_IGN);
    std::ios::sync_with_stdio(false);
    const int status = batch::runBatch(argc, argv, std::cout, std::cerr);
    std::cout.flush();
    if (!std::cout && status == 0) {
        std::cerr << "zeva-batch: cannot write to standard output\n";
        return 1;
    }
    return status;
}
