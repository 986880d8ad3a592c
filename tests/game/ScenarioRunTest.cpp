/*
 * Runs scripts against a fixture scene and checks their effect: which object a name finds, the
 * touches and keys that arrive, the result of expectations, the frames used and the picture
 * written. A test builds an AppStage, passes a script to run() and judges the exit code, the
 * message or the scene itself. Click counters and the TouchRecorder are attached before the
 * script, as they see only what happens afterwards. Tables of scripts use a new stage per row, so
 * frame counts and stored values do not carry over.
 */
#include <gtest/gtest.h>

#include "AppTestFixture.h"
#include "app/Targets.h"
#include "devices/DesktopDevices.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Services.h"
#include "engine/render/Png.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Widgets.h"

using namespace mindlark;
using mindlark::test::AppStage;

namespace {

// Notes every touch the scene's components see, frame by frame.
class TouchRecorder : public ml::Component {
public:
    struct Seen {
        std::int64_t frame;
        ml::TouchPhase phase;
        ml::Vec2 position;
    };
    std::vector<Seen> seen;

protected:
    void update() override {
        // A frame without touches adds nothing, so the length of the list is the number of touches
        // seen and can be checked against what a gesture should take.
        for (const ml::Touch& t : scene().services().input->touches())
            seen.push_back({scene().clock().frameCount(), t.phase, t.position});
    }
};

// Adds a click listener to the button at path and returns its counter. Each counter has its own
// heap block: the vector may move its pointers as it grows, yet the returned reference and the
// address held by the listener stay valid. The caller must keep counters alive while clicks can
// arrive. If nothing is found the test fails and the count stays 0.
int& clicksOn(ml::Scene& scene, std::string_view path, std::vector<std::unique_ptr<int>>& counters) {
    counters.push_back(std::make_unique<int>(0));
    int* count = counters.back().get();
    const Found found = findObject(scene, path);
    EXPECT_TRUE(found.object) << found.error;
    if (found.object) found.object->getComponent<ml::Button>()->listeners.push_back([count] { ++*count; });
    return *count;
}

int countPhase(const std::vector<TouchRecorder::Seen>& seen, ml::TouchPhase phase) {
    int n = 0;
    for (const auto& s : seen) n += s.phase == phase;
    return n;
}

}  // namespace

TEST(ScenarioTargets, ANameIsLookedForInThePuzzleFirstThenInTheScene) {
    AppStage stage;
    ASSERT_TRUE(stage.app);
    ml::Scene& scene = stage.app->scene();
    // A path matches the end of an object's full path in whole names: "Canvas/Go" finds
    // Game/Canvas/Go, but "anvas/Go" finds nothing. "Go" exists in the puzzle and on the screen,
    // and the puzzle's wins. Twin exists twice within the puzzle, so looking there first cannot
    // settle it and the error lists both.
    struct Case {
        const char* path;
        const char* found;  // the object's path, or a part of the error
    } cases[] = {
        {"Go", "Game/Canvas/PuzzleHolder/Level/Go"},
        {"Level/Go", "Game/Canvas/PuzzleHolder/Level/Go"},
        {"Canvas/Go", "Game/Canvas/Go"},
        {"Label", "Game/Canvas/Go/Label"},
        {"Game/Canvas/Title", "Game/Canvas/Title"},
        {"Hidden/Inner", "Game/Canvas/Hidden/Inner"},
        {"Twin", "@Twin is ambiguous: 2 objects match (Game/Canvas/PuzzleHolder/Level/Twin, "
                 "Game/Canvas/PuzzleHolder/Level/Twin)"},
        {"Nope", "no object matches @Nope"},
        {"Title/Go", "no object matches @Title/Go"},
        {"anvas/Go", "no object matches"},
    };
    for (const Case& c : cases) {
        const Found f = findObject(scene, c.path);
        const std::string got = f.object ? f.object->path() : f.error;
        EXPECT_NE(got.find(c.found), std::string::npos) << c.path << " gave " << got;
    }
    // Without a puzzle in the holder, the name falls through to the screen around it.
    scene.destroy(*loadedPuzzle(scene));
    EXPECT_EQ(findObject(scene, "Go").object, scene.find("Game/Canvas/Go"));
    // Both Twin objects went with the puzzle, so the name that was ambiguous above now counts as
    // gone. The @ is optional here.
    EXPECT_EQ(stage.run("expect gone @Level\nexpect gone Twin\n").exitCode, kExitDone);
}

