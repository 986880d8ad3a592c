// The real game screen with its gallery, for the gallery and menu tests: controls are pressed
// the way a finger's click reaches them (the control becomes the current selection, then its
// bindings run), and a haptics stand-in lets a test look at the sounds at the moment of a click.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/ScrollView.h"
#include "engine/ui/UiInput.h"
#include "tests/game/SpineScreen.h"

namespace gallerytest {

constexpr int kEntries = 58;

class HapticsSpy : public ml::Haptics {
public:
    std::function<void()> onPlay;
    void vibrate() override {}
    void play(ml::HapticPattern) override {
        if (onPlay) onPlay();
    }
};

class GalleryScreen : public spinetest::SpineScreen {
protected:
    HapticsSpy spy;

    GalleryScreen() { services.haptics = &spy; }

    std::string entryName(int i) { return "GalleryEntry" + std::to_string(i); }
    ml::GameObject& entry(int i) { return object(entryName(i)); }
    ml::GameObject& list() { return object("GalleryList"); }
    std::string number(ml::GameObject& e) { return e.child(0)->getComponent<ml::Text>()->text; }
    bool pressable(ml::GameObject& e) { return e.getComponent<ml::Button>()->interactable; }
    // The drawing the entry's badge shows, or null.
    const ml::Texture* badge(ml::GameObject& e) {
        return e.child(1)->child(0)->getComponent<ml::Image>()->picture.get();
    }
    const ml::Texture* locked() { return gm().Locked.texture.get(); }
    const ml::Texture* underway() { return gm().Underway.texture.get(); }
    const ml::Texture* completed() { return gm().Completed.texture.get(); }

    // A click on the control: nothing when it cannot be pressed. Returns whether it clicked.
    bool press(ml::GameObject& control) {
        auto* button = control.getComponent<ml::Button>();
        if (!button || !button->interactable) return false;
        ml::setCurrentSelection(*scene, &control);
        for (const ml::Binding& b : button->onClick) b.invoke();
        return true;
    }
    bool press(const std::string& name) { return press(object(name)); }

    float x(const std::string& panel) { return object(panel).anchoredPosition().x; }
    void settle() {
        waitFor([this] { return !gm().isLoading(); });
    }
    void openGallery() {
        press("OnGallery");
        wait(0.3);
    }
};

}  // namespace gallerytest
