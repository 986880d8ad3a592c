// The completion panel leaves every puzzle's question whole, however many lines it has, and the
// confetti is drawn under everything it could hide: the puzzle, the top bar and the panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/assets/EngineTypes.h"
#include "engine/assets/Registry.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "engine/ui/Widgets.h"
#include "game/Registration.h"

namespace {

// Texts centred above this line are the question (the picture starts below it).
constexpr float kQuestionBandEnd = 340;

// A world-space y range with top <= bottom; y grows down the screen, so the smaller value is the
// upper edge.
struct Span {
    float top, bottom;
};

// Takes two opposite corners of the local box into world space and sorts their y values, so a
// flipped axis still gives top <= bottom. The result spans the whole box as long as the object is
// not tilted.
Span verticalSpan(const ml::GameObject& o) {
    const ml::GameObject::Box b = o.localBox();
    const ml::Affine m = o.worldMatrix();
    const float y0 = m.apply({b.x, b.y}).y, y1 = m.apply({b.x + b.w, b.y + b.h}).y;
    return {std::min(y0, y1), std::max(y0, y1)};
}

// Shown at full size: templates grow in from nothing, the panel's card pops up from 0.
void showAtFullSize(ml::GameObject& o) {
    // Overwrites the scale of the whole subtree, so it has to run before anything is measured: at
    // scale 0 a box shrinks to a point and its span has no height.
    o.transform.localScale = {1, 1, 1};
    for (auto& child : o.children()) showAtFullSize(*child);
}

// Walks parents before children and hands over the object, not its text component, because the
// caller measures the object's box. An empty text covers nothing and is passed over.
void forEachText(const ml::GameObject& o, const auto& visit) {
    if (const auto* text = o.getComponent<ml::Text>(); text && !text->text.empty()) visit(o);
    for (auto& child : o.children()) forEachText(*child, visit);
}

// The members are declared in the order they need each other: services before the scene built from
// them, registry and log before the assets that take them.
class Loaded : public ::testing::Test {
protected:
    Loaded() {
        ml::registerEngineTypes(registry);
        mindlark::registerGameTypes(registry);
        services.log = &log;
        services.assets = &assets;
    }
    // A failed load or instantiate is recorded as a test failure, and the scene root is returned
    // so that callers still get a valid reference. Without a parent the new object goes under the
    // root.
    ml::GameObject& instantiate(const std::string& path, ml::GameObject* parent = nullptr) {
        std::string error;
        auto tmpl = assets.load(path, error);
        EXPECT_TRUE(tmpl) << path << ": " << error;
        ml::GameObject* made = tmpl ? assets.instantiate(*tmpl, parent ? *parent : scene.root(), error) : nullptr;
        EXPECT_TRUE(made) << path << ": " << error;
        if (!made) return scene.root();
        showAtFullSize(*made);
        return *made;
    }
    ml::Registry registry;
    ml::RecordingLog log;
    ml::Services services;
    ml::Scene scene{services};
    ml::Assets assets{MINDLARK_ASSETS_DIR, registry, &log};
};

}  // namespace

TEST_F(Loaded, TheCompletionCardStartsBelowTheQuestionOfEveryPuzzle) {
    ml::GameObject& game = instantiate("scenes/Game");
    ml::GameObject* card = game.find("Canvas/Panel/PanelContent");
    ml::GameObject* holder = game.find("Canvas/PuzzleHolder");
    ASSERT_TRUE(card && holder);
    const float cardTop = verticalSpan(*card).top;
    for (int n = 1; n <= 58; ++n) {
        const std::string path = "LEVELS/LEVEL" + std::to_string(n);
        // The puzzles pile up under one holder, but only the subtree just made is walked, so each
        // text is judged once.
        forEachText(instantiate(path, holder), [&](const ml::GameObject& text) {
            // The centre decides, not the edges: a tall question centred at 330 is checked even if
            // it reaches below 340.
            if (text.worldCenter().y >= kQuestionBandEnd) return;
            EXPECT_LE(verticalSpan(text).bottom, cardTop) << path << " " << text.name << " runs under the completion card";
        });
    }
}

TEST_F(Loaded, TheConfettiIsDrawnBeforeTheTopBarThePuzzleAndThePanel) {
    ml::GameObject& game = instantiate("scenes/Game");
    ml::GameObject* canvas = game.find("Canvas");
    ASSERT_TRUE(canvas);
    // Gives a child's index under the canvas, where earlier children are drawn first. A missing
    // name fails here, since its index would be the child count and could still pass the
    // comparison below.
    auto place = [&](const std::string& name) {
        const auto& children = canvas->children();
        const auto it = std::find_if(children.begin(), children.end(), [&](const auto& c) { return c->name == name; });
        EXPECT_NE(it, children.end()) << name;
        return it - children.begin();
    };
    for (const char* above : {"TopBar", "PuzzleHolder", "Panel"}) EXPECT_LT(place("PS"), place(above)) << above;
}
