/*
 * Builds small scenes from JSON text, draws them through the scene renderer and judges the pixels
 * that come out. A test loads its scene, moves it on by presses and steps, renders an image, then
 * compares colours at single points or measures the ink in a box: how much there is, where its
 * centre lies and how far it reaches. Time passes only when the scene is stepped, so two renders
 * in a row show the same moment. Places in the JSON are centres, with y growing downward, and the
 * images are measured in the same units.
 */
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

using namespace ml;

namespace {

// The same colours as the hex strings in the scenes below, such as "#2060E0" for kBlue; a change
// to one needs the other.
const Color kBlue = Color::from8(0x20, 0x60, 0xE0);
const Color kRed = Color::from8(0xE0, 0x30, 0x20);
const Color kGreen = Color::from8(0x20, 0xA0, 0x40);

// Scenes are written as data here, the way the game's screens are.
class SceneRenderTest : public test::PainterTest {
protected:
    // Types are registered before any test parses a scene that names them. The hook makes each
    // scene step run the input phase, which is how a finger set down in press() reaches buttons
    // and fields.
    SceneRenderTest() {
        registerEngineTypes(registry);
        services.input = &input;
        scene.setInputHook([this] { runInputPhase(scene); });
    }

    // Returns nothing because the ASSERT macros can only be used in a void function.
    void load(const char* text) {
        std::string error;
        auto t = assets.parse(text, "scene.json", error);
        ASSERT_TRUE(t) << error;
        ASSERT_TRUE(assets.instantiate(*t, scene.root(), error)) << error;
    }
    // Clears to the paper colour first, so nothing from an earlier render counts as ink. It
    // doesn't step the scene.
    RgbaImage render() {
        painter->clear(test::kPaper);
        renderer.draw(scene);
        return frame();
    }
    // Needs a camera in the loaded scene to turn the logical point into a screen point. The finger
    // stays down afterwards; a test that wants it lifted calls fingerUp itself.
    void press(Vec2 logical) {
        input.fingerDown(1, mainCamera(scene)->worldToScreen({logical.x, logical.y, 0}).xy());
        scene.step(1.0 / 120);
    }
    // Runs whole frames until at least the given time has passed: 0.13 s is 15.6 frames, so 16 are
    // run. The small margin keeps a rounding error in the sum from adding a frame when the time is
    // a whole number of them.
    void runFor(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 120) scene.step(1.0 / 120);
    }

    // The order matters: assets is built with the registry and the scene with the services, so
    // each comes after what it is given. The assets folder need not exist, since the scenes are
    // parsed from text.
    Registry registry;
    Assets assets{"/nonexistent", registry, &log};
    Services services;
    Input input;
    Scene scene{services};
    SceneRenderer renderer{*painter};
};

// Allows a difference of up to 9, as test::difference measures it, and prints the pixel found so a
// failure can be read without the image.
void expectColor(Pixel p, Color c, const char* what) {
    EXPECT_LE(test::difference(p, c), 9) << what << ": got " << int(p.r) << "," << int(p.g) << "," << int(p.b);
}

