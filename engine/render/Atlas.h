// Small pictures (round corners, text, emoji) packed into one texture with a white patch for
// plain fills, so that a run of shapes and text goes to the renderer as one draw call. Pictures
// go on shelves of about their height. When it is full, what does not fit is refused (drawn on
// its own); between frames, at most once a second, it then starts over keeping only what the
// last frame drew, put back from copies it keeps of what has been drawn in every frame since it
// was made: the screen's pictures are not all made anew in one frame (a hitch), while the many
// made for one frame as something moved are gone. Never within a frame, so what a frame has
// gathered to draw stays valid, and a screen that needs more than it holds does not have its
// pictures moved frame after frame.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/GpuTexture.h"
#include "engine/render/RgbaImage.h"

namespace ml {

class Atlas {
public:
    // `side` pixels square; a power of two, so that texture coordinates are exact.
    explicit Atlas(int side) : side_(side) {}

    // Where a picture sits in the texture, in pixels. The extra fields are the caller's, kept
    // with it (e.g. the clear margin around set text).
    struct Place {
        SDL_Rect rect{};
        int pad = 0, contentWidth = 0, contentHeight = 0, originX = 0, originY = 0;
    };

    // Null when absent.
    const Place* find(const std::string& key) const;
    // The same, for a picture drawn this frame: one drawn in every frame since it was made
    // stays when it starts over.
    const Place* drawn(const std::string& key);
    // Copies `image` in; null when the atlas does not take its size, is full (draw it on its
    // own) or the renderer refuses. A picture that finds it full makes it start over, unless it
    // is one wanted only later (`forNow` false): what would go is on screen now.
    const Place* insert(const std::string& key, const RgbaImage& image, Place extra,
                        const std::shared_ptr<SDL_Renderer>& renderer, bool forNow = true);
    // Whether a picture this size is one the atlas takes.
    bool takes(int width, int height) const;
    // A frame begins: if the last one found it full, and it has not started over for a while,
    // it starts over, keeping what the last frame drew.
    void nextFrame();
    // The texture, made on first use; null when the renderer refuses it.
    SDL_Texture* texture(const std::shared_ptr<SDL_Renderer>& renderer);
    // The middle of the white patch, in texture coordinates.
    SDL_FPoint white() const { return {kWhite / 2.0f / side_, kWhite / 2.0f / side_}; }
    int side() const { return side_; }
    std::size_t size() const { return places_.size(); }
    // The texture and the copies of what it holds.
    std::size_t bytes() const { return texture_.bytes() + copiesBytes_; }
    // How many times it has started over, for tests and benchmarks.
    int startsOver() const { return startsOver_; }

private:
    static constexpr int kWhite = 4;   // the white patch's side, in the top-left corner
    static constexpr int kBorder = 1;  // edge pixels repeated around each picture

    // Frames between starting over and starting over again.
    static constexpr int kFramesBetweenStarts = 60;

    struct Shelf {
        int y, height, x;
    };
    struct Entry {
        Place place;
        int width, height;  // with the border
        // What went into the texture, while it is drawn frame after frame, to put back; so the
        // copies take no more than the texture.
        std::vector<std::uint8_t> rgba;
        std::uint64_t drawn = 0;  // the last frame it was drawn in
    };
    // Where a picture with its border goes: x and y, or none when it is full.
    bool room(int w, int h, SDL_Point& at);
    // Into the texture at `at`, setting its place; false when the renderer refuses.
    bool put(Entry& entry, SDL_Point at);
    void empty();
    void startOver();

    int side_;
    bool full_ = false;
    GpuTexture texture_;
    std::vector<Shelf> shelves_;
    int nextShelfY_ = 0;
    int startsOver_ = 0;
    int framesSinceStart_ = kFramesBetweenStarts;
    std::uint64_t frame_ = 1;
    std::size_t copiesBytes_ = 0;
    std::unordered_map<std::string, Entry> places_;
};

}  // namespace ml
