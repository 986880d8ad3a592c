// Where drawing lands: a desktop window, or an off-screen surface that needs no display (for
// tests and headless runs). Either way there is one SDL renderer and a size in pixels.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RgbaImage.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace ml {

struct WindowOptions {
    std::string title = "Window";
    int width = 450, height = 800;  // in window points; HiDPI screens give more pixels
    bool resizable = true;
    bool fullscreen = false;
    bool vsync = false;
};

struct PixelSize {
    int width = 0, height = 0;
    friend bool operator==(PixelSize, PixelSize) = default;
};

class RenderTarget {
public:
    // Null with `error` set when the size is not positive.
    static std::unique_ptr<RenderTarget> offscreen(int width, int height, std::string& error);
    // An accelerated renderer when there is a graphics device for it, else the software
    // renderer; SDL_RENDER_DRIVER chooses instead when set. Null with `error` set when the size
    // is not positive or SDL refuses.
    static std::unique_ptr<RenderTarget> window(const WindowOptions& options, std::string& error);

    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Current drawable size in pixels; follows window resizes.
    PixelSize pixelSize() const;
    // Window points to pixels (more than 1 on HiDPI screens; 1 off-screen). Mouse positions
    // arrive in points.
    Vec2 pixelsPerPoint() const;
    // The renderer's name, e.g. for a log line at start-up.
    std::string rendererName() const;
    bool isWindow() const { return window_ != nullptr; }

    // The pixels drawn so far. For a window, read before present(): afterwards the back buffer
    // is undefined. Empty if the renderer cannot read back.
    RgbaImage readPixels() const;
    void present();
    // What a painter (`owner`) has gathered but not yet sent is sent by `send` before the
    // pixels are read or shown, until the owner is forgotten.
    void onPendingDrawing(const void* owner, std::function<void()> send);
    void forgetPendingDrawing(const void* owner);

    SDL_Renderer* sdlRenderer() const { return renderer().get(); }
    SDL_Window* sdlWindow() const { return window_; }
    // Textures keep a weak reference to this to know whether they may still free themselves.
    const std::shared_ptr<SDL_Renderer>& rendererHandle() const { return renderer(); }

private:
    RenderTarget() = default;
    // An off-screen target makes its pixels when first drawn on or read: a headless run that
    // takes no picture never pays for them.
    const std::shared_ptr<SDL_Renderer>& renderer() const;

    SDL_Window* window_ = nullptr;
    PixelSize offscreenSize_;
    mutable SDL_Surface* surface_ = nullptr;
    bool videoStarted_ = false;
    mutable std::shared_ptr<SDL_Renderer> renderer_;
    void sendPendingDrawing() const;
    std::vector<std::pair<const void*, std::function<void()>>> pendingDrawing_;
};

}  // namespace ml
