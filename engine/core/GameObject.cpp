/*
 * Keeps a tree of objects in which each parent owns its children and each child points back to its
 * parent. World placement is computed on demand by walking up the parent chain, so nothing cached
 * has to be refreshed after a move. Activity works the other way: a change in an object's
 * effective state is pushed down through its subtree, and the scene is told about each living
 * component it reaches. Code that changes the tree must therefore keep parent_ and children_ in
 * step and pass on any change of activity.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cassert>
#include <iterator>

#include "engine/core/Scene.h"

namespace ml {

GameObject::GameObject(Scene& scene, std::string objectName) : name(std::move(objectName)), scene_(&scene) {}

GameObject::~GameObject() = default;

GameObject* GameObject::child(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

GameObject& GameObject::createChild(std::string childName) {
    auto owned = std::make_unique<GameObject>(*scene_, std::move(childName));
    owned->parent_ = this;
    children_.push_back(std::move(owned));
    return *children_.back();
}

// The argument must be a direct child. Ownership passes to the caller, and no component is
// activated or deactivated here, so setParent compares the activity before and after the move
// itself.
std::unique_ptr<GameObject> GameObject::detachChild(GameObject& c) {
    // From the back: the scene tears down last child first, which would otherwise take time
    // quadratic in the number of children.
    auto rit = std::find_if(children_.rbegin(), children_.rend(), [&](auto& p) { return p.get() == &c; });
    assert(rit != children_.rend());
    // A reverse iterator's base() points one element past the one it refers to, hence the step
    // back before moving and erasing.
    const auto it = std::prev(rit.base());
    auto owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    return owned;
}

// A null parent means the scene's root. An object without a parent, such as the root itself, is
// left where it is.
void GameObject::setParent(GameObject* newParent, bool keepWorldPlacement) {
    GameObject* target = newParent ? newParent : &scene_->root();
    if (target == parent_ || !parent_) return;
    // Activity and world placement depend on the parent chain, so they must be read before the
    // object is detached.
    const bool wasActive = activeInHierarchy();
    const Vec3 worldPos = worldPosition();
    const Vec3 worldRot = worldEuler();
    auto owned = parent_->detachChild(*this);
    owned->parent_ = target;
    target->children_.push_back(std::move(owned));
    // Only position and rotation are kept. Scale is not compensated, so an object moved under a
    // parent scaled by 2 is drawn twice as large.
    if (keepWorldPlacement) {
        setWorldPosition(worldPos);
        setWorldEuler(worldRot);
    }
    const bool nowActive = activeInHierarchy();
    if (wasActive != nowActive && activeSelf_) propagateActivation(nowActive);
}

int GameObject::siblingIndex() const {
    if (!parent_) return 0;
    const auto& sib = parent_->children_;
    for (std::size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return static_cast<int>(i);
    return 0;
}

void GameObject::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    const int from = siblingIndex();
    // The index is the final position, counted after removal: moving A to 2 in A B C D gives B C A
    // D. Out-of-range values go to the nearest end.
    const int to = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
    if (from == to) return;
    auto owned = std::move(sib[from]);
    sib.erase(sib.begin() + from);
    sib.insert(sib.begin() + to, std::move(owned));
}

// Follows direct children one name at a time, taking the first living match without backtracking.
// Empty parts are skipped, so "/a//b" equals "a/b", and an empty path returns this object.
GameObject* GameObject::find(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const GameObject* next = nullptr;
        for (auto& c : at->children_)
            if (c->name == part && c->alive()) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<GameObject*>(at);
}

GameObject* GameObject::findDescendant(std::string_view childName) {
    if (name == childName) return this;
    for (auto& c : children_)
        if (auto* hit = c->findDescendant(childName)) return hit;
    return nullptr;
}

std::string GameObject::path() const {
    // The root's name is left out of its descendants' paths: B under A under the root gives "A/B",
    // which find() on the root can follow.
    if (!parent_ || !parent_->parent_) return name;
    return parent_->path() + "/" + name;
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    const bool parentActive = !parent_ || parent_->activeInHierarchy();
    activeSelf_ = active;
    // Under an inactive ancestor only the flag changes; components hear of it once that ancestor
    // becomes active.
    if (parentActive) propagateActivation(active);
}

void GameObject::propagateActivation(bool nowActive) {
    // Hooks run from here may add components or children. Indexing with a fresh size check
    // survives the vector growing, where an iterator would not.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->alive()) continue;
        if (nowActive) scene_->activateComponent(*c);
        else scene_->deactivateComponent(*c);
    }
    // Children whose own flag is off were inactive before and stay so.
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->activeSelf_) children_[i]->propagateActivation(nowActive);
}

Component& GameObject::addComponent(std::unique_ptr<Component> component) {
    Component& ref = *component;
    attach(std::move(component));
    return ref;
}

void GameObject::attach(std::unique_ptr<Component> component) {
    // The owner must be set before activation, because hooks may call gameObject().
    component->owner_ = this;
    components_.push_back(std::move(component));
    Component& c = *components_.back();
    if (activeInHierarchy() && !scene_->deferActivation()) scene_->activateComponent(c);
}

RectTransform& GameObject::addRect() {
    if (!rect_) rect_ = std::make_unique<RectTransform>();
    return *rect_;
}

Affine GameObject::localMatrix() const {
    return Affine::trs(transform.localPosition.xy(), transform.localEuler.z,
                       {transform.localScale.x, transform.localScale.y});
}

Affine GameObject::worldMatrix() const {
    Affine m = localMatrix();
    // Each parent goes on the left, so a point passes through the innermost transform first.
    for (const GameObject* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

// x and y go through the parents' full matrices, but z is a plain sum that ignores scale. Under an
// unrotated parent at (10, 0, 1) scaled by 2, local (3, 0, 2) becomes (16, 0, 3).
Vec3 GameObject::worldPosition() const {
    const Vec2 p = parent_ ? parent_->worldMatrix().apply(transform.localPosition.xy()) : transform.localPosition.xy();
    float z = transform.localPosition.z;
    for (const GameObject* q = parent_; q; q = q->parent_) z += q->transform.localPosition.z;
    return {p.x, p.y, z};
}

void GameObject::setWorldPosition(Vec3 world) {
    float parentZ = 0;
    for (const GameObject* q = parent_; q; q = q->parent_) parentZ += q->transform.localPosition.z;
    const Vec2 local = parent_ ? parent_->worldMatrix().inverse().apply(world.xy()) : world.xy();
    transform.localPosition = {local.x, local.y, world.z - parentZ};
}

Vec3 GameObject::worldEuler() const {
    Vec3 e = transform.localEuler;
    for (const GameObject* p = parent_; p; p = p->parent_) e = e + p->transform.localEuler;
    return e;
}

void GameObject::setWorldEuler(Vec3 world) {
    const Vec3 parentEuler = parent_ ? parent_->worldEuler() : Vec3{};
    transform.localEuler = world - parentEuler;
}

// Offset from the parent's pivot to this object's anchor. A 200 by 100 parent with a centred pivot
// and anchor (1, 0) gives (100, -50). Without a rect on both objects it is zero, so the anchored
// position equals the local one.
Vec2 GameObject::parentAnchorPoint() const {
    if (!rect_ || !parent_ || !parent_->rect_) return {};
    const auto& pr = *parent_->rect_;
    return {(rect_->anchor.x - pr.pivot.x) * pr.size.x, (rect_->anchor.y - pr.pivot.y) * pr.size.y};
}

Vec2 GameObject::anchoredPosition() const { return transform.localPosition.xy() - parentAnchorPoint(); }

void GameObject::setAnchoredPosition(Vec2 anchored) {
    const Vec2 p = anchored + parentAnchorPoint();
    transform.localPosition.x = p.x;
    transform.localPosition.y = p.y;
}

GameObject::Box GameObject::localBox() const {
    if (!rect_) return {0, 0, 0, 0};
    // The local origin sits at the pivot: a 40 by 20 rect with a centred pivot starts at (-20,
    // -10).
    return {-rect_->pivot.x * rect_->size.x, -rect_->pivot.y * rect_->size.y, rect_->size.x, rect_->size.y};
}

Vec2 GameObject::worldCenter() const {
    const Box b = localBox();
    return worldMatrix().apply({b.x + b.w / 2, b.y + b.h / 2});
}

}  // namespace ml
