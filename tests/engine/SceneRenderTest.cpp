#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PainterTestFixture.h"
#include "engine/assets/Assets.h"
#include "engine/assets/EngineTypes.h"
#include "engine/assets/Registry.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Services.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/Widgets.h"

using namespace ml;

namespace {

const Color kBlue = Color::from8(0x20, 0x60, 0xE0);
const Color kRed = Color::from8(0xE0, 0x30, 0x20);
const Color kGreen = Color::from8(0x20, 0xA0, 0x40);

// Scenes are written as data here, the way the game's screens are.
class SceneRenderTest : public test::PainterTest {
protected:
    SceneRenderTest() {
        registerEngineTypes(registry);
        services.input = &input;
        scene.setInputHook([this] { runInputPhase(scene); });
    }

    void load(const char* text) {
        std::string error;
        auto t = assets.parse(text, "scene.json", error);
        ASSERT_TRUE(t) << error;
        ASSERT_TRUE(assets.instantiate(*t, scene.root(), error)) << error;
    }
    RgbaImage render() {
        painter->clear(test::kPaper);
        renderer.draw(scene);
        return frame();
    }
    void press(Vec2 logical) {
        input.fingerDown(1, mainCamera(scene)->worldToScreen({logical.x, logical.y, 0}).xy());
        scene.step(1.0 / 120);
    }
    void runFor(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 120) scene.step(1.0 / 120);
    }

    Registry registry;
    Assets assets{"/nonexistent", registry, &log};
    Services services;
    Input input;
    Scene scene{services};
    SceneRenderer renderer{*painter};
};

void expectColor(Pixel p, Color c, const char* what) {
    EXPECT_LE(test::difference(p, c), 9) << what << ": got " << int(p.r) << "," << int(p.g) << "," << int(p.b);
}

Color over(Color top, float alpha, Color under) {
    return {top.r * alpha + under.r * (1 - alpha), top.g * alpha + under.g * (1 - alpha), top.b * alpha + under.b * (1 - alpha), 1};
}

TEST_F(SceneRenderTest, DrawsButtonsEmojiTurnedImagesAndClippedContentByPixels) {
    load(R"({"name": "Screen", "children": [
      {"name": "Eye", "components": [{"type": "Camera"}]},
      {"name": "Ok", "pos": [200, 300], "size": [240, 120],
       "components": [{"type": "Image", "shape": "rounded", "radius": 40, "color": "#2060E0"}, {"type": "Button"}],
       "children": [{"name": "Label", "size": [240, 120],
                     "components": [{"type": "Text", "text": "OK", "fontSize": 80, "color": "#FFFFFF"}]}]},
      {"name": "Off", "pos": [200, 500], "size": [240, 120],
       "components": [{"type": "Image", "color": "#2060E0"}, {"type": "Button", "interactable": false}]},
      {"name": "Found", "pos": [520, 500], "size": [160, 100],
       "components": [{"type": "Image", "color": "#2060E0"}, {"type": "Button", "interactable": false, "fadeWhenDisabled": false}]},
      {"name": "Smile", "pos": [520, 300], "size": [160, 160], "components": [{"type": "Image", "shape": "emoji", "emoji": "😀"}]},
      {"name": "Bar", "pos": [360, 800], "rot": 90, "size": [300, 40], "components": [{"type": "Image", "color": "#E03020"}]},
      {"name": "Hidden", "pos": [360, 1180], "size": [200, 100], "active": false, "components": [{"type": "Image", "color": "#000000"}]},
      {"name": "View", "pos": [560, 1000], "size": [200, 200], "components": [{"type": "ScrollView", "content": "View/Rows"}],
       "children": [{"name": "Rows", "size": [200, 600], "components": [{"type": "Image", "color": "#20A040"}]}]}
    ]})");
    const RgbaImage shot = render();

    expectColor(at(shot, {100, 300}), kBlue, "button face");
    expectColor(at(shot, {84, 244}), test::kPaper, "outside the rounded corner");
    const test::Ink label = inkIn(shot, {90, 250, 220, 100}, kBlue);
    EXPECT_GT(label.count, 200) << "the white label on the blue face";
    EXPECT_NEAR(label.centroid.x, 200, 12);
    expectColor(at(shot, {200, 500}), over(kBlue, SceneRenderer::kDisabledAlpha, test::kPaper), "a button that cannot be pressed");
    expectColor(at(shot, {520, 500}), kBlue, "a used control kept on show in full");

    const test::Ink smile = inkIn(shot, {420, 200, 200, 200});
    EXPECT_GT(smile.count, 2000) << "the emoji fills much of its box";
    EXPECT_NEAR(smile.centroid.x, 520, 8);
    EXPECT_NEAR(smile.centroid.y, 300, 8);
    EXPECT_LE(smile.bounds.w, 164);

    const test::Ink bar = inkIn(shot, {250, 600, 200, 400});
    EXPECT_NEAR(bar.bounds.x, 340, 3);
    EXPECT_NEAR(bar.bounds.w, 40, 4);
    EXPECT_NEAR(bar.bounds.y, 650, 3);
    EXPECT_NEAR(bar.bounds.h, 300, 4);
    expectColor(at(shot, {360, 700}), kRed, "the turned bar");

    expectColor(at(shot, {360, 1180}), test::kPaper, "an inactive object");
    expectColor(at(shot, {560, 1000}), kGreen, "content inside the view");
    expectColor(at(shot, {560, 880}), test::kPaper, "content clipped above the view");
    expectColor(at(shot, {560, 1120}), test::kPaper, "content clipped below the view");

    press({100, 300});
    const Color shaded{kBlue.r * SceneRenderer::kPressedShade, kBlue.g * SceneRenderer::kPressedShade,
                       kBlue.b * SceneRenderer::kPressedShade, 1};
    expectColor(at(render(), {100, 300}), shaded, "a pressed button");
}

