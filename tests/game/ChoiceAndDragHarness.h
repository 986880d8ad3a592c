// A small game screen for the choosing and dragging puzzles: a camera that scales and letter-boxes
// (so pixels and world units differ), a canvas with a puzzle holder, a real sound manager, and a
// game manager that never loads anything itself. Cues are told apart by the haptic pattern each
// one makes; a screen made with audio (slower: every sound is synthesised) also counts the plays
// of each sound. Touches go in through ml::Input as pixels; time moves in frames of 1/120 s.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "audio/SoundManager.h"
#include "engine/assets/Assets.h"
#include "engine/assets/EngineTypes.h"
#include "engine/assets/Registry.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Services.h"
#include "engine/ui/UiInput.h"
#include "input/Properties.h"
#include "input/Registration.h"
#include "puzzles/ChoiceFamily.h"
#include "puzzles/Registration.h"
#include "puzzles/DragChooseFamily.h"
#include "puzzles/DragFamily.h"
#include "tests/fakes/DeviceFakes.h"
#include "tests/game/FixtureFiles.h"
#include "tests/game/RecordingHost.h"

namespace puzzletest {

using ml::GameObject;
using ml::Vec2;
using ml::Vec3;

// One device for the whole run: opening SDL audio again for every test is slow.
struct DummyDriver {
    DummyDriver() { setenv("SDL_AUDIODRIVER", "dummy", 0); }
};
struct SharedAudio : DummyDriver {
    ml::RecordingLog log;
    ml::AudioDevice device{log};
};
inline ml::AudioDevice& sharedAudio() {
    static SharedAudio audio;
    return audio.device;
}

struct Screen {
    static constexpr double kFrame = 1.0 / 120;

    ml::RecordingLog log;
    ml::Input input;
    ml::RecordingHaptics haptics;
    ml::Registry registry;
    ml::Services services;
    std::unique_ptr<ml::Assets> assets;
    std::unique_ptr<ml::Scene> scene;
    ml::Camera* camera = nullptr;
    ml::Canvas* canvas = nullptr;
    GameObject* holder = nullptr;
    GameObject* panel = nullptr;
    mindlark::SoundManager* sound = nullptr;
    mindlark::test::RecordingHost host;
    GameObject* puzzle = nullptr;

    explicit Screen(bool withAudio = false) {
        mindlark::SoundManager::instance = nullptr;
        mindlark::Properties::OT_Offset = 0;
        ml::registerEngineTypes(registry);
        mindlark::registerInputTypes(registry);
        mindlark::registerPuzzleTypes(registry);
        assets = std::make_unique<ml::Assets>(mindlark::test::fixtureFolder().string(), registry, &log);
        services.log = &log;
        services.input = &input;
        services.haptics = &haptics;
        services.assets = assets.get();
        services.audio = withAudio ? &sharedAudio() : nullptr;
        scene = std::make_unique<ml::Scene>(services);
        scene->setInputHook([this] { ml::runInputPhase(*scene); });

        camera = &scene->createObject("Main Camera").addComponent<ml::Camera>();
        // Half size and a letter-box margin: a pixel is never a world unit.
        camera->viewToPixels = {0.5f, 0, 0, 0.5f, 40, 20};
        GameObject& canvasObject = scene->createObject("Canvas");
        canvasObject.addRect().size = {720, 1280};
        canvasObject.transform.localPosition = {360, 640, 0};
        canvas = &canvasObject.addComponent<ml::Canvas>();
        holder = &canvasObject.createChild("PuzzleHolder");
        holder->setWorldPosition({360, 630, 0});

        GameObject& managers = scene->createObject("Managers");
        sound = &managers.addComponent<mindlark::SoundManager>();
        panel = &managers.createChild("Panel");
        panel->setActive(false);
        host.shared.canvas = canvas;
        host.shared.panel = panel;
        host.shared.rightIndication = prefab("puzzles/Tick");
        host.shared.wrongIndication = prefab("puzzles/Cross");
        frames(1);
    }
    ~Screen() {
        scene.reset();
        mindlark::SoundManager::instance = nullptr;
    }

    ml::Prefab prefab(const std::string& path) { return mindlark::test::loadPrefab(*assets, path); }

