// A particle effect on an object: a confetti burst thrown from the object's position, stepped
// with the scene's frame time and drawn by the scene renderer. The pieces fly in screen space
// from where the object is, so a rotated or squeezed parent does not bend their fall.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/ConfettiBurst.h"

namespace ml {

class Painter;

class ParticleEffect : public Component {
public:
    int count = 80;           // pieces per burst
    int seed = 1;             // the same seed throws the same burst
    float repeatEvery = 0;    // seconds between bursts while playing; 0: one burst
    bool playOnAwake = false;

    void play();
    // Ends the effect: every piece goes at once.
    void stop();
    bool isPlaying() const { return repeating_ || (burst_ && burst_->isPlaying()); }
    // Draws the pieces around `worldPosition`.
    void draw(Painter& painter, Vec2 worldPosition) const;
    const ConfettiBurst* burst() const { return burst_.get(); }

protected:
    void awake() override;
    void update() override;
    void onDisable() override { stop(); }

private:
    std::unique_ptr<ConfettiBurst> burst_;
    bool repeating_ = false;
    float sinceBurst_ = 0;
};

}  // namespace ml