TEST(ScenarioRun, TapsReachTheControlThroughTheLetterbox) {
    // 360 × 1000 pixels: half a pixel per unit, 180-pixel bars above and below.
    AppStage stage({"--size", "360x1000"});
    ASSERT_TRUE(stage.app);
    ml::Scene& scene = stage.app->scene();
    std::vector<std::unique_ptr<int>> counters;
    int& puzzleGo = clicksOn(scene, "Level/Go", counters);
    int& screenGo = clicksOn(scene, "Canvas/Go", counters);
    auto& recorder = scene.root().addComponent<TouchRecorder>();

    // @Go finds the puzzle's button, while the point 200,1150 lies on the screen's own Go. The tap
    // on the title adds touches but no click to either counter.
    const RunResult r = stage.run("tap @Go\ntap 200,1150\ntap @Title\n");
    ASSERT_EQ(r.exitCode, kExitDone) << r.message;
    EXPECT_EQ(puzzleGo, 1);
    EXPECT_EQ(screenGo, 1);

    // Three taps with a Began and an Ended each; entries 2 and 3 belong to the tap given by
    // coordinates.
    ASSERT_EQ(recorder.seen.size(), 6u);
    const auto& down = recorder.seen[2];
    const auto& up = recorder.seen[3];
    EXPECT_EQ(down.phase, ml::TouchPhase::Began);
    EXPECT_EQ(up.phase, ml::TouchPhase::Ended);
    EXPECT_EQ(up.frame, down.frame + 1);
    // Units are halved into pixels, then moved down by the top bar: x is 200 / 2 = 100, y is 1150
    // / 2 + 180 = 755.
    EXPECT_NEAR(down.position.x, 100, 1e-3);
    EXPECT_NEAR(down.position.y, 180 + 575, 1e-3);
    EXPECT_EQ(up.position, down.position);
}

TEST(ScenarioRun, ADragMovesAlongTheLineEveryFrameForAtLeastTwelveFrames) {
    // At 120 frames per second 0.5 s makes 60 moves and the default 0.3 s makes 36. 0.05 s would
    // make 6 and 0 s none, so both are raised to twelve.
    struct Case {
        const char* duration;
        int movedFrames;
    } cases[] = {{" 0.5", 60}, {"", 36}, {" 0.05", 12}, {" 0", 12}};
    for (const Case& c : cases) {
        AppStage stage;
        ASSERT_TRUE(stage.app);
        auto& recorder = stage.app->scene().root().addComponent<TouchRecorder>();
        const RunResult r = stage.run(std::string("drag 100,100 300,500") + c.duration + "\n");
        ASSERT_EQ(r.exitCode, kExitDone) << r.message;
        const auto& seen = recorder.seen;
        ASSERT_EQ(seen.size(), static_cast<std::size_t>(c.movedFrames + 2)) << c.duration;
        EXPECT_EQ(seen.front().phase, ml::TouchPhase::Began);
        EXPECT_EQ(seen.front().position, (ml::Vec2{100, 100}));
        EXPECT_EQ(countPhase(seen, ml::TouchPhase::Moved), c.movedFrames) << c.duration;
        EXPECT_EQ(seen.back().phase, ml::TouchPhase::Ended);
        EXPECT_EQ(seen.back().position, (ml::Vec2{300, 500}));
        // Halfway through the moves the finger is halfway along.
        const ml::Vec2 middle = seen[static_cast<std::size_t>(c.movedFrames / 2)].position;
        // Entry 0 is the press, so entry n / 2 is move n / 2 of n: x is 100 + 200 / 2, y is 100 +
        // 400 / 2.
        EXPECT_NEAR(middle.x, 200, 1e-3) << c.duration;
        EXPECT_NEAR(middle.y, 300, 1e-3) << c.duration;
        for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i].frame, seen[i - 1].frame + 1);
    }
}