TEST_F(SceneRenderTest, FocusedFieldShowsABlinkingCaretOnTheVirtualClock) {
    load(R"({"name": "Screen", "children": [
      {"name": "Eye", "components": [{"type": "Camera"}]},
      {"name": "Answer", "pos": [360, 400], "size": [400, 100],
       "components": [{"type": "InputField", "placeholder": "????", "fontSize": 60, "textColor": "#000000"}]}
    ]})");
    const Rect middle{330, 350, 60, 100};  // where the caret of an empty field sits
    EXPECT_GT(inkIn(render(), middle).count, 0) << "the placeholder while not focused";
    press({360, 400});
    input.fingerUp(1, {0, 0});

    auto caretShown = [&] { return std::fmod(scene.time(), 2 * SceneRenderer::kCaretBlink) < SceneRenderer::kCaretBlink; };
    int shown = 0, hidden = 0;
    for (int i = 0; i < 16; ++i) {
        runFor(0.13);
        const int ink = inkIn(render(), middle).count;
        const int outside = inkIn(render(), {160, 350, 160, 100}).count;
        EXPECT_EQ(outside, 0) << "the placeholder makes way for the caret";
        if (caretShown()) {
            EXPECT_GT(ink, 20) << "at " << scene.time();
            ++shown;
        } else {
            EXPECT_EQ(ink, 0) << "at " << scene.time();
            ++hidden;
        }
    }
    EXPECT_GT(shown, 3);
    EXPECT_GT(hidden, 3);
}

// Typing past the width of the field: the letters stay off its border, and the caret, where the
// next letter goes, stays in sight at the field's right end.
TEST_F(SceneRenderTest, TextLongerThanItsFieldKeepsTheCaretInSightAndOffTheBorder) {
    load(R"({"name": "Screen", "children": [
      {"name": "Eye", "components": [{"type": "Camera"}]},
      {"name": "Answer", "pos": [360, 400], "size": [400, 100],
       "components": [{"type": "InputField", "fontSize": 60, "textColor": "#000000"}]}
    ]})");
    press({360, 400});
    input.fingerUp(1, {0, 0});
    input.textTyped(std::string(30, 'W'));
    scene.step(1.0 / 120);

    const Rect field{160, 350, 400, 100};
    const Rect leftEdge{160, 350, 12, 100}, rightEdge{548, 350, 12, 100};
    // The right end of what is drawn in the field, with the caret showing and without.
    float endWithCaret = -1, endWithout = -1;
    for (int i = 0; i < 16 && (endWithCaret < 0 || endWithout < 0); ++i) {
        runFor(0.13);
        const RgbaImage shot = render();
        EXPECT_EQ(inkIn(shot, leftEdge).count, 0) << "at " << scene.time();
        EXPECT_EQ(inkIn(shot, rightEdge).count, 0) << "at " << scene.time();
        EXPECT_EQ(inkIn(shot, {0, 350, field.x, 100}).count + inkIn(shot, {560, 350, 160, 100}).count, 0);
        const test::Ink ink = inkIn(shot, field);
        const bool caret = std::fmod(scene.time(), 2 * SceneRenderer::kCaretBlink) < SceneRenderer::kCaretBlink;
        (caret ? endWithCaret : endWithout) = ink.bounds.x + ink.bounds.w;
    }
    ASSERT_GE(endWithCaret, 0);
    ASSERT_GE(endWithout, 0);
    EXPECT_GT(endWithCaret, endWithout) << "the caret shows after the last letter";
    EXPECT_GT(endWithout, 500) << "the text runs up to the field's right end";
}

