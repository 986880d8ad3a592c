// The target's pixels as a frame had drawn them up to some point, kept to be copied back in
// later frames instead of drawing all that again. One picture of the whole target, kept in one
// texture while the target's size holds, and brought up to date piece by piece. The texture
// stays between veils: made again for each, its few megabytes freed and taken back time after
// time left the heap ever more scattered (a higher peak than keeping it).
#pragma once

#include <cstddef>
#include <span>

#include "engine/render/DamageGrid.h"
#include "engine/render/GpuTexture.h"

namespace ml {

class RenderTarget;

class KeptPicture {
public:
    // What the target shows now, all of it, or only within `parts` of it (the rest kept as it
    // was), with everything gathered for it sent first. False, keeping nothing, when the
    // renderer cannot read its pixels back, and on any renderer but the software one.
    bool take(RenderTarget& target);
    bool update(RenderTarget& target, std::span<const PixelBox> parts);
    // Puts `parts` of it back on the target, pixel for pixel, within the renderer's clip.
    void show(RenderTarget& target, std::span<const PixelBox> parts) const;
    void drop() { texture_ = {}; }
    // Whether there is one, and it fits the target as it is now.
    bool fits(const RenderTarget& target) const;
    std::size_t bytes() const { return texture_.bytes(); }

private:
    GpuTexture texture_;
};

}  // namespace ml
