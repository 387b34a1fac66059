#include "dial/file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace dial {
namespace {

TEST(FileNames, KindFromTheFilesOwnNameInAnyCase) {
    struct Case {
        std::string name;
        bool chart, progressed;
    } cases[] = {
        {"/home/a/natal.chf", true, false},
        {"/home/a/NATAL.CHF", true, false},
        {"Chf-of-today.txt", true, false},
        {"/home/a/progressed.prg", false, true},
        {"/home/a/x.Prg.mxf", false, true},
        {"/home/a/batchfiles/transit.mxf", false, false},  // folders say nothing
        {"/home/a/prgdata/transit.mxf", false, false},
        {"/home/a/chf/prg/plain.mxf", false, false},
        {"relative/chfiles/n.mxf", false, false},
        {"n.chf", true, false},
        {"", false, false},
        {"/home/a/chf/", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.chart, isChartFileName(c.name)) << c.name;
        EXPECT_EQ(c.progressed, isProgressedFileName(c.name)) << c.name;
    }
}

}  // namespace
}  // namespace dial