TEST_F(SceneRenderTest, ParticlesFlyFromTheirObjectAndEndOrStop) {
    load(R"({"name": "Screen", "children": [
      {"name": "Holder", "pos": [360, 700], "scale": [0.01, 1],
       "children": [{"name": "Burst", "components": [{"type": "ParticleEffect", "count": 40, "playOnAwake": true}]}]}
    ]})");
    auto* fx = scene.find("Screen/Holder/Burst")->getComponent<ParticleEffect>();
    runFor(0.1);
    const test::Ink early = inkEverywhere(render());
    EXPECT_GT(early.count, 100);
    EXPECT_NEAR(early.centroid.x, 360, 60) << "thrown from the object, not squeezed by its parent";
    EXPECT_LT(early.centroid.y, 700) << "thrown upward";

    runFor(3);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_EQ(inkEverywhere(render()).count, 0);

    fx->play();
    runFor(0.1);
    scene.find("Screen/Holder")->setActive(false);
    scene.find("Screen/Holder")->setActive(true);
    EXPECT_FALSE(fx->isPlaying()) << "switching the object off ends the effect";
}


// Under a dialog's veil the renderer copies what it kept of the last frame wherever nothing
// under the veil changed. Each frame must still be the very picture that drawing it all gives.
class SceneUnderVeilTest : public SceneRenderTest {
protected:
    SceneUnderVeilTest() {
        std::string error;
        wholeTarget = RenderTarget::offscreen(360, 640, error);
        wholePainter = std::make_unique<Painter>(*wholeTarget, fonts, log);
        load(R"({"name": "Screen", "children": [
          {"name": "Eye", "components": [{"type": "Camera"}]},
          {"name": "Back", "pos": [360, 640], "size": [720, 1280], "components": [{"type": "Image", "color": "#FFF8EE"}]},
          {"name": "Burst", "pos": [360, 900], "size": [10, 10],
           "components": [{"type": "ParticleEffect", "count": 30, "repeatEvery": 0.5, "playOnAwake": true}]},
          {"name": "Box", "pos": [150, 300], "size": [120, 120], "components": [{"type": "Image", "color": "#2060E0"}]},
          {"name": "Pill", "pos": [480, 420], "size": [300, 90],
           "components": [{"type": "Image", "shape": "rounded", "radius": 45, "color": "#FFFFFF", "borderColor": "#AABBCC", "borderWidth": 4}],
           "children": [{"name": "Weight", "pos": [480, 420], "size": [300, 90],
                         "components": [{"type": "Text", "text": "300 g", "fontSize": 44, "color": "#556677"}]}]},
          {"name": "Smile", "pos": [560, 700], "size": [140, 140], "components": [{"type": "Image", "shape": "emoji", "emoji": "😀"}]},
          {"name": "Turned", "pos": [200, 1000], "rot": 30, "size": [200, 60], "components": [{"type": "Image", "color": "#20A040"}]},
          {"name": "Veil", "pos": [360, 640], "size": [720, 1280], "components": [{"type": "Image", "color": [1, 1, 1, 0]}],
           "children": [{"name": "Card", "pos": [360, 640], "size": [500, 300],
                         "components": [{"type": "Image", "shape": "rounded", "radius": 40, "color": "#FFFFFF"}],
                         "children": [{"name": "Title", "pos": [360, 640], "size": [500, 300],
                                       "components": [{"type": "Text", "text": "Solved!", "fontSize": 60, "color": "#208040"}]}]}]}
        ]})");
    }
    Image& image(const char* path) { return *scene.find(path)->getComponent<Image>(); }
    // A frame drawn by the renderer under test, after one drawn whole by a renderer that keeps nothing.
    std::pair<RgbaImage, RgbaImage> frames() {
        wholePainter->clear(test::kPaper);
        SceneRenderer(*wholePainter).draw(scene);
        RgbaImage whole = wholeTarget->readPixels();
        return {render(), std::move(whole)};
    }

    std::unique_ptr<RenderTarget> wholeTarget;
    std::unique_ptr<Painter> wholePainter;
};

