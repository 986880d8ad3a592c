// Scene objects: a name, an active flag, a parent with ordered children, components, and a
// transform. A rectangle (size, pivot, anchor) is optional and marks a UI element.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ml {

struct RectTransform {
    Vec2 size{100, 100};
    Vec2 pivot{0.5f, 0.5f};   // 0,0 is the top-left corner of the rectangle
    Vec2 anchor{0.5f, 0.5f};  // point of the parent's rectangle that anchoredPosition counts from
};

// Local placement. Rotation is Euler angles in degrees; only z turns the 2D picture.
struct Transform {
    Vec3 localPosition{};
    Vec3 localEuler{};
    Vec3 localScale{1, 1, 1};
};

class GameObject : public Living {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    std::string name;

    Scene& scene() const { return *scene_; }

    // Hierarchy
    GameObject* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    GameObject* child(std::size_t index) const;
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    GameObject& createChild(std::string childName);
    // Moves this object under newParent (nullptr: the scene root) as its last child.
    void setParent(GameObject* newParent, bool keepWorldPlacement);
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    // "A/B/C" relative to this object; an empty path is this object.
    GameObject* find(std::string_view path) const;
    // Depth-first search of this object and everything under it.
    GameObject* findDescendant(std::string_view childName);
    std::string path() const;

    // Activity
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    // Components
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    Component& addComponent(std::unique_ptr<Component> component);
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) out.push_back(t);
        for (auto& ch : children_) ch->getComponentsInChildren(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Transform
    Transform transform;
    // Ids of the newest scale, move and rotate tween on this object, and whether it ever had a
    // tween (its death must then reach the tween service); owned by the tween service.
    struct TweenSlots {
        std::uint32_t scale = 0, move = 0, rotate = 0;
        bool tweened = false;
    } tweenSlots;
    RectTransform* rect() { return rect_.get(); }
    const RectTransform* rect() const { return rect_.get(); }
    RectTransform& addRect();

    Affine localMatrix() const;
    Affine worldMatrix() const;
    Vec3 worldPosition() const;
    void setWorldPosition(Vec3 world);
    Vec3 worldEuler() const;
    void setWorldEuler(Vec3 world);
    // The UI placement relative to the parent's anchor point.
    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 anchored);
    // The rectangle in the object's own units, pivot at (0, 0).
    struct Box {
        float x, y, w, h;
    };
    Box localBox() const;
    // Centre of the rectangle (or the position when there is none) in world units.
    Vec2 worldCenter() const;

private:
    friend class Scene;
    void attach(std::unique_ptr<Component> component);
    void propagateActivation(bool nowActive);
    std::unique_ptr<GameObject> detachChild(GameObject& child);
    Vec2 parentAnchorPoint() const;

    Scene* scene_;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::unique_ptr<RectTransform> rect_;
    bool activeSelf_ = true;
    bool destroying_ = false;
};

}  // namespace ml
