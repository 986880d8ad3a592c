/*
 * Turns logical shapes, pictures and clips into pixel geometry and gathers it in a batch for SDL.
 * A shape is first offered to the shortcut for upright ones; what that declines becomes a triangle
 * mesh, which submit places on the target, while upright pictures go straight to copyPixels. The
 * mesh and the vertex and index lists are scratch shared by these calls, so one shape has to be
 * submitted before the next is begun. clear opens a frame: it turns over the caches, resets the
 * making budgets and starts the clip stack afresh. During a rehearsal pictures are still made and
 * kept, but submit, fillPixels and copyPixels draw nothing.
 */
#include "engine/render/Painter.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/render/PainterImpl.h"
#include "engine/render/Texture.h"

namespace ml {

// The scale that keeps area: a stretch of 2 one way and 8 the other gives 4, the root of 16.
// Mirroring makes the determinant negative, hence the absolute value.
float Painter::Impl::areaScale(const Affine& m) { return std::sqrt(std::fabs(m.determinant())); }

// The larger stretch of the two axes, so 8 for that same transform. stroke divides by it to size
// its pieces by the more stretched axis.
float Painter::Impl::axisScale(const Affine& m) {
    return std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
}

// Asked before a mesh is built, so that what cannot show costs little. A transform that squashes
// everything to a line or a point fails on its determinant, which also keeps stroke from dividing
// by a zero scale; mirrored ones pass.
bool Painter::Impl::drawable(const Affine& pixels, Color color) const {
    return color.a > 0 && std::fabs(pixels.determinant()) > 1e-8f && !clips.empty() &&
           !SDL_RectEmpty(&clips.back());
}

namespace {

// Compares corners by index, not by position, so two triangles that touch through duplicated
// vertices do not count. The same triangle twice shares three corners and does not count either.
bool sharesEdge(const int* a, const int* b) {
    int shared = 0;
    for (int i = 0; i < 3; ++i) shared += a[i] == b[0] || a[i] == b[1] || a[i] == b[2];
    return shared == 2;
}

// SDL's software renderer takes two triangles in a row that share an edge and meet at a right
// angle on the screen's axes for a rectangle, and fills that rectangle instead: it drops a
// triangle of a polygon whose pair only looks like one (a wedge of a 16-gon), and truncates the
// rectangle's edges to whole pixels, leaving gaps between the pieces of a band (a dashed line)
// or a seam in a pill. A triangle of no area between such a pair keeps both triangles.
void separatePairs(std::span<const int> in, std::vector<int>& out) {
    // `in` must not be a view of `out`, which is emptied first. The room reserved is only a guess:
    // in a fan every triangle but the first gains a separator, which nearly doubles the list.
    out.clear();
    out.reserve(in.size() + in.size() / 2);
    // Adding to t rather than subtracting from the size keeps the bound right for an empty list,
    // where the subtraction would wrap round. Triangles 0 1 2 and 0 2 3 share corners 0 and 2, and
    // come out as 0 1 2, 0 0 0, 0 2 3.
    for (std::size_t t = 0; t + 2 < in.size(); t += 3) {
        if (t > 0 && sharesEdge(&in[t - 3], &in[t])) out.insert(out.end(), {in[t], in[t], in[t]});
        out.insert(out.end(), {in[t], in[t + 1], in[t + 2]});
    }
}

}  // namespace

// A shape drawn as triangles may blend its solid ones when its box is smaller than this, in
// pixels, and they are no more than so many: each costs the software renderer a scratch picture.
constexpr float kBlendedSolidPixels = 64 * 64;
constexpr std::size_t kBlendedSolidTriangles = 16;

// Draws the current mesh. Its first solidIndices indices must be the triangles of full coverage,
// since those may be drawn without blending; the soft edges follow them. A null texture means
// plain colour, and `uv` is the part of the texture that the mesh's own 0 to 1 coordinates span.
void Painter::Impl::submit(const Affine& pixels, Color color, SDL_Texture* texture, Rect uv) {
    if (mesh.indices.empty() || rehearsing) return;
    const Uint8 r = Color::to8(color.r), g = Color::to8(color.g), b = Color::to8(color.b);
    SDL_Renderer* renderer = target.sdlRenderer();
    // Plain colour shares the atlas (its white patch) where that is cheap.
    SDL_Texture* plain = software ? nullptr : atlas.texture(target.rendererHandle());
    const SDL_FPoint white = atlas.white();
    vertices.resize(mesh.vertices.size());
    // There is a first vertex to start from, as a mesh without indices has already been turned
    // away. The box is measured in target pixels, after the transform, because the cost of
    // blending depends on that size.
    Vec2 low = pixels.apply(mesh.vertices[0].position), high = low;
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const MeshVertex& v = mesh.vertices[i];
        const Vec2 p = pixels.apply(v.position);
        low = {std::min(low.x, p.x), std::min(low.y, p.y)}, high = {std::max(high.x, p.x), std::max(high.y, p.y)};
        // With a part at 0.25, 0.5 sized 0.125 each way, a vertex at 1, 0 reads from 0.375, 0.5.
        // Plain colour reads the same white point at every vertex. The soft edge comes from
        // coverage, which scales only the alpha.
        const SDL_FPoint at = texture ? SDL_FPoint{uv.x + v.uv.x * uv.w, uv.y + v.uv.y * uv.h} : white;
        vertices[i] = {{p.x, p.y}, {r, g, b, Color::to8(color.a * v.coverage)}, at};
    }
    // Opaque solid triangles overwrite instead of blending: the same pixels, and much less work
    // for the software renderer, which blends each triangle through a scratch picture of its
    // own. But where that would start a batch of their own for a small shape (a piece of
    // confetti overlapping the last, a pin's head over its stick), they blend with its edges,
    // in one call for all the shapes around it.
    const std::span<const int> all(mesh.indices);
    // Where the blended part begins: it stays 0, taking in the whole mesh, unless the solid
    // triangles have been overwritten below.
    std::size_t first = 0;
    if (!texture && !plain && color.a >= 1 && mesh.solidIndices > 0) {
        batch.use(renderer, nullptr, SDL_BLENDMODE_NONE);
        // Both limits must hold: 16 triangles in a box of 50 by 60 pixels (3000, under 4096) are
        // small, while 17 triangles, or a box of 64 by 64, are not.
        const bool small = mesh.solidIndices <= 3 * kBlendedSolidTriangles &&
                           (high.x - low.x) * (high.y - low.y) < kBlendedSolidPixels;
        if (!small || batch.joins(vertices)) {
            separatePairs(all.first(mesh.solidIndices), indices);
            batch.triangles(vertices, indices);
            first = mesh.solidIndices;
        }
    }
    if (first < all.size()) {
        // The same index list is filled again here, so the batch must have finished with the solid
        // triangles' indices by the time its call above returns.
        separatePairs(all.subspan(first), indices);
        batch.use(renderer, texture ? texture : plain, SDL_BLENDMODE_BLEND);
        batch.triangles(vertices, indices);
    }
}