TEST(ScenarioRun, TypingAndKeysGoToTheFocusedField) {
    AppStage stage;
    ASSERT_TRUE(stage.app);
    // The tap comes first because it gives the field the focus. BackSpace then takes the 2 off 42,
    // and typing 7 after the remaining 4 gives 47.
    const RunResult r = stage.run(
        "tap @Answer\n"
        "type \"42\"\n"
        "expect text @Answer \"42\"\n"
        "key BackSpace\n"
        "type \"7\"\n"
        "expect text @Answer \"47\"\n");
    EXPECT_EQ(r.exitCode, kExitDone) << r.message;
}

TEST(ScenarioRun, ExpectationsPassOrFailNamingTheLine) {
    // Two kinds of failure are kept apart. A wrong state, a stored value that differs or is
    // missing, or an absent log line gives kExitExpectationFailed. A target that is not found or
    // is ambiguous, or a picture that cannot be saved, gives kExitBadInput, even in "expect
    // active". For "expect gone", finding nothing is the success. An empty said is found in any
    // message, so those rows rest on the exit code.
    struct Case {
        const char* script;
        int exitCode;
        const char* said;
    } cases[] = {
        {"expect text @Title \"Fixture\"", kExitDone, ""},
        {"expect text @Canvas/Go \"Go\"", kExitDone, ""},
        {"# first\n\nwait 0.1\nexpect text @Title \"Other\"", kExitExpectationFailed,
         "t.scn:4: expected @Title to show \"Other\" but it shows \"Fixture\""},
        {"expect text @Level/Go \"Go\"", kExitExpectationFailed, "but it has no active text widget"},
        {"expect text @Inner \"secret\"", kExitExpectationFailed, "t.scn:1: expected @Inner to show \"secret\" but it is inactive"},
        {"expect active @Title", kExitDone, ""},
        {"expect inactive @Hidden\nexpect inactive @Inner", kExitDone, ""},
        {"expect active @Inner", kExitExpectationFailed, "expected @Inner to be active but Game/Canvas/Hidden is inactive"},
        {"expect active @Hidden", kExitExpectationFailed, "expected @Hidden to be active but it is inactive"},
        {"expect inactive @Title", kExitExpectationFailed, "expected @Title to be inactive but it is active"},
        {"expect gone @Nothing", kExitDone, ""},
        {"expect gone Title", kExitExpectationFailed, "expected @Title to be gone but Game/Canvas/Title exists"},
        {"expect pref Count 3\nexpect pref Mode ON\nexpect pref Mode \"ON\"\nexpect pref Digits \"7\"", kExitDone, ""},
        {"expect pref Count 4", kExitExpectationFailed, "t.scn:1: expected pref Count to be 4 but it holds 3"},
        {"expect pref Digits 7", kExitExpectationFailed, "expected pref Digits to be 7 but it holds the string \"7\""},
        {"expect pref Count \"3\"", kExitExpectationFailed, "to be \"3\" but it holds the integer 3"},
        {"expect pref Mode OFF", kExitExpectationFailed, "to be \"OFF\" but it holds \"ON\""},
        {"expect pref Missing 0", kExitExpectationFailed, "expected pref Missing to be 0 but nothing is stored under it"},
        {"expect pref Missing \"\"", kExitExpectationFailed, "but nothing is stored under it"},
        {"expect log \"hello there\"", kExitDone, ""},
        {"expect log \"absent\"", kExitExpectationFailed, "expected a log line containing \"absent\" but none of the"},
        {"wait 1\ntap @Nope", kExitBadInput, "t.scn:2: no object matches @Nope"},
        {"expect active @Twin", kExitBadInput, "t.scn:1: @Twin is ambiguous"},
        {"drag @Go @Nope", kExitBadInput, "t.scn:1: no object matches @Nope"},
        {"screenshot /nonexistent/folder/shot.png", kExitBadInput, "t.scn:1: cannot save the screenshot"},
    };
    for (const Case& c : cases) {
        AppStage stage;
        ASSERT_TRUE(stage.app);
        // Stored before the script runs, since the rows read these values. Count is an integer and
        // Digits a string holding a digit, so a comparison that ignored the stored type would be
        // caught.
        stage.app->prefs().setInt("Count", 3);
        stage.app->prefs().setString("Mode", "ON");
        stage.app->prefs().setString("Digits", "7");
        stage.app->log().line("hello there");
        const RunResult r = stage.run(c.script);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.script << "\n" << r.message;
        EXPECT_NE(r.message.find(c.said), std::string::npos) << c.script << "\nsaid: " << r.message;
    }
}

