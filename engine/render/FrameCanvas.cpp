/*
 * Stands between drawing code and a Painter, noting for each call a digest of what it draws and
 * the pixel box it may touch, then painting it, clipping it to some parts of the target or leaving
 * it out, as the pass says. begin sets the pass and empties the notes; after that each drawing
 * method runs open, mixes in its arguments and ends with send. The running digest is shared state:
 * open restarts it from the innermost clip, so nothing else may use it between open and send
 * without putting it back.
 */
#include "engine/render/FrameCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/ConfettiBurst.h"
#include "engine/render/Painter.h"

namespace ml {

namespace {
// Pixels around a call's bounds for rounding to whole pixels.
constexpr float kEdgePixels = 2;
// Measured text sizes kept at most; a screen shows far fewer texts.
constexpr std::size_t kMeasured = 1024;
}  // namespace

// The measured text sizes are kept from one begin to the next, as they depend on style, text and
// wrapping width alone. The looks digest covers what affects the whole target, such as its size,
// scale and background, so a change there shows without comparing calls.
void FrameCanvas::begin(Pass pass, std::size_t upTo, std::vector<PixelBox> parts) {
    pass_ = pass;
    upTo_ = upTo;
    parts_ = std::move(parts);
    calls_.clear();
    clips_.clear();
    textures_.clear();
    const Painter::Looks looks = painter_->looks();
    digest_ = 0;
    // The height passes through an unsigned 32-bit type so that it stays in the low half and
    // cannot spill into the width.
    mix(static_cast<std::uint64_t>(looks.box.pixelWidth) << 32 | static_cast<std::uint32_t>(looks.box.pixelHeight));
    mix(looks.box.scale), mix(looks.box.offset), mix(looks.background), mix(looks.bars);
    mix(std::uint64_t{looks.antiAliased});
    looks_ = digest_;
}

// The order of words matters, since each is folded into the result of those before. Both
// multipliers are odd and a rotation loses nothing, so from the same digest two different words
// never give the same result. A multiplication only carries upwards; the rotation brings the high
// bits back down for the next one.
void FrameCanvas::mix(std::uint64_t word) {
    // Rotated by hand, as with the float's bits below: the browser build's C++ library has no <bit>.
    const std::uint64_t x = (digest_ ^ word) * 0x9E3779B97F4A7C15ull;
    digest_ = (x << 29 | x >> 35) * 0xBF58476D1CE4E5B9ull;
}

void FrameCanvas::mixBytes(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The length goes in first, so that the zeros filling up the last word cannot make two texts
    // of different length look alike. Eleven bytes give the length, one full word, and a word of
    // three bytes and five zeros.
    mix(static_cast<std::uint64_t>(size));
    for (; size >= 8; bytes += 8, size -= 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes, 8);
        mix(word);
    }
    if (size > 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes, size);
        mix(word);
    }
}

// Works on the bits, not the value, so 0 and -0 count as different.
void FrameCanvas::mix(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    mix(static_cast<std::uint64_t>(bits));
}

void FrameCanvas::mix(const Affine& m) {
    for (float f : {m.a, m.b, m.c, m.d, m.tx, m.ty}) mix(f);
}

void FrameCanvas::mix(Rect r) {
    for (float f : {r.x, r.y, r.w, r.h}) mix(f);
}

void FrameCanvas::mix(Color c) {
    for (float f : {c.r, c.g, c.b, c.a}) mix(f);
}

void FrameCanvas::mix(std::span<const Vec2> points) {
    mix(static_cast<std::uint64_t>(points.size()));
    for (Vec2 p : points) mix(p);
}

void FrameCanvas::mix(std::string_view text) { mixBytes(text.data(), text.size()); }

void FrameCanvas::mix(const TextStyle& s) {
    // Each field has its own bits, provided the alignment values stay below 256. A new style field
    // that alters the look or the measured size has to be mixed in here too, as textExtent finds
    // its remembered sizes by this digest.
    mix(static_cast<std::uint64_t>(s.face) << 32 | static_cast<std::uint64_t>(s.hAlign) << 24 |
        static_cast<std::uint64_t>(s.vAlign) << 16 | std::uint64_t{s.wrap} << 8 | std::uint64_t{s.bold} << 4 |
        std::uint64_t{s.italic});
    mix(s.size), mix(s.color), mix(s.lineSpacing);
}