// Fills whole pixels. In software an opaque colour overwrites, and a translucent one goes to
// seeThrough, with a blended quad as the fallback when that declines.
void Painter::Impl::fillPixels(const SDL_Rect& where, SDL_Color color) {
    if (where.w <= 0 || where.h <= 0 || color.a == 0 || rehearsing) return;
    const SDL_FRect at{static_cast<float>(where.x), static_cast<float>(where.y), static_cast<float>(where.w),
                       static_cast<float>(where.h)};
    if (software) {
        if (color.a == 255) return batch.overwrite(target.sdlRenderer(), where, color);
        if (seeThrough.fill(target.rendererHandle(), where, color, batch)) return;
        batch.use(target.sdlRenderer(), nullptr, SDL_BLENDMODE_BLEND);
        batch.quad(at, {0, 0, 0, 0}, color);
        return;
    }
    const SDL_FPoint white = atlas.white();
    // A part of no width or height makes all four corners read the one white point, so smooth
    // scaling cannot draw in the colours of neighbouring pictures.
    copyPixels(atlas.texture(target.rendererHandle()), at, color, {white.x, white.y, 0, 0});
}

void Painter::Impl::copyPixels(SDL_Texture* texture, const SDL_FRect& where, SDL_Color color, Rect uv) {
    // A picture whose texture could not be made is skipped here; passed on as null it would come
    // out as a flat block of the tint. The negated comparisons turn away NaN sizes as well.
    if (!texture || !(where.w > 0) || !(where.h > 0) || color.a == 0 || rehearsing) return;
    batch.use(target.sdlRenderer(), texture, SDL_BLENDMODE_BLEND);
    batch.quad(where, {uv.x, uv.y, uv.w, uv.h}, color);
}

