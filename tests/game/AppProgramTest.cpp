/*
 * Runs the whole program inside the test process and judges it by its exit code, its output text
 * and the files it leaves. Each test that needs files makes a ScratchFolder, writes scenario
 * scripts or assets into it, and passes the paths as flags through run, which calls runProgram
 * with string streams. A run that succeeds returns 0, a script expectation that does not hold
 * returns 1, and input that cannot be used returns 2. The preferences test also opens a GameApp
 * directly, between two runs on the same data folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "AppTestFixture.h"
#include "app/Program.h"
#include "engine/render/Png.h"
#include "engine/storage/Preferences.h"

using namespace mindlark;
using mindlark::test::fixtureAssets;
using mindlark::test::ScratchFolder;

namespace {

struct Ran {
    int exitCode;
    std::string out, err;
};

// args is held by value, so the strings behind the views stay alive until runProgram has returned.
Ran run(std::vector<std::string> args) {
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream out, err;
    const int code = runProgram(views, out, err, false);
    return {code, out.str(), err.str()};
}

// An output file stream does not create missing folders, so the parents are made first. The stream
// is a temporary that closes at the end of its statement, so the text is on disk before a program
// run reads it.
void write(const std::string& path, std::string_view text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

}  // namespace

TEST(AppProgram, FramesThenAScreenshotOfTheLastFrame) {
    ScratchFolder dir;
    const std::string shot = dir / "shot.png";
    const Ran r = run({"--headless", "--frames", "3", "--screenshot", shot, "--assets", fixtureAssets(),
                       "--data-dir", dir / "data"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string error;
    // Decoding the file proves that it is a real picture and not just a file with the right name.
    // With no --size given, it is expected to be 720 by 1280.
    const auto image = ml::loadImage(shot, error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 720);
    EXPECT_EQ(image->height, 1280);
    // The data folder was made, with the log file in it.
    EXPECT_TRUE(std::filesystem::exists(dir / "data/mindlark.log"));
}

TEST(AppProgram, ExitCodesSayHowTheRunEnded) {
    ScratchFolder dir;
    write(dir / "pass.scn", "wait 0.5\nexpect text @Title \"Fixture\"\n");
    // The failing expectation stands on the second line, so the report must begin with fail.scn:2.
    write(dir / "fail.scn", "wait 0.5\nexpect text @Title \"Nope\"\ntap @Go\n");
    write(dir / "bad.scn", "wait 0.5\njump\n");
    write(dir / "lost.scn", "tap @Nowhere\n");
    // The JSON is well formed; what makes it unusable is a field that the Text component does not
    // have, so the message must name both the object and the field.
    write(dir / "broken/scenes/Game.json",
          R"({"name": "Game", "children": [{"name": "Bad", "components": [{"type": "Text", "colour": 1}]}]})");
    std::filesystem::create_directories(dir / "empty");
    const std::vector<std::string> base = {"--headless", "--data-dir", dir / "data"};
    const std::string fixture = fixtureAssets();
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* said;
    } cases[] = {
        {{"--assets", fixture, "--script", dir / "pass.scn"}, 0, ""},
        {{"--assets", fixture, "--script", dir / "fail.scn"}, 1, "fail.scn:2: expected @Title to show \"Nope\""},
        {{"--assets", fixture, "--script", dir / "bad.scn"}, 2, "bad.scn:2: unknown command \"jump\""},
        {{"--assets", fixture, "--script", dir / "lost.scn"}, 2, "lost.scn:1: no object matches @Nowhere"},
        {{"--assets", fixture, "--script", dir / "none.scn"}, 2, "none.scn: cannot read the scenario file"},
        {{"--assets", fixture, "--frames", "1", "--screenshot", "/nonexistent/folder/s.png"}, 2, "cannot save the screenshot"},
        {{"--assets", dir / "broken", "--frames", "1"}, 2, "object \"Bad\": Text has no field \"colour\""},
        {{"--assets", dir / "empty", "--frames", "1"}, 2, "scenes/Game"},
        {{"--assets", dir / "missing", "--frames", "1"}, 2, "the assets folder"},
        {{"--frames", "x"}, 2, "--frames needs a whole number"},
    };
    // Each row's flags are added after the shared ones, and every run uses the same data folder.
    // The checks are EXPECTs, so one failing row does not hide the rows after it.
    for (const Case& c : cases) {
        std::vector<std::string> args = base;
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Ran r = run(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.said << "\n" << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.said << "\nsaid: " << r.err;
    }
}

TEST(AppProgram, ABadScriptIsRefusedBeforeAnythingStarts) {
    ScratchFolder dir;
    write(dir / "bad.scn", "tap nowhere\n");
    const Ran r = run({"--headless", "--script", dir / "bad.scn", "--data-dir", dir / "data", "--assets", fixtureAssets()});
    EXPECT_EQ(r.exitCode, 2);
    // A run that starts creates the data folder, as the first test shows, so its absence means the
    // script was refused before that step.
    EXPECT_FALSE(std::filesystem::exists(dir / "data"));
}

TEST(AppProgram, AFailedExpectationStillLeavesTheScreenshot) {
    ScratchFolder dir;
    // The expectation fails and the run ends with 1, yet the picture must still be written, since
    // it shows the state that failed.
    write(dir / "fail.scn", "expect active @Hidden\n");
    const Ran r = run({"--headless", "--script", dir / "fail.scn", "--screenshot", dir / "s.png", "--data-dir",
                       dir / "data", "--assets", fixtureAssets()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(std::filesystem::exists(dir / "s.png"));
}

TEST(AppProgram, PreferencesOutliveTheRun) {
    ScratchFolder dir;
    write(dir / "check.scn", "expect pref Missing 1\n");
    const std::vector<std::string> args = {"--headless", "--script", dir / "check.scn", "--data-dir", dir / "data",
                                           "--assets", fixtureAssets()};
    // The first run has to fail, or the success at the end would prove nothing about the stored
    // value.
    EXPECT_EQ(run(args).exitCode, 1);
    {
        // The inner block ends the life of app before the last run opens the same folder. Nothing
        // here asks for a save, so the value must have reached the folder by the closing brace.
        std::string error;
        const CommandLine command = parseCommandLine(std::vector<std::string_view>(args.begin(), args.end()));
        auto app = GameApp::create(command.options, error, false);
        ASSERT_TRUE(app) << error;
        app->prefs().setInt("Missing", 1);
    }
    EXPECT_EQ(run(args).exitCode, 0);
}

TEST(AppProgram, HelpGoesToStandardOutput) {
    const Ran r = run({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, usageText());
    EXPECT_TRUE(r.err.empty());
}
