/*
 * Checks how a JSON template becomes live objects, and what is said when it can't. Text is parsed
 * into a template first, and that template is then instantiated under the scene's root, where
 * references and bindings are tied to real objects and components. Most mistakes must come out of
 * the first stage, with a message that names the file; one that only shows in the second must
 * leave nothing behind in the scene. The rest covers the limits on paths, on nesting and on
 * templates that load other templates.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/assets/Binding.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Registry.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "tests/engine/ScratchFolder.h"

using namespace ml;

namespace {

// Two handlers, one without and one with an argument. Both count in hits, but only PokeWith sets
// lastArg, so a test can tell that the object was passed on.
struct Target : Component {
    int hits = 0;
    GameObject* lastArg = nullptr;
    void Poke() { ++hits; }
    void PokeWith(GameObject* o) {
        ++hits;
        lastArg = o;
    }
};

// Covers the kinds of field a template can fill here: plain values, a colour, a vector, references
// to an object and to a component, lists and bindings.
struct Holder : Component {
    int number = 0;
    float ratio = 0;
    bool flag = false;
    std::string label;
    Color tint;
    Vec3 where;
    Ref<GameObject> other;
    Ref<Target> target;
    std::vector<Ref<GameObject>> many;
    std::vector<int> numbers;
    Bindings onPoke;
};

// The assets folder doesn't exist, because the templates are parsed from text; a test that needs
// files makes its own Assets. The registry and the log come before the assets, which are built
// with them.
struct TemplateFixture : ::testing::Test {
    Registry registry;
    RecordingLog log;
    Services services;
    Scene scene{services};
    Assets assets{"/nonexistent", registry, &log};
    TemplateFixture() {
        // The names given here are the ones the JSON uses for types, fields and handlers.
        registry.add<Target>("Target").handler("Poke", &Target::Poke).handler("PokeWith", &Target::PokeWith);
        registry.add<Holder>("Holder")
            .field("number", &Holder::number)
            .field("ratio", &Holder::ratio)
            .field("flag", &Holder::flag)
            .field("label", &Holder::label)
            .field("tint", &Holder::tint)
            .field("where", &Holder::where)
            .field("other", &Holder::other)
            .field("target", &Holder::target)
            .field("many", &Holder::many)
            .field("numbers", &Holder::numbers)
            .field("onPoke", &Holder::onPoke);
    }
    // For text that must be refused: a template coming back is itself a failure. The name passed
    // in is the one the messages are expected to carry.
    std::string errorOf(const std::string& text) {
        std::string error;
        EXPECT_EQ(assets.parse(text, "LEVELS/T.json", error), nullptr);
        return error;
    }
};

// The raw string has the delimiter J because the text contains a closing bracket followed by a
// quote, in "T:Target.PokeWith(A/B)", which would end a plain one. Paths such as "A/B" start at
// the children of the root.
const char* kGood = R"J({
  // comments are allowed
  "name": "Root", "origin": [360, 630], "size": [720, 900],
  "components": [{"type": "Holder", "number": 7, "ratio": 0.5, "flag": true, "label": "hi",
                  "tint": "#FF000080", "where": [1, 2, 3], "other": "A/B", "target": "T",
                  "many": ["A", "A/B"], "numbers": [49, 51],
                  "onPoke": ["T:Target.Poke", "T:Target.PokeWith(A/B)"]}],
  "children": [
    {"name": "A", "at": [100, 600], "size": [50, 50], "children": [{"name": "B", "at": [110, 610]}]},
    {"name": "T", "active": false, "components": [{"type": "Target"}]}
  ]
})J";

}  // namespace

TEST_F(TemplateFixture, FieldsReferencesAndBindingsResolveOnInstantiation) {
    std::string error;
    auto t = assets.parse(kGood, "good.json", error);
    ASSERT_TRUE(t) << error;
    GameObject* root = assets.instantiate(*t, scene.root(), error);
    ASSERT_TRUE(root) << error;
    auto* h = root->getComponent<Holder>();
    ASSERT_TRUE(h);
    EXPECT_EQ(h->number, 7);
    EXPECT_TRUE(h->flag);
    EXPECT_EQ(h->label, "hi");
    // The last two digits of "#FF000080" are the alpha: hex 80 is 128, so about 0.502.
    EXPECT_NEAR(h->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(h->where, (Vec3{1, 2, 3}));
    EXPECT_EQ(h->other.get(), root->find("A/B"));
    // The template names only the object T; the type of the field decides that its Target
    // component is what gets stored.
    EXPECT_EQ(h->target.get(), root->find("T")->getComponent<Target>());
    ASSERT_EQ(h->many.size(), 2u);
    EXPECT_EQ(h->numbers, (std::vector<int>{49, 51}));
    // "at" is a screen centre counted from the origin through the parents.
    EXPECT_EQ(root->find("A")->transform.localPosition, (Vec3{-260, -30, 0}));
    // Each "at" is turned into a distance from the parent's centre. For A that is 100 - 360 and
    // 600 - 630 from the root's origin, for B 110 - 100 and 610 - 600 from A.
    EXPECT_EQ(root->find("A/B")->transform.localPosition, (Vec3{10, 10, 0}));
    EXPECT_FALSE(root->find("T")->activeSelf());
    // T is inactive, yet both of its handlers are expected to run when invoked directly.
    for (auto& b : h->onPoke) b.invoke();
    EXPECT_EQ(h->target->hits, 2);
    EXPECT_EQ(h->target->lastArg, root->find("A/B"));
}

// Each text has one mistake, which parsing alone must find. Among the numbers, 3000000000 is valid
// JSON but more than the 2147483647 an int can hold, while 1e999 is too large even for a double
// and is refused with the document.
TEST_F(TemplateFixture, EveryMistakeNamesFileObjectAndField) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {R"({"name": "R", "components": [{"type": "Nope"}]})", "unknown component type \"Nope\""},
        {R"({"name": "R", "components": [{"type": "Holder", "colour": 1}]})", "object \"R\": Holder has no field \"colour\""},
        {R"({"name": "R", "components": [{"type": "Holder", "number": "7"}]})", "Holder.number should be a whole number"},
        {R"({"name": "R", "components": [{"type": "Holder", "number": 3000000000}]})", "outside the 32-bit range"},
        {R"({"name": "R", "components": [{"type": "Holder", "tint": "pinkish"}]})", "Holder.tint should be a colour"},
        {R"({"name": "R", "children": [{"name": "C", "components": [{"type": "Holder", "other": "Missing"}]}]})",
         "object \"C\": Holder.other names \"Missing\", which is not in this template"},
        {R"({"name": "R", "components": [{"type": "Holder", "other": "../Outside"}]})", "points outside this template"},
        {R"({"name": "R", "components": [{"type": "Holder", "onPoke": ["Target.Nope"]}]})", "unknown handler \"Nope\" of Target"},
        {R"({"name": "R", "components": [{"type": "Holder", "onPoke": ["Target.PokeWith"]}]})", "needs an argument"},
        {R"J({"name": "R", "components": [{"type": "Holder", "onPoke": ["Target.Poke(X)"]}]})J", "takes no argument"},
        {R"({"name": "R", "wobble": 1})", "unknown key \"wobble\""},
        {R"({"name": "R", "children": [{"size": [1, 1]}]})", "needs a \"name\""},
        {R"({"name": "R", )", "not valid JSON"},
        {R"({"name": "R", "size": [1e999, 1]})", "not valid JSON"},
    };
    // Only a piece of each message is compared, so its other wording can change without touching
    // the cases.
    for (const auto& c : cases) {
        const std::string error = errorOf(c.text);
        EXPECT_NE(error.find("LEVELS/T.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << "wanted: " << c.expected << "\n got: " << error;
    }
}

TEST_F(TemplateFixture, BindingToAnObjectWithoutTheComponentFailsWholeAndLeavesNothing) {
    std::string error;
    auto t = assets.parse(R"({"name": "R", "components": [{"type": "Holder", "onPoke": ["A:Target.Poke"]}],
                              "children": [{"name": "A"}]})",
                          "x.json", error);
    // Parsing accepts this text, since Target and Poke are both known; that A has no such
    // component comes out only when the template is instantiated.
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(assets.instantiate(*t, scene.root(), error), nullptr);
    EXPECT_NE(error.find("has no Target"), std::string::npos) << error;
    // The step gives objects made before the failure the chance to go, and then none may be left
    // under the root.
    scene.step(kFixedStep);
    EXPECT_EQ(scene.root().childCount(), 0u);
}

TEST_F(TemplateFixture, ResourcePathsCannotLeaveTheAssetsFolderAndMissingOnesAreNone) {
    // Paths are refused for their form alone: climbing out, starting at the root of the disk, an
    // empty or "." segment, or a backslash.
    for (const char* bad : {"LEVELS/../../x", "/etc/passwd", "LEVELS//A", "LEVELS/./A", "", "A\\B"}) {
        std::string error;
        EXPECT_EQ(assets.load(bad, error), nullptr);
        EXPECT_NE(error.find("must stay inside assets/"), std::string::npos) << bad << ": " << error;
    }
    // A well-formed path with no file behind it also gives no template. This call passes no error
    // string, so the message is looked for in the log.
    EXPECT_EQ(assets.load("LEVELS/LEVEL99"), nullptr);
    EXPECT_TRUE(log.contains("no template \"LEVELS/LEVEL99\""));
}

TEST_F(TemplateFixture, ANameRegisteredTwiceIsRefusedAndTheFirstTypeStays) {
    // Target has no field "number", so if the refused call had replaced Holder, the template below
    // would not parse.
    EXPECT_THROW(registry.add<Target>("Holder"), std::logic_error);
    std::string error;
    auto t = assets.parse(R"({"name": "R", "components": [{"type": "Holder", "number": 7}]})", "x.json", error);
    ASSERT_TRUE(t) << error;
    GameObject* root = assets.instantiate(*t, scene.root(), error);
    ASSERT_TRUE(root) << error;
    EXPECT_EQ(root->getComponent<Holder>()->number, 7);
}

// Too deep a tree would overflow the stack while it is read, made or destroyed.
TEST_F(TemplateFixture, ObjectsNestedTooDeepAreRefusedByNameAndTheLimitItselfLoads) {
    // Puts a leaf inside the given number of objects, so the tree is one deeper than the number:
    // nested(63) has 64 levels and is the deepest that loads.
    const auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += R"({"name": "n", "children": [)";
        text += R"({"name": "leaf"})";
        for (int i = 0; i < depth; ++i) text += "]}";
        return text;
    };
    std::string error;
    EXPECT_TRUE(assets.parse(nested(63), "LEVELS/T.json", error)) << error;
    struct Case {
        int depth;
        const char* said;
    };
    // Past the limit on objects, and so deep that the document itself is refused before any of it is read.
    for (const Case& c : {Case{64, "objects are nested more than 64 deep"},
                          Case{20000, "objects and lists are nested more than 144 deep"}}) {
        // Adds the depth to a failure's message, as the text itself would be far too long to
        // print.
        SCOPED_TRACE(c.depth);
        const std::string message = errorOf(nested(c.depth));
        EXPECT_EQ(message.rfind("LEVELS/T.json: ", 0), 0u) << message;
        EXPECT_NE(message.find(c.said), std::string::npos) << message;
    }
    // Lists nested in a value are just as deep.
    const std::string deepValue = R"({"name": "R", "components": [{"type": "Holder", "numbers": )" +
                                  std::string(20000, '[') + std::string(20000, ']') + "}]}";
    // The objects here are shallow, so the limit must count the brackets inside a field's value as
    // well.
    EXPECT_NE(errorOf(deepValue).find("nested more than 144 deep"), std::string::npos);
}

// Its one field names another template, so loading a template with this component leads on to the
// next.
struct Chained : Component {
    Prefab next;
};

// Templates that name templates: a long chain of different ones loads, a circle is called one.
TEST_F(TemplateFixture, ACircleOfTemplatesIsToldApartFromALongChain) {
    registry.add<Chained>("Chained").field("next", &Chained::next);
    test::ScratchFolder folder;
    std::filesystem::create_directory(folder.path() / "C");
    // Writes a template with a single Chained component. An empty next leaves the field out, which
    // ends the chain.
    const auto write = [&](const std::string& name, const std::string& next) {
        std::ofstream(folder.path() / "C" / (name + ".json"))
            << R"({"name": ")" << name << R"(", "components": [{"type": "Chained")"
            << (next.empty() ? "" : R"(, "next": "C/)" + next + "\"") << "}]}";
    };
    // Three sets: a chain of 12 that must load, one of 40 that is longer than allowed, and a pair
    // that point at each other.
    for (int i = 1; i <= 12; ++i) write("T" + std::to_string(i), i < 12 ? "T" + std::to_string(i + 1) : "");
    for (int i = 1; i <= 40; ++i) write("L" + std::to_string(i), i < 40 ? "L" + std::to_string(i + 1) : "");
    write("A", "B");
    write("B", "A");
    // The fixture's own assets have no folder to read, so these look in the scratch folder. They
    // share the registry and so know Chained.
    Assets onDisk{folder.path().string(), registry, &log};

    std::string error;
    EXPECT_TRUE(onDisk.load("C/T1", error)) << error;
    // Emptied before each load, so that the text checked next can only come from that load.
    error.clear();
    EXPECT_FALSE(onDisk.load("C/A", error));
    // The message lists the way round, from the template asked for back to itself.
    EXPECT_NE(error.find("in a circle: C/A → C/B → C/A"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(onDisk.load("C/L1", error));
    EXPECT_NE(error.find("more than 32 deep"), std::string::npos) << error;
    // A long chain with no repeats must be refused for its length and not be called a circle,
    // which would send its author looking for a loop that isn't there.
    EXPECT_EQ(error.find("circle"), std::string::npos) << error;
}