void Painter::Impl::fill(const Affine& local, std::span<const Vec2> outline, Color color) {
    const Affine pixels = toPixels(local);
    if (rehearsing || !drawable(pixels, color)) return;
    mesh = {};
    tess::appendFill(mesh, outline, feather(pixels));
    submit(pixels, color);
}

// A stroke's path is cut into pieces no longer than this many pixels before it becomes bands.
constexpr float kMaxStrokePiecePixels = 24;

void Painter::Impl::stroke(const Affine& local, std::span<const Vec2> path, float width,
                           Color color, bool closed) {
    const Affine pixels = toPixels(local);
    if (rehearsing || !drawable(pixels, color)) return;
    mesh = {};
    // The limit is in pixels but the path is in local units: at a scale of 1.5, 24 pixels become
    // pieces of 16 units.
    const float piece = kMaxStrokePiecePixels / axisScale(pixels);
    tess::appendStroke(mesh, tess::subdivided(path, closed, piece), width, closed, feather(pixels));
    submit(pixels, color);
}

// Needs no test for a rehearsal of its own, since both ways out of it, copyPixels and submit, make
// one.
void Painter::Impl::sprite(const Affine& local, Rect rect, SDL_Texture* texture, Color tint, Rect uv) {
    const Affine pixels = toPixels(local);
    if (!texture || !drawable(pixels, tint)) return;
    if (pixels.b == 0 && pixels.c == 0 && pixels.a > 0 && pixels.d > 0) {
        // Upright and unmirrored: a plain copy, which software rendering does far faster.
        const Vec2 p = pixels.apply({rect.x, rect.y});
        copyPixels(texture, {p.x, p.y, rect.w * pixels.a, rect.h * pixels.d}, toSdl(tint), uv);
        return;
    }
    mesh = {};
    // The quad's corners already carry `uv`, so none is handed to submit, which would map them a
    // second time.
    tess::appendQuad(mesh, rect, uv);
    submit(pixels, tint, texture);
}

// Looks in the atlas first, under tag and key together because all kinds of picture share it, then
// in the kind's own cache under the key alone. Atlas places are in pixels and become fractions of
// its side: 256 in an atlas 1024 wide is 0.25.
std::optional<Picture> Painter::Impl::findPicture(TextureCache& cache, std::string_view tag, const std::string& key) {
    if (const Atlas::Place* place = atlas.drawn(std::string(tag) + key)) {
        const float side = static_cast<float>(atlas.side());
        return Picture{atlas.texture(target.rendererHandle()),
                       {place->rect.x / side, place->rect.y / side, place->rect.w / side, place->rect.h / side},
                       place->rect.w,
                       place->rect.h,
                       place->pad,
                       place->contentWidth,
                       place->contentHeight,
                       place->originX,
                       place->originY};
    }
    const CachedTexture* own = cache.find(key);
    if (!own) return std::nullopt;
    return Picture{own->texture.get(), {0, 0, 1, 1}, own->texture.width(), own->texture.height(), own->pad,
                   own->contentWidth, own->contentHeight, own->originX, own->originY};
}

// Stores a picture just made and returns it as findPicture would. Small shared ones go into the
// atlas; where that does not take them, they get a texture of their own.
Picture Painter::Impl::keepPicture(TextureCache& cache, std::string_view tag, const std::string& key,
                                   const RgbaImage& image, const CachedTexture& about, std::string_view what,
                                   bool shared) {
    ++made;
    if (rehearsing) spentAhead += static_cast<long>(image.width) * image.height;
    if (shared && atlas.takes(image.width, image.height) &&
        atlas.insert(std::string(tag) + key, image,
                     {{}, about.pad, about.contentWidth, about.contentHeight, about.originX, about.originY},
                     target.rendererHandle(), !rehearsing))
        return *findPicture(cache, tag, key);
    CachedTexture made;
    made.pad = about.pad, made.contentWidth = about.contentWidth, made.contentHeight = about.contentHeight;
    made.originX = about.originX, made.originY = about.originY;
    // An empty image, or one whose upload fails, is still kept, with a null texture. The lookup at
    // the end therefore has an entry to return, and drawing it does nothing.
    if (!image.empty()) {
        made.texture = GpuTexture::upload(target.rendererHandle(), image);
        if (!made.texture.get())
            log.line("painter: cannot make a texture for " + std::string(what) + ": " + SDL_GetError());
    }
    keep(cache, key, std::move(made));
    return *findPicture(cache, tag, key);
}

