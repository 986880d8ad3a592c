/*
 * Keeps a list of flying pieces and draws each as a flat coloured rectangle. play appends pieces
 * whose values come from one seeded sequence, step moves and ages them and drops those past their
 * life, and draw only reads them. The sequence runs on from burst to burst, so reordering the
 * random calls in play changes what a given seed produces.
 */
#include "engine/render/ConfettiBurst.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/Painter.h"

namespace ml {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}

ConfettiBurst::ConfettiBurst(std::uint64_t seed, ConfettiSettings settings)
    : settings_(std::move(settings)), state_(seed) {}

// splitmix64: a tiny generator whose sequence is the same on every platform and library,
// unlike the standard distributions.
float ConfettiBurst::uniform(float lo, float hi) {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so unit runs from 0 to just under 1.
    const float unit = static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
    return lo + (hi - lo) * unit;
}

void ConfettiBurst::play(Vec2 origin) {
    const ConfettiSettings& s = settings_;
    for (int i = 0; i < s.count; ++i) {
        ConfettiPiece p;
        // With y pointing down, -90 degrees is straight up; a spread of 140 gives headings from
        // -160 to -20.
        const float heading = (-90 + uniform(-s.spreadDegrees / 2, s.spreadDegrees / 2)) * kPi / 180;
        const float speed = uniform(s.speedMin, s.speedMax);
        p.position = origin;
        p.velocity = {std::cos(heading) * speed, std::sin(heading) * speed};
        p.angle = uniform(0, 360);
        p.spin = uniform(-540, 540);
        p.flip = uniform(0, 2 * kPi);
        p.flipSpeed = uniform(6, 14);
        p.life = uniform(s.lifeMin, s.lifeMax);
        // The min keeps the index inside the palette should the product round up to size().
        const std::size_t pick = std::min(static_cast<std::size_t>(uniform(0, 1) * s.colors.size()),
                                          s.colors.empty() ? 0 : s.colors.size() - 1);
        p.color = s.colors.empty() ? Color{} : s.colors[pick];
        pieces_.push_back(p);
    }
}

void ConfettiBurst::stop() { pieces_.clear(); }

void ConfettiBurst::step(float dt) {
    if (!(dt > 0)) return;
    // Exponential decay makes drag independent of the frame length: two steps of 0.01 keep as much
    // speed as one of 0.02.
    const float keep = std::exp(-settings_.drag * dt);
    for (ConfettiPiece& p : pieces_) {
        p.velocity = p.velocity * keep;
        p.velocity.y += settings_.gravity * dt;
        p.position = p.position + p.velocity * dt;
        p.angle += p.spin * dt;
        p.flip += p.flipSpeed * dt;
        p.age += dt;
    }
    std::erase_if(pieces_, [](const ConfettiPiece& p) { return p.age >= p.life; });
}

void ConfettiBurst::draw(Painter& painter, const Affine& transform) const {
    const Vec2 size = settings_.pieceSize;
    const float fade = std::max(settings_.fadeTime, 1e-3f);
    for (const ConfettiPiece& p : pieces_) {
        Color c = p.color;
        // With a life of 2 and a fade of 0.5, a piece aged 1.75 is at half its alpha.
        c.a *= std::clamp((p.life - p.age) / fade, 0.0f, 1.0f);
        // Squashing one axis by the cosine of the flip reads as a piece of paper tumbling.
        const Affine place = transform * Affine::trs(p.position, p.angle, {1, std::cos(p.flip)});
        painter.fillRect(place, Rect::centered({0, 0}, size), c);
    }
}

}  // namespace ml
