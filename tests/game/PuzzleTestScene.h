// A small game screen for puzzle tests: camera, canvas, a recording host that lends the tick and
// cross templates, SoundManager, and a holder that puzzle fixtures from tests/fixtures/puzzles are made
// under. Sounds are seen through the haptics they go with; a scene made with audio (slower: every
// sound is synthesised) also counts the plays of each sound. Everything is driven by touches and typing through
// ml::Input, one 1/120 s frame at a time.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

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
#include "engine/ui/Widgets.h"
#include "game/Registration.h"
#include "tests/engine/SceneClock.h"
#include "tests/fakes/DeviceFakes.h"
#include "tests/game/FixtureFiles.h"
#include "tests/game/RecordingHost.h"

namespace puzzlescene {

using ml::test::kFrame;

class PuzzleScene {
public:
    ml::RecordingLog log;
    ml::Input input;
    ml::FixedClock localClock;
    ml::RecordingHaptics haptics;
    std::unique_ptr<ml::AudioDevice> audio;
    ml::Registry registry;
    ml::Assets assets{mindlark::test::fixtureFolder().string(), registry, &log};
    ml::Services services;
    std::unique_ptr<ml::Scene> scene;
    mindlark::test::RecordingHost host;
    mindlark::SoundManager* sound = nullptr;
    ml::GameObject* holder = nullptr;

    explicit PuzzleScene(bool withAudio = false) {
        if (withAudio) audio = std::make_unique<ml::AudioDevice>(log);
        ml::registerEngineTypes(registry);
        mindlark::registerGameTypes(registry);
        services.log = &log;
        services.input = &input;
        services.assets = &assets;
        services.localClock = &localClock;
        services.haptics = &haptics;
        services.audio = audio.get();
        scene = std::make_unique<ml::Scene>(services);
        scene->setInputHook([this] { ml::runInputPhase(*scene); });

        scene->createObject("Camera").addComponent<ml::Camera>();
        ml::GameObject& canvas = scene->createObject("Canvas");
        canvas.addRect().size = {720, 1280};
        canvas.addComponent<ml::Canvas>();
        ml::GameObject& sounds = scene->createObject("SoundManager");
        sound = &sounds.addComponent<mindlark::SoundManager>();
        host.shared.canvas = canvas.getComponent<ml::Canvas>();
        ml::GameObject& panel = scene->createObject("CompletionPanel");
        panel.setActive(false);
        host.shared.panel = &panel;
        host.shared.rightIndication = prefab("puzzles/Tick");
        host.shared.wrongIndication = prefab("puzzles/Cross");
        holder = &scene->createObject("PuzzleHolder", &canvas);
        step();
    }
    ~PuzzleScene() { scene.reset(); }

    ml::Prefab prefab(const std::string& path) { return mindlark::test::loadPrefab(assets, path); }

    // Makes the fixture with each @KEY@ replaced, and lets its controller start.
    ml::GameObject& load(const std::string& fixture, const std::map<std::string, std::string>& values) {
        std::vector<std::pair<std::string, std::string>> fill;
        for (auto& [key, value] : values) fill.emplace_back("@" + key + "@", value);
        const std::string json = mindlark::test::fixtureText("puzzles/" + fixture + ".json", fill);
        std::string error;
        auto tmpl = assets.parse(json, fixture + ".json", error);
        if (!tmpl) ADD_FAILURE() << error;
        ml::GameObject* made = tmpl ? assets.instantiate(*tmpl, *holder, error) : nullptr;
        if (!made) {
            ADD_FAILURE() << error;
            return *holder;
        }
        templates_.push_back(tmpl);
        step();
        return *made;
    }

    void step() { scene->step(kFrame); }
    void wait(double seconds) { ml::test::stepFor(*scene, seconds); }
    // Steps until `seconds` after `since`.
    void waitUntil(double since, double seconds) { ml::test::stepUntil(*scene, since + seconds); }

    ml::Vec2 centreOf(const ml::GameObject& o) const { return o.worldCenter(); }
    // Down and up at the centre of `o`; returns the time of the frame in which the click ran.
    double tap(const ml::GameObject& o) {
        input.fingerDown(1, centreOf(o));
        step();
        input.fingerUp(1, centreOf(o));
        step();
        return scene->time();
    }
    double tap(const ml::GameObject& root, const std::string& path) { return tap(*root.find(path)); }
    // Focuses the field by a tap and types into it.
    void type(ml::GameObject& field, const std::string& text) {
        tap(field);
        if (!text.empty()) input.textTyped(text);
        step();
    }

    // Plays of one sound; needs a scene made with audio.
    int played(ml::SoundId id) {
        EXPECT_TRUE(audio) << "counting plays needs a scene made with audio";
        return sound->source(id) ? sound->source(id)->playCount() : -1;
    }
    // Failure sounds, by the failure haptic that only they make.
    int failures() const {
        int n = 0;
        for (auto& e : haptics.events) n += e == "failure";
        return n;
    }
    int completions() const { return host.completed; }

    // The indications under the controller's object, by template name.
    static std::vector<ml::GameObject*> shown(const ml::GameObject& puzzle, const std::string& name) {
        std::vector<ml::GameObject*> out;
        for (auto& c : puzzle.children())
            if (c->alive() && c->name == name) out.push_back(c.get());
        return out;
    }

private:
    std::vector<std::shared_ptr<const ml::Template>> templates_;
};

}  // namespace puzzlescene
