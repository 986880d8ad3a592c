// The base of everything that sits on a GameObject. The scene calls the hooks in a fixed order
// (see Scene.h): created once when its object is first active, enabled/disabled as the object's
// activity changes, started once before its first frame, updated every frame, destroyed once.
#pragma once

#include <string>

#include "engine/life/Handle.h"

namespace ml {

class GameObject;
class Scene;

class Component : public Living {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Scene& scene() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }
    // The name data knows this component by (set when made from data; empty otherwise).
    const std::string& typeName() const { return typeName_; }
    void setTypeName(std::string name) { typeName_ = std::move(name); }

protected:
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void onDestroy() {}

private:
    friend class GameObject;
    friend class Scene;
    GameObject* owner_ = nullptr;
    std::string typeName_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // onEnable ran and onDisable has not yet
};

}  // namespace ml
