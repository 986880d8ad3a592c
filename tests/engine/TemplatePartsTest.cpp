// Parts: a template placed inside others under names, places and values of their own.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/Assets.h"
#include "engine/assets/Binding.h"
#include "engine/assets/Registry.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "tests/engine/ScratchFolder.h"

using namespace ml;

namespace {

// Notes the objects it is called with in order, so a test can tell which placement's binding ran.
struct Board : Component {
    std::vector<GameObject*> pressed;
    void Press(GameObject* o) { pressed.push_back(o); }
};

// Has a field for each way a parameter is used here: as a whole value, inside a text, as a
// reference and within a binding.
struct Knob : Component {
    int number = 0;
    std::string label;
    Vec2 span;
    Ref<GameObject> target;
    Bindings onPress;
};

// A knob with a cap: the cap sits 10 units left of the knob's centre wherever the knob is put.
const char* kKnob = R"J({ "name": "Knob", "origin": [100, 100],
  "params": { "board": null, "number": 1, "span": [4, 4], "target": null },
  "needs": ["board"],
  "components": [ {"type": "Knob", "number": "$number", "label": "knob $name no. $number", "span": "$span",
                   "target": "$target", "onPress": ["$board.Press($path/Cap)"]} ],
  "children": [ { "name": "Cap", "at": [90, 100] } ] })J";

// Parts are looked up by path, so they are written as real files into a scratch folder that the
// assets read from. The folder is declared first and so removed last, after the assets are gone.
struct PartsFixture : ::testing::Test {
    test::ScratchFolder folder;
    Registry registry;
    RecordingLog log;
    Services services;
    Scene scene{services};
    std::unique_ptr<Assets> assets;

    PartsFixture() {
        registry.add<Board>("Board").handler("Press", &Board::Press);
        registry.add<Knob>("Knob")
            .field("number", &Knob::number)
            .field("label", &Knob::label)
            .field("span", &Knob::span)
            .field("target", &Knob::target)
            .field("onPress", &Knob::onPress);
        write("parts/Knob", kKnob);
        // These two place each other, so reading either one would never end unless the circle is
        // noticed.
        write("parts/Loop", R"({"name": "Loop", "children": [{"part": "parts/Loop2", "name": "In"}]})");
        write("parts/Loop2", R"({"name": "Loop2", "children": [{"part": "parts/Loop", "name": "Again"}]})");
        // The last two parts hold one mistake each: a parameter that was never declared, and a
        // misspelt field in a child, which shows that messages give the path inside the part.
        write("parts/Odd", R"({"name": "Odd", "components": [{"type": "Knob", "label": "$colour"}]})");
        write("parts/Broken", R"({"name": "Broken", "children": [{"name": "Deep", "components": [{"type": "Knob", "nmber": 1}]}]})");
        assets = std::make_unique<Assets>(folder.path().string(), registry, &log);
    }
    // Takes a resource path as templates name it, without folder or ending: "parts/Knob" becomes
    // parts/Knob.json in the scratch folder, and the folders on the way are made as needed.
    void write(const std::string& resource, const std::string& text) {
        std::filesystem::create_directories((folder / resource).parent_path());
        std::ofstream(folder / (resource + ".json")) << text;
    }
    // Wraps the children in a host that has a Board, so that a placement can pass "board": "Board"
    // and fail only for the mistake under test. The mistake must already show when the text is
    // parsed, before any object is made.
    std::string errorOf(const std::string& children) {
        std::string error;
        EXPECT_EQ(assets->parse(R"({"name": "Host", "components": [{"type": "Board"}], "children": [)" + children + "]}",
                                "LEVELS/HOST.json", error),
                  nullptr);
        return error;
    }
};

}  // namespace

