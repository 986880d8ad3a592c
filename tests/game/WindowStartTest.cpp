// In a window the saved store and the fonts are opened while the window is set up: they are the
// store the start asked for and the fonts a drawing would open itself, and a window that cannot
// open still leaves the store as asked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/GameApp.h"
#include "app/Options.h"
#include "app/SceneDrawing.h"
#include "base/PrefKeys.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderTarget.h"
#include "engine/storage/Preferences.h"
#include "engine/time/Clock.h"
#include "tests/engine/ScratchFolder.h"

namespace mindlark::test {
namespace {

using ml::test::ScratchFolder;

// Sets an environment variable for the test's length, as it was before afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

Options startOn(int puzzle, bool headless, const std::filesystem::path& data) {
    Options options;
    options.headless = headless;
    options.size = PixelExtent{360, 640};
    options.dataDir = data;
    options.startPuzzle = puzzle;
    return options;
}

TEST(WindowStart, TheStoreAndFontsOpenedBesideTheWindowAreThoseAskedForAndDrawnWith) {
    const ScopedEnv video("SDL_VIDEODRIVER", "offscreen"), renderer("SDL_RENDER_DRIVER", "software");
    ScratchFolder scratch;
    std::string error;
    auto app = GameApp::create(startOn(7, false, scratch / "data"), error, false);
    ASSERT_TRUE(app) << error;
    EXPECT_EQ(app->prefs().getInt(prefs::kPuzzleNumber, 0), 7);
    EXPECT_EQ(app->prefs().getInt(prefs::unlockedKey(7), 0), 1);
    app->step(ml::kFixedStep);
    const ml::RgbaImage first = app->captureFrame();
    ASSERT_FALSE(first.empty());

    // The same frame drawn once more by a drawing that opens its own fonts, here and now.
    ml::RecordingLog log;
    SceneDrawing own(app->target(), log);
    own.draw(app->scene());
    EXPECT_EQ(app->target().readPixels().rgba, first.rgba);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST(WindowStart, AWindowThatCannotOpenStillLeavesTheStoreAsAsked) {
    const ScopedEnv video("SDL_VIDEODRIVER", "no-such-display");
    ScratchFolder scratch;
    std::string error;
    EXPECT_FALSE(GameApp::create(startOn(5, false, scratch / "data"), error, false));
    EXPECT_NE(error.find("video"), std::string::npos) << error;
    ml::RecordingLog log;
    auto store = ml::Preferences::open(scratch / "data", log);
    EXPECT_EQ(store->getInt(prefs::kPuzzleNumber, 0), 5);
    EXPECT_EQ(store->getInt(prefs::unlockedKey(5), 0), 1);
}

}  // namespace
}  // namespace mindlark::test
