#include <gtest/gtest.h>

#include <string>

#include "PainterTestFixture.h"
#include "engine/assets/Assets.h"
#include "engine/assets/EngineTypes.h"
#include "engine/assets/PicturesAhead.h"
#include "engine/assets/Registry.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Widgets.h"

using namespace ml;

namespace {

// A component of the game's own, which must neither be made nor wake before it is placed.
struct Controller : Component {
    static inline int made = 0, woken = 0;
    Controller() { ++made; }
    void awake() override { ++woken; }
};

// A puzzle as the game's are: text of several kinds, an emoji, shapes, a field, a controller.
constexpr const char* kNext = R"({"name": "Next", "rect": {"size": [720, 1280]},
  "components": [{"type": "Controller"}],
  "children": [
    {"name": "Question", "pos": [0, -500], "size": [640, 200], "components": [{"type": "Text", "fontSize": 52,
      "text": "Which of these shapes has been hiding in plain sight all along, and why?"}]},
    {"name": "Story", "pos": [0, -140], "size": [680, 700], "components": [{"type": "Text", "fontSize": 80,
      "text": "Once there was a lark that sang every morning, and every evening it counted the stars one by one until it fell asleep."}]},
    {"name": "Outlined", "pos": [-200, 200], "size": [260, 90], "components": [{"type": "Text", "text": "Bold!",
      "fontSize": 50, "color": "#FFFFFF", "outlineColor": "#203040", "outlineWidth": 3}]},
    {"name": "Turned", "pos": [200, 200], "rot": 30, "size": [260, 90],
     "components": [{"type": "Text", "text": "tilted", "fontSize": 44}]},
    {"name": "Bird", "pos": [0, 340], "size": [140, 140], "components": [{"type": "Image", "shape": "emoji", "emoji": "🐦"}]},
    {"name": "Card", "pos": [-220, 460], "size": [200, 110],
     "components": [{"type": "Image", "shape": "rounded", "radius": 30, "color": "#2060E0"}]},
    {"name": "Dot", "pos": [220, 460], "size": [90, 90], "components": [{"type": "Image", "shape": "circle", "color": "#E03020"}]},
    {"name": "Answer", "pos": [0, 580], "size": [400, 90],
     "components": [{"type": "Image", "color": "#EEEEEE"}, {"type": "InputField", "placeholder": "Type here"}]}
  ]})";

class PicturesAheadTest : public test::PainterTest {
protected:
    PicturesAheadTest() {
        registerEngineTypes(registry);
        registry.add<Controller>("Controller");
        Controller::made = Controller::woken = 0;
        std::string error;
        auto screen = assets.parse(R"({"name": "Screen", "children": [
            {"name": "Holder", "at": [360, 660], "size": [720, 1280]},
            {"name": "Ticker", "at": [360, 640], "size": [700, 1200],
             "components": [{"type": "Text", "fontSize": 110}]}]})",
                                   "screen.json", error);
        EXPECT_TRUE(screen && assets.instantiate(*screen, scene.root(), error)) << error;
        holder = scene.find("Screen/Holder");
        next = assets.parse(kNext, "next.json", error);
        EXPECT_TRUE(next) << error;
    }

    // One frame as the program draws it: the scene, then what is made ahead.
    void drawFrame() {
        painter->clear(test::kPaper);
        renderer.draw(scene);
        ahead.rehearse(renderer);
    }
    // What was made ahead is let go and the puzzle placed, as the game does.
    GameObject* placeNext() {
        ahead.forget();
        std::string error;
        GameObject* placed = assets.instantiate(*next, *holder, error);
        EXPECT_TRUE(placed) << error;
        return placed;
    }
    // Frames until nothing is left to make ahead; how many that took.
    int prepareAll() {
        int frames = 0;
        do {
            drawFrame();
            ++frames;
        } while (renderer.nextChange() != Scene::kNever && frames < 100);
        return frames;
    }

    Registry registry;
    Assets assets{"/nonexistent", registry, &log};
    Services services;
    Scene scene{services};
    SceneRenderer renderer{*painter};
    PicturesAhead ahead{assets};
    GameObject* holder = nullptr;
    std::shared_ptr<const Template> next;
};

TEST_F(PicturesAheadTest, APreparedTemplateShowsWithoutMakingAPicture) {
    ahead.prepare(*next, *holder);
    const int frames = prepareAll();
    EXPECT_GT(frames, 1) << "a frame makes only its share";
    EXPECT_LT(frames, 100) << "and the rest follows";
    EXPECT_EQ(inkEverywhere(frame()).count, 0) << "making ahead draws nothing";

    const long made = painter->picturesMade();
    ASSERT_TRUE(placeNext());
    painter->clear(test::kPaper);
    renderer.draw(scene);
    EXPECT_EQ(painter->picturesMade(), made);
    EXPECT_GT(inkEverywhere(frame()).count, 10000) << "and it shows";
}

TEST_F(PicturesAheadTest, APreparedTemplateGrowsInDrawnFromItsPicturesAtRest) {
    ahead.prepare(*next, *holder);
    prepareAll();
    const long made = painter->picturesMade();
    GameObject* placed = placeNext();
    ASSERT_TRUE(placed);
    // Turned text squeezed is set anew once it keeps a size for two frames, as any turned text
    // on the move.
    placed->find("Turned")->setActive(false);
    // It grows in as the game brings a puzzle in, then rests.
    for (float x : {0.08f, 0.3f, 0.55f, 0.8f, 1.02f, 1.0f}) {
        placed->transform.localScale = {x, 1, 1};
        painter->clear(test::kPaper);
        renderer.draw(scene);
        EXPECT_EQ(painter->picturesMade(), made) << "at width " << x;
    }
}

TEST_F(PicturesAheadTest, KeepsWhatItMadeWhileTheScreenMakesManyPicturesOfItsOwn) {
    ahead.prepare(*next, *holder);
    prepareAll();
    // Large pictures of the screen's own, each too tall to share the atlas, come and go: more
    // than the painter keeps spare.
    Text* ticker = scene.find("Screen/Ticker")->getComponent<Text>();
    for (int i = 0; i < 12; ++i) {
        ticker->text = std::to_string(i) + " once more, a long text that takes up many lines of the screen " +
                       std::to_string(i);
        drawFrame();
    }
    scene.find("Screen/Ticker")->setActive(false);
    const long made = painter->picturesMade();
    ASSERT_TRUE(placeNext());
    painter->clear(test::kPaper);
    renderer.draw(scene);
    EXPECT_EQ(painter->picturesMade(), made);
}

TEST_F(PicturesAheadTest, MakesNoneOfTheTemplatesObjectsInTheScene) {
    const std::size_t children = scene.root().childCount();
    const auto changes = scene.changes();
    ahead.prepare(*next, *holder);
    prepareAll();
    EXPECT_EQ(Controller::made, 0);
    EXPECT_EQ(Controller::woken, 0);
    EXPECT_EQ(scene.root().childCount(), children);
    EXPECT_EQ(holder->childCount(), 0u);
    EXPECT_EQ(scene.changes(), changes);
}

TEST_F(PicturesAheadTest, ForgottenItMakesNothingMore) {
    ahead.prepare(*next, *holder);
    ahead.forget();
    drawFrame();
    EXPECT_EQ(painter->picturesMade(), 0);
    EXPECT_EQ(renderer.nextChange(), Scene::kNever);
}

}  // namespace
