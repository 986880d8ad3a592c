// A scene with input routed to the UI and a letter-boxed main camera, and fingers that work
// in logical units: the stage turns them into target pixels the way a real window would.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/Binding.h"
#include "engine/assets/Registry.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Services.h"
#include "engine/render/Letterbox.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/Widgets.h"

namespace ml::test {

// A handler target for bindings: each handler notes its name and the current selection.
class Probe : public Component {
public:
    std::vector<std::string>* log = nullptr;
    void note(const std::string& what) {
        GameObject* s = currentSelection(scene());
        log->push_back(what + "@" + (s ? s->name : "-"));
    }
    void Hit() { note("hit"); }
    void Down() { note("down"); }
    void Up() { note("up"); }
    void Enter() { note("enter"); }
    void Exit() { note("exit"); }
    void Submit() { note("submit"); }
    void EndEdit() { note("endEdit"); }
};

class UiStage {
public:
    UiStage() {
        services.input = &input;
        registry.add<Probe>("Probe")
            .handler("Hit", &Probe::Hit)
            .handler("Down", &Probe::Down)
            .handler("Up", &Probe::Up)
            .handler("Enter", &Probe::Enter)
            .handler("Exit", &Probe::Exit)
            .handler("Submit", &Probe::Submit)
            .handler("EndEdit", &Probe::EndEdit);
        scene.setInputHook([this] { runInputPhase(scene); });
        camera = &scene.createObject("Camera").addComponent<Camera>();
        // 540 × 1200 pixels: 0.75 pixels per unit, bars of 120 pixels above and below.
        camera->viewToPixels = Letterbox::fit(540, 1200).logicalToPixels();
        probe = &scene.createObject("Probe").addComponent<Probe>();
        probe->log = &log;
    }

    GameObject& rectObject(std::string name, Vec2 centre, Vec2 size, GameObject* parent = nullptr) {
        GameObject& o = scene.createObject(std::move(name), parent);
        o.addRect().size = size;
        o.transform.localPosition = {centre.x, centre.y, 0};
        return o;
    }
    // A button that notes "click:<name>" in the log.
    Button& button(std::string name, Vec2 centre, Vec2 size = {100, 100}, GameObject* parent = nullptr) {
        GameObject& o = rectObject(name, centre, size, parent);
        Button& b = o.addComponent<Button>();
        b.listeners.push_back([this, name] { log.push_back("click:" + name); });
        return b;
    }
    Binding bind(const char* handler) {
        const TypeInfo* type = registry.type("Probe");
        return Binding{probe->gameObject(), type, type->handler(handler), {}};
    }

    Vec2 pixel(Vec2 logical) const { return camera->viewToPixels.apply(logical); }
    void frame() { scene.step(1.0 / 120); }
    void down(Vec2 p, std::int64_t finger = 1) {
        input.fingerDown(finger, pixel(p));
        frame();
    }
    void move(Vec2 p, std::int64_t finger = 1) {
        input.fingerMove(finger, pixel(p));
        frame();
    }
    void up(Vec2 p, std::int64_t finger = 1) {
        input.fingerUp(finger, pixel(p));
        frame();
    }
    void tap(Vec2 p) {
        down(p);
        up(p);
    }
    void type(std::string text) {
        input.textTyped(std::move(text));
        frame();
    }
    void key(Input::Key k) {
        input.keyPressed(k);
        frame();
    }

    std::vector<std::string> log;
    Services services;
    Input input;
    Registry registry;
    Scene scene{services};
    Camera* camera = nullptr;
    Probe* probe = nullptr;
};

}  // namespace ml::test
