#include <iostream>

#include "batch/batch.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const int status = batch::runBatch(argc, argv, std::cout, std::cerr);
    std::cout.flush();
    return std::cout ? status : 1;
}
