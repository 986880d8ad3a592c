/*
 * Gathers rectangles and triangles into a few open batches, each of one texture, blend and clip,
 * so that many draws reach SDL as few calls. A draw joins the newest batch of its kind unless a
 * batch opened later holds something it overlaps; otherwise a new batch opens, and the oldest is
 * sent when all are taken. Batches go out oldest first. Code that draws on the renderer directly
 * must flush first, or its drawing lands beneath what is still gathered.
 */
#include "engine/render/DrawBatch.h"

#include <algorithm>
#include <cmath>

namespace ml {

namespace {

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// Strict comparisons: boxes that only share an edge have no pixel in common, so neither holds back
// the other's draw.
bool overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Overlapping or sharing an edge: one box then stands for both at little loss, as the pieces of
// one shape do.
bool touch(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

// The whole pixels a shape spanning [x0, x1] × [y0, y1] can touch, `margin` more all round.
SDL_Rect pixelsOf(float x0, float y0, float x1, float y1, int margin) {
    // With x from 10.4 to 15.6 and no margin this gives left 10 and width 6; a margin of 1 gives
    // left 9 and width 8.
    const int left = static_cast<int>(std::floor(x0)) - margin, top = static_cast<int>(std::floor(y0)) - margin;
    return {left, top, static_cast<int>(std::ceil(x1)) + margin - left, static_cast<int>(std::ceil(y1)) + margin - top};
}

// Records where a batch draws. The list may cover more than was drawn but never less, since an
// uncovered pixel would let a later draw slip underneath. When the list is full it collapses to
// the one box around everything, which costs some joins but keeps the order right.
void note(std::vector<SDL_Rect>& places, SDL_Rect& bounds, const SDL_Rect& place) {
    bounds = places.empty() ? place : unite(bounds, place);
    if (!places.empty() && touch(places.back(), place)) {
        places.back() = unite(places.back(), place);
    } else if (places.size() < DrawBatch::kPlaces) {
        places.push_back(place);
    } else {
        places.assign(1, bounds);
    }
}

}  // namespace

// Colour matters only for overwriting, where one fill colour serves the whole batch; other draws
// carry it in their vertices, so differently coloured shapes can share a batch.
bool DrawBatch::Kind::operator==(const Kind& o) const {
    return texture == o.texture && blend == o.blend && overwriting == o.overwriting && sameRect(clip, o.clip) &&
           (!overwriting || (color.r == o.color.r && color.g == o.color.g && color.b == o.color.b && color.a == o.color.a));
}

void DrawBatch::setRenderer(SDL_Renderer* renderer) {
    if (renderer == renderer_) return;
    // Must come before the switch: the open batches belong to the old renderer, and sending uses
    // the current one.
    flush();
    renderer_ = renderer;
}

void DrawBatch::clip(SDL_Renderer* renderer, const SDL_Rect& rect) {
    setRenderer(renderer);
    clip_ = rect;
    // With batches open the renderer's clip can wait, as each batch sets its own and the flush
    // ends by applying this one.
    if (open_ == 0) applyClip();
}

void DrawBatch::applyClip() {
    // An empty clip is none to SDL; nothing is drawn under it anyway.
    if (renderer_ && !SDL_RectEmpty(&clip_)) SDL_RenderSetClipRect(renderer_, &clip_);
}

void DrawBatch::use(SDL_Renderer* renderer, SDL_Texture* texture, SDL_BlendMode blend) {
    setRenderer(renderer);
    // The clip stays blank here and is filled in at each draw, so a clip changed after this call
    // still counts.
    wanted_ = {texture, blend, false, {}, {}};
}

void DrawBatch::overwrite(SDL_Renderer* renderer, const SDL_Rect& where, SDL_Color color) {
    setRenderer(renderer);
    SDL_Rect place;
    if (!SDL_IntersectRect(&where, &clip_, &place)) return;
    // The wanted texture and blend are left alone, so later quads go on as before.
    batchFor({nullptr, SDL_BLENDMODE_NONE, true, color, clip_}, place).rects.push_back(place);
}

void DrawBatch::quad(const SDL_FRect& where, const SDL_FRect& uv, SDL_Color color) {
    const float x1 = where.x + where.w, y1 = where.y + where.h, u1 = uv.x + uv.w, v1 = uv.y + uv.h;
    const SDL_Rect pixels = pixelsOf(where.x, where.y, x1, y1, 0);
    SDL_Rect place;
    if (!SDL_IntersectRect(&pixels, &clip_, &place)) return;
    Batch& batch = batchFor(wantedHere(), place);
    const int first = static_cast<int>(batch.vertices.size());
    batch.vertices.insert(batch.vertices.end(), {{{where.x, where.y}, color, {uv.x, uv.y}},
                                                 {{x1, where.y}, color, {u1, uv.y}},
                                                 {{x1, y1}, color, {u1, v1}},
                                                 {{where.x, y1}, color, {uv.x, v1}}});
    // Two triangles sharing the diagonal from the first corner to the third.
    batch.indices.insert(batch.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

DrawBatch::Kind DrawBatch::wantedHere() const {
    Kind kind = wanted_;
    kind.clip = clip_;
    return kind;
}

bool DrawBatch::placeOf(std::span<const SDL_Vertex> vertices, SDL_Rect& place) const {
    if (vertices.empty()) return false;
    float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
    for (const SDL_Vertex& v : vertices) {
        x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
    }
    // A pixel more all round: a rasteriser may round a slanted edge outwards.
    const SDL_Rect pixels = pixelsOf(x0, y0, x1, y1, 1);
    return SDL_IntersectRect(&pixels, &clip_, &place);
}

void DrawBatch::triangles(std::span<const SDL_Vertex> vertices, std::span<const int> indices) {
    SDL_Rect place;
    if (indices.empty() || !placeOf(vertices, place)) return;
    Batch& batch = batchFor(wantedHere(), place);
    const int first = static_cast<int>(batch.vertices.size());
    batch.vertices.insert(batch.vertices.end(), vertices.begin(), vertices.end());
    batch.indices.reserve(batch.indices.size() + indices.size());
    // Indices arrive counted from the caller's first vertex and are shifted to where its vertices
    // begin in the batch.
    for (int i : indices) batch.indices.push_back(first + i);
}

// Tells whether these vertices would need no new batch, without changing anything. True as well
// when they fall outside the clip, as nothing would be drawn.
bool DrawBatch::joins(std::span<const SDL_Vertex> vertices) const {
    SDL_Rect place;
    return !placeOf(vertices, place) || joinable(wantedHere(), place) >= 0;
}

// Searches from newest to oldest. Overlap with the matching batch itself does no harm, because the
// draw is appended after its contents. The bounds are a quick first test; the separate places then
// let a draw through that lies in a gap between them.
int DrawBatch::joinable(const Kind& kind, const SDL_Rect& place) const {
    for (int i = open_ - 1; i >= 0; --i) {
        const Batch& batch = batches_[i];
        if (batch.kind == kind) return i;
        // Drawn before this batch, the draw would go under what it holds there.
        if (overlap(batch.bounds, place) &&
            std::any_of(batch.places.begin(), batch.places.end(), [&](const SDL_Rect& p) { return overlap(p, place); }))
            return -1;
    }
    return -1;
}

DrawBatch::Batch& DrawBatch::batchFor(const Kind& kind, const SDL_Rect& place) {
    if (const int i = joinable(kind, place); i >= 0) {
        note(batches_[i].places, batches_[i].bounds, place);
        return batches_[i];
    }
    if (open_ == kOpen) {
        send(batches_[0]);
        // Moves the emptied batch behind the others, which keep their order, so its vectors are
        // reused for the new one.
        std::rotate(batches_.begin(), batches_.begin() + 1, batches_.end());
        --open_;
    }
    Batch& batch = batches_[open_++];
    batch.kind = kind;
    note(batch.places, batch.bounds, place);
    return batch;
}

void DrawBatch::flush() {
    if (open_ == 0) return;
    for (int i = 0; i < open_; ++i) send(batches_[i]);
    open_ = 0;
    // What is drawn on the renderer directly next takes the clip drawn under now, not the
    // clip of whichever batch went last.
    applyClip();
}

void DrawBatch::send(Batch& batch) {
    const Kind& kind = batch.kind;
    const bool drawn = kind.overwriting ? !batch.rects.empty() : !batch.indices.empty();
    // Without a renderer the contents are dropped undrawn.
    if (drawn && renderer_) {
        // Set each time: another painter on the same target may have changed it since.
        SDL_RenderSetClipRect(renderer_, &kind.clip);
        if (kind.overwriting) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, kind.color.r, kind.color.g, kind.color.b, kind.color.a);
            SDL_RenderFillRects(renderer_, batch.rects.data(), static_cast<int>(batch.rects.size()));
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        } else {
            // Vertex colours carry the tint: the texture's own modulation must not apply a second time.
            if (kind.texture) {
                SDL_SetTextureColorMod(kind.texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(kind.texture, 255);
                SDL_SetTextureBlendMode(kind.texture, kind.blend);
            } else {
                SDL_SetRenderDrawBlendMode(renderer_, kind.blend);
            }
            SDL_RenderGeometry(renderer_, kind.texture, batch.vertices.data(), static_cast<int>(batch.vertices.size()),
                               batch.indices.data(), static_cast<int>(batch.indices.size()));
            if (!kind.texture) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        }
        ++calls_;
    }
    // The bounds need no reset: with no places noted, the next draw starts them afresh.
    batch.rects.clear(), batch.vertices.clear(), batch.indices.clear(), batch.places.clear();
}

}  // namespace ml
