// Triangles gathered while they share a texture and blend mode, and sent to the renderer as one
// call when either changes, when the clip changes, and before the picture is read or shown:
// a call costs far more than its triangles on a GPU, most of all in a browser. Drawing order is
// kept: a batch is sent whole before the next one starts.
#pragma once

#include <SDL2/SDL.h>

#include <span>
#include <vector>

namespace ml {

class DrawBatch {
public:
    // Starts gathering for `texture` (null: plain colour) and `blend`, sending what was gathered
    // for another first.
    void use(SDL_Renderer* renderer, SDL_Texture* texture, SDL_BlendMode blend);
    // A rectangle in pixels showing `uv` (texture coordinates) of the current texture.
    void quad(const SDL_FRect& where, const SDL_FRect& uv, SDL_Color color);
    // Triangles as given; `indices` refer to `vertices`.
    void triangles(std::span<const SDL_Vertex> vertices, std::span<const int> indices);
    // An opaque rectangle of plain colour that overwrites what is there, gathered with others of
    // its colour: the software renderer fills those fast, but blends a rectangle sent as
    // geometry whatever the blend mode says.
    void overwrite(SDL_Renderer* renderer, const SDL_Rect& where, SDL_Color color);
    void flush();
    // Calls sent to the renderer so far, for tests.
    long calls() const { return calls_; }

private:
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_BlendMode blend_ = SDL_BLENDMODE_BLEND;
    bool overwriting_ = false;
    SDL_Color color_{};
    std::vector<SDL_Rect> rects_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    long calls_ = 0;
};

}  // namespace ml
