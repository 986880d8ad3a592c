// The analytics file: one JSON line per event with the game's time, the name as given and the
// parameter; lines survive from one run to the next; a file that cannot be written is said once
// and costs nothing else. Last, a played session through the program writes it.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Driver.h"
#include "app/GameApp.h"
#include "devices/FileAnalytics.h"
#include "engine/platform/Log.h"
#include "game/GameManager.h"
#include "tests/game/AppTestFixture.h"
#include "tests/game/StandInAssets.h"

namespace {

// A missing file gives an empty list, because reading from a stream that did not open fails at
// once. The newline that ends the last line adds no empty entry.
std::vector<std::string> linesOf(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct LineCase {
    double time;
    ml::AnalyticsEvent event;
    std::string line;
};

class AnalyticsLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(AnalyticsLine, HoldsTimeNameAndParameter) {
    const LineCase& c = GetParam();
    EXPECT_EQ(ml::FileAnalytics::line(c.time, c.event), c.line);
}

// Times are rounded to three decimals, so 0.0041667 becomes 0.004, and a whole 1 is written as
// 1.0. A newline in a name is escaped, which keeps one event on one line. The lowest int is
// spelled as a subtraction because 2147483648 does not fit an int. The byte FF is not valid UTF-8
// and turns into the replacement character, bytes EF BF BD; that expectation is no raw string,
// since raw strings leave \x escapes unread.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnalyticsLine,
    ::testing::Values(
        LineCase{12.5, {"LoadingPuzzle", std::pair{std::string("Number"), 3}},
                 R"({"time":12.5,"name":"LoadingPuzzle","parameter":{"Number":3}})"},
        LineCase{0.0041667, {"RateUs Yes Presssed", std::nullopt},
                 R"({"time":0.004,"name":"RateUs Yes Presssed","parameter":null})"},
        LineCase{1, {"say \"hi\"\n", std::pair{std::string("n"), -2147483647 - 1}},
                 R"({"time":1.0,"name":"say \"hi\"\n","parameter":{"n":-2147483648}})"},
        LineCase{2, {std::string("bad \xff byte"), std::nullopt},
                 "{\"time\":2.0,\"name\":\"bad \xef\xbf\xbd byte\",\"parameter\":null}"}));

class AnalyticsFile : public ::testing::Test {
protected:
    mindlark::test::ScratchFolder scratch;
    ml::RecordingLog log;
};

// The inner scope closes the first client before the second opens the same path, as two runs of
// the program would. The second is given no clock, so its event is stamped 0.0.
TEST_F(AnalyticsFile, AppendsEveryEventAndKeepsTheLinesOfEarlierRuns) {
    const std::string path = scratch / "analytics.jsonl";
    double now = 0;
    {
        ml::FileAnalytics first(path, &log);
        // The clock reads `now` by reference, so setting it to 3.25 changes the stamp of the next
        // event; `now` has to outlive the client.
        first.setClock([&] { return now; });
        first.logEvent("LoadingPuzzle", "Number", 1);
        now = 3.25;
        first.logEvent("SharingLink");
        // On disk at once: nothing waits for the client to close.
        EXPECT_EQ(linesOf(path).size(), 2u);
    }
    ml::FileAnalytics second(path, &log);
    second.logEvent("CompletePuzzle", "Number", 1);
    const std::vector<std::string> expected = {
        R"({"time":0.0,"name":"LoadingPuzzle","parameter":{"Number":1}})",
        R"({"time":3.25,"name":"SharingLink","parameter":null})",
        R"({"time":0.0,"name":"CompletePuzzle","parameter":{"Number":1}})"};
    EXPECT_EQ(linesOf(path), expected);
    EXPECT_TRUE(log.lines().empty());
}

// The parent folder does not exist, so the file cannot be opened. Two events are sent to show that
// the second adds no further log line.
TEST_F(AnalyticsFile, AFileThatCannotBeWrittenIsSaidOnce) {
    const std::string path = scratch / "no-such-folder/analytics.jsonl";
    ml::FileAnalytics analytics(path, &log);
    analytics.logEvent("LoadingPuzzle", "Number", 1);
    analytics.logEvent("CompletePuzzle", "Number", 1);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("analytics: cannot open " + path),
              std::string::npos)
        << log.lines()[0];
}

TEST(AnalyticsSession, APlayedSessionLeavesItsEventsInTheDataFolder) {
    mindlark::test::ScratchFolder scratch;
    mindlark::Options options;
    options.headless = true;
    options.dataDir = scratch / "data";
    options.assetsDir = mindlark::test::assetsWithStandInPuzzles(scratch.path() / "assets");
    std::string error;
    auto app = mindlark::GameApp::create(options, error, false);
    ASSERT_TRUE(app) << error;
    mindlark::Driver driver(*app);
    driver.wait(1);
    mindlark::GameManager::instance->OnCompletion();
    driver.wait(0.1);
    mindlark::GameManager::instance->OnNext();
    driver.wait(2);

    // The file is read while the app is still alive, which works because each event is on disk as
    // soon as it is logged.
    std::vector<std::pair<std::string, int>> events;
    for (const std::string& line : linesOf(scratch / "data/analytics.jsonl")) {
        const auto j = nlohmann::json::parse(line);
        // A client without a clock stamps 0, so a larger time shows that the app gave it the
        // game's clock.
        EXPECT_GT(j["time"].get<double>(), 0) << line;
        // Relies on each event of this session having a Number; one with a null parameter would
        // fail here, before the lists are compared.
        events.emplace_back(j["name"].get<std::string>(), j["parameter"]["Number"].get<int>());
    }
    const std::vector<std::pair<std::string, int>> expected = {
        {"LoadingPuzzle", 1}, {"CompletePuzzle", 1}, {"LoadingPuzzle", 2}};
    EXPECT_EQ(events, expected);
}

}  // namespace
