// The real game screen (assets/scenes/Game.json), loaded headless from an assets folder that
// is the game's own except for LEVELS, which holds the small stand-in puzzles of
// tests/fixtures/spine. Sound goes to a quiet audio device (each source's
// play count tells what was asked for), haptics and analytics to recording fakes, preferences to
// a fresh folder per test. Time advances in 1/120 s frames.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "base/AdsHooks.h"
#include "engine/assets/Assets.h"
#include "engine/assets/EngineTypes.h"
#include "engine/assets/Registry.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "engine/render/ParticleEffect.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Widgets.h"
#include "game/GameManager.h"
#include "game/Registration.h"
#include "services/AdsManager.h"
#include "tests/engine/SceneClock.h"
#include "tests/engine/ScratchFolder.h"
#include "tests/fakes/DeviceFakes.h"
#include "tests/game/StandInAssets.h"

namespace spinetest {

using ml::test::kFrame;

struct AdsCall {
    std::string name;  // the event name, or "RateUs" for the prompt
    int number = 0;
    double at = 0;  // scene time
};

class RecordingAds : public mindlark::AdsHooks {
public:
    std::vector<AdsCall> calls;
    std::function<double()> clock;
    std::function<void(const std::string&)> onEvent;  // runs inside SetEvent, for order checks

    void SetEvent(const std::string& eventName, const std::string& paramName, int value) override {
        EXPECT_EQ(paramName, "Number");
        calls.push_back({eventName, value, clock ? clock() : 0});
        if (onEvent) onEvent(eventName);
    }
    void ShowRateUsDialog() override { calls.push_back({"RateUs", 0, clock ? clock() : 0}); }
    // Videos and dialogs are the real ad manager's, when the screen has one.
    void ShowDialogBox(const std::string& name, const std::string& heading, const std::string& description,
                       const std::string& positive, const std::string& negative) override {
        if (auto* real = mindlark::AdsManager::Instance) real->ShowDialogBox(name, heading, description, positive, negative);
    }
    bool HasRewardedVideo() const override {
        auto* real = mindlark::AdsManager::Instance;
        return real && real->HasRewardedVideo();
    }
    void ShowRewardedVideo(mindlark::RewardType type, float amount) override {
        if (auto* real = mindlark::AdsManager::Instance) real->ShowRewardedVideo(type, amount);
    }
    mindlark::Event<mindlark::RewardType, float>& rewardedVideoResult() override {
        auto* real = mindlark::AdsManager::Instance;
        return real ? real->rewardedVideoResult() : noVideos_;
    }
    std::vector<AdsCall> named(const std::string& name) const {
        std::vector<AdsCall> out;
        for (auto& c : calls)
            if (c.name == name) out.push_back(c);
        return out;
    }

private:
    mindlark::Event<mindlark::RewardType, float> noVideos_;
};

class SpineScreen : public ::testing::Test {
protected:
    ml::test::ScratchFolder dataFolder{"spine"};
    ml::RecordingLog log;
    ml::RecordingHaptics haptics;
    std::unique_ptr<ml::Preferences> prefs;
    ml::Registry registry;
    std::unique_ptr<ml::Assets> assets;
    std::unique_ptr<ml::AudioDevice> audio;
    ml::Services services;
    std::unique_ptr<ml::Scene> scene;
    RecordingAds ads;

    SpineScreen() {
        prefs = ml::Preferences::open(dataFolder.path(), log);
        ml::registerEngineTypes(registry);
        mindlark::registerGameTypes(registry);
        assets = std::make_unique<ml::Assets>(mindlark::test::assetsWithStandInPuzzles(dataFolder / "assets"), registry, &log);
        audio = std::make_unique<ml::AudioDevice>(log);
        services.log = &log;
        services.prefs = prefs.get();
        services.assets = assets.get();
        services.audio = audio.get();
        services.haptics = &haptics;
        ads.clock = [this] { return scene ? scene->time() : 0; };
        mindlark::AdsHooks::current = &ads;
    }
    ~SpineScreen() override {
        scene.reset();
        mindlark::AdsHooks::current = nullptr;
        prefs.reset();
    }

    // Loads the game screen without running a frame: nothing has started yet.
    void load() {
        scene = std::make_unique<ml::Scene>(services);
        std::string error;
        auto screen = assets->load("scenes/Game", error);
        ASSERT_TRUE(screen) << error;
        ASSERT_TRUE(assets->instantiate(*screen, scene->root(), error)) << error;
    }
    // Loads the game screen and runs its first frame, in which everything starts.
    void start() {
        load();
        step();
    }
    // Closes the game and starts it again on the same preferences.
    void restart() {
        scene.reset();
        start();
    }

    void step() { scene->step(kFrame); }
    void wait(double seconds) { ml::test::stepFor(*scene, seconds); }
    void waitUntil(double time) { ml::test::stepUntil(*scene, time); }
    // Steps until the condition holds, for at most `limit` seconds; returns the time it took.
    double waitFor(const std::function<bool()>& condition, double limit = 5) {
        const double from = scene->time();
        while (!condition() && scene->time() - from < limit) step();
        EXPECT_TRUE(condition()) << "still not so after " << limit << " s";
        return scene->time() - from;
    }

    mindlark::GameManager& gm() { return *mindlark::GameManager::instance; }
    mindlark::SoundManager& sound() { return *mindlark::SoundManager::instance; }
    ml::GameObject& object(const std::string& name) { return ml::test::objectNamed(*scene, name); }
    int played(ml::SoundId id) { return sound().source(id)->playCount(); }

    ml::GameObject& holder() { return *gm().PuzzleHolder; }
    // The puzzles alive under the holder, by name ("Level1" …).
    std::vector<std::string> puzzlesShown() {
        std::vector<std::string> out;
        for (auto& c : holder().children())
            if (c->alive()) out.push_back(c->name);
        return out;
    }
    // Loads puzzle n at once, as if the player had got there, and lets it finish growing.
    void showPuzzle(int n) {
        gm().setPuzzleNumber(n);
        gm().LoadPuzzle(true);
        waitFor([this] { return !gm().isLoading(); });
    }
    int loadingEvents() { return static_cast<int>(ads.named("LoadingPuzzle").size()); }
    float backdropAlpha(const std::string& panel) { return object(panel).getComponent<ml::Image>()->color.a; }
};

}  // namespace spinetest
