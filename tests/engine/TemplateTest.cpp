#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/assets/Binding.h"
#include "engine/assets/Registry.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"

using namespace ml;

namespace {

struct Target : Component {
    int hits = 0;
    GameObject* lastArg = nullptr;
    void Poke() { ++hits; }
    void PokeWith(GameObject* o) {
        ++hits;
        lastArg = o;
    }
};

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

struct TemplateFixture : ::testing::Test {
    Registry registry;
    RecordingLog log;
    Services services;
    Scene scene{services};
    Assets assets{"/nonexistent", registry, &log};
    TemplateFixture() {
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
    std::string errorOf(const std::string& text) {
        std::string error;
        EXPECT_EQ(assets.parse(text, "LEVELS/T.json", error), nullptr);
        return error;
    }
};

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
    EXPECT_NEAR(h->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(h->where, (Vec3{1, 2, 3}));
    EXPECT_EQ(h->other.get(), root->find("A/B"));
    EXPECT_EQ(h->target.get(), root->find("T")->getComponent<Target>());
    ASSERT_EQ(h->many.size(), 2u);
    EXPECT_EQ(h->numbers, (std::vector<int>{49, 51}));
    // "at" is a screen centre counted from the origin through the parents.
    EXPECT_EQ(root->find("A")->transform.localPosition, (Vec3{-260, -30, 0}));
    EXPECT_EQ(root->find("A/B")->transform.localPosition, (Vec3{10, 10, 0}));
    EXPECT_FALSE(root->find("T")->activeSelf());
    for (auto& b : h->onPoke) b.invoke();
    EXPECT_EQ(h->target->hits, 2);
    EXPECT_EQ(h->target->lastArg, root->find("A/B"));
}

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
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(assets.instantiate(*t, scene.root(), error), nullptr);
    EXPECT_NE(error.find("has no Target"), std::string::npos) << error;
    scene.step(kFixedStep);
    EXPECT_EQ(scene.root().childCount(), 0u);
}

TEST_F(TemplateFixture, ResourcePathsCannotLeaveTheAssetsFolderAndMissingOnesAreNone) {
    for (const char* bad : {"LEVELS/../../x", "/etc/passwd", "LEVELS//A", "LEVELS/./A", "", "A\\B"}) {
        std::string error;
        EXPECT_EQ(assets.load(bad, error), nullptr);
        EXPECT_NE(error.find("must stay inside assets/"), std::string::npos) << bad << ": " << error;
    }
    EXPECT_EQ(assets.load("LEVELS/LEVEL99"), nullptr);
    EXPECT_TRUE(log.contains("no template \"LEVELS/LEVEL99\""));
}

TEST_F(TemplateFixture, ANameRegisteredTwiceIsRefusedAndTheFirstTypeStays) {
    EXPECT_THROW(registry.add<Target>("Holder"), std::logic_error);
    std::string error;
    auto t = assets.parse(R"({"name": "R", "components": [{"type": "Holder", "number": 7}]})", "x.json", error);
    ASSERT_TRUE(t) << error;
    GameObject* root = assets.instantiate(*t, scene.root(), error);
    ASSERT_TRUE(root) << error;
    EXPECT_EQ(root->getComponent<Holder>()->number, 7);
}