// The budget is tested before the cost is added, so the last picture let through may overshoot it,
// and one dearer than the whole budget can still be made.
bool Painter::Impl::affordAhead(long cost) {
    if (spentAhead >= kAheadPerFrame) {
        leftForLater = true;
        return false;
    }
    spentAhead += cost;
    return true;
}

bool Painter::Impl::makeNow(const std::string& what, const std::string& key, long cost) {
    if (rehearsing) return affordAhead(cost);
    const bool due = !drawnBefore.contains(what) || missedBefore.contains(key);
    // The first picture of a frame passes whatever it costs; otherwise one dearer than the whole
    // budget would never be made. The limit holds only while this frame follows on from the last.
    const bool affordable = !follows || spent == 0 || spent + cost <= kMakingPerFrame;
    if (due && (cost == 0 || affordable)) {
        spent += cost;
        return true;
    }
    missedNow.insert(key);
    standIns = true;
    return false;
}

void Painter::Impl::startFrame() {
    atlas.nextFrame();
    // Swapping before clearing turns the current sets into last frame's, which makeNow consults,
    // and leaves empty ones to fill.
    drawnBefore.swap(drawnNow);
    drawnNow.clear();
    missedBefore.swap(missedNow);
    missedNow.clear();
    standIns = false;
    spent = 0;
    spentAhead = 0;
    ++frame;
    for (TextureCache* cache : {&text, &emoji, &emojiStrikeTextures, &corners, &ellipses}) cache->nextFrame();
    // The frame number has already moved on: at frame 9 a strike last drawn in frame 8 stays (8 +
    // 1 is not below 9), and one from frame 7 goes. Few enough strikes are all left alone.
    if (emojiStrikes.size() > kSpareEmojiStrikes)
        std::erase_if(emojiStrikes, [&](const auto& entry) { return entry.second.drawn + 1 < frame; });
}

