/*
 * Sets up the SDL renderer that drawing goes to, over a desktop window or over a surface in
 * memory, and reads or presents the result. A window target gets its video subsystem, window and
 * renderer at once, in that order, while an off-screen one holds just a size until something asks
 * for its renderer. Painters register callbacks that hand over what they have gathered, and these
 * run ahead of both reading and presenting. The destructor undoes the set-up in reverse, which
 * also cleans up a window target that failed halfway.
 */
#include "engine/render/RenderTarget.h"

#include <SDL2/SDL.h>

#include <filesystem>

namespace ml {

namespace {

// Whether there is a graphics device that OpenGL could drive. Without one an accelerated
// renderer is a rasteriser on the CPU, which draws this game no better than SDL's software
// renderer and maps some 70 MB of compiler and buffers for it.
bool hasGraphicsDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
    std::error_code ec;
    // With an error code instead of an exception, a missing or unreadable directory yields the end
    // iterator, just as an empty one does, so one comparison covers all three.
    if (std::filesystem::directory_iterator("/dev/dri", ec) != std::filesystem::directory_iterator()) return true;
    return std::filesystem::exists("/dev/nvidiactl", ec);
#else
    return true;
#endif
}

bool softwareAsked() {
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    // Any other driver name, such as "opengl", returns false here without looking for a device; an
    // unset or empty hint falls through to the device check.
    if (asked && *asked) return SDL_strcasecmp(asked, "software") == 0;
    return !hasGraphicsDevice();
}

std::shared_ptr<SDL_Renderer> own(SDL_Renderer* r) {
    // Null passes through, so the caller can try another renderer or report the failure.
    if (!r) return nullptr;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    return std::shared_ptr<SDL_Renderer>(r, SDL_DestroyRenderer);
}

}  // namespace

std::unique_ptr<RenderTarget> RenderTarget::offscreen(int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "off-screen target needs a positive size, got " + std::to_string(width) + " x " +
                std::to_string(height);
        return nullptr;
    }
    std::unique_ptr<RenderTarget> t(new RenderTarget);
    t->offscreenSize_ = {width, height};
    return t;
}

const std::shared_ptr<SDL_Renderer>& RenderTarget::renderer() const {
    // A window target never gets a surface, even if its renderer is null. Once a surface exists it
    // is not made again, so a software renderer that failed on it stays null.
    if (renderer_ || window_ || surface_) return renderer_;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, offscreenSize_.width, offscreenSize_.height, 32,
                                              SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = own(SDL_CreateSoftwareRenderer(surface_));
    return renderer_;
}

std::unique_ptr<RenderTarget> RenderTarget::window(const WindowOptions& options,
                                                   std::string& error) {
    if (options.width <= 0 || options.height <= 0) {
        error = "window needs a positive size, got " + std::to_string(options.width) + " x " +
                std::to_string(options.height);
        return nullptr;
    }
    std::unique_ptr<RenderTarget> t(new RenderTarget);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start video: ") + SDL_GetError();
        return nullptr;
    }
    // Set only after SDL has started video, so the destructor balances exactly one successful
    // start.
    t->videoStarted_ = true;
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    t->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!t->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (!softwareAsked()) t->renderer_ = own(SDL_CreateRenderer(t->window_, -1, SDL_RENDERER_ACCELERATED | vsync));
    // Reached with null both when software was asked for and when the accelerated renderer could
    // not be made.
    if (!t->renderer_) {
        // Straight into the window's own pixels: SDL would otherwise hand them to OpenGL as a
        // texture each frame, loading a GL driver for nothing.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        t->renderer_ = own(SDL_CreateRenderer(t->window_, -1, SDL_RENDERER_SOFTWARE));
    }
    if (!t->renderer_) {
        error = std::string("cannot make a renderer for the window: ") + SDL_GetError();
        return nullptr;
    }
    return t;
}

RenderTarget::~RenderTarget() {
    renderer_.reset();  // first, while the window or surface it draws on still exists
    if (window_) SDL_DestroyWindow(window_);
    if (surface_) SDL_FreeSurface(surface_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

PixelSize RenderTarget::pixelSize() const {
    if (!window_) return offscreenSize_;
    PixelSize size;
    // Without a renderer the size stays 0 x 0, which pixelsPerPoint() turns into a scale of 1.
    if (renderer_) SDL_GetRendererOutputSize(renderer_.get(), &size.width, &size.height);
    return size;
}

Vec2 RenderTarget::pixelsPerPoint() const {
    if (!window_) return {1, 1};
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const PixelSize px = pixelSize();
    if (w <= 0 || h <= 0 || px.width <= 0 || px.height <= 0) return {1, 1};
    // A 450 x 800 point window with 900 x 1600 pixels of output gives {2, 2}.
    return {static_cast<float>(px.width) / w, static_cast<float>(px.height) / h};
}

std::string RenderTarget::rendererName() const {
    SDL_RendererInfo info{};
    if (!renderer() || SDL_GetRendererInfo(renderer().get(), &info) != 0 || !info.name) return {};
    return info.name;
}

RgbaImage RenderTarget::readPixels() const {
    sendPendingDrawing();
    const PixelSize size = pixelSize();
    RgbaImage image(size.width, size.height);
    if (image.empty() ||
        SDL_RenderReadPixels(renderer().get(), nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                             image.width * 4) != 0)
        return {};
    return image;
}

void RenderTarget::present() {
    sendPendingDrawing();
    // Uses the member, not renderer(), so presenting an off-screen target nobody has drawn on does
    // not create its surface.
    if (renderer_) SDL_RenderPresent(renderer_.get());
}

void RenderTarget::onPendingDrawing(const void* owner, std::function<void()> send) {
    // Keeps one entry per owner: registering again replaces the callback and moves it to the end
    // of the sending order.
    forgetPendingDrawing(owner);
    pendingDrawing_.emplace_back(owner, std::move(send));
}

void RenderTarget::forgetPendingDrawing(const void* owner) {
    std::erase_if(pendingDrawing_, [owner](const auto& entry) { return entry.first == owner; });
}

void RenderTarget::sendPendingDrawing() const {
    // Entries stay after being sent, so each callback runs again at the next read or present. A
    // callback must not register or forget an owner, since that would change the vector during
    // this loop.
    for (const auto& entry : pendingDrawing_) entry.second();
}

}  // namespace ml
