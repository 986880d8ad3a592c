// The window's frame step on the real game screen, driven with made-up clock readings as a
// perfectly punctual waiting loop would call it: the game draws while something moves and not
// at all at rest, keeps to the frame rate, and a long rest stepped at once is exact.
#include <gtest/gtest.h>

#include <SDL2/SDL_events.h>

#include <limits>
#include <memory>
#include <optional>

#include "app/GameApp.h"
#include "app/Options.h"
#include "app/WindowFrame.h"
#include "audio/SoundClips.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "tests/game/AppTestFixture.h"
#include "tests/game/WindowMouse.h"

namespace mindlark::test {
namespace {

constexpr double kForever = std::numeric_limits<double>::infinity();

class WindowFrameStage : public ::testing::Test {
protected:
    void open(std::optional<int> puzzle = std::nullopt) {
        Options options;
        options.startPuzzle = puzzle;
        app = startGame(scratch, options);
        ASSERT_TRUE(app);
        // The music renders on its own thread; until it is there the game keeps looking for it.
        musicClip(*app->services().audio, nullptr);
        frame = std::make_unique<WindowFrame>(*app);
    }

    // Runs every frame as it comes due, until the game rests or `limit` seconds have passed.
    // Returns how many frames were drawn.
    long long runUntilRest(double limit = 10) {
        const long long before = frame->framesDrawn();
        const double end = now + limit;
        while (frame->nextDue() != kForever && now < end) {
            now = std::max(now, frame->nextDue());
            EXPECT_TRUE(frame->run(now));
        }
        return frame->framesDrawn() - before;
    }

    void click(ml::Vec2 logical) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            ASSERT_TRUE(frame->handle(mouseEvent(*app, type, logical)));
            now = std::max(now, frame->nextDue());
            frame->run(now);
        }
    }

    ScratchFolder scratch;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<WindowFrame> frame;
    double now = 100;  // any reading of the steady clock
};

TEST_F(WindowFrameStage, APuzzleAtRestDrawsNothingUntilInputComes) {
    open();
    const long long growIn = runUntilRest();
    EXPECT_EQ(frame->nextDue(), kForever) << "the first puzzle comes to rest";
    EXPECT_GT(growIn, 10) << "its arrival is drawn frame by frame";
    EXPECT_FALSE(frame->run(now + 60)) << "a minute later there is still nothing to draw";

    // A click on the empty cream below the puzzle changes nothing, yet it is drawn, then rest.
    click({360, 1120});
    EXPECT_GE(frame->framesDrawn(), growIn + 2);
    EXPECT_LE(runUntilRest(), 2);
    EXPECT_EQ(frame->nextDue(), kForever);
}

TEST_F(WindowFrameStage, MovingFramesKeepToTheFrameRate) {
    open();
    ASSERT_TRUE(frame->run(now));
    ASSERT_EQ(app->services().frameRate.target(), 120) << "the input controller asks for 120 as it starts";
    now = frame->nextDue();
    ASSERT_TRUE(frame->run(now));
    EXPECT_NEAR(frame->nextDue() - now, 1.0 / 120, 1e-9);
    EXPECT_FALSE(frame->run(frame->nextDue() - 0.002)) << "two milliseconds early is too early";
}

TEST_F(WindowFrameStage, ALongRestIsSteppedAtOnceAndTheCallDueAfterItRuns) {
    open();
    runUntilRest();
    bool ran = false;
    const double due = app->scene().time() + 30;
    app->scene().schedule(app->scene().root(), 30, [&] { ran = true; });
    // Scheduled from outside a frame, as a test may; the window would wake for an event here.
    SDL_Event expose{};
    expose.type = SDL_WINDOWEVENT;
    expose.window.event = SDL_WINDOWEVENT_EXPOSED;
    ASSERT_TRUE(frame->handle(expose));
    now = frame->nextDue();
    ASSERT_TRUE(frame->run(now));
    now = frame->nextDue();
    ASSERT_TRUE(frame->run(now));
    const double wake = frame->nextDue();
    EXPECT_NEAR(wake - now, due - app->scene().time(), 1e-6) << "sleeps until the call";
    EXPECT_FALSE(ran);
    ASSERT_TRUE(frame->run(wake));
    EXPECT_TRUE(ran) << "one frame after thirty seconds of sleep runs the call";
}

TEST_F(WindowFrameStage, AFocusedFieldWakesTheWindowForItsCaretOnly) {
    open(4);
    runUntilRest();
    ml::GameObject* field = app->scene().root().findDescendant("AnswerField");
    ASSERT_TRUE(field);
    click(field->worldCenter());
    runUntilRest(0.5);
    // Two seconds: the caret turns on or off three or four times, each turn one frame drawn
    // (the frame run after it, in case the turn set something going, changed nothing to draw).
    const long long drawn = runUntilRest(2);
    EXPECT_NE(frame->nextDue(), kForever) << "the caret still blinks";
    EXPECT_GE(drawn, 3);
    EXPECT_LE(drawn, 4);
}

}  // namespace
}  // namespace mindlark::test