// Mixes a colour of the given alpha onto an opaque one, channel by channel: at alpha 0.25 a top of
// 1 over 0 gives 0.25. The result is opaque.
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
    // One image serves all the checks down to the press, which changes the scene and needs a new
    // one.
    const RgbaImage shot = render();

    expectColor(at(shot, {100, 300}), kBlue, "button face");
    // The button's box starts at (80, 240), so this point is inside the box. The corner's circle
    // has its centre at (120, 280) and radius 40, and the point is about 51 away from it, so paper
    // must show.
    expectColor(at(shot, {84, 244}), test::kPaper, "outside the rounded corner");
    // Ink is whatever differs from the colour passed in. Here that is the blue face, so the white
    // letters are what gets counted.
    const test::Ink label = inkIn(shot, {90, 250, 220, 100}, kBlue);
    EXPECT_GT(label.count, 200) << "the white label on the blue face";
    EXPECT_NEAR(label.centroid.x, 200, 12);
    // The faded face is the blue laid over the paper with the renderer's own alpha, so the check
    // follows a change of that constant.
    expectColor(at(shot, {200, 500}), over(kBlue, SceneRenderer::kDisabledAlpha, test::kPaper), "a button that cannot be pressed");
    expectColor(at(shot, {520, 500}), kBlue, "a used control kept on show in full");

    // The emoji's box covers 440 to 600 across and 220 to 380 down; the measured area leaves 20
    // units around it, so a glyph drawn too large or off centre shows up.
    const test::Ink smile = inkIn(shot, {420, 200, 200, 200});
    EXPECT_GT(smile.count, 2000) << "the emoji fills much of its box";
    EXPECT_NEAR(smile.centroid.x, 520, 8);
    EXPECT_NEAR(smile.centroid.y, 300, 8);
    EXPECT_LE(smile.bounds.w, 164);

    // A 300 by 40 bar turned by 90 degrees about (360, 800) covers 340 to 380 across and 650 to
    // 950 down.
    const test::Ink bar = inkIn(shot, {250, 600, 200, 400});
    EXPECT_NEAR(bar.bounds.x, 340, 3);
    EXPECT_NEAR(bar.bounds.w, 40, 4);
    EXPECT_NEAR(bar.bounds.y, 650, 3);
    EXPECT_NEAR(bar.bounds.h, 300, 4);
    // 100 units above the bar's centre: unturned, the bar would reach only from 780 to 820 and
    // leave this point as paper.
    expectColor(at(shot, {360, 700}), kRed, "the turned bar");

    expectColor(at(shot, {360, 1180}), test::kPaper, "an inactive object");
    // The view reaches from 900 to 1100 down, while its content is 600 tall. The two points after
    // this one lie 20 units beyond the view's edges and must stay paper.
    expectColor(at(shot, {560, 1000}), kGreen, "content inside the view");
    expectColor(at(shot, {560, 880}), test::kPaper, "content clipped above the view");
    expectColor(at(shot, {560, 1120}), test::kPaper, "content clipped below the view");

    press({100, 300});
    // Pressed, the face keeps its hue and each channel is multiplied by the shade. The sampled
    // point is where the finger rests, left of the label.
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
    // The press gives the field the focus, and lifting the finger must not take it away again: the
    // loop below goes on expecting a caret.
    press({360, 400});
    input.fingerUp(1, {0, 0});

    // The caret shows in the first half of each period of two blinks, counted on the scene's clock
    // and not from the moment of focus.
    auto caretShown = [&] { return std::fmod(scene.time(), 2 * SceneRenderer::kCaretBlink) < SceneRenderer::kCaretBlink; };
    int shown = 0, hidden = 0;
    // Each round moves on 16 frames, about 0.133 s, so the 16 samples spread over some 2.1 s and
    // meet the caret both on and off.
    for (int i = 0; i < 16; ++i) {
        runFor(0.13);
        const int ink = inkIn(render(), middle).count;
        const int outside = inkIn(render(), {160, 350, 160, 100}).count;
        EXPECT_EQ(outside, 0) << "the placeholder makes way for the caret";
        if (caretShown()) {
            EXPECT_GT(ink, 20) << "at " << scene.time();
            ++shown;
        } else {
            // No ink at all in the off phase also proves that the placeholder is gone from the
            // middle of the field.
            EXPECT_EQ(ink, 0) << "at " << scene.time();
            ++hidden;
        }
    }
    // Without these counts the loop could pass having seen only one of the two phases.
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
    // Strips 12 units wide just inside the field's left and right ends, which cover 160 to 172 and
    // 548 to 560.
    const Rect leftEdge{160, 350, 12, 100}, rightEdge{548, 350, 12, 100};
    // The right end of what is drawn in the field, with the caret showing and without.
    float endWithCaret = -1, endWithout = -1;
    // Runs until the text has been seen once with the caret and once without; -1 marks a phase not
    // met yet, and the ASSERTs below fail if one never came.
    for (int i = 0; i < 16 && (endWithCaret < 0 || endWithout < 0); ++i) {
        runFor(0.13);
        const RgbaImage shot = render();
        EXPECT_EQ(inkIn(shot, leftEdge).count, 0) << "at " << scene.time();
        EXPECT_EQ(inkIn(shot, rightEdge).count, 0) << "at " << scene.time();
        // The row to the left and right of the field must be empty too, so the long text is cut
        // off and doesn't run on beyond it.
        EXPECT_EQ(inkIn(shot, {0, 350, field.x, 100}).count + inkIn(shot, {560, 350, 160, 100}).count, 0);
        const test::Ink ink = inkIn(shot, field);
        const bool caret = std::fmod(scene.time(), 2 * SceneRenderer::kCaretBlink) < SceneRenderer::kCaretBlink;
        (caret ? endWithCaret : endWithout) = ink.bounds.x + ink.bounds.w;
    }
    ASSERT_GE(endWithCaret, 0);
    ASSERT_GE(endWithout, 0);
    // The letters are the same in both phases, so only the caret can move the right end of the
    // ink.
    EXPECT_GT(endWithCaret, endWithout) << "the caret shows after the last letter";
    EXPECT_GT(endWithout, 500) << "the text runs up to the field's right end";
}

// The holder is squeezed to a hundredth of its width, to show whether the particles take on the
// scale of their parent.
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

    // By now the burst has run for a little over 3 seconds: it must report its end and leave no
    // particle drawn.
    runFor(3);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_EQ(inkEverywhere(render()).count, 0);

    // Started by hand this time. Off and on again happen without a step in between, and
    // playOnAwake must not start the effect anew when its parent comes back.
    fx->play();
    runFor(0.1);
    scene.find("Screen/Holder")->setActive(false);
    scene.find("Screen/Holder")->setActive(true);
    EXPECT_FALSE(fx->isPlaying()) << "switching the object off ends the effect";
}

}  // namespace