TEST_F(SceneUnderVeilTest, EveryFrameUnderTheVeilIsThePictureDrawnWhole) {
    int kept = 0;
    for (int frame = 0; frame < 150; ++frame) {
        scene.step(1.0 / 120);
        // The veil fades in, then rests while the confetti falls and things change under it.
        image("Screen/Veil").color.a = std::min(0.4f, frame * 0.04f);
        if (frame == 60) scene.find("Screen/Box")->setWorldPosition({400, 220, 0});
        if (frame == 80) scene.find("Screen/Pill/Weight")->getComponent<Text>()->text = "500 g";
        if (frame == 100) image("Screen/Pill").color = Color::from8(0xFF, 0xEE, 0xCC);
        if (frame == 120) scene.find("Screen/Burst")->getComponent<ParticleEffect>()->stop();
        const auto [shown, whole] = frames();
        ASSERT_TRUE(shown.rgba == whole.rgba) << "frame " << frame;
        kept += renderer.keptBytes() > 0;
    }
    EXPECT_GT(kept, 120) << "the veil rested for most of the frames, and the kept picture served under it";
}

TEST_F(SceneUnderVeilTest, AnObjectMovedUnderTheRestingVeilShowsWhereItWentAtOnce) {
    image("Screen/Veil").color.a = 0.4f;
    scene.find("Screen/Burst")->getComponent<ParticleEffect>()->stop();
    for (int frame = 0; frame < 3; ++frame) render();
    ASSERT_GT(renderer.keptBytes(), 0u);
    const Color veiledBox = over({1, 1, 1, 1}, 0.4f, kBlue), veiledBack = over({1, 1, 1, 1}, 0.4f, Color::from8(0xFF, 0xF8, 0xEE));
    expectColor(at(render(), {150, 300}), veiledBox, "the box before it moves");

    scene.find("Screen/Box")->setWorldPosition({400, 220, 0});
    const RgbaImage moved = render();
    expectColor(at(moved, {400, 220}), veiledBox, "the box where it went");
    expectColor(at(moved, {150, 300}), veiledBack, "where it was");
    EXPECT_GT(renderer.keptBytes(), 0u) << "a small change keeps the picture for the rest";
}

TEST_F(SceneUnderVeilTest, AVeilThatComesBackKeepsWhatIsUnderItNowNotWhatWasUnderTheLastOne) {
    scene.find("Screen/Burst")->getComponent<ParticleEffect>()->stop();
    const auto veiled = [&](float alpha, int count, const char* when) {
        image("Screen/Veil").color.a = alpha;
        for (int frame = 0; frame < count; ++frame) {
            scene.step(1.0 / 120);
            const auto [shown, whole] = frames();
            ASSERT_TRUE(shown.rgba == whole.rgba) << when << ", frame " << frame;
        }
    };
    veiled(0.4f, 4, "the first veil");
    veiled(0, 3, "between veils");
    scene.find("Screen/Box")->setWorldPosition({400, 220, 0});
    image("Screen/Pill").color = Color::from8(0xFF, 0xEE, 0xCC);
    veiled(0, 2, "a new screen without a veil");
    EXPECT_GT(renderer.keptBytes(), 0u) << "the texture waits for the next veil";
    veiled(0.4f, 5, "the veil back over the new screen");
}

TEST_F(SceneUnderVeilTest, NothingIsKeptWithoutAVeilOverTheWholeScreen) {
    struct Case {
        const char* name;
        Vec2 size;
        float alpha;
    };
    const Case cases[] = {{"no veil", {720, 1280}, 0}, {"an opaque cover", {720, 1280}, 1}, {"a veil short of the edges", {700, 1280}, 0.4f}};
    for (const Case& c : cases) {
        scene.find("Screen/Veil")->rect()->size = c.size;
        image("Screen/Veil").color.a = c.alpha;
        for (int frame = 0; frame < 4; ++frame) {
            scene.step(1.0 / 120);
            const auto [shown, whole] = frames();
            ASSERT_TRUE(shown.rgba == whole.rgba) << c.name;
        }
        EXPECT_EQ(renderer.keptBytes(), 0u) << c.name;
    }
}

}  // namespace
