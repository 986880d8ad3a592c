/*
 * Draws the same list of fills, quads, triangles and clips twice, once through a DrawBatch and
 * once straight to SDL, and expects equal pixels on both targets. The straight pass sets the
 * picture the batch has to match, so a batch may reorder draws only where that can't be seen. Each
 * case also fixes the exact number of calls the batch may take, which catches both joins that were
 * missed and joins that went too far. A last test scatters many small draws and only bounds the
 * calls from above.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/DrawBatch.h"
#include "engine/render/RenderTarget.h"

namespace ml::test {
namespace {

// What a case draws: an opaque fill that overwrites, a see-through plain quad (blended), a
// triangle overwriting what it covers, or a new clip for what follows.
struct Draw {
    enum Kind { Fill, Veil, Wedge, Clip } kind;
    SDL_Rect rect;
    // Left out for a Clip, which has no use for it.
    SDL_Color color{};
};

constexpr SDL_Color kRed{220, 30, 30, 255}, kBlue{30, 60, 220, 255}, kGreen{20, 160, 40, 255};
// Partly transparent, so drawing one before or after an overlapping fill gives different pixels
// and a wrong order shows.
constexpr SDL_Color kShade{0, 0, 0, 120}, kMist{255, 255, 0, 90};

SDL_FRect floated(const SDL_Rect& r) {
    return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h)};
}

void draw(DrawBatch& batch, SDL_Renderer* r, const Draw& d) {
    const SDL_FRect at = floated(d.rect);
    switch (d.kind) {
        case Draw::Fill: return batch.overwrite(r, d.rect, d.color);
        case Draw::Veil:
            // Texture and blend mode are chosen before the quad is added; null means plain colour.
            batch.use(r, nullptr, SDL_BLENDMODE_BLEND);
            return batch.quad(at, {0, 0, 0, 0}, d.color);
        case Draw::Wedge: {
            batch.use(r, nullptr, SDL_BLENDMODE_NONE);
            // A right triangle over the upper left half of the rect: {90, 0, 20, 20} gives corners
            // (90, 0), (110, 0) and (90, 20).
            const SDL_Vertex v[3] = {{{at.x, at.y}, d.color, {}},
                                     {{at.x + at.w, at.y}, d.color, {}},
                                     {{at.x, at.y + at.h}, d.color, {}}};
            const int i[3] = {0, 1, 2};
            return batch.triangles(v, i);
        }
        case Draw::Clip: return batch.clip(r, d.rect);
    }
}

// The same draws straight to SDL, one call each, in order.
void drawInOrder(SDL_Renderer* r, const std::vector<Draw>& draws) {
    bool shut = false;  // an empty clip: SDL would take it for none
    for (const Draw& d : draws) {
        const SDL_FRect at = floated(d.rect);
        if (d.kind == Draw::Clip) {
            // Set anew by every clip, so a later one that isn't empty lets draws through again.
            // SDL keeps its old clip meanwhile, which doesn't matter as nothing is drawn.
            shut = SDL_RectEmpty(&d.rect);
            if (!shut) SDL_RenderSetClipRect(r, &d.rect);
            continue;
        }
        if (shut) continue;
        SDL_SetRenderDrawColor(r, d.color.r, d.color.g, d.color.b, d.color.a);
        // Geometry without a texture blends by the renderer's mode, so this has to be set for all
        // three kinds. The draw colour above counts for the fill alone; the others carry theirs in
        // the vertices.
        SDL_SetRenderDrawBlendMode(r, d.kind == Draw::Veil ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        if (d.kind == Draw::Fill) {
            SDL_RenderFillRect(r, &d.rect);
        } else if (d.kind == Draw::Veil) {
            const SDL_Vertex v[4] = {{{at.x, at.y}, d.color, {}},
                                     {{at.x + at.w, at.y}, d.color, {}},
                                     {{at.x + at.w, at.y + at.h}, d.color, {}},
                                     {{at.x, at.y + at.h}, d.color, {}}};
            // Two triangles sharing the diagonal from the top left corner to the bottom right.
            const int i[6] = {0, 1, 2, 0, 2, 3};
            SDL_RenderGeometry(r, nullptr, v, 4, i, 6);
        } else {
            const SDL_Vertex v[3] = {{{at.x, at.y}, d.color, {}},
                                     {{at.x + at.w, at.y}, d.color, {}},
                                     {{at.x, at.y + at.h}, d.color, {}}};
            const int i[3] = {0, 1, 2};
            SDL_RenderGeometry(r, nullptr, v, 3, i, 3);
        }
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
}

// Draws `draws` gathered and in order on two targets `width` × `height`; the calls the
// gathering took.
long compare(const std::vector<Draw>& draws, int width, int height) {
    std::string error;
    auto gathered = RenderTarget::offscreen(width, height, error), inOrder = RenderTarget::offscreen(width, height, error);
    EXPECT_TRUE(gathered && inOrder) << error;
    // No call count can be -1, so a case without its targets can't pass by chance.
    if (!gathered || !inOrder) return -1;
    DrawBatch batch;
    for (const Draw& d : draws) draw(batch, gathered->sdlRenderer(), d);
    // Sends what the batch still holds; before this neither the pixels nor the call count are
    // complete.
    batch.flush();
    drawInOrder(inOrder->sdlRenderer(), draws);
    const RgbaImage got = gathered->readPixels(), want = inOrder->readPixels();
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x) {
            EXPECT_EQ(got.pixel(x, y), want.pixel(x, y)) << "at " << x << ", " << y;
            // Stops at the first pixel that differs, as a misplaced draw could otherwise report up
            // to 14400 of them at 120 × 120.
            if (got.pixel(x, y) != want.pixel(x, y)) return batch.calls();
        }
    return batch.calls();
}

struct Case {
    std::string name;
    std::vector<Draw> draws;
    long calls;
};

// GoogleTest builds the test's name from this, so each case name must be unique and made of
// letters and digits.
std::string nameOf(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }
// Found by GoogleTest through the argument's namespace; without it a failure would print the case
// as raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class RenderDrawBatch : public ::testing::TestWithParam<Case> {};

// However the draws are gathered, the picture is the one drawing them in order gives, in as few
// calls as the case says.
TEST_P(RenderDrawBatch, GathersAsFewCallsAsDrawingInOrderAllows) {
    EXPECT_EQ(compare(GetParam().draws, 120, 120), GetParam().calls);
}

// One more colour than there are batches open, then the first and the last again, apart: the
// first's batch was sent to make room, the last's is still open.
Case moreKindsThanStayOpen() {
    // kOpen + 1 colours take a call each, the first colour's return takes one more, and the last
    // colour's return joins its open batch: kOpen + 2.
    Case c{"MoreKindsThanStayOpen", {}, DrawBatch::kOpen + 2};
    auto shade = [](int i) { return SDL_Color{static_cast<Uint8>(255 - i), static_cast<Uint8>(i), 0, 255}; };
    // Tiles fill rows of 12 across the 120 pixels. They stay clear of the two at y = 100 only
    // while kOpen is below 120.
    for (int i = 0; i <= DrawBatch::kOpen; ++i)
        c.draws.push_back({Draw::Fill, {10 * (i % 12), 10 * (i / 12), 10, 10}, shade(i)});
    c.draws.push_back({Draw::Fill, {0, 100, 10, 10}, shade(0)});
    c.draws.push_back({Draw::Fill, {20, 100, 10, 10}, shade(DrawBatch::kOpen)});
    return c;
}

// Expected calls follow from what may move past what. In AJoinGoesNoFurtherBackThanAnOverlap the
// red at (40, 0) clears the veil and joins the first red, but the one at (50, 50) meets the veil's
// rows 40 to 59 and must follow it: red, veil, red, 3 calls. In OverlapIsJudgedWithinTheClip the
// veil spans the target, yet its clip starts at x = 50, past the reds that end at 40, so these
// join across it: 2 calls.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderDrawBatch,
    ::testing::Values(
        Case{"ApartJoinAcrossAnotherKind",
             {{Draw::Fill, {0, 0, 20, 20}, kRed}, {Draw::Veil, {40, 0, 20, 20}, kShade},
              {Draw::Fill, {80, 0, 20, 20}, kRed}},
             2},
        Case{"SharingAnEdgeIsApart",
             {{Draw::Fill, {0, 0, 20, 20}, kRed}, {Draw::Veil, {20, 0, 20, 20}, kShade},
              {Draw::Fill, {40, 0, 20, 20}, kRed}},
             2},
        Case{"OverlappingKeepTheirOrder",
             {{Draw::Fill, {0, 0, 40, 40}, kRed}, {Draw::Veil, {20, 20, 40, 40}, kShade},
              {Draw::Fill, {30, 30, 40, 40}, kRed}},
             3},
        Case{"AJoinGoesNoFurtherBackThanAnOverlap",
             {{Draw::Fill, {0, 0, 20, 20}, kRed}, {Draw::Veil, {0, 40, 100, 20}, kShade},
              {Draw::Fill, {40, 0, 20, 20}, kRed}, {Draw::Fill, {50, 50, 20, 20}, kRed}},
             3},
        Case{"PastSeveralKindsToTheOneItMatches",
             {{Draw::Fill, {0, 0, 20, 20}, kRed}, {Draw::Fill, {30, 0, 20, 20}, kBlue},
              {Draw::Veil, {60, 0, 20, 20}, kShade}, {Draw::Wedge, {90, 0, 20, 20}, kGreen},
              {Draw::Fill, {0, 60, 20, 20}, kRed}, {Draw::Fill, {30, 60, 20, 20}, kBlue},
              {Draw::Veil, {60, 60, 20, 20}, kShade}, {Draw::Wedge, {90, 60, 20, 20}, kGreen}},
             4},
        Case{"OtherColoursNeverJoin", {{Draw::Fill, {0, 0, 20, 20}, kRed}, {Draw::Fill, {40, 0, 20, 20}, kBlue}}, 2},
        Case{"SeeThroughOfOtherColoursJoin",
             {{Draw::Veil, {0, 0, 20, 20}, kShade}, {Draw::Fill, {40, 0, 20, 20}, kBlue},
              {Draw::Veil, {80, 0, 20, 20}, kMist}},
             2},
        Case{"OtherClipsNeverJoin",
             {{Draw::Clip, {0, 0, 60, 120}}, {Draw::Fill, {0, 0, 120, 20}, kRed},
              {Draw::Clip, {60, 0, 60, 120}}, {Draw::Fill, {0, 40, 120, 20}, kRed}},
             2},
        Case{"AClipThatComesBackJoinsWhatItHeld",
             {{Draw::Clip, {0, 0, 60, 120}}, {Draw::Fill, {0, 0, 120, 20}, kRed},
              {Draw::Clip, {60, 0, 60, 120}}, {Draw::Veil, {0, 0, 120, 20}, kShade},
              {Draw::Clip, {0, 0, 60, 120}}, {Draw::Fill, {0, 40, 120, 20}, kRed}},
             2},
        Case{"OverlapIsJudgedWithinTheClip",
             {{Draw::Clip, {0, 0, 120, 120}}, {Draw::Fill, {0, 0, 40, 40}, kRed}, {Draw::Clip, {50, 0, 70, 120}},
              {Draw::Veil, {0, 0, 120, 120}, kShade}, {Draw::Clip, {0, 0, 120, 120}},
              {Draw::Fill, {0, 60, 40, 40}, kRed}},
             2},
        Case{"OutsideTheClipIsLeftOut",
             {{Draw::Clip, {0, 0, 60, 60}}, {Draw::Fill, {70, 70, 20, 20}, kRed},
              {Draw::Veil, {60, 0, 20, 20}, kShade}, {Draw::Wedge, {-30, 0, 20, 20}, kGreen},
              {Draw::Clip, {0, 0, 0, 0}}, {Draw::Fill, {0, 0, 20, 20}, kBlue}},
             0},
        moreKindsThanStayOpen()),
    nameOf);

// Scattered small draws of two kinds, many overlapping, more than a batch keeps apart: later
// ones still lie on top, and most still join.
TEST(RenderDrawBatchPlaces, ManyScatteredDrawsKeepTheirOrder) {
    std::vector<Draw> draws;
    for (int i = 0; i < static_cast<int>(DrawBatch::kPlaces) * 2; ++i) {
        // The remainder is at most 116, so a 3 pixel square stays within the 120 pixel target. The
        // differing factors spread the two kinds along separate paths that cross.
        draws.push_back({Draw::Fill, {(i * 37) % 117, (i * 53) % 117, 3, 3}, kRed});
        draws.push_back({Draw::Veil, {(i * 71 + 40) % 117, (i * 29 + 60) % 117, 3, 3}, kShade});
    }
    // Fewer calls than half the draws means that on average more than two share a call. The order
    // itself is checked pixel by pixel inside compare.
    EXPECT_LT(compare(draws, 120, 120), static_cast<long>(draws.size()) / 2);
}

}  // namespace
}  // namespace ml::test
