/*
 * Makes a ConfettiBurst on the first play, the only time count and seed are read, then steps it
 * from update and throws it again when the repeat interval has passed.
 */
#include "engine/render/ParticleEffect.h"

#include <cstdint>

#include "engine/core/Scene.h"

namespace ml {

void ParticleEffect::awake() {
    if (playOnAwake) play();
}

void ParticleEffect::play() {
    if (!burst_) {
        ConfettiSettings settings;
        settings.count = count;
        burst_ = std::make_unique<ConfettiBurst>(static_cast<std::uint64_t>(seed), settings);
    }
    burst_->play({0, 0});
    repeating_ = repeatEvery > 0;
    sinceBurst_ = 0;
}

void ParticleEffect::stop() {
    repeating_ = false;
    if (burst_) burst_->stop();
}

void ParticleEffect::update() {
    if (!burst_) return;
    const float dt = scene().deltaTime();
    burst_->step(dt);
    if (repeating_) {
        sinceBurst_ += dt;
        if (sinceBurst_ >= repeatEvery) {
            // The remainder is carried over, so the rhythm does not drift: at an interval of 2,
            // 2.1 seconds leave 0.1 towards the next burst.
            sinceBurst_ -= repeatEvery;
            burst_->play({0, 0});
        }
    }
    if (isPlaying()) scene().requestFrame();
}

void ParticleEffect::draw(Painter& painter, Vec2 worldPosition) const {
    if (burst_) burst_->draw(painter, Affine{1, 0, 0, 1, worldPosition.x, worldPosition.y});
}

}  // namespace ml
