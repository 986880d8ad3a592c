// A burst of confetti: pieces thrown from a point, falling under gravity, tumbling, fading at
// the end of their life. Stepped with the game's time, so the same seed gives the same burst.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace ml {

class Painter;

struct ConfettiSettings {
    int count = 80;
    float speedMin = 500, speedMax = 1100;  // units per second
    float spreadDegrees = 140;              // a fan centred on straight up
    float gravity = 1600;                   // units per second², downward
    float drag = 1.6f;                      // share of speed lost per second, roughly
    float lifeMin = 1.6f, lifeMax = 2.6f;   // seconds
    float fadeTime = 0.5f;                  // seconds at the end of life spent fading
    Vec2 pieceSize{14, 22};
    std::vector<Color> colors = {Color::from8(0x1E, 0x88, 0xE5), Color::from8(0xE5, 0x39, 0x35),
                                 Color::from8(0xFD, 0xD8, 0x35), Color::from8(0x43, 0xA0, 0x47),
                                 Color::from8(0xFB, 0x8C, 0x00), Color::from8(0x8E, 0x24, 0xAA)};
};

struct ConfettiPiece {
    Vec2 position, velocity;
    float angle = 0, spin = 0;          // degrees, degrees per second
    float flip = 0, flipSpeed = 0;      // tumbling about the long axis, radians
    float age = 0, life = 1;
    Color color;
};

class ConfettiBurst {
public:
    explicit ConfettiBurst(std::uint64_t seed = 1, ConfettiSettings settings = {});

    // Throws a burst from `origin` (in the space of the transform given to draw); pieces
    // still flying from an earlier burst keep flying.
    void play(Vec2 origin);
    // Removes every piece at once.
    void stop();
    void step(float dt);
    void draw(Painter& painter, const Affine& transform) const;
    bool isPlaying() const { return !pieces_.empty(); }
    const std::vector<ConfettiPiece>& pieces() const { return pieces_; }

private:
    float uniform(float lo, float hi);

    ConfettiSettings settings_;
    std::uint64_t state_;
    std::vector<ConfettiPiece> pieces_;
};

}  // namespace ml
