// Draws gathered into batches, each sent to the renderer as one call: a call costs far more than
// its triangles on a GPU, most of all in a browser, and a screen alternates between a few kinds
// of drawing (plain fills, see-through edges, pictures) shape after shape. A batch holds one kind:
// one texture, blend and clip, and for overwriting fills one colour. A draw joins the latest
// open batch of its kind unless it overlaps something gathered since into a later batch, so the
// picture is the one drawing in order gives. A few batches stay open; all are sent before the
// picture is read or shown.
#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <span>
#include <vector>

namespace ml {

class DrawBatch {
public:
    // Batches open at once: enough for the kinds one shape or label takes, and for round corners
    // drawn from pictures of their own when the atlas is full, eight kinds to a shape.
    static constexpr int kOpen = 32;
    // Places a batch remembers it has drawn on before it keeps only their bounds: an overlap
    // test walks them all.
    static constexpr std::size_t kPlaces = 128;

    // The clip, in pixels, of the draws that follow; what falls outside it is left out, an
    // empty one leaves everything out. The renderer has it too once nothing waits to be sent.
    void clip(SDL_Renderer* renderer, const SDL_Rect& rect);
    // What the draws that follow show: `texture` (null: plain colour) drawn with `blend`.
    void use(SDL_Renderer* renderer, SDL_Texture* texture, SDL_BlendMode blend);
    // A rectangle in pixels showing `uv` (texture coordinates) of the current texture.
    void quad(const SDL_FRect& where, const SDL_FRect& uv, SDL_Color color);
    // Triangles as given; `indices` refer to `vertices`.
    void triangles(std::span<const SDL_Vertex> vertices, std::span<const int> indices);
    // Whether triangles among `vertices` would join a batch open now rather than start one.
    bool joins(std::span<const SDL_Vertex> vertices) const;
    // An opaque rectangle of plain colour that overwrites what is there, gathered with others of
    // its colour: the software renderer fills those fast, but blends a rectangle sent as
    // geometry whatever the blend mode says.
    void overwrite(SDL_Renderer* renderer, const SDL_Rect& where, SDL_Color color);
    // Sends every open batch, oldest first.
    void flush();
    // Calls sent to the renderer so far, for tests.
    long calls() const { return calls_; }

private:
    struct Kind {
        SDL_Texture* texture = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        bool overwriting = false;
        SDL_Color color{};  // of an overwriting fill
        SDL_Rect clip{};
        bool operator==(const Kind& other) const;
    };
    struct Batch {
        Kind kind;
        std::vector<SDL_Rect> rects;  // an overwriting fill's
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        std::vector<SDL_Rect> places;  // what it draws on, at least
        SDL_Rect bounds{};              // of them all
    };
    // The open batch a draw of `kind` on `place` (within the clip) may join; -1 when none.
    int joinable(const Kind& kind, const SDL_Rect& place) const;
    // That batch, or one opened for it.
    Batch& batchFor(const Kind& kind, const SDL_Rect& place);
    // What triangles among `vertices` may touch, within the clip; false when nothing.
    bool placeOf(std::span<const SDL_Vertex> vertices, SDL_Rect& place) const;
    Kind wantedHere() const;
    void send(Batch& batch);
    void setRenderer(SDL_Renderer* renderer);
    void applyClip();

    SDL_Renderer* renderer_ = nullptr;
    Kind wanted_;
    SDL_Rect clip_{-(1 << 28), -(1 << 28), 1 << 29, 1 << 29};
    std::array<Batch, kOpen> batches_;  // the first `open_`, oldest first
    int open_ = 0;
    long calls_ = 0;
};

}  // namespace ml
