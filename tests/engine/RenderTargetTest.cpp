#include <SDL2/SDL.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "PainterTestFixture.h"
#include "engine/render/Letterbox.h"
#include "engine/render/Texture.h"

namespace ml::test {
namespace {

// The scale is the smaller of w / 720 and h / 1280, and the space left over is halved and rounded
// down. For 1000 x 1000 the height decides: 1000 / 1280 = 0.78125, the content is 562.5 wide,
// 437.5 remain, and half of that, 218.75, becomes 218. For 1441 x 1280 the spare 721 gives 360.
TEST(RenderLetterbox, FitsTheLogicalScreenUniformlyAndCentred) {
    struct Case {
        int w, h;
        float scale;
        Vec2 offset;
    } cases[] = {
        {720, 1280, 1, {0, 0}},
        {360, 640, 0.5f, {0, 0}},
        {1000, 1000, 1000 / 1280.0f, {218, 0}},  // bars left and right
        {720, 2000, 1, {0, 360}},                // bars above and below
        {1441, 1280, 1, {360, 0}},               // odd spare pixel: offsets stay whole
    };
    for (const Case& c : cases) {
        const Letterbox box = Letterbox::fit(c.w, c.h);
        EXPECT_FLOAT_EQ(box.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_EQ(box.offset, c.offset) << c.w << "x" << c.h;
        // The far corner of the logical screen must still land inside the target; the small
        // allowance is for float rounding.
        const Vec2 far = box.logicalToPixels().apply({720, 1280});
        EXPECT_LE(far.x, c.w + 1e-3f);
        EXPECT_LE(far.y, c.h + 1e-3f);
        const Vec2 back = box.pixelsToLogical().apply(box.logicalToPixels().apply({123, 456}));
        EXPECT_NEAR(back.x, 123, 1e-3f);
        EXPECT_NEAR(back.y, 456, 1e-3f);
    }
}

TEST(RenderLetterbox, NoPixelsMeansNoScale) {
    const Letterbox box = Letterbox::fit(0, 500);
    EXPECT_EQ(box.scale, 0);
    EXPECT_TRUE(box.content().empty());
}

TEST(RenderTarget, OffscreenKnowsItsSizeAndReadsBackWhatWasDrawn) {
    std::string error;
    auto target = RenderTarget::offscreen(64, 48, error);
    ASSERT_TRUE(target) << error;
    EXPECT_EQ(target->pixelSize(), (PixelSize{64, 48}));
    EXPECT_EQ(target->pixelsPerPoint(), (Vec2{1, 1}));
    EXPECT_FALSE(target->isWindow());
    const RgbaImage image = target->readPixels();
    EXPECT_EQ(image.width, 64);
    EXPECT_EQ(image.height, 48);
}

TEST(RenderTarget, RejectsSizesThatAreNotPositive) {
    std::string error;
    EXPECT_FALSE(RenderTarget::offscreen(0, 10, error));
    EXPECT_NE(error.find("0 x 10"), std::string::npos) << error;
    WindowOptions bad;
    bad.width = -5;
    EXPECT_FALSE(RenderTarget::window(bad, error));
    EXPECT_NE(error.find("-5"), std::string::npos) << error;
}

// The display-less video driver gives a real window path without a screen.
TEST(RenderTarget, WindowWithoutADisplayStillDraws) {
    const char* before = std::getenv("SDL_VIDEODRIVER");
    // Copied because a later setenv may invalidate the pointer from getenv. Whether the variable
    // existed at all is still told by the pointer being null, so unset and empty are restored
    // differently.
    const std::string saved = before ? before : "";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The window's GL driver stays loaded to the end of the process, as it does in the game:
    // unloaded early, the driver's own bookkeeping, still held, looks leaked to the sanitizer.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_LoadLibrary(nullptr);
    std::string error;
    WindowOptions options;
    options.width = 90;
    options.height = 160;
    auto target = RenderTarget::window(options, error);
    // Put back before the next assert, which leaves the test on failure and would otherwise pass
    // the changed driver on to later tests.
    if (before) setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
    ASSERT_TRUE(target) << error;
    EXPECT_TRUE(target->isWindow());
    EXPECT_EQ(target->pixelSize(), (PixelSize{90, 160}));
    EXPECT_FALSE(target->rendererName().empty());

    RecordingLog log;
    Fonts fonts(log);
    Painter painter(*target, fonts, log);
    painter.clear({1, 0, 0, 1});
    EXPECT_EQ(target->readPixels().pixel(45, 80), (Pixel{255, 0, 0, 255}));
    // 90 / 720 and 160 / 1280 are both 0.125, so there are no bars and pixel (45, 80) maps to
    // (360, 640).
    const Vec2 middle = painter.windowToLogical().apply({45, 80});
    EXPECT_NEAR(middle.x, 360, 1);
    EXPECT_NEAR(middle.y, 640, 1);
    painter.present();
}

// Sets an environment variable for its lifetime.
struct ScopedEnv {
    ScopedEnv(const char* name, const char* value) : name(name) {
        if (const char* was = std::getenv(name)) before = was;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (before) setenv(name, before->c_str(), 1);
        else unsetenv(name);
    }
    const char* name;
    std::optional<std::string> before;
};

// The software renderer draws into the window's own pixels, not into a texture that SDL would
// hand to OpenGL each frame (a GL driver loaded, and its tens of megabytes, for nothing).
TEST(RenderTarget, ASoftwareWindowNeedsNoOpenGl) {
    const ScopedEnv video("SDL_VIDEODRIVER", "offscreen"), renderer("SDL_RENDER_DRIVER", "software");
    std::string error;
    WindowOptions options;
    options.width = 90;
    options.height = 160;
    auto target = RenderTarget::window(options, error);
    ASSERT_TRUE(target) << error;
    EXPECT_EQ(target->rendererName(), "software");
    RecordingLog log;
    Fonts fonts(log);
    Painter painter(*target, fonts, log);
    painter.clear({0, 0, 1, 1});
    painter.present();
    EXPECT_EQ(target->readPixels().pixel(45, 80), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
}

class PainterFrame : public PainterTest {
protected:
    PainterFrame() : PainterTest(1000, 1000) {}
};

TEST_F(PainterFrame, SquareTargetGetsBarsLeftAndRight) {
    painter->setBarColor({0, 0, 0, 1});
    painter->clear({1, 1, 1, 1});
    // At scale 0.78125 the logical rows 600 to 680 land on pixel rows of about 469 to 531. Row 520
    // therefore crosses the red band, while the samples at rows 100 and 500 of the bars and screen
    // show the other colours.
    painter->fillRect({}, {-100, 600, 920, 80}, {1, 0, 0, 1});  // wider than the screen
    const RgbaImage img = frame();
    EXPECT_EQ(img.pixel(100, 500), (Pixel{0, 0, 0, 255})) << "left bar";
    EXPECT_EQ(img.pixel(900, 500), (Pixel{0, 0, 0, 255})) << "right bar";
    EXPECT_EQ(img.pixel(500, 100), (Pixel{255, 255, 255, 255})) << "the logical screen";
    EXPECT_EQ(img.pixel(100, 500 + 20), (Pixel{0, 0, 0, 255})) << "drawing stays off the bars";
    EXPECT_EQ(img.pixel(500, 500 + 20), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(painter->windowToLogical().apply({218, 0}), (Vec2{0, 0}));
}

TEST(RenderTarget, PicturesOutliveTheTargetTheyWereDrawnOn) {
    RecordingLog log;
    Fonts fonts(log);
    // Made outside the loop so that one picture meets two targets in turn. Each target is
    // destroyed at the end of its round, so the second round fails if the picture still relies on
    // anything belonging to the first.
    Texture picture = Texture::fromImage(RgbaImage(4, 4, {0, 1, 0, 1}));
    for (int round = 0; round < 2; ++round) {
        std::string error;
        auto target = RenderTarget::offscreen(72, 128, error);
        ASSERT_TRUE(target) << error;
        Painter painter(*target, fonts, log);
        painter.clear({1, 1, 1, 1});
        painter.drawTexture({}, {0, 0, 720, 1280}, picture);
        EXPECT_EQ(target->readPixels().pixel(36, 64), (Pixel{0, 255, 0, 255})) << "round " << round;
    }
    // The second target is gone too; the picture must not free its copy a second time.
}

}  // namespace
}  // namespace ml::test
