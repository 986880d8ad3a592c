/*
 * Runs the scene's lifecycle: it wakes, starts, updates and destroys components, and drives the
 * timed services from one clock. Activation goes through activateComponent and
 * deactivateComponent, whose flags on the component keep a callback from running twice. step()
 * gathers the active components into frameList_ and then lets routines, scheduled calls and tweens
 * act on the same time. Destruction marks a whole subtree dead at once but parks its memory in
 * graveyard_, so code still running inside a destroyed object can return.
 */
#include "engine/core/Scene.h"

namespace ml {

Scene& Component::scene() const { return owner_->scene(); }

bool Component::isActiveAndEnabled() const { return enabled_ && alive() && owner_->activeInHierarchy(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Under an inactive object only the flag changes; no callback runs here.
    if (!owner_->activeInHierarchy()) return;
    if (on) owner_->scene().activateComponent(*this);
    else owner_->scene().deactivateComponent(*this);
}

Scene::Scene(Services& services) : services_(&services), root_(std::make_unique<GameObject>(*this, "")) {}

Scene::~Scene() {
    // Tear down children first so every component sees a whole scene in onDestroy.
    while (root_->childCount() > 0) destroy(*root_->child(root_->childCount() - 1));
    graveyard_.clear();
}

GameObject& Scene::createObject(std::string name, GameObject* parent) {
    return (parent ? *parent : *root_).createChild(std::move(name));
}

void Scene::activateComponent(Component& c) {
    if (deferDepth_ > 0) return;
    if (!c.awoken_) {
        ++changes_;
        c.awoken_ = true;
        c.awake();
        if (!c.alive()) return;
    }
    // Tested after awake(), which may itself have disabled the component or deactivated its
    // object. The flag is set before onEnable() so that a nested activation cannot call it again.
    if (c.enabled_ && !c.enableCalled_ && c.owner_->activeInHierarchy()) {
        ++changes_;
        c.enableCalled_ = true;
        c.onEnable();
    }
}

void Scene::deactivateComponent(Component& c) {
    if (c.enableCalled_) {
        ++changes_;
        c.enableCalled_ = false;
        c.onDisable();
    }
}

void Scene::endActivationBatch(GameObject& subtree) {
    // Batches nest: at depth 2 the inner end only lowers the count to 1, and the outermost end
    // wakes its own subtree.
    if (--deferDepth_ > 0) return;
    if (!subtree.activeInHierarchy()) return;
    std::vector<Ref<Component>> list;
    collect(subtree, list);
    for (auto& c : list)
        if (c) activateComponent(*c);
}

// Parents come before their children, and an inactive object hides everything below it.
void Scene::collect(GameObject& o, std::vector<Ref<Component>>& out) {
    if (!o.activeSelf() || !o.alive()) return;
    for (auto& c : o.components_)
        if (c->alive()) out.emplace_back(c.get());
    for (auto& ch : o.children_) collect(*ch, out);
}

void Scene::destroyTree(GameObject& o) {
    if (o.destroying_) return;
    o.destroying_ = true;
    // The callbacks below may destroy, add or move any object, this one's children included: walk
    // copies, and go round again until a pass finds nothing new.
    std::vector<Ref<GameObject>> children;
    // Kept across passes so that no component is torn down twice; children go before the object's
    // own components.
    std::size_t componentsDone = 0;
    for (bool again = true; again;) {
        children.clear();
        for (auto& ch : o.children_)
            if (!ch->destroying_) children.emplace_back(ch.get());
        again = !children.empty() || componentsDone < o.components_.size();
        for (auto& ch : children)
            if (ch && ch->parent_ == &o) destroyTree(*ch);
        // Components are only ever added, so an index reaches the ones a callback adds.
        for (; componentsDone < o.components_.size(); ++componentsDone) {
            Component& c = *o.components_[componentsDone];
            if (!c.alive()) continue;
            if (c.enableCalled_) {
                c.enableCalled_ = false;
                c.onDisable();
            }
            if (c.awoken_) c.onDestroy();
            c.markDead();
        }
    }
    o.markDead();
    if (o.tweenSlots.tweened) tweens_.forget(o);
}

void Scene::destroy(GameObject& object) {
    if (&object == root_.get() || object.destroying_) return;
    ++changes_;
    destroyTree(object);
    // Freed at the end of the frame: the caller may be a component of the object itself.
    if (object.parent_) graveyard_.push_back(object.parent_->detachChild(object));
}

void Scene::destroyAfter(GameObject& object, double seconds) {
    Ref<GameObject> target(object);
    scheduler_.schedule(object.lifeToken(), time() + seconds, [this, target] {
        if (target) destroy(*target);
    });
}

void Scene::schedule(const Living& owner, double seconds, std::function<void()> call) {
    scheduler_.schedule(owner.lifeToken(), time() + seconds, std::move(call));
}

RoutineHandle Scene::startRoutine(const Living& owner, Routine routine) {
    return routines_.start(owner.lifeToken(), std::move(routine), time());
}

double Scene::nextChange() const {
    const double now = clock_.time();
    if (tweens_.running() > 0) return now;
    return std::min({requested_, routines_.nextWake(now), scheduler_.nextDue()});
}

void Scene::step(double seconds) {
    // Read before the clock moves and the request is cleared. With due at 2.5, a frame reaching
    // 2.4 adds nothing here, while one reaching 2.5 counts as a change.
    const double due = nextChange();
    // Cleared before any callback runs, so a request made during this frame survives for the next.
    requested_ = kNever;
    clock_.advance(seconds);
    const double now = clock_.time();
    if (due <= now) ++changes_;
    tweens_.setNow(now);
    if (inputHook_) inputHook_();

    // Gathered after the input hook, so objects it creates start this frame; components added by
    // start() or update() wait for the next.
    frameList_.clear();
    collect(*root_, frameList_);
    for (auto& ref : frameList_) {
        Component* c = ref.get();
        if (c && !c->started_ && c->isActiveAndEnabled()) {
            ++changes_;
            c->started_ = true;
            c->start();
        }
    }
    // A separate loop, so every start() of the frame precedes the first update().
    for (auto& ref : frameList_) {
        Component* c = ref.get();
        if (c && c->started_ && c->isActiveAndEnabled()) c->update();
    }
    routines_.resumeTimed(now);
    scheduler_.runDue(now);
    tweens_.update(now);
    routines_.resumeEndOfFrame(now);
    // Objects destroyed later, in the end hook, stay allocated until the next frame reaches this
    // point.
    graveyard_.clear();
    if (endHook_) endHook_();
}

}  // namespace ml