    // Loads a fixture with "$N" standing for the member's number, as the game manager would: it
    // starts, then its Properties take their snapshots.
    GameObject* load(const std::string& fixture, int number) {
        const std::string body = mindlark::test::fixtureText(fixture + ".json", {{"$N", std::to_string(number)}});
        std::string error;
        auto t = assets->parse(body, fixture + ".json", error);
        EXPECT_TRUE(t) << error;
        if (!t) return nullptr;
        puzzle = assets->instantiate(*t, *holder, error);
        EXPECT_TRUE(puzzle) << error;
        frames(1);
        std::vector<mindlark::Properties*> all;
        if (puzzle) puzzle->getComponentsInChildren(all);
        for (auto* p : all) p->Initialization();
        return puzzle;
    }

    GameObject& at(const std::string& path) {
        GameObject* o = puzzle ? puzzle->find(path) : nullptr;
        EXPECT_TRUE(o) << path;
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    template <class C>
    C& component(const std::string& path) {
        C* c = at(path).getComponent<C>();
        if (!c) throw std::runtime_error("no such component on " + path);
        return *c;
    }
    template <class C>
    C& controller() {
        C* c = puzzle->getComponent<C>();
        if (!c) throw std::runtime_error("the puzzle has no controller of that kind");
        return *c;
    }

    // ---- Time ----
    void frames(int n) {
        for (int i = 0; i < n; ++i) scene->step(kFrame);
    }
    void wait(double seconds) { frames(static_cast<int>(std::lround(seconds / kFrame))); }

    // ---- Touch, in world units turned into pixels ----
    Vec2 px(Vec2 world) const { return camera->worldToScreen({world.x, world.y, 0}).xy(); }
    void down(Vec2 world, std::int64_t finger = 1) {
        input.fingerDown(finger, px(world));
        frames(1);
    }
    void move(Vec2 world, std::int64_t finger = 1) {
        input.fingerMove(finger, px(world));
        frames(1);
    }
    void up(Vec2 world, std::int64_t finger = 1) {
        input.fingerUp(finger, px(world));
        frames(1);
    }
    void tapAt(Vec2 world) {
        down(world);
        up(world);
    }
    void tap(const std::string& path) { tapAt(at(path).worldPosition().xy()); }
    // Down at `from`, twelve moves, up at `to`, one finger throughout.
    void drag(Vec2 from, Vec2 to) {
        down(from);
        for (int i = 1; i <= 12; ++i) move(from + (to - from) * (i / 12.0f));
        up(to);
    }

    // ---- What was heard and felt ----
    int felt(ml::HapticPattern p) const {
        return static_cast<int>(std::count(haptics.events.begin(), haptics.events.end(), ml::hapticName(p)));
    }
    int failures() const { return felt(ml::HapticPattern::Failure); }
    int completions() const { return host.completed; }
    // Plays of one sound; needs a screen made with audio.
    int played(ml::SoundId id) {
        ml::Voice* voice = sound->source(id);
        EXPECT_TRUE(voice) << "counting plays of " << ml::soundName(id) << " needs a screen made with audio";
        return voice ? voice->playCount() : 0;
    }
    // The snap cue is felt, not heard: the medium impacts that no heard cue accounts for.
    int snaps() {
        return felt(ml::HapticPattern::MediumImpact) - played(ml::SoundId::DeSelect) - played(ml::SoundId::Clear) -
               played(ml::SoundId::Click) - played(ml::SoundId::ValueChange);
    }

    // Indications under the puzzle root that are still alive.
    int count(const std::string& name) const {
        int n = 0;
        for (auto& child : puzzle->children())
            if (child->name == name) ++n;
        return n;
    }
    GameObject* last(const std::string& name) const {
        GameObject* found = nullptr;
        for (auto& child : puzzle->children())
            if (child->name == name) found = child.get();
        return found;
    }
};

inline void expectNear(Vec3 actual, Vec3 expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A check's verdict: a tick when right, else a cross and the failure felt, shown at the
// member's indication place.
inline void expectVerdictAtIap(Screen& s, bool right) {
    EXPECT_EQ(s.count("Tick"), right ? 1 : 0);
    EXPECT_EQ(s.count("Cross"), right ? 0 : 1);
    EXPECT_EQ(s.failures(), right ? 0 : 1);
    if (ml::GameObject* shown = s.last(right ? "Tick" : "Cross"))
        expectNear(shown->worldPosition(), s.at("IAP").worldPosition());
}

}  // namespace puzzletest
