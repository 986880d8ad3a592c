// Draws shapes, text, colour emoji and pictures onto a render target. Every call takes its
// geometry in local units and an affine that places those units on the logical screen (720 ×
// 1280, y down); the painter then maps the logical screen into the target's pixels with the
// letterbox. Rotation, scale and mirroring (negative scale) of the affine are all honoured.
//
// Colours are straight (not premultiplied) alpha. Edges get a one-pixel feather so shapes look
// smooth at any scale. Strokes of closed shapes lie inside the shape's bounds; polylines and
// lines are centred on their path.
//
// A frame: clear(background), then draw back to front, then present().
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Letterbox.h"
#include "engine/render/Rect.h"
#include "engine/render/RgbaImage.h"
#include "engine/text/TextStyle.h"

namespace ml {

class Fonts;
class Log;
class RenderTarget;
class Texture;

class Painter {
public:
    Painter(RenderTarget& target, Fonts& fonts, Log& log);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Starts a frame: fits the letterbox to the target's current size, paints the bars and
    // the logical screen's background, and drops any clip left over.
    void clear(Color background);
    void present();
    // Whether this frame drew text or emoji scaled from a picture made for another size or turn,
    // as while they grow, shrink or turn: the next frame, if they hold still, makes them sharp.
    bool drewStandIns() const;
    // Draw calls sent to the renderer so far, for tests and benchmarks.
    long drawCalls() const;
    // Pictures (text, emoji, shapes) made so far, for tests and benchmarks.
    long picturesMade() const;
    // For what is about to appear: between these two calls, within a frame, drawing draws
    // nothing but makes the pictures it would copy, as many as a small share of the frame
    // allows, and keeps them as drawn in this frame. endRehearsal() says whether some were left
    // for a later frame.
    void beginRehearsal();
    bool endRehearsal();
    // Whether this frame follows the last one drawn at once, as frames of an animation do. Then
    // costly pictures needed all at once (a screen of emoji coming to rest) are made a few a
    // frame, stand-ins showing meanwhile; a frame on its own (a screenshot) makes them all.
    void setFollowsLastFrame(bool follows);
    // The bytes of the pictures kept for drawing (text, emoji, shapes): what the last screen
    // drew and a little more.
    std::size_t keptPictureBytes() const;
    void setBarColor(Color color);
    // Whether edges are feathered (on by default).
    void setAntiAliasing(bool on);

    const Letterbox& letterbox() const;
    // For input: a window position (in window points, as mouse events give them) as a logical
    // point. Inverse of the letterbox and the HiDPI factor.
    Affine windowToLogical() const;
    RenderTarget& target();

    void fillRect(const Affine& transform, Rect rect, Color fill);
    void fillRoundedRect(const Affine& transform, Rect rect, float radius, Color fill);
    void strokeRoundedRect(const Affine& transform, Rect rect, float radius, float width, Color color);
    void fillEllipse(const Affine& transform, Rect bounds, Color fill);
    void strokeEllipse(const Affine& transform, Rect bounds, float width, Color color);
    void fillCircle(const Affine& transform, Vec2 centre, float radius, Color fill);
    void strokeCircle(const Affine& transform, Vec2 centre, float radius, float width, Color color);
    // Any simple polygon, convex or concave, in either winding.
    void fillPolygon(const Affine& transform, std::span<const Vec2> points, Color fill);
    void strokePolyline(const Affine& transform, std::span<const Vec2> points, float width,
                        Color color, bool closed);
    void line(const Affine& transform, Vec2 a, Vec2 b, float width, Color color);

    // Text set in `box`: aligned, wrapped to the box width when the style says so, otherwise
    // running past the box as aligned. Glyphs are rasterised at the pixel size this transform
    // and the letterbox give, so text stays sharp when scaled.
    void drawText(const Affine& transform, Rect box, const TextStyle& style, std::string_view utf8);
    // The size `drawText` would take at scale 1, in local units; `maxWidth` > 0 wraps to it
    // (whatever `style.wrap` says).
    Vec2 measureText(const TextStyle& style, std::string_view utf8, float maxWidth = 0);
    // A colour emoji (one glyph or sequence) as a square sprite, as large as fits in `box` and
    // centred. The tint multiplies its colours; white leaves them as they are.
    void drawEmoji(const Affine& transform, Rect box, std::string_view emoji, Color tint = {});
    // Emoji decoded ahead (decodeEmoji), by name, for drawEmoji to find.
    void keepEmoji(std::vector<std::pair<std::string, RgbaImage>> decoded);
    // The whole picture stretched over `rect`, multiplied by `tint`.
    void drawTexture(const Affine& transform, Rect rect, const Texture& texture, Color tint = {});

    // Limits drawing to a rectangle of the logical screen until the matching popClip();
    // nested clips intersect. With a transform, the limit is the bounding box of the
    // transformed rectangle.
    void pushClip(Rect logical);
    void pushClip(const Affine& transform, Rect local);
    void popClip();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ml
