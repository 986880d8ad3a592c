// The tween service. Scale, move (world position, or anchored position for UI), rotate (world
// angles) and value tweens with duration (1 s unless named), delay, easing (ease-out-exponential
// unless named), ping-pong looping, and update and completion callbacks.
//
// A new scale, move or rotate tween on an object replaces the running one of the same kind;
// value tweens run side by side. Every tween ends exactly on its target, and a value tween's last
// update delivers exactly its end value. Tweens whose object is destroyed are dropped silently.
//
// The returned Tween& is for setting options at once; it is not valid after the next tween is made.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/tween/Ease.h"

namespace ml {

class Tweens;

class Tween {
public:
    Tween& setDelay(float seconds) {
        delay_ = seconds;
        return *this;
    }
    Tween& setEase(Ease e) {
        ease_ = e;
        return *this;
    }
    Tween& setPingPong() {
        pingPong_ = true;
        return *this;
    }
    Tween& onUpdate(std::function<void(float)> fn) {
        onUpdate_ = std::move(fn);
        return *this;
    }
    Tween& onComplete(std::function<void()> fn) {
        onComplete_ = std::move(fn);
        return *this;
    }
    std::uint64_t id() const { return id_; }

private:
    friend class Tweens;
    enum class Kind : std::uint8_t { Scale, Move, MoveAnchored, Rotate, Value };

    Kind kind_{};
    bool started_ = false;
    bool pingPong_ = false;
    bool finished_ = false;
    Ease ease_ = Ease::OutExpo;
    GameObject* target_ = nullptr;
    LifePtr life_;
    std::uint64_t id_ = 0;
    double createdAt_ = 0;
    float delay_ = 0, duration_ = 1;
    Vec3 from_{}, to_{};
    std::function<void(float)> onUpdate_;
    std::function<void()> onComplete_;
};

class Tweens {
public:
    Tween& scale(GameObject& target, Vec3 to, float seconds = 1);
    Tween& move(GameObject& target, Vec3 worldTo, float seconds = 1);
    Tween& moveAnchored(GameObject& target, Vec2 to, float seconds = 1);
    Tween& rotate(GameObject& target, Vec3 worldEulerTo, float seconds = 1);
    // Runs for as long as `owner` lives, calling onUpdate with each value.
    Tween& value(GameObject& owner, float from, float to, float seconds = 1);

    void setNow(double now) { now_ = now; }
    void update(double now);
    std::size_t running() const { return tweens_.size() + pending_.size(); }
    // Whether the object has a live tween of that kind: for tests and tools.
    bool isScaling(const GameObject& target) const;
    bool isMoving(const GameObject& target) const;

private:
    Tween& make(Tween::Kind kind, GameObject& target, Vec3 to, float seconds);
    bool current(const Tween& t) const;
    Vec3 read(const Tween& t) const;
    void write(Tween& t, Vec3 v) const;
    static std::uint64_t& slot(GameObject& target, Tween::Kind kind);

    std::vector<Tween> tweens_;
    std::vector<Tween> pending_;
    bool updating_ = false;
    std::uint64_t nextId_ = 1;
    double now_ = 0;
};

}  // namespace ml
