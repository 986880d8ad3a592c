/*
 * Advances running animations once per frame and writes their values into game objects or hands
 * them to callbacks. Making a tween stores its id in a slot on the target, and a tween keeps
 * running only while that slot still holds its id, so a newer one takes over without searching the
 * list. The update pass reads the start value, eases towards the end, then removes finished tweens
 * and admits those made meanwhile.
 */
#include "engine/tween/Tweens.h"

#include <cmath>

namespace ml {

// Move and MoveAnchored share one slot, so starting either replaces the other.
std::uint64_t& Tweens::slot(GameObject& target, Tween::Kind kind) {
    auto& s = target.tweenSlots;
    switch (kind) {
        case Tween::Kind::Scale: return s.scale;
        case Tween::Kind::Move:
        case Tween::Kind::MoveAnchored: return s.move;
        case Tween::Kind::Rotate: return s.rotate;
        case Tween::Kind::Value: break;
    }
    static std::uint64_t none = 0;
    return none;
}

Tween& Tweens::make(Tween::Kind kind, GameObject& target, Vec3 to, float seconds) {
    // Growing tweens_ during update would invalidate the reference its loop holds, hence the
    // second list.
    Tween& t = (updating_ ? pending_ : tweens_).emplace_back();
    t.kind_ = kind;
    t.target_ = &target;
    t.life_ = target.lifeToken();
    t.id_ = nextId_++;
    t.createdAt_ = now_;
    t.duration_ = seconds;
    t.to_ = to;
    if (kind != Tween::Kind::Value) slot(target, kind) = t.id_;
    return t;
}

Tween& Tweens::scale(GameObject& target, Vec3 to, float seconds) { return make(Tween::Kind::Scale, target, to, seconds); }
Tween& Tweens::move(GameObject& target, Vec3 worldTo, float seconds) {
    return make(Tween::Kind::Move, target, worldTo, seconds);
}
Tween& Tweens::moveAnchored(GameObject& target, Vec2 to, float seconds) {
    return make(Tween::Kind::MoveAnchored, target, {to.x, to.y, 0}, seconds);
}
Tween& Tweens::rotate(GameObject& target, Vec3 worldEulerTo, float seconds) {
    return make(Tween::Kind::Rotate, target, worldEulerTo, seconds);
}
Tween& Tweens::value(GameObject& owner, float from, float to, float seconds) {
    Tween& t = make(Tween::Kind::Value, owner, {to, 0, 0}, seconds);
    t.from_ = {from, 0, 0};
    return t;
}

bool Tweens::current(const Tween& t) const {
    // The life token must be tested first: target_ may dangle once the object is dead, and slot
    // reads through it.
    if (!t.life_->alive) return false;
    return t.kind_ == Tween::Kind::Value || slot(*t.target_, t.kind_) == t.id_;
}

Vec3 Tweens::read(const Tween& t) const {
    switch (t.kind_) {
        case Tween::Kind::Scale: return t.target_->transform.localScale;
        case Tween::Kind::Move: return t.target_->worldPosition();
        case Tween::Kind::MoveAnchored: {
            const Vec2 a = t.target_->anchoredPosition();
            return {a.x, a.y, 0};
        }
        case Tween::Kind::Rotate: return t.target_->worldEuler();
        case Tween::Kind::Value: return t.from_;
    }
    return {};
}

void Tweens::write(Tween& t, Vec3 v) const {
    switch (t.kind_) {
        case Tween::Kind::Scale: t.target_->transform.localScale = v; break;
        case Tween::Kind::Move: t.target_->setWorldPosition(v); break;
        case Tween::Kind::MoveAnchored: t.target_->setAnchoredPosition({v.x, v.y}); break;
        case Tween::Kind::Rotate: t.target_->setWorldEuler(v); break;
        case Tween::Kind::Value: break;
    }
    // Every kind reports only the x component; for a value tween this call is the whole effect.
    if (t.onUpdate_) t.onUpdate_(v.x);
}

bool Tweens::isScaling(const GameObject& target) const {
    // A slot keeps its id after the tween ends, so finished_ has to be checked as well.
    for (const auto& t : tweens_)
        if (!t.finished_ && t.target_ == &target && t.kind_ == Tween::Kind::Scale && current(t)) return true;
    return false;
}

bool Tweens::isMoving(const GameObject& target) const {
    for (const auto& t : tweens_)
        if (!t.finished_ && t.target_ == &target &&
            (t.kind_ == Tween::Kind::Move || t.kind_ == Tween::Kind::MoveAnchored) && current(t))
            return true;
    return false;
}

void Tweens::update(double now) {
    now_ = now;
    // Tweens made by callbacks during this pass wait in pending_ and start next frame.
    updating_ = true;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        Tween& t = tweens_[i];
        if (t.finished_) continue;
        if (!current(t)) {
            t.finished_ = true;
            continue;
        }
        const double elapsed = now - t.createdAt_ - t.delay_;
        if (elapsed < -1e-9) continue;
        if (!t.started_) {
            t.started_ = true;
            // Read after the delay, so changes made to the object while waiting count as the
            // starting point.
            if (t.kind_ != Tween::Kind::Value) t.from_ = read(t);
        }
        const double d = t.duration_;
        double progress;
        bool ends = false;
        if (t.pingPong_ && d > 0) {
            // One cycle lasts 2 * d: with d = 2 and elapsed 3, phase is 3 and progress 2 - 1.5 =
            // 0.5, on the way back. ends stays false, so it loops until replaced or its object
            // dies.
            const double phase = std::fmod(std::max(0.0, elapsed), 2 * d);
            progress = phase <= d ? phase / d : 2 - phase / d;
        } else {
            progress = d > 0 ? elapsed / d : 1;
            // The tolerance absorbs rounding in summed frame times, which could otherwise cost an
            // extra frame. A zero duration ends on its first due update.
            ends = elapsed >= d - 1e-6;
        }
        if (ends) {
            // Set before the callbacks, so isMoving or isScaling called from them no longer counts
            // this tween.
            t.finished_ = true;
            write(t, t.to_);
            if (t.onComplete_) t.onComplete_();
            continue;
        }
        const float e = applyEase(t.ease_, static_cast<float>(progress));
        write(t, lerp(t.from_, t.to_, e));
    }
    updating_ = false;
    std::erase_if(tweens_, [](const Tween& t) { return t.finished_; });
    for (auto& t : pending_) tweens_.push_back(std::move(t));
    pending_.clear();
}

}  // namespace ml
