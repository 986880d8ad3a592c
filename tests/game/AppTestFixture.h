// The program's own test stage: the headless app on the small fixture screen in
// tests/fixtures/app, on a data folder of its own that goes away with the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Driver.h"
#include "app/GameApp.h"
#include "app/Options.h"
#include "app/Scenario.h"
#include "app/ScenarioRunner.h"
#include "tests/engine/ScratchFolder.h"
#include "tests/game/FixtureFiles.h"

namespace mindlark::test {

inline std::string fixtureAssets() { return (fixtureFolder() / "app").string(); }

using ml::test::ScratchFolder;

// The game itself (its own assets), headless, on a fresh data folder in `scratch`. Null, with
// the reason reported as a failure, when it does not start.
inline std::unique_ptr<GameApp> startGame(const ScratchFolder& scratch, Options options = {}) {
    options.headless = true;
    options.dataDir = scratch / "data";
    std::string error;
    std::unique_ptr<GameApp> app = GameApp::create(options, error, false);
    if (!app) ADD_FAILURE() << error;
    return app;
}

class AppStage {
public:
    // `extra` are more flags, e.g. {"--size", "360x1000"}.
    explicit AppStage(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--headless", "--assets", fixtureAssets(), "--data-dir", scratch / "data"};
        args.insert(args.end(), extra.begin(), extra.end());
        const std::vector<std::string_view> views(args.begin(), args.end());
        const CommandLine command = parseCommandLine(views);
        EXPECT_FALSE(command.exitCode) << command.message;
        std::string error;
        app = GameApp::create(command.options, error, false);
        if (!app) ADD_FAILURE() << error;
        else driver = std::make_unique<Driver>(*app);
    }

    RunResult run(std::string_view script, std::string file = "t.scn") {
        const ParsedScenario parsed = parseScenario(script, std::move(file));
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        return runScenario(parsed.scenario, *app, *driver);
    }

    ScratchFolder scratch;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<Driver> driver;
};

}  // namespace mindlark::test
