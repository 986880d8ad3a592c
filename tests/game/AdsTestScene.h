// A small screen for the ad manager and its dialogs: a canvas and an AdsManager made from data,
// over the recording advert service, recording analytics, a recording browser and a fresh
// preferences store. The real dialog template comes from assets/.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "base/AdsHooks.h"
#include "engine/assets/Assets.h"
#include "engine/assets/EngineTypes.h"
#include "engine/assets/Registry.h"
#include "engine/core/Scene.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Services.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Widgets.h"
#include "game/Registration.h"
#include "services/AdsManager.h"
#include "services/DialogBox.h"
#include "tests/engine/SceneClock.h"
#include "tests/engine/ScratchFolder.h"
#include "tests/fakes/AdsFakes.h"
#include "tests/fakes/DeviceFakes.h"

namespace adstest {

using ml::test::kFrame;

// The AdsManager's settings as a template line, so a test can change one of them.
inline std::string adsManagerComponent(bool testMode = false) {
    return std::string(R"({ "type": "AdsManager", "dialogBox": "Dialogs/DialogBox", "adAppId": "app-1",
                           "adBannerId": "banner-1", "adRewardedVideoId": "video-1",
                           "testBannerId": "test-banner", "testRewardedVideoId": "test-video",
                           "testMode": )") +
           (testMode ? "true" : "false") + " }";
}

class AdsScene : public ::testing::Test {
protected:
    ml::test::ScratchFolder dataFolder{"ads"};
    ml::RecordingLog log;
    std::unique_ptr<ml::Preferences> prefs;
    ml::Registry registry;
    std::unique_ptr<ml::Assets> assets;
    ml::RecordingAdService adService;
    ml::RecordingAnalytics analytics;
    ml::RecordingUrlOpener urls;
    ml::Services services;
    std::unique_ptr<ml::Scene> scene;

    AdsScene() {
        prefs = ml::Preferences::open(dataFolder.path(), log);
        ml::registerEngineTypes(registry);
        mindlark::registerGameTypes(registry);
        assets = std::make_unique<ml::Assets>(MINDLARK_ASSETS_DIR, registry, &log);
        services.log = &log;
        services.prefs = prefs.get();
        services.assets = assets.get();
        services.ads = &adService;
        services.analytics = &analytics;
        services.urls = &urls;
        scene = std::make_unique<ml::Scene>(services);
    }
    ~AdsScene() override {
        scene.reset();
        prefs.reset();
    }

    // Makes objects from template text under the scene root.
    ml::GameObject* make(const std::string& json) {
        std::string error;
        auto t = assets->parse(json, "test.json", error);
        EXPECT_TRUE(t) << error;
        if (!t) return nullptr;
        ml::GameObject* made = assets->instantiate(*t, scene->root(), error);
        EXPECT_TRUE(made) << error;
        return made;
    }
    // The usual screen: a canvas and the ad manager, started.
    void startScreen(bool testMode = false) {
        make(R"({ "name": "Screen", "children": [
                    { "name": "Canvas", "at": [360, 640], "size": [720, 1280], "components": [ { "type": "Canvas" } ] },
                    { "name": "AdsManager", "components": [ )" +
             adsManagerComponent(testMode) + R"( ] } ] })");
        step();
    }

    mindlark::AdsManager& manager() {
        if (!mindlark::AdsManager::Instance) throw std::runtime_error("no ad manager");
        return *mindlark::AdsManager::Instance;
    }
    void step() { scene->step(kFrame); }
    void wait(double seconds) { ml::test::stepFor(*scene, seconds); }
    ml::GameObject* find(const std::string& name) { return scene->root().findDescendant(name); }
    ml::GameObject& part(const std::string& name) { return ml::test::objectNamed(*scene, name); }
    mindlark::DialogBox* dialogNamed(const std::string& name) {
        ml::GameObject* o = find(name);
        return o ? o->getComponent<mindlark::DialogBox>() : nullptr;
    }
    // What a click on the button does, as the UI runs it.
    static void press(ml::Button& button) {
        for (const auto& listener : button.listeners) listener();
    }
};

}  // namespace adstest