TEST_F(PartsFixture, EachPlacementHasItsOwnNamePlaceAndValues) {
    std::string error;
    auto t = assets->parse(R"({"name": "Host", "origin": [0, 0], "components": [{"type": "Board"}], "children": [
        {"name": "Goal"},
        {"part": "parts/Knob", "name": "Left", "at": [200, 300], "with": {"board": "Board", "number": 7, "target": "Goal"}},
        {"name": "Shelf", "pos": [50, 0], "children": [
          {"part": "parts/Knob", "at": [400, 300], "rot": 90, "active": false, "with": {"board": "Board", "span": [8, 2]}} ]} ]})",
                           "LEVELS/HOST.json", error);
    ASSERT_TRUE(t) << error;
    GameObject* host = assets->instantiate(*t, scene.root(), error);
    ASSERT_TRUE(host) << error;

    GameObject* left = host->find("Left");
    GameObject* shelved = host->find("Shelf/Knob");  // unnamed, it keeps the part's name
    // Both must be found before the lines below follow the pointers.
    ASSERT_TRUE(left && shelved);
    auto& l = *left->getComponent<Knob>();
    auto& s = *shelved->getComponent<Knob>();
    // Left passes a number and takes the default span; the other one does the opposite. A value
    // given to one placement must not show up in the other.
    EXPECT_EQ(l.number, 7);
    EXPECT_EQ(s.number, 1);
    // "$name" is the name given at the placement, not the "Knob" in the part's own file, and
    // "$number" is written into the text as 7.
    EXPECT_EQ(l.label, "knob Left no. 7");
    EXPECT_EQ(s.span, (Vec2{8, 2}));
    EXPECT_EQ(l.span, (Vec2{4, 4}));
    // A name passed in is looked up in the host, where Goal is a sibling of the knob. The default
    // null leaves the reference empty.
    EXPECT_EQ(l.target.get(), host->find("Goal"));
    EXPECT_EQ(s.target.get(), nullptr);

    // The reference places the part's root; the part's children keep their places around it.
    EXPECT_EQ(left->transform.localPosition, (Vec3{200, 300, 0}));
    // "at" counts from the host's origin even below a moved parent: the shelf stands at 50, so 400
    // across becomes 350 relative to it.
    EXPECT_EQ(shelved->transform.localPosition, (Vec3{350, 300, 0}));
    EXPECT_EQ(shelved->transform.localEuler, (Vec3{0, 0, 90}));
    EXPECT_FALSE(shelved->activeSelf());
    // Inside the part, "at" counts from the part's own origin: 90 - 100 is -10 across and 100 -
    // 100 is 0 down, whatever the placement says.
    EXPECT_EQ(left->find("Cap")->transform.localPosition, (Vec3{-10, 0, 0}));

    // "$path" reaches each placement's own cap.
    auto& board = *host->getComponent<Board>();
    // Both bindings call the one Board of the host, so the order of these calls is the order in
    // its list.
    l.onPress.front().invoke();
    s.onPress.front().invoke();
    EXPECT_EQ(board.pressed, (std::vector<GameObject*>{left->find("Cap"), shelved->find("Cap")}));
}

// Each case has a single mistake and gives a piece of the message it must lead to. Some mistakes
// are in the host's text and some in the part's file, but the message starts with the host file in
// both.
TEST_F(PartsFixture, MistakesNameTheHostFileThePlacementAndThePart) {
    struct Case {
        const char* children;
        const char* expected;
    } cases[] = {
        {R"({"part": "parts/Knob", "name": "K"})", "object \"K\" (part \"parts/Knob\"): the part needs a value for \"board\""},
        {R"({"part": "parts/Knob", "name": "K", "with": {"board": "Board", "colour": 2}})",
         "the part has no parameter \"colour\""},
        {R"({"part": "parts/Knob", "name": "K", "with": {"board": "Board", "number": "seven"}})",
         "object \"K\" (from part \"parts/Knob\"): Knob.number should be a whole number"},
        {R"({"part": "parts/Knob", "name": "K", "with": {"board": "Board", "target": "Nowhere"}})",
         "names \"Nowhere\", which is not in this template"},
        {R"({"part": "parts/Knob", "name": "K", "with": {"board": "Nobody"}})", "unknown"},
        {R"({"part": "parts/Knob", "name": "K", "with": {"board": "Board"}, "components": []})",
         "\"components\" belongs in the part \"parts/Knob\""},
        {R"({"part": "parts/Odd"})", "uses \"$colour\", which is not one of its parameters"},
        {R"({"part": "parts/Broken"})", "object \"Broken/Deep\" (from part \"parts/Broken\"): Knob has no field \"nmber\""},
        {R"({"part": "parts/Loop"})", "part \"parts/Loop\" is placed inside itself"},
        {R"({"part": "parts/Missing"})", "no template \"parts/Missing\""},
        {R"({"part": "../Knob"})", "must stay inside assets/"},
        {R"({"part": 3})", "\"part\" should be the resource path of a template"},
    };
    for (const auto& c : cases) {
        const std::string error = errorOf(c.children);
        // rfind with position 0 looks only at the start of the text, so this checks what the
        // message begins with.
        EXPECT_EQ(error.rfind("LEVELS/HOST.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << "wanted: " << c.expected << "\n got: " << error;
    }
}

TEST_F(PartsFixture, APartReadOnItsOwnTakesItsDefaultsOrSaysWhatItNeeds) {
    std::string error;
    // Read alone, the knob has nobody to pass it a board, and the null default doesn't satisfy
    // "needs".
    EXPECT_EQ(assets->load("parts/Knob", error), nullptr);
    EXPECT_NE(error.find("the part needs a value for \"board\""), std::string::npos) << error;
    // Written after the assets were made, which works because the file is there by the time it is
    // first loaded. Its one parameter has a default, so it can stand alone.
    write("parts/Plain", R"({"name": "Plain", "params": {"n": 3}, "components": [{"type": "Knob", "number": "$n", "label": "$name"}]})");
    auto plain = assets->load("parts/Plain", error);
    ASSERT_TRUE(plain) << error;
    GameObject* o = assets->instantiate(*plain, scene.root(), error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->getComponent<Knob>()->number, 3);
    // Without a placement to rename it, "$name" is the template's own name.
    EXPECT_EQ(o->getComponent<Knob>()->label, "Plain");
}
