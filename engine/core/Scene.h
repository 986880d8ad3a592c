// The scene: the object tree, the clock and the services that own timed work.
//
// One frame, in this fixed order (tests depend on it):
//   1. input           the input hook: touches of this frame, UI presses and clicks
//   2. start           components that have not started yet and are active: start()
//   3. update          every active, enabled component: update(), in hierarchy order
//   4. routines        routines whose wait in seconds is over resume
//   5. scheduled calls calls whose time has come run, earliest first
//   6. tweens          every tween advances; completion callbacks run here
//   7. end of frame    routines waiting for the end of the frame resume
//   8. clean-up        destroyed objects are freed
//   9. end hook        the program's own end of the frame (the game's saved values go to the
//                      disk together there)
// Rendering happens after step() returns, by whoever owns the window or surface.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Tweens.h"
#include "engine/time/Clock.h"
#include "engine/time/Routines.h"
#include "engine/time/Scheduler.h"

namespace ml {

struct Services;

class Scene {
public:
    static constexpr double kNever = std::numeric_limits<double>::infinity();

    explicit Scene(Services& services);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Services& services() const { return *services_; }

    // The invisible root; scene objects are its children.
    GameObject& root() { return *root_; }
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // Looks up "A/B" from the root.
    GameObject* find(std::string_view path) { return root_->find(path); }

    // Destroys the object and everything under it at once: it leaves the tree, its components
    // get onDestroy, and every handle, call, routine and tween bound to it is dropped.
    void destroy(GameObject& object);
    void destroyAfter(GameObject& object, double seconds);

    // Time
    const Clock& clock() const { return clock_; }
    double time() const { return clock_.time(); }
    float deltaTime() const { return clock_.deltaTime(); }
    void schedule(const Living& owner, double seconds, std::function<void()> call);
    RoutineHandle startRoutine(const Living& owner, Routine routine);
    Tweens& tweens() { return tweens_; }
    Routines& routines() { return routines_; }

    // When what shows may next change by itself, in scene time: now while a tween runs or a
    // routine waits for the end of a frame; else the earliest timed routine, scheduled call or
    // asked-for frame; infinity when nothing is pending. Only input can bring a change sooner.
    // A window that draws only what changed sleeps until then.
    double nextChange() const;
    // For a component whose picture moves every frame (particles, a playing video), or that
    // waits on something outside the scene: asks for the next frame, or for one at a later
    // time. The wish lasts until the next frame starts.
    void requestFrame() { requestFrameAt(time()); }
    void requestFrameAt(double when) { requested_ = std::min(requested_, when); }
    // Counts the frames (and moments between them) in which the scene did anything that may
    // show: something came due, a component started, woke or went, an object was destroyed.
    // Unchanged across a frame, that frame changed nothing a component's update did not.
    std::uint64_t changes() const { return changes_; }

    // The frame. The input hook runs first in every frame, the end hook last.
    void setInputHook(std::function<void()> hook) { inputHook_ = std::move(hook); }
    void setEndHook(std::function<void()> hook) { endHook_ = std::move(hook); }
    void step(double seconds);

    // While set, components attached to active objects wait for endActivationBatch() before
    // they wake; the template loader uses this so that fields are filled before awake().
    bool deferActivation() const { return deferDepth_ > 0; }
    void beginActivationBatch() { ++deferDepth_; }
    void endActivationBatch(GameObject& subtree);

    // Called by GameObject when activity changes.
    void activateComponent(Component& c);
    void deactivateComponent(Component& c);

private:
    void collect(GameObject& o, std::vector<Ref<Component>>& out);
    void destroyTree(GameObject& o);

    Services* services_;
    std::unique_ptr<GameObject> root_;
    Clock clock_;
    Scheduler scheduler_;
    Routines routines_;
    Tweens tweens_;
    std::function<void()> inputHook_;
    std::function<void()> endHook_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<Ref<Component>> frameList_;
    int deferDepth_ = 0;
    double requested_ = kNever;
    std::uint64_t changes_ = 0;
};

}  // namespace ml