TEST(ScenarioRun, TheFirstFailureStopsTheScript) {
    AppStage stage;
    ASSERT_TRUE(stage.app);
    std::vector<std::unique_ptr<int>> counters;
    int& clicks = clicksOn(stage.app->scene(), "Level/Go", counters);
    // The failed expectation must keep the last tap from running; otherwise the count would be 2.
    const RunResult r = stage.run("tap @Go\nexpect inactive @Title\ntap @Go\n");
    EXPECT_EQ(r.exitCode, kExitExpectationFailed);
    EXPECT_EQ(clicks, 1);
}

TEST(ScenarioRun, CommandsTakeTheirFramesAndTheScriptEndsWithOneMore) {
    // frames includes the one added at the end. At 120 per second, 0.005 s is 0.6 of a frame and
    // rounds to one, giving 2; two waits of 0.25 s give 30 + 30 + 1 = 61. Setting the clock takes
    // no frame of its own.
    struct Case {
        const char* script;
        std::int64_t frames;
    } cases[] = {
        {"", 1},
        {"wait 1", 121},
        {"wait 0.004", 1},  // less than half a frame rounds to none
        {"wait 0.005", 2},
        {"wait 0.25\nwait 0.25", 61},
        {"tap 1,1", 3},
        {"type \"x\"", 2},
        {"key Return", 2},
        {"clock 07:45", 1},
    };
    for (const Case& c : cases) {
        AppStage stage;
        ASSERT_TRUE(stage.app);
        const RunResult r = stage.run(c.script);
        ASSERT_EQ(r.exitCode, kExitDone) << r.message;
        EXPECT_EQ(stage.app->scene().clock().frameCount(), c.frames) << c.script;
        EXPECT_NEAR(stage.app->scene().time(), static_cast<double>(c.frames) / 120, 1e-9) << c.script;
    }
}

TEST(ScenarioRun, ClockFixesTheLocalTimeTheGameReads) {
    AppStage stage;
    ASSERT_TRUE(stage.app);
    ml::LocalClock* clock = stage.app->services().localClock;
    ASSERT_TRUE(clock);
    // The set time outlives its script: it is read after run() has returned, and stays until the
    // second script replaces it.
    ASSERT_EQ(stage.run("clock 07:45").exitCode, kExitDone);
    EXPECT_EQ(clock->now().hour, 7);
    EXPECT_EQ(clock->now().minute, 45);
    ASSERT_EQ(stage.run("clock 23:05").exitCode, kExitDone);
    EXPECT_EQ(clock->now().hour, 23);
    EXPECT_EQ(clock->now().minute, 5);
}

TEST(ScenarioRun, AScreenshotIsTheCurrentFrameAtTheTargetSize) {
    AppStage stage({"--size", "360x640"});
    ASSERT_TRUE(stage.app);
    const std::string file = stage.scratch / "shot.png";
    ASSERT_EQ(stage.run("screenshot " + file).exitCode, kExitDone);
    std::string error;
    const auto image = ml::loadImage(file, error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 360);
    EXPECT_EQ(image->height, 640);
    // The title's dark letters sit on the white screen around (180, 50).
    int dark = 0;
    // Counts dark pixels in a box of 100 by 30. A low threshold shows that letters were drawn
    // without tying the test to exact glyph shapes.
    for (int y = 35; y < 65; ++y)
        for (int x = 130; x < 230; ++x) dark += image->pixel(x, y).r < 128;
    EXPECT_GT(dark, 20);
    // A spot far below the title must be white, so a picture that is dark all over does not pass.
    EXPECT_EQ(image->pixel(180, 400).r, 255);
}
