// What the scene renderer draws with. Every call is noted, with a digest of what it is made of
// (which two frames share only for the same call with the same arguments under the same clip)
// and the pixels it may touch. Then it goes on to the painter, unless the pass only takes note;
// or, where a kept picture of the last frame shows all but some parts of the screen, the first
// calls of the frame go on only within those parts, once for each part they reach.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DamageGrid.h"
#include "engine/render/Rect.h"
#include "engine/text/TextStyle.h"
#include "engine/render/Texture.h"

namespace ml {

class ConfettiBurst;
class Painter;

class FrameCanvas {
public:
    struct Call {
        std::uint64_t digest = 0;
        PixelBox bounds;  // on the target, in pixels
        // A copy of a picture, which may come out otherwise where a clip cuts through it: drawn
        // again only whole, within parts that take in all of it.
        bool whole = false;
        friend bool operator==(const Call&, const Call&) = default;
    };
    enum class Pass { Note, Draw, Repair };

    explicit FrameCanvas(Painter& painter) : painter_(&painter) {}

    // Starts a pass over the painter's frame. Repair draws its first `upTo` calls only within
    // `parts`, pixel rectangles that do not overlap and take in every call drawn whole that
    // they reach.
    void begin(Pass pass, std::size_t upTo = 0, std::vector<PixelBox> parts = {});
    Pass pass() const { return pass_; }
    const std::vector<PixelBox>& parts() const { return parts_; }
    // The calls of this pass so far, in order.
    const std::vector<Call>& calls() const { return calls_; }
    // What decides the frame's pixels besides its calls (Painter::Looks), as a digest.
    std::uint64_t looks() const { return looks_; }
    // The pictures drawn so far in this pass. A digest names a picture by where it lives; one
    // kept alive keeps that address its own.
    const std::vector<Texture>& textures() const { return textures_; }

    void fillRect(const Affine& transform, Rect rect, Color fill);
    void fillRoundedRect(const Affine& transform, Rect rect, float radius, Color fill);
    void strokeRoundedRect(const Affine& transform, Rect rect, float radius, float width, Color color);
    void fillEllipse(const Affine& transform, Rect bounds, Color fill);
    void strokeEllipse(const Affine& transform, Rect bounds, float width, Color color);
    void fillPolygon(const Affine& transform, std::span<const Vec2> points, Color fill);
    void strokePolyline(const Affine& transform, std::span<const Vec2> points, float width, Color color, bool closed);
    void drawText(const Affine& transform, Rect box, const TextStyle& style, std::string_view utf8);
    void drawEmoji(const Affine& transform, Rect box, std::string_view emoji, Color tint);
    void drawTexture(const Affine& transform, Rect rect, const Texture& texture, Color tint);
    // Each piece a call of its own, so that one piece moving redraws little.
    void drawConfetti(const ConfettiBurst& burst, const Affine& transform);
    // Clips reach the painter in every pass that draws, so that its stack stays whole.
    void pushClip(const Affine& transform, Rect local);
    void popClip();
    Vec2 measureText(const TextStyle& style, std::string_view utf8, float maxWidth = 0);

private:
    // Mixes what a call is made of into its digest, a value or a run of them at a time.
    void mix(std::uint64_t word);
    void mixBytes(const void* data, std::size_t size);
    void mix(float f);
    void mix(Vec2 v) { mix(v.x), mix(v.y); }
    void mix(const Affine& m);
    void mix(Rect r);
    void mix(Color c);
    void mix(std::span<const Vec2> points);
    void mix(std::string_view text);
    void mix(const TextStyle& style);
    // Starts noting a call of kind `kind` (a letter) that stays within `local` (placed by
    // `transform`) and `margin` local units around it; `whole` as in Call.
    void open(char kind, const Affine& transform, Rect local, float margin = 0, bool whole = false);
    // Ends it, drawing it as this pass does.
    template <class Draw>
    void send(Draw draw);
    // Where a piece of text may put ink: its box, or as far as it runs past it.
    Rect textExtent(Rect box, const TextStyle& style, std::string_view utf8);

    Painter* painter_;
    Pass pass_ = Pass::Draw;
    std::size_t upTo_ = 0;
    std::vector<PixelBox> parts_;
    std::uint64_t looks_ = 0;
    std::uint64_t digest_ = 0;  // of the call being noted
    std::vector<Call> calls_;
    std::vector<std::uint64_t> clips_;  // a digest of each clip pushed and those below it
    std::vector<Texture> textures_;
    std::unordered_map<std::uint64_t, Vec2> measured_;  // text sizes, by style, text and wrap width
};

}  // namespace ml
