// Every shipped puzzle template loads and instantiates without a word in the log, and carries
// exactly one controller, of its own class, on its root.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Assets.h"
#include "engine/assets/EngineTypes.h"
#include "engine/assets/Registry.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "game/Registration.h"

namespace {

// Counts controllers of any puzzle in the whole subtree, so one left on a child by mistake is
// found too.
int controllersOn(const ml::GameObject& o) {
    int n = 0;
    for (auto& c : o.components())
        if (c->typeName().starts_with("Puzzle") && c->typeName().ends_with("Controller")) ++n;
    for (auto& ch : o.children()) n += controllersOn(*ch);
    return n;
}

}  // namespace

class AllPuzzles : public ::testing::TestWithParam<int> {};

TEST_P(AllPuzzles, TemplateLoadsCleanlyWithItsOwnController) {
    const int n = GetParam();
    ml::Registry registry;
    ml::registerEngineTypes(registry);
    mindlark::registerGameTypes(registry);
    ml::RecordingLog log;
    ml::Services services;
    services.log = &log;
    ml::Scene scene(services);
    ml::Assets assets(MINDLARK_ASSETS_DIR, registry, &log);
    services.assets = &assets;

    const std::string path = "LEVELS/LEVEL" + std::to_string(n);
    auto tmpl = assets.load(path);
    // This load takes no error string, so the first log line serves as the reason.
    ASSERT_TRUE(tmpl) << (log.lines().empty() ? "" : log.lines().front());
    ml::GameObject* root = assets.instantiate(*tmpl, scene.root());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name, "Level" + std::to_string(n));
    const std::string own = "Puzzle" + std::to_string(n) + "Controller";
    bool onRoot = false;
    for (auto& c : root->components()) onRoot = onRoot || c->typeName() == own;
    EXPECT_TRUE(onRoot) << path << " has no " << own << " on its root";
    // Together with `onRoot`, a count of 1 means that the puzzle's own controller is the sole one
    // and sits on the root.
    EXPECT_EQ(controllersOn(*root), 1) << path;
    // Any logged line fails the test, even when the template loaded and the checks above passed.
    for (const auto& line : log.lines()) ADD_FAILURE() << path << " logged: " << line;
}

// The end of Range is not included, so this covers puzzles 1 to 58; a puzzle 59 would need the end
// raised to 60.
INSTANTIATE_TEST_SUITE_P(EveryPuzzle, AllPuzzles, ::testing::Range(1, 59));