// Starts the note of a call: works out its box on the target and restarts the digest. The margin
// is in local units and widens the box before the transform.
void FrameCanvas::open(char kind, const Affine& transform, Rect local, float margin, bool whole) {
    const Affine pixels = painter_->letterbox().logicalToPixels() * transform;
    // Edges are feathered a pixel's worth of area, which a shape squashed flat stretches along
    // its length.
    const float feather = 1 / std::max(std::sqrt(std::fabs(pixels.determinant())), 1e-4f);
    const Rect r = local.normalized().inset(-margin - feather);
    const Vec2 corners[4] = {pixels.apply({r.x, r.y}), pixels.apply({r.right(), r.y}),
                             pixels.apply({r.x, r.bottom()}), pixels.apply({r.right(), r.bottom()})};
    // All four corners count, because a rotation can make any of them the outermost.
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (Vec2 c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    // Far off the target (or not a number) is as good as its whole width.
    auto pixel = [](float v) { return static_cast<int>(std::clamp(v, -1e6f, 1e6f)); };
    // The digest is a placeholder until send fills it in. Corners from 10.3 to 20.6 give a box
    // from 8 to 23.
    calls_.push_back({0, {pixel(std::floor(x0 - kEdgePixels)), pixel(std::floor(y0 - kEdgePixels)),
                          pixel(std::ceil(x1 + kEdgePixels)), pixel(std::ceil(y1 + kEdgePixels))},
                      whole});
    // Starting from the clip's digest makes the same shape under another clip a different call.
    digest_ = clips_.empty() ? 0 : clips_.back();
    mix(static_cast<std::uint64_t>(kind));
}

// Ends the note begun by open and decides on the painting. The draw function may run not at all,
// once, or once for each part the box meets, so it must be repeatable.
template <class Draw>
void FrameCanvas::send(Draw draw) {
    Call& call = calls_.back();
    call.digest = digest_;
    if (pass_ == Pass::Note) return;
    // The call is already in the list here, so with upTo_ at 3 the first three are held to the
    // parts and the fourth onwards are painted in full.
    if (pass_ == Pass::Draw || calls_.size() > upTo_) return draw();
    // The parts are in target pixels, while the painter's clip is given in logical units with a
    // transform, so the inverse letterbox serves as that transform.
    const Affine fromPixels = painter_->letterbox().pixelsToLogical();
    auto within = [&](const PixelBox& b) {
        painter_->pushClip(fromPixels, {static_cast<float>(b.x0), static_cast<float>(b.y0),
                                        static_cast<float>(b.x1 - b.x0), static_cast<float>(b.y1 - b.y0)});
        draw();
        painter_->popClip();
    };
    const bool reached = std::any_of(parts_.begin(), parts_.end(), [&](const PixelBox& p) { return p.meets(call.bounds); });
    // A whole call is painted in one go as soon as one part touches it, and may reach beyond the
    // parts, up to its own box.
    if (call.whole) {
        if (reached) within(call.bounds);
        return;
    }
    for (const PixelBox& part : parts_)
        if (part.meets(call.bounds)) within(part);
}

// The pattern of the methods below: each argument that changes the picture must be mixed in, or
// two different calls would get equal digests. The kind letter tells apart shapes with the same
// arguments, such as a rectangle and an ellipse.
void FrameCanvas::fillRect(const Affine& transform, Rect rect, Color fill) {
    open('r', transform, rect);
    mix(transform), mix(rect), mix(fill);
    send([&] { painter_->fillRect(transform, rect, fill); });
}

void FrameCanvas::fillRoundedRect(const Affine& transform, Rect rect, float radius, Color fill) {
    open('R', transform, rect);
    mix(transform), mix(rect), mix(radius), mix(fill);
    send([&] { painter_->fillRoundedRect(transform, rect, radius, fill); });
}

void FrameCanvas::strokeRoundedRect(const Affine& transform, Rect rect, float radius, float width, Color color) {
    open('s', transform, rect);
    mix(transform), mix(rect), mix(radius), mix(width), mix(color);
    send([&] { painter_->strokeRoundedRect(transform, rect, radius, width, color); });
}

void FrameCanvas::fillEllipse(const Affine& transform, Rect bounds, Color fill) {
    open('e', transform, bounds);
    mix(transform), mix(bounds), mix(fill);
    send([&] { painter_->fillEllipse(transform, bounds, fill); });
}

void FrameCanvas::strokeEllipse(const Affine& transform, Rect bounds, float width, Color color) {
    open('E', transform, bounds);
    mix(transform), mix(bounds), mix(width), mix(color);
    send([&] { painter_->strokeEllipse(transform, bounds, width, color); });
}

namespace {
// No points give a default rectangle, so an empty shape is still noted as a call.
Rect boundsOf(std::span<const Vec2> points) {
    if (points.empty()) return {};
    float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (Vec2 p : points) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
// How far a stroke's corners reach past its path: half its width, as far as its mitres go.
constexpr float kStrokeReach = 2;
}  // namespace

void FrameCanvas::fillPolygon(const Affine& transform, std::span<const Vec2> points, Color fill) {
    open('p', transform, boundsOf(points));
    mix(transform), mix(points), mix(fill);
    send([&] { painter_->fillPolygon(transform, points, fill); });
}

void FrameCanvas::strokePolyline(const Affine& transform, std::span<const Vec2> points, float width, Color color,
                                 bool closed) {
    // Whether the line is closed is carried by the letter, so it is not mixed in again. A width of
    // 4 widens the box by 8 units on each side; fabs keeps a negative width from shrinking it.
    open(closed ? 'L' : 'l', transform, boundsOf(points), kStrokeReach * std::fabs(width));
    mix(transform), mix(points), mix(width), mix(color);
    send([&] { painter_->strokePolyline(transform, points, width, color, closed); });
}

// Gives the area a text may cover, which can exceed its box. It borrows the running digest to
// build a key and then puts it back. The box width enters the key only for wrapped text, so
// unwrapped text in a box of another size is not measured again.
Rect FrameCanvas::textExtent(Rect box, const TextStyle& style, std::string_view utf8) {
    box = box.normalized();
    const std::uint64_t call = digest_;
    digest_ = 0;
    mix(style), mix(utf8), mix(style.wrap ? box.w : 0.0f);
    const std::uint64_t key = digest_;
    digest_ = call;
    auto found = measured_.find(key);
    if (found == measured_.end()) {
        // Emptied before the new entry goes in, so the iterator taken from emplace stays valid.
        if (measured_.size() >= kMeasured) measured_.clear();
        found = measured_.emplace(key, measureText(style, utf8, style.wrap ? box.w : 0)).first;
    }
    const Vec2 size = found->second;
    // Text 80 wide centred in a box from 100 to 150 starts at 125 - 40 = 85 and ends at 165. With
    // a style size of 20 the extent then runs from 65 to 185.
    const float x = style.hAlign == HAlign::Left     ? box.x
                    : style.hAlign == HAlign::Center ? box.center().x - size.x / 2
                                                     : box.right() - size.x;
    const float y = style.vAlign == VAlign::Top      ? box.y
                    : style.vAlign == VAlign::Middle ? box.center().y - size.y / 2
                                                     : box.bottom() - size.y;
    const float x0 = std::min(box.x, x), y0 = std::min(box.y, y);
    const float x1 = std::max(box.right(), x + size.x), y1 = std::max(box.bottom(), y + size.y);
    // An em all round for what letters reach past their line: accents, tails, slants.
    return Rect{x0, y0, x1 - x0, y1 - y0}.inset(-style.size);
}

void FrameCanvas::drawText(const Affine& transform, Rect box, const TextStyle& style, std::string_view utf8) {
    const Rect extent = textExtent(box, style, utf8);
    open('t', transform, extent, 0, true);
    // The box itself is mixed in, not the extent, which follows from box, style and text.
    mix(transform), mix(box), mix(style), mix(utf8);
    send([&] { painter_->drawText(transform, box, style, utf8); });
}

void FrameCanvas::drawEmoji(const Affine& transform, Rect box, std::string_view emoji, Color tint) {
    open('j', transform, box, 0, true);
    mix(transform), mix(box), mix(emoji), mix(tint);
    send([&] { painter_->drawEmoji(transform, box, emoji, tint); });
}

void FrameCanvas::drawTexture(const Affine& transform, Rect rect, const Texture& texture, Color tint) {
    open('x', transform, rect, 0, true);
    mix(transform), mix(rect), mix(tint);
    // The picture is known by the address of its image, so only an image at another address
    // changes the digest.
    mix(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&texture.image())));
    textures_.push_back(texture);
    send([&] { painter_->drawTexture(transform, rect, texture, tint); });
}

// Each piece becomes a call of its own through fillRect, so a burst adds as many notes as it has
// pieces.
void FrameCanvas::drawConfetti(const ConfettiBurst& burst, const Affine& transform) {
    burst.forEachPiece(transform, [&](const Affine& place, Rect rect, Color c) { fillRect(place, rect, c); });
}

// Builds on the digest of the clip around it, so a nested clip stands for the whole chain. Clips
// are not noted as calls; they show only in the digests of what is drawn under them.
void FrameCanvas::pushClip(const Affine& transform, Rect local) {
    digest_ = clips_.empty() ? 0 : clips_.back();
    mix(transform), mix(local);
    clips_.push_back(digest_);
    if (pass_ != Pass::Note) painter_->pushClip(transform, local);
}

// Later calls start again from the enclosing clip's digest, or from 0 outside them all.
void FrameCanvas::popClip() {
    if (!clips_.empty()) clips_.pop_back();
    if (pass_ != Pass::Note) painter_->popClip();
}

// Works in any pass, leaves no note and does not consult the remembered sizes.
Vec2 FrameCanvas::measureText(const TextStyle& style, std::string_view utf8, float maxWidth) {
    return painter_->measureText(style, utf8, maxWidth);
}

}  // namespace ml