// Reads anew what depends on the target, whose size may have changed. Clips left over from the
// last frame are dropped, and the screen's own becomes the bottom of the stack.
void Painter::Impl::refit() {
    SDL_RendererInfo info{};
    software = SDL_GetRendererInfo(target.sdlRenderer(), &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    const PixelSize size = target.pixelSize();
    box = Letterbox::fit(size.width, size.height);
    const Rect c = box.content();
    clips = {SDL_Rect{static_cast<int>(std::lround(c.x)), static_cast<int>(std::lround(c.y)),
                      static_cast<int>(std::lround(c.w)), static_cast<int>(std::lround(c.h))}};
    applyClip();
}

void Painter::Impl::applyClip() {
    batch.clip(target.sdlRenderer(), clips.empty() ? SDL_Rect{0, 0, 0, 0} : clips.back());
}

Painter::Painter(RenderTarget& target, Fonts& fonts, Log& log)
    : impl_(std::make_unique<Impl>(target, fonts, log)) {
    impl_->refit();
    // The target calls this before it needs everything drawn so far. The hook holds a bare pointer
    // to the Impl, so the destructor has to take it back while the Impl still exists.
    target.onPendingDrawing(this, [impl = impl_.get()] { impl->batch.flush(); });
}

Painter::~Painter() { impl_->target.forgetPendingDrawing(this); }

void Painter::clear(Color background) {
    // What still waits belongs to the frame now ending, and must go out before the clip and the
    // caches change under it.
    impl_->batch.flush();
    impl_->startFrame();
    SDL_Renderer* r = impl_->target.sdlRenderer();
    SDL_RenderSetClipRect(r, nullptr);
    impl_->refit();
    const Rect c = impl_->box.content();
    // The bars show only where the screen leaves room, or through a see-through background.
    const PixelSize size = impl_->target.pixelSize();
    // A target of 1080 by 1920 is filled exactly at scale 1.5, so no bars are drawn; at 1080 by
    // 2400 the screen starts at y = 240 and they are.
    const bool barsShow = background.a < 1 || c.x > 0 || c.y > 0 || c.right() < static_cast<float>(size.width) ||
                          c.bottom() < static_cast<float>(size.height);
    if (barsShow) {
        const Color bar = impl_->bar;
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetRenderDrawColor(r, Color::to8(bar.r), Color::to8(bar.g), Color::to8(bar.b), 255);
        SDL_RenderClear(r);
        impl_->applyClip();
    }
    const SDL_FRect content{c.x, c.y, c.w, c.h};
    SDL_SetRenderDrawColor(r, Color::to8(background.r), Color::to8(background.g),
                           Color::to8(background.b), Color::to8(background.a));
    if (background.a >= 1) SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_RenderFillRectF(r, &content);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
}

void Painter::present() { impl_->target.present(); }
bool Painter::drewStandIns() const { return impl_->standIns; }
void Painter::setFollowsLastFrame(bool follows) { impl_->follows = follows; }

std::size_t Painter::keptPictureBytes() const {
    const Impl& m = *impl_;
    std::size_t bytes = 0;
    for (const TextureCache* cache : {&m.text, &m.emoji, &m.emojiStrikeTextures, &m.corners, &m.ellipses})
        bytes += cache->bytes();
    bytes += m.atlas.bytes();
    for (const auto& [name, strike] : m.emojiStrikes) bytes += strike.picture.rgba.size();
    return bytes;
}
long Painter::drawCalls() const { return impl_->batch.calls(); }
long Painter::picturesMade() const { return impl_->made; }

// Brackets a pass that makes pictures ahead of need. The budget is reset by startFrame and not
// here, so several rehearsals in one frame share it; endRehearsal tells whether it ran out and
// another is worth while.
void Painter::beginRehearsal() {
    impl_->rehearsing = true;
    impl_->leftForLater = false;
}

bool Painter::endRehearsal() {
    impl_->rehearsing = false;
    return impl_->leftForLater;
}

void Painter::setBarColor(Color color) { impl_->bar = color; }
void Painter::setAntiAliasing(bool on) { impl_->antiAlias = on; }
const Letterbox& Painter::letterbox() const { return impl_->box; }
RenderTarget& Painter::target() { return impl_->target; }

// Read from right to left: points to pixels, then pixels to logical units. With 2 pixels a point,
// scale 1.5 and the screen starting at y = 240, the point 540, 600 is pixel 1080, 1200 and logical
// 720, 640.
Affine Painter::windowToLogical() const {
    const Vec2 k = impl_->target.pixelsPerPoint();
    return impl_->box.pixelsToLogical() * Affine{k.x, 0, 0, k.y, 0, 0};
}

void Painter::fillRect(const Affine& transform, Rect rect, Color fill) {
    fillRoundedRect(transform, rect, 0, fill);
}

void Painter::fillRoundedRect(const Affine& transform, Rect rect, float radius, Color fill) {
    if (impl_->fillUpright(transform, rect, radius, 0, fill)) return;
    const float tol = impl_->tolerance(impl_->toPixels(transform));
    impl_->fill(transform, tess::roundedRect(rect, radius, tol), fill);
}

void Painter::strokeRoundedRect(const Affine& transform, Rect rect, float radius, float width,
                                Color color) {
    rect = rect.normalized();
    if (!(width > 0)) return;
    // The two sides of the outline meet and leave no hole, as with a width of 10 on a box 20 high.
    // Normalizing first matters here, since a negative side would always pass this test.
    if (width * 2 >= std::min(rect.w, rect.h)) return fillRoundedRect(transform, rect, radius, color);
    if (impl_->fillUpright(transform, rect, radius, width, color)) return;
    const float tol = impl_->tolerance(impl_->toPixels(transform));
    // The path runs down the middle of the stroke, so the outline stays inside the rectangle. With
    // radius 12 and width 4 it has radius 10, which puts the outer edge back at 12.
    const auto path = tess::roundedRect(rect.inset(width / 2), std::max(radius - width / 2, 0.0f), tol);
    impl_->stroke(transform, path, width, color, true);
}

void Painter::fillEllipse(const Affine& transform, Rect bounds, Color fill) {
    if (impl_->fillUprightEllipse(transform, bounds, 0, fill)) return;
    const float tol = impl_->tolerance(impl_->toPixels(transform));
    impl_->fill(transform, tess::ellipse(bounds, tol), fill);
}

void Painter::strokeEllipse(const Affine& transform, Rect bounds, float width, Color color) {
    bounds = bounds.normalized();
    if (!(width > 0)) return;
    if (width * 2 >= std::min(bounds.w, bounds.h)) return fillEllipse(transform, bounds, color);
    if (impl_->fillUprightEllipse(transform, bounds, width, color)) return;
    const float tol = impl_->tolerance(impl_->toPixels(transform));
    impl_->stroke(transform, tess::ellipse(bounds.inset(width / 2), tol), width, color, true);
}

void Painter::fillCircle(const Affine& transform, Vec2 centre, float radius, Color fill) {
    fillEllipse(transform, Rect::centered(centre, {2 * radius, 2 * radius}), fill);
}

// The radius is that of the outer edge, as the stroke lies inside the ellipse's bounds: radius 50
// and width 10 colour the ring from 40 to 50.
void Painter::strokeCircle(const Affine& transform, Vec2 centre, float radius, float width,
                           Color color) {
    strokeEllipse(transform, Rect::centered(centre, {2 * radius, 2 * radius}), width, color);
}

void Painter::fillPolygon(const Affine& transform, std::span<const Vec2> points, Color fill) {
    impl_->fill(transform, points, fill);
}

void Painter::strokePolyline(const Affine& transform, std::span<const Vec2> points, float width,
                             Color color, bool closed) {
    impl_->stroke(transform, points, width, color, closed);
}

void Painter::line(const Affine& transform, Vec2 a, Vec2 b, float width, Color color) {
    const Vec2 ends[2] = {a, b};
    impl_->stroke(transform, ends, width, color, false);
}

void Painter::drawTexture(const Affine& transform, Rect rect, const Texture& texture, Color tint) {
    if (texture.empty()) return;
    impl_->sprite(transform, rect, texture.gpuTexture(impl_->target), tint);
    // The caller may let the picture go at any time, and SDL sees to drawing what it queued of
    // a texture before freeing it, but not to what waits here.
    impl_->batch.flush();
}

void Painter::pushClip(Rect logical) { pushClip(Affine{}, logical); }

// Clips are upright pixel rectangles, so a rotated one becomes the box around its four corners and
// lets through more than the shape itself.
void Painter::pushClip(const Affine& transform, Rect local) {
    const Affine pixels = impl_->toPixels(transform);
    local = local.normalized();
    const Vec2 corners[4] = {pixels.apply({local.x, local.y}), pixels.apply({local.right(), local.y}),
                             pixels.apply({local.right(), local.bottom()}),
                             pixels.apply({local.x, local.bottom()})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (Vec2 c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    // Edges are rounded rather than sizes, so clips that share an edge meet without gap or
    // overlap: 10.4 to 20.6 becomes 10 to 21, and a neighbour from 20.6 starts at 21.
    const int left = static_cast<int>(std::lround(x0)), top = static_cast<int>(std::lround(y0));
    const SDL_Rect wanted{left, top, static_cast<int>(std::lround(x1)) - left,
                          static_cast<int>(std::lround(y1)) - top};
    SDL_Rect clip{0, 0, 0, 0};
    if (impl_->clips.empty() || !SDL_IntersectRect(&impl_->clips.back(), &wanted, &clip))
        clip = {0, 0, 0, 0};
    // A clip that misses the one below is pushed too, as an empty one: drawable then refuses what
    // is drawn under it, and the matching popClip still removes the right entry.
    impl_->clips.push_back(clip);
    impl_->applyClip();
}

void Painter::popClip() {
    if (impl_->clips.size() > 1) impl_->clips.pop_back();  // the screen's own clip stays
    impl_->applyClip();
}

}  // namespace ml
