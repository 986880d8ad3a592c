#include "engine/core/Tweens.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace ml {

namespace {
// How many tweens ahead the pass asks for the objects it will touch: far enough to cover a trip
// to main memory when the tweens no longer fit in the caches.
constexpr std::size_t kLookAhead = 32;
}  // namespace

Tween& Tween::setDelay(float seconds) {
    auto& h = owner_->hot(*this);
    h.startAt += seconds;
    return *this;
}
Tween& Tween::setEase(Ease e) {
    owner_->hot(*this).ease = e;
    return *this;
}
Tween& Tween::setPingPong() {
    owner_->hot(*this).pingPong = true;
    return *this;
}
Tween& Tween::onUpdate(std::function<void(float)> fn) {
    owner_->hot(*this).hasUpdate = static_cast<bool>(fn);
    owner_->cold(*this).onUpdate = std::move(fn);
    return *this;
}
Tween& Tween::onComplete(std::function<void()> fn) {
    owner_->cold(*this).onComplete = std::move(fn);
    return *this;
}

std::uint32_t& Tweens::slot(GameObject& target, Kind kind) {
    // Looked up by kind rather than switched on: this runs for every tween in every frame.
    using Slots = GameObject::TweenSlots;
    static constexpr std::uint32_t Slots::*kSlots[] = {&Slots::scale, &Slots::move, &Slots::move, &Slots::rotate};
    static_assert(std::size(kSlots) == static_cast<std::size_t>(Kind::Value));
    return target.tweenSlots.*kSlots[static_cast<std::size_t>(kind)];
}

Tween Tweens::make(Kind kind, GameObject& target, Vec3 to, float seconds) {
    auto& hots = updating_ ? pendingHot_ : hot_;
    auto& colds = updating_ ? pendingCold_ : cold_;
    const std::uint32_t id = nextId_++;
    if (kind != Kind::Value) slot(target, kind) = id;
    target.tweenSlots.tweened = true;
    // An object already dead gets a tween that is over before it starts.
    const bool dead = !target.alive();
    hots.push_back({&target, now_, seconds, seconds > 0 ? 1 / seconds : 0, id, Ease::OutExpo, kind, false, false,
                    dead, false, {}, to});
    colds.push_back({{}, {}});
    return Tween(*this, updating_, hots.size() - 1);
}

Tween Tweens::scale(GameObject& target, Vec3 to, float seconds) { return make(Kind::Scale, target, to, seconds); }
Tween Tweens::move(GameObject& target, Vec3 worldTo, float seconds) { return make(Kind::Move, target, worldTo, seconds); }
Tween Tweens::moveAnchored(GameObject& target, Vec2 to, float seconds) {
    return make(Kind::MoveAnchored, target, {to.x, to.y, 0}, seconds);
}
Tween Tweens::rotate(GameObject& target, Vec3 worldEulerTo, float seconds) {
    return make(Kind::Rotate, target, worldEulerTo, seconds);
}
Tween Tweens::value(GameObject& owner, float from, float to, float seconds) {
    Tween t = make(Kind::Value, owner, {to, 0, 0}, seconds);
    hot(t).from = {from, 0, 0};
    return t;
}

// A value tween has no slot; the others yield to a newer tween of their kind on the object.
bool Tweens::current(const Hot& t) { return t.kind == Kind::Value || slot(*t.target, t.kind) == t.id; }

void Tweens::forget(const GameObject& object) {
    // Mid-pass, the rest of this pass would still reach the object.
    if (updating_) {
        drop(hot_, &object, nextId_);
        drop(pendingHot_, &object, nextId_);
        return;
    }
    gone_.push_back({&object, nextId_});
}

void Tweens::drop(std::vector<Hot>& hots, const GameObject* object, std::uint32_t firstAfter) {
    for (Hot& t : hots)
        if (t.target == object && t.id < firstAfter) t.finished = true;
}

void Tweens::dropGone() {
    for (const Gone& g : gone_) drop(hot_, g.object, g.firstAfter);
    gone_.clear();
}

