// The tween service. Scale, move (world position, or anchored position for UI), rotate (world
// angles) and value tweens with duration (1 s unless named), delay, easing (ease-out-exponential
// unless named), ping-pong looping, and update and completion callbacks.
//
// A new scale, move or rotate tween on an object replaces the running one of the same kind;
// value tweens run side by side. Every tween ends exactly on its target, and a value tween's last
// update delivers exactly its end value. Tweens whose object is destroyed are dropped silently.
//
// Options are set on the returned Tween right away, in one expression:
//   tweens.scale(obj, {1, 1, 1}, 0.2f).setDelay(3.2f).setEase(Ease::OutBack).onComplete(…);
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Ease.h"
#include "engine/core/GameObject.h"

namespace ml {

class Tweens;

class Tween {
public:
    Tween& setDelay(float seconds);
    Tween& setEase(Ease e);
    Tween& setPingPong();
    Tween& onUpdate(std::function<void(float)> fn);
    Tween& onComplete(std::function<void()> fn);

private:
    friend class Tweens;
    Tween(Tweens& owner, bool pending, std::size_t index) : owner_(&owner), pending_(pending), index_(index) {}
    Tweens* owner_;
    bool pending_;
    std::size_t index_;
};

class Tweens {
public:
    Tween scale(GameObject& target, Vec3 to, float seconds = 1);
    Tween move(GameObject& target, Vec3 worldTo, float seconds = 1);
    Tween moveAnchored(GameObject& target, Vec2 to, float seconds = 1);
    Tween rotate(GameObject& target, Vec3 worldEulerTo, float seconds = 1);
    // Runs for as long as `owner` lives, calling onUpdate with each value.
    Tween value(GameObject& owner, float from, float to, float seconds = 1);

    void setNow(double now) { now_ = now; }
    void update(double now);
    std::size_t running() const { return hot_.size() + pendingHot_.size(); }
    // Whether the object has a live scale tween: for tests and tools.
    bool isScaling(const GameObject& target) const;

    // Told by the scene as an object dies: its tweens are dropped and never touch it again.
    void forget(const GameObject& object);

private:
    friend class Tween;
    enum class Kind : std::uint8_t { Scale, Move, MoveAnchored, Rotate, Value };

    // What every frame touches, kept apart from the callbacks and to one cache line: with many
    // tweens the pass is bound by memory, so every byte here costs time.
    struct Hot {
        GameObject* target;
        double startAt;   // creation time plus delay
        float duration;
        float perSecond;  // 1 / duration: progress per second of a tween that has one
        std::uint32_t id;
        Ease ease;
        Kind kind;
        bool started : 1, pingPong : 1, finished : 1, hasUpdate : 1;
        Vec3 from, to;
    };
    static_assert(sizeof(Hot) <= 64);
    struct Cold {
        std::function<void(float)> onUpdate;
        std::function<void()> onComplete;
    };

    Tween make(Kind kind, GameObject& target, Vec3 to, float seconds);
    Hot& hot(const Tween& t) { return (t.pending_ ? pendingHot_ : hot_)[t.index_]; }
    Cold& cold(const Tween& t) { return (t.pending_ ? pendingCold_ : cold_)[t.index_]; }
    // An object that died, and the first tween id made after its death: a later object at the
    // same address owns the tweens from there on.
    struct Gone {
        const GameObject* object;
        std::uint32_t firstAfter;
    };
    // Drops the tweens of the objects that died since the last pass, by address alone: their
    // memory may be gone already.
    void dropGone();
    bool isGone(const Hot& t) const;
    static void drop(std::vector<Hot>& hots, const GameObject* object, std::uint32_t firstAfter);
    static bool current(const Hot& t);
    static Vec3 read(const Hot& t);
    static void write(const Hot& t, Vec3 v);
    static std::uint32_t& slot(GameObject& target, Kind kind);  // not for values

    std::vector<Hot> hot_, pendingHot_;
    std::vector<Cold> cold_, pendingCold_;
    std::vector<Gone> gone_;
    std::uint32_t nextId_ = 1;
    double now_ = 0;
    bool updating_ = false;
};

}  // namespace ml
