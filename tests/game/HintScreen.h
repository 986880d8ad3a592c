// The real game screen with the real ad manager over the local advert network, recording
// analytics and a recording browser. Buttons are pressed through their bindings in the scene,
// so the screen's wiring is part of what is tested.
#pragma once

#include <memory>
#include <string>

#include "devices/AdsLocal.h"
#include "engine/platform/Analytics.h"
#include "services/AdsManager.h"
#include "services/DialogBox.h"
#include "tests/game/SpineScreen.h"

namespace hinttest {

class HintScreen : public spinetest::SpineScreen {
protected:
    ml::RecordingAnalytics analytics;
    ml::RecordingUrlOpener urls;
    std::unique_ptr<ml::LocalAdService> adService;

    HintScreen() {
        services.analytics = &analytics;
        services.urls = &urls;
    }
    ~HintScreen() override { scene.reset(); }

    // Starts the game on `puzzle` with `stock` hints, and waits for the puzzle to settle.
    // `realHooks`: the ad manager takes the game flow's events and rate prompt itself.
    void startWith(int stock, int puzzle, ml::LocalAdSettings settings = {}, bool realHooks = false) {
        prefs->setInt("HintKey", stock);
        prefs->setInt("PuzzleNumber", puzzle);
        adService = std::make_unique<ml::LocalAdService>(settings, &log);
        services.ads = adService.get();
        if (realHooks) mindlark::AdsHooks::current = nullptr;
        load();
        adService->attach(*scene);
        step();
        waitFor([this] { return !gm().isLoading(); });
    }
    // A rewarded video is ready once the network has loaded one.
    void waitForVideo() {
        waitFor([this] { return mindlark::AdsManager::Instance->HasRewardedVideo(); });
    }

    // Presses a control as the UI does: its bindings from the scene, then its listeners.
    void press(const std::string& path) {
        ml::GameObject* o = scene->root().find(path);
        if (!o) o = scene->root().findDescendant(path);
        if (!o) throw std::runtime_error("no control " + path);
        auto* button = o->getComponent<ml::Button>();
        if (!button) throw std::runtime_error(path + " is not a button");
        for (const auto& b : button->onClick) b.invoke();
        const auto listeners = button->listeners;
        for (const auto& l : listeners) l();
    }

    int stock() { return prefs->getInt("HintKey", 0); }
    std::string stockShown() { return object("KeyCount").getComponent<ml::Text>()->text; }
    int dialogsNamed(const std::string& name) {
        int n = 0;
        for (auto& c : object("Canvas").children())
            if (c->alive() && c->name == name && c->getComponent<mindlark::DialogBox>()) ++n;
        return n;
    }
    bool open(const std::string& panel) { return object(panel).activeSelf(); }
};

}  // namespace hinttest
