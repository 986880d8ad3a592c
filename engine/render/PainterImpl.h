// The painter's state, shared by its shape and its text halves.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/Atlas.h"
#include "engine/render/DrawBatch.h"
#include "engine/render/Fonts.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SeeThroughFill.h"
#include "engine/render/Resample.h"
#include "engine/render/Tessellate.h"
#include "engine/render/TextureCache.h"

namespace ml {

// A picture ready to copy: a place in the atlas, or a texture of its own. A null texture is a
// picture made with nothing to show.
struct Picture {
    SDL_Texture* texture = nullptr;
    Rect uv{0, 0, 1, 1};
    int width = 0, height = 0;
    // As in CachedTexture.
    int pad = 0, contentWidth = 0, contentHeight = 0, originX = 0, originY = 0;
};

inline SDL_Color toSdl(Color c) { return {Color::to8(c.r), Color::to8(c.g), Color::to8(c.b), Color::to8(c.a)}; }

struct Painter::Impl {
    Impl(RenderTarget& t, Fonts& f, Log& l) : target(t), fonts(f), log(l) {}

    RenderTarget& target;
    Fonts& fonts;
    Log& log;
    Letterbox box;
    Color bar = Color::from8(14, 16, 20);
    bool antiAlias = true;
    std::vector<SDL_Rect> clips;  // bottom: the logical screen
    Mesh mesh;                    // scratch, reused between calls
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    // Each cache keeps what the last screen drew, and this many spare pictures besides.
    TextureCache text{128, std::size_t{4} << 20};
    TextureCache emoji{64, std::size_t{2} << 20};  // each as it lands on the target, turned and sized
    struct Strike {
        RgbaImage picture;
        std::uint64_t drawn = 0;  // the frame it was last drawn in
    };
    // The font's own pictures (about 64 kB each): those the last frame drew, and others only
    // while there are no more than this many in all.
    std::unordered_map<std::string, Strike> emojiStrikes;
    static constexpr std::size_t kSpareEmojiStrikes = 16;
    std::uint64_t frame = 0;  // frames started
    TextureCache emojiStrikeTextures{16, std::size_t{1} << 20};  // for emoji on the move
    TextureCache corners{1024, std::size_t{2} << 20};  // those the atlas has no room for
    // Pictures made for one size or turn are not made while that changes frame by frame (a
    // tween): a picture at hand stands in, drawn scaled, until the same one is asked for two
    // frames running. What was drawn, and which pictures were missing, last frame and this.
    std::unordered_set<std::string> drawnBefore, drawnNow, missedBefore, missedNow;
    bool standIns = false;  // this frame drew a stand-in, so another frame must follow
    bool follows = false;   // this frame follows the last one at once
    // What this frame's costly pictures took so far, in pixels sampled, and how much a frame
    // that follows another may take: about two emoji of the font's picture's size (each some
    // milliseconds in software).
    long spent = 0;
    static constexpr long kMakingPerFrame = 2 * 128 * 128;
    // A rehearsal (see Painter::beginRehearsal) draws nothing; what it makes, in pixels made or
    // sampled, has its own share of the frame, and what does not fit is left for later.
    bool rehearsing = false;
    bool leftForLater = false;
    long spentAhead = 0;
    static constexpr long kAheadPerFrame = 16 * 1024;
    long made = 0;  // pictures made
    std::unordered_map<std::string, int> textPixels;  // a text's latest picture: its font pixels
    std::unordered_map<std::string, Vec2> unseenTextSizes;  // texts out of sight, by key: their size in pixels
    std::unordered_map<std::string, std::string> latestCorner;  // a corner's latest picture
    TextureCache ellipses{128, std::size_t{2} << 20};
    SeeThroughFill seeThrough;
    struct LatestEllipse {
        std::string key;
        int width = 0;
    };
    std::unordered_map<std::string, LatestEllipse> latestEllipse;  // an ellipse kind's latest picture
    DrawBatch batch;
    struct Run {
        SDL_Rect where;
        Uint8 alpha;
    };
    std::vector<Run> runs;  // scratch for an upright shape's rows
    Atlas atlas{1024};  // most of a screen's pictures, 4 MB
    // The software renderer fills plain rectangles many times faster than it copies a stretched
    // white patch, so there plain colour goes on its own; elsewhere it shares the atlas.
    bool software = false;

