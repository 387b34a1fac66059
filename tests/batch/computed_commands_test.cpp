#include "batch/computed_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "almanac/atlas.h"
#include "almanac/calendar.h"
#include "almanac/computed_charts.h"
#include "batch/batch.h"
#include "support/batch_run.h"
#include "ui/lines.h"

namespace batch {
namespace {

using Result = testsupport::BatchResult;
Result run(std::vector<std::string> args) { return testsupport::runBatchCommand(std::move(args)); }

class ComputedCommands : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = (std::filesystem::temp_directory_path() / "zeva-computed-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(dir_.data()));
        natal_ = file("mary.chf", run({"chart", "--name", "Mary", "--date", "1982-05-07", "--time",
                                       "11:17", "--zone", "-04:00", "--lat", "42.6167", "--lon",
                                       "-75.3333"}).out);
        mxf_ = file("mary.mxf", run({"midpoints", "--chart", natal_}).out);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string file(const std::string& name, const std::string& bytes) {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::string dir_, natal_, mxf_;
};

// The printed charts are the almanac's, and every command that takes a chart takes them.
TEST_F(ComputedCommands, PrintChartsTheDialCommandsTake) {
    Result t = run({"transits", "--at", "2026-12-25T14:23", "--zone", "+01:00", "--place",
                    "52.52,13.405"});
    ASSERT_EQ(0, t.status) << t.err;
    EXPECT_EQ(almanac::transitChart({{2026, 12, 25}, 14 * 60 + 23, 60, 52.52, 13.405}).items(),
              ui::Lines::parse(t.out).items());
    const Result latLon = run({"transits", "--at", "2026-12-25T14:23", "--zone", "+01:00",
                               "--lat", "52.52", "--lon", "13.405"});
    EXPECT_EQ(t.out, latLon.out);
    const Result trueNode = run({"transits", "--at", "2026-12-25T14:23", "--zone", "+01:00",
                                 "--place", "52.52,13.405", "--node", "true"});
    ASSERT_EQ(0, trueNode.status) << trueNode.err;
    EXPECT_EQ("Place 52.5200 N, 13.4050 E; true Node", ui::Lines::parse(trueNode.out).items()[2]);

    const Result p = run({"progressed", "--natal", natal_, "--date", "2026-12-25", "--method",
                          "solar-arc"});
    ASSERT_EQ(0, p.status) << p.err;
    ui::Lines natal;
    natal.loadFromFile(natal_);
    EXPECT_EQ(almanac::progressedChart(natal, "Mary", almanac::Progression::SolarArc,
                                       {2026, 12, 25})
                  .chart.items(),
              ui::Lines::parse(p.out).items());
    const Result s = run({"progressed", "--natal", natal_, "--date", "2026-12-25", "--method",
                          "secondary"});
    ASSERT_EQ(0, s.status) << s.err;
    EXPECT_NE(p.out, s.out);

    const std::string transits = file("t.chf", t.out), progressed = file("p.prg", s.out);
    const Result listed = run({"listing", "--mxf", mxf_, "--at", "0", "--harmonic", "4",
                               "--chart", transits, "--progressed", progressed, "--pad"});
    ASSERT_EQ(0, listed.status) << listed.err;
    for (const Result& r : {run({"midpoints", "--chart", transits}),
                            run({"tree", "--mxf", mxf_, "--at", "10", "--harmonic", "8",
                                 "--chart", transits, "--progressed", progressed}),
                            run({"formulas", "--natal", natal_, "--transit", transits, "--hits",
                                 "all"})})
        EXPECT_EQ(0, r.status) << r.err;
}

// The place and zone as a chart takes them: a town of the atlas with its zone, a time zone by
// name whose offset follows the moment, and the offset picked for a skipped or repeated hour.
TEST_F(ComputedCommands, TransitsTakeThePlaceAndZoneOfAChart) {
    const auto hamburg = almanac::townAtlas().search("Hamburg", 1);
    ASSERT_FALSE(hamburg.empty());
    const std::string hamburgAt = std::to_string(hamburg.front().latitude) + "," +
                                  std::to_string(hamburg.front().longitude);
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> same;  // a run giving the same bodies, by a fixed offset
        std::string second, third, note;
    } cases[] = {
        {{"--at", "2026-12-25T14:23", "--zone", "Europe/Berlin", "--lat", "52.52", "--lon",
          "13.405"},
         {"--at", "2026-12-25T14:23", "--zone", "+01:00", "--lat", "52.52", "--lon", "13.405"},
         "+01:00 CET Europe/Berlin (2026-12-25 13:23 UT)", "52.5200 N, 13.4050 E", ""},
        {{"--at", "2026-06-01T12:00", "--place", "Hamburg"},
         {"--at", "2026-06-01T12:00", "--zone", "+02:00", "--place", hamburgAt},
         "+02:00 CEST Europe/Berlin (2026-06-01 10:00 UT)", "Hamburg",
         "zeva-batch: note: --place Hamburg is Hamburg, "},
        // --zone wins over the town's own.
        {{"--at", "2026-06-01T12:00", "--place", "Hamburg", "--zone", "UT"},
         {"--at", "2026-06-01T12:00", "--zone", "+00:00", "--place", hamburgAt},
         "(2026-06-01 12:00 UT)", "Hamburg", "Germany"},
        {{"--at", "2026-10-25T02:30", "--zone", "Europe/Berlin", "--lat", "52.52", "--lon",
          "13.405", "--pick", "earlier"},
         {"--at", "2026-10-25T02:30", "--zone", "+02:00", "--lat", "52.52", "--lon", "13.405"},
         "(2026-10-25 00:30 UT)", "13.4050 E", ""},
        {{"--at", "2026-10-25T02:30", "--zone", "Europe/Berlin", "--lat", "52.52", "--lon",
          "13.405", "--pick", "later"},
         {"--at", "2026-10-25T02:30", "--zone", "+01:00", "--lat", "52.52", "--lon", "13.405"},
         "(2026-10-25 01:30 UT)", "13.4050 E", ""},
        {{"--at", "2026-03-29T02:30", "--zone", "Europe/Berlin", "--lat", "52.52", "--lon",
          "13.405", "--pick", "later"},
         {"--at", "2026-03-29T02:30", "--zone", "+02:00", "--lat", "52.52", "--lon", "13.405"},
         "(2026-03-29 00:30 UT)", "13.4050 E", ""},
    };
    auto bodies = [](const std::string& out) {
        const auto items = ui::Lines::parse(out).items();
        return std::vector<std::string>(items.begin() + std::min<std::size_t>(3, items.size()),
                                        items.end());
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args, same = c.same;
        args.insert(args.begin(), "transits");
        same.insert(same.begin(), "transits");
        const Result r = run(args), fixed = run(same);
        ASSERT_EQ(0, r.status) << c.second << r.err;
        ASSERT_EQ(0, fixed.status) << c.second << fixed.err;
        const auto lines = ui::Lines::parse(r.out).items();
        ASSERT_EQ(14u, lines.size());
        EXPECT_NE(std::string::npos, lines[1].find(c.second)) << lines[1];
        EXPECT_NE(std::string::npos, lines[2].find(c.third)) << lines[2];
        EXPECT_EQ(bodies(fixed.out), bodies(r.out)) << c.second;
        if (c.note.empty())
            EXPECT_EQ("", r.err);
        else
            EXPECT_NE(std::string::npos, r.err.find(c.note)) << r.err;
    }
}

TEST_F(ComputedCommands, BadInputIsRefused) {
    const std::string notChart = file("notes.chf", "a\r\nb\r\nc\r\nSun : somewhere\r\n");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string says;
    } cases[] = {
        {{"transits", "--at", "2026-12-25 14:23", "--zone", "+01:00", "--lat", "1", "--lon", "1"},
         2, "--at"},
        {{"transits", "--at", "2026-02-30T14:23", "--zone", "+01:00", "--lat", "1", "--lon", "1"},
         2, "--at"},
        {{"transits", "--at", "2026-12-25T24:00", "--zone", "+01:00", "--lat", "1", "--lon", "1"},
         2, "--at"},
        {{"transits", "--at", "2026-12-25T14:23", "--lat", "1", "--lon", "1"}, 2, "missing --zone"},
        {{"transits", "--at", "2026-12-25T14:23", "--zone", "1", "--lat", "1", "--lon", "1"}, 2,
         "--zone"},
        {{"transits", "--at", "2026-12-25T14:23", "--zone", "+01:00", "--lat", "90", "--lon", "1"},
         2, "--lat"},
        {{"transits", "--at", "2026-12-25T14:23", "--zone", "+01:00", "--place", "52.5"}, 2,
         "--place"},
        {{"transits", "--at", "2026-12-25T14:23", "--zone", "+01:00", "--place", "52.5,181"}, 2,
         "--place"},
        {{"transits", "--at", "2026-12-25T14:23", "--zone", "+01:00", "--place", "1,1", "--lat",
          "1"},
         2, "exclude"},
        {{"transits", "--at", "2026-12-25T14:23", "--zone", "+01:00"}, 2, "missing --lat"},
        {{"transits", "--at", "2026-12-25T14:23", "--zone", "+01:00", "--lat", "1", "--lon", "1",
          "--node", "osculating"},
         2, "--node"},
        {{"transits", "--at", "2026-12-25T14:23", "--place", "Qwxzvbnm"}, 2, "--place"},
        {{"transits", "--at", "2026-12-25T14:23", "--zone", "Mars/Olympus", "--lat", "1", "--lon",
          "1"},
         2, "--zone"},
        {{"transits", "--at", "2026-03-29T02:30", "--zone", "Europe/Berlin", "--lat", "1",
          "--lon", "1"},
         2, "--pick earlier or --pick later"},
        {{"transits", "--at", "2026-10-25T02:30", "--place", "Hamburg", "--pick", "both"}, 2,
         "--pick: earlier or later"},
        {{"transits", "--at", "9000-01-01T00:00", "--zone", "+00:00", "--lat", "1", "--lon", "1"},
         2, "ephemeris"},
        {{"progressed", "--natal", natal_, "--date", "2026-12-25", "--method", "tertiary"}, 2,
         "--method"},
        {{"progressed", "--natal", natal_, "--date", "2026-13-25", "--method", "secondary"}, 2,
         "--date"},
        {{"progressed", "--natal", natal_, "--date", "1982-05-06", "--method", "secondary"}, 1,
         "before the birth"},
        {{"progressed", "--natal", notChart, "--date", "2026-12-25", "--method", "solar-arc"}, 1,
         "is not a chart file"},
        {{"progressed", "--natal", dir_ + "/none.chf", "--date", "2026-12-25", "--method",
          "solar-arc"},
         1, "Cannot open file"},
    };
    for (const auto& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(c.status, r.status) << c.says;
        EXPECT_EQ("", r.out) << c.says;
        EXPECT_NE(std::string::npos, r.err.find(c.says)) << r.err;
    }
}

}  // namespace
}  // namespace batch
