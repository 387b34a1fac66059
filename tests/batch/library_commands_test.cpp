#include "batch/library_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "batch/batch.h"
#include "support/batch_run.h"
#include "support/temp_folder.h"

namespace batch {
namespace {

using Result = testsupport::BatchResult;
Result run(std::vector<std::string> args) { return testsupport::runBatchCommand(std::move(args)); }

TEST(LibraryCommands, ImportThenExportGivesTheChartsBack) {
    testsupport::TempFolder temp;
    {
        std::ofstream aaf(temp / "in.aaf", std::ios::binary);
        aaf << "#A93:Ferber,Tobias,m,27.9.1970,11:04,Kandel/Pfalz,D\n#B93:*,49n05,8e11,1he,0\n"
               "#A93:Hamburg,*,e,1.5.1950,11:15,Hamburg,DE\n"
               "#A93:Bad,*,m,32.1.1970,11:04,*,*\n";
    }
    Result r = run({"import", temp / "in.aaf", "--data-dir", temp.path()});
    EXPECT_EQ(1, r.status);
    EXPECT_EQ("imported 2 charts into " + temp / "charts" + "\n", r.out);
    EXPECT_EQ("zeva-batch: not imported: line 4: #A93:Bad,*,m,32.1.1970,11:04,*,*: the date "
              "32.1.1970 (day.month.year)\n",
              r.err);
    EXPECT_TRUE(std::filesystem::exists(temp / "charts/Tobias Ferber.chf"));
    EXPECT_TRUE(std::filesystem::exists(temp / "charts/Hamburg.mxf"));

    r = run({"export", "--data-dir", temp.path(), "--search", "hamburg"});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("#A93:Hamburg,*,*,1.5.1950,11:15,Hamburg,Germany\r\n"
              "#B93:2433402.927083,53n33:03,9e59:35,1he00,0\r\n#ZNAM:CET\r\n",
              r.out);
    r = run({"export", "--data-dir", temp.path(), "--out", temp / "out.aaf"});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("", r.out);

    // Read back into a second library: the same charts (the exchange format keeps no zone name,
    // and coordinates to the second of arc).
    r = run({"import", temp / "out.aaf", "--data-dir", temp / "second"});
    EXPECT_EQ(0, r.status) << r.err;
    for (const char* name : {"Hamburg.chf", "Tobias Ferber.chf"}) {
        std::ifstream a(temp / ("charts/" + std::string(name))), b(temp / ("second/charts/" + std::string(name)));
        std::vector<std::string> la, lb;
        for (std::string line; std::getline(a, line);) la.push_back(line);
        for (std::string line; std::getline(b, line);) lb.push_back(line);
        ASSERT_EQ(14u, la.size());
        ASSERT_EQ(14u, lb.size());
        EXPECT_EQ(la[0], lb[0]);
        EXPECT_EQ(la[1].substr(0, la[1].find(" at ") + 10), lb[1].substr(0, lb[1].find(" at ") + 10));
        for (std::size_t i = 3; i < 14; ++i) EXPECT_EQ(la[i], lb[i]) << name;
    }
}

TEST(LibraryCommands, Refusals) {
    testsupport::TempFolder temp;
    EXPECT_EQ(2, run({"import", "--data-dir", temp.path()}).status);
    const Result missing = run({"import", temp / "none.aaf", "--data-dir", temp.path()});
    EXPECT_EQ(1, missing.status);
    EXPECT_EQ("Cannot open file " + temp / "none.aaf" + "\n", missing.err);
    EXPECT_FALSE(std::filesystem::exists(temp / "charts"));
    EXPECT_EQ(2, run({"export", "--bogus"}).status);
    // An empty library exports nothing.
    const Result empty = run({"export", "--data-dir", temp.path()});
    EXPECT_EQ(0, empty.status);
    EXPECT_EQ("", empty.out);
}

}  // namespace
}  // namespace batch
