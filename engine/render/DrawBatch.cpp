#include "engine/render/DrawBatch.h"

namespace ml {

void DrawBatch::use(SDL_Renderer* renderer, SDL_Texture* texture, SDL_BlendMode blend) {
    if (!overwriting_ && renderer == renderer_ && texture == texture_ && blend == blend_) return;
    flush();
    renderer_ = renderer, texture_ = texture, blend_ = blend, overwriting_ = false;
}

void DrawBatch::overwrite(SDL_Renderer* renderer, const SDL_Rect& where, SDL_Color color) {
    const bool same = color.r == color_.r && color.g == color_.g && color.b == color_.b && color.a == color_.a;
    if (!overwriting_ || renderer != renderer_ || !same) {
        flush();
        renderer_ = renderer, texture_ = nullptr, overwriting_ = true, color_ = color;
    }
    rects_.push_back(where);
}

void DrawBatch::quad(const SDL_FRect& where, const SDL_FRect& uv, SDL_Color color) {
    const int first = static_cast<int>(vertices_.size());
    const float x1 = where.x + where.w, y1 = where.y + where.h, u1 = uv.x + uv.w, v1 = uv.y + uv.h;
    vertices_.insert(vertices_.end(), {{{where.x, where.y}, color, {uv.x, uv.y}},
                                       {{x1, where.y}, color, {u1, uv.y}},
                                       {{x1, y1}, color, {u1, v1}},
                                       {{where.x, y1}, color, {uv.x, v1}}});
    indices_.insert(indices_.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

void DrawBatch::triangles(std::span<const SDL_Vertex> vertices, std::span<const int> indices) {
    const int first = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    indices_.reserve(indices_.size() + indices.size());
    for (int i : indices) indices_.push_back(first + i);
}

void DrawBatch::flush() {
    if (!rects_.empty() && renderer_) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, color_.r, color_.g, color_.b, color_.a);
        SDL_RenderFillRects(renderer_, rects_.data(), static_cast<int>(rects_.size()));
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        ++calls_;
    }
    rects_.clear();
    if (indices_.empty() || !renderer_) {
        vertices_.clear(), indices_.clear();
        return;
    }
    // Vertex colours carry the tint: the texture's own modulation must not apply a second time.
    if (texture_) {
        SDL_SetTextureColorMod(texture_, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture_, 255);
        SDL_SetTextureBlendMode(texture_, blend_);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, blend_);
    }
    SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    if (!texture_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    ++calls_;
    vertices_.clear(), indices_.clear();
}

}  // namespace ml