bool Tweens::isGone(const Hot& t) const {
    return t.finished || std::any_of(gone_.begin(), gone_.end(), [&t](const Gone& g) {
               return g.object == t.target && t.id < g.firstAfter;
           });
}

Vec3 Tweens::read(const Hot& t) {
    switch (t.kind) {
        case Kind::Scale: return t.target->transform.localScale;
        case Kind::Move: return t.target->worldPosition();
        case Kind::MoveAnchored: {
            const Vec2 a = t.target->anchoredPosition();
            return {a.x, a.y, 0};
        }
        case Kind::Rotate: return t.target->worldEuler();
        case Kind::Value: return t.from;
    }
    return {};
}

void Tweens::write(const Hot& t, Vec3 v) {
    switch (t.kind) {
        case Kind::Scale: t.target->transform.localScale = v; break;
        case Kind::Move: t.target->setWorldPosition(v); break;
        case Kind::MoveAnchored: t.target->setAnchoredPosition({v.x, v.y}); break;
        case Kind::Rotate: t.target->setWorldEuler(v); break;
        case Kind::Value: break;
    }
}

bool Tweens::isScaling(const GameObject& target) const {
    for (const auto* list : {&hot_, &pendingHot_})
        for (const auto& t : *list)
            if (t.target == &target && t.kind == Kind::Scale && !isGone(t) && current(t)) return true;
    return false;
}

void Tweens::update(double now) {
    now_ = now;
    if (!gone_.empty()) dropGone();
    // Tweens made by callbacks during this pass wait in the pending lists and start next frame.
    updating_ = true;
    bool anyFinished = false;
    // Callbacks only ever add to the pending lists, so these lists stay where they are.
    Hot* const hots = hot_.data();
    Cold* const colds = cold_.data();
    const std::size_t count = hot_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Each tween reads its object's tween slots and writes its transform (the slots sit
        // beside it), scattered over the heap: ask for them ahead of time.
        __builtin_prefetch(&hots[std::min(i + kLookAhead, count - 1)].target->tweenSlots, 1);
        // Finished here means dropped with its object since the last pass, or during this one.
        Hot& t = hots[i];
        if (t.finished || !current(t)) {
            t.finished = anyFinished = true;
            continue;
        }
        const double elapsed = now - t.startAt;
        if (elapsed < -1e-9) continue;
        if (!t.started) {
            t.started = true;
            if (t.kind != Kind::Value) t.from = read(t);
        }
        const double d = t.duration;
        float progress;
        if (t.pingPong && d > 0) {
            const double phase = std::fmod(std::max(0.0, elapsed), 2 * d);
            progress = static_cast<float>(phase <= d ? phase / d : 2 - phase / d);
        } else if (elapsed >= d - 1e-6) {
            t.finished = anyFinished = true;
            write(t, t.to);
            Cold& c = colds[i];
            if (t.hasUpdate) c.onUpdate(t.to.x);
            if (c.onComplete) c.onComplete();
            continue;
        } else {
            progress = static_cast<float>(elapsed) * t.perSecond;
        }
        const float e = applyEase(t.ease, progress);
        // A value tween has only the one number; the others move a whole vector.
        if (t.kind == Kind::Value) {
            if (t.hasUpdate) colds[i].onUpdate(lerp(t.from.x, t.to.x, e));
            continue;
        }
        const Vec3 v = lerp(t.from, t.to, e);
        write(t, v);
        if (t.hasUpdate) colds[i].onUpdate(v.x);
    }
    updating_ = false;
    if (anyFinished) {
        std::size_t out = 0;
        for (std::size_t i = 0; i < hot_.size(); ++i) {
            if (hot_[i].finished) continue;
            if (out != i) {
                hot_[out] = hot_[i];
                cold_[out] = std::move(cold_[i]);
            }
            ++out;
        }
        hot_.resize(out);
        cold_.resize(out);
    }
    for (std::size_t i = 0; i < pendingHot_.size(); ++i) {
        hot_.push_back(pendingHot_[i]);
        cold_.push_back(std::move(pendingCold_[i]));
    }
    pendingHot_.clear();
    pendingCold_.clear();
}

}  // namespace ml
