// The window's mouse on the real game screen: SDL events as a desktop sends them, turned into
// the game's input. The wheel scrolls the gallery where the mouse hovers, without a button held.
#include <gtest/gtest.h>

#include <SDL2/SDL_events.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "app/Driver.h"
#include "app/GameApp.h"
#include "app/Options.h"
#include "app/WindowEvents.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/storage/Preferences.h"
#include "tests/game/AppTestFixture.h"
#include "tests/game/WindowMouse.h"

namespace mindlark::test {
namespace {

class WindowMouse : public ::testing::Test {
protected:
    explicit WindowMouse(std::optional<PixelExtent> size = std::nullopt) {
        Options options;
        options.size = size;
        app = startGame(scratch, options);
        if (!app) return;
        driver = std::make_unique<Driver>(*app);
        events = std::make_unique<WindowEvents>(*app);
        driver->wait(0.6);
    }

    SDL_Event mouse(Uint32 type, ml::Vec2 logical) { return mouseEvent(*app, type, logical); }
    void send(const SDL_Event& e) { ASSERT_TRUE(events->handle(e)); }
    void hover(ml::Vec2 at) {
        send(mouse(SDL_MOUSEMOTION, at));
        driver->step();
    }
    void click(ml::Vec2 at) {
        send(mouse(SDL_MOUSEBUTTONDOWN, at));
        driver->step();
        send(mouse(SDL_MOUSEBUTTONUP, at));
        driver->step();
    }
    void wheel(int notches) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = notches;
        e.wheel.preciseY = static_cast<float>(notches);
        send(e);
        driver->step();
    }
    ml::GameObject& object(const char* name) {
        ml::GameObject* o = app->scene().root().findDescendant(name);
        if (!o) throw std::runtime_error(std::string("no ") + name + " on the game screen");
        return *o;
    }
    float listTop() { return object("GalleryList").worldCenter().y; }
    float galleryX() { return object("GalleryPanel").anchoredPosition().x; }

    ScratchFolder scratch;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<Driver> driver;
    std::unique_ptr<WindowEvents> events;
};

TEST_F(WindowMouse, TheWheelScrollsTheGalleryUnderTheHoveringMouse) {
    ASSERT_TRUE(app);
    click({216, 88});  // the gallery button
    driver->wait(0.5);
    ASSERT_FLOAT_EQ(galleryX(), 0) << "a click opens the gallery";
    const float top = listTop();

    // Between two entries, where the gallery's own backdrop shows.
    hover({360, 700});
    wheel(-3);
    EXPECT_LT(listTop(), top - 100) << "turned towards the player, the list moves up";
    wheel(10);
    EXPECT_FLOAT_EQ(listTop(), top) << "and back down to its top";
}

TEST_F(WindowMouse, HoveringOverAButtonPressesNothing) {
    ASSERT_TRUE(app);
    hover({216, 88});
    hover({218, 90});
    driver->wait(0.5);
    EXPECT_EQ(app->input().touchCount(), 0);
    EXPECT_LT(galleryX(), 0) << "the gallery stays closed";
}

// A window wider than the game: 1400 × 1280 pixels leave a bar of 340 on either side.
class WideWindowMouse : public WindowMouse {
protected:
    WideWindowMouse() : WindowMouse(PixelExtent{1400, 1280}) {}
};

// The menu rests just off the picture's left edge, over the bar; its switches must not be
// pressed through the bar, nor the gallery's entries under it.
TEST_F(WideWindowMouse, APressInTheLetterBoxBarPressesNothingThatRestsThere) {
    ASSERT_TRUE(app);
    const ml::Vec2 soundSwitch = object("OnSoundClick").worldCenter();
    ASSERT_LT(soundSwitch.x, 0) << "the menu waits off the left edge";
    const ml::Vec2 inTheBar{-300, soundSwitch.y};
    ASSERT_GT(app->logicalToPixels(inTheBar).x, 0) << "and the bar shows that place";
    click(inTheBar);
    driver->wait(0.5);
    EXPECT_EQ(app->prefs().getString("SoundIs", "ON"), "ON");
    EXPECT_FALSE(object("SoundOffMarker").activeSelf());
    EXPECT_EQ(app->prefs().getInt("PuzzleNumber", 1), 1);

    click({216, 88});  // on the picture, presses go through as ever
    driver->wait(0.5);
    EXPECT_FLOAT_EQ(galleryX(), 0);
}

}  // namespace
}  // namespace mindlark::test