    Affine toPixels(const Affine& local) const { return box.logicalToPixels() * local; }
    // Pixels per local unit: on average, and along the more stretched axis.
    static float areaScale(const Affine& m);
    static float axisScale(const Affine& m);
    bool drawable(const Affine& pixels, Color color) const;
    float feather(const Affine& pixels) const { return antiAlias ? 1 / areaScale(pixels) : 0; }
    float tolerance(const Affine& pixels) const { return 0.25f / axisScale(pixels); }

    // Draws `mesh` (local units) through `pixels`, its coverage scaling the colour's alpha.
    void submit(const Affine& pixels, Color color, SDL_Texture* texture = nullptr, Rect uv = {0, 0, 1, 1});
    void fill(const Affine& local, std::span<const Vec2> outline, Color color);
    void stroke(const Affine& local, std::span<const Vec2> path, float width, Color color, bool closed);
    void sprite(const Affine& local, Rect rect, SDL_Texture* texture, Color tint, Rect uv = {0, 0, 1, 1});
    void sprite(const Affine& local, Rect rect, const Picture& picture, Color tint) {
        sprite(local, rect, picture.texture, tint, picture.uv);
    }
    // Into the batch, in pixels: a plain rectangle; the whole of `texture`, or `uv` of it,
    // multiplied by `color`.
    void fillPixels(const SDL_Rect& where, SDL_Color color);
    void copyPixels(SDL_Texture* texture, const SDL_FRect& where, SDL_Color color, Rect uv = {0, 0, 1, 1});
    // Into a cache, which may free older pictures: what waits to be drawn with them goes first.
    const CachedTexture& keep(TextureCache& cache, const std::string& key, CachedTexture picture) {
        batch.flush();
        return cache.insert(key, std::move(picture));
    }
    // A picture made before under `key` (the atlas's keys are the cache's, after `tag`); none
    // when it is in neither.
    std::optional<Picture> findPicture(TextureCache& cache, std::string_view tag, const std::string& key);
    // `image` made a picture: in the atlas when small enough and `shared`, else a texture of
    // its own in `cache`. `about` holds the rest of what is kept with it; `what` names it in a
    // log line when the renderer refuses it.
    Picture keepPicture(TextureCache& cache, std::string_view tag, const std::string& key, const RgbaImage& image,
                        const CachedTexture& about, std::string_view what, bool shared = true);
    // A picture drawn for one placement (see Resample.h), and copying it to where `place` puts
    // the source's top-left corner, at the nearest whole pixel.
    Picture keepPlaced(TextureCache& cache, std::string_view tag, const std::string& key, const Resampled& drawn,
                       std::string_view what);
    void copyPlaced(const Picture& picture, const Affine& place, Color tint);
    // A (rounded) rectangle that the transform keeps upright, filled whole (band 0) or only
    // `band` in from its edges (a stroke), the fast way. False when the shape does not suit it
    // and must be drawn as a mesh.
    bool fillUpright(const Affine& local, Rect rect, float radius, float band, Color color);
    // One round corner of such a shape, in pixels: which one (top left, top right, bottom left,
    // bottom right), the size of its box, where the shape's edges cross the box and its radius,
    // feather and band, the last five in sixteenths of a pixel.
    struct Corner {
        int which, width, height;
        long edgeX, edgeY, radius, feather, band;
    };
    // Its coverage, for a shape of `color`: white, or in that colour on the software renderer.
    std::optional<Picture> cornerPicture(const Corner& corner, SDL_Color color);
    // The same for an ellipse in `bounds`, filled whole (band 0) or as a ring `band` wide.
    bool fillUprightEllipse(const Affine& local, Rect bounds, float band, Color color);
    // Whether the missing picture `key` of the thing `what` is made now: it is when the thing
    // was not drawn last frame (it just appeared, or frames are drawn one at a time) or the
    // same picture was missing then too (it has settled), and, for a picture that costs
    // `cost` pixels sampled to make, when this frame can afford it. Otherwise a stand-in is
    // drawn.
    bool makeNow(const std::string& what, const std::string& key, long cost = 0);
    // In a rehearsal: whether this frame's share still has room for a picture costing `cost`.
    bool affordAhead(long cost);
    void startFrame();
    void refit();
    void applyClip();
};

}  // namespace ml
