#include "engine/render/Png.h"

#include <SDL2/SDL_image.h>

#include <cstring>
#include <filesystem>

#include "engine/render/SdlImage.h"
#include "engine/storage/DataFolder.h"

namespace ml {

namespace {

// An SDL stream that appends to a byte vector, for encoding into memory.
struct GrowingBuffer {
    std::vector<std::uint8_t>* bytes;
    Sint64 position = 0;
};

GrowingBuffer& bufferOf(SDL_RWops* rw) { return *static_cast<GrowingBuffer*>(rw->hidden.unknown.data1); }

Sint64 bufferSize(SDL_RWops* rw) { return static_cast<Sint64>(bufferOf(rw).bytes->size()); }

Sint64 bufferSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    GrowingBuffer& b = bufferOf(rw);
    const Sint64 from = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? b.position : bufferSize(rw);
    if (from + offset < 0) return -1;
    b.position = from + offset;
    return b.position;
}

size_t bufferRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

size_t bufferWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    GrowingBuffer& b = bufferOf(rw);
    const std::size_t n = size * count;
    const auto end = static_cast<std::size_t>(b.position) + n;
    if (b.bytes->size() < end) b.bytes->resize(end);
    std::memcpy(b.bytes->data() + b.position, data, n);
    b.position = static_cast<Sint64>(end);
    return count;
}

int bufferClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

bool checkImage(const RgbaImage& image, std::string& error) {
    if (image.empty()) {
        error = "cannot encode an empty image as PNG";
        return false;
    }
    if (image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        error = "image of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                " has " + std::to_string(image.rgba.size()) + " bytes of pixels";
        return false;
    }
    return true;
}

}  // namespace

bool savePng(const RgbaImage& image, const std::string& path, std::string& error) {
    if (!checkImage(image, error)) return false;
    const sdl::SurfacePtr surface = sdl::borrow(image);
    const std::string temporary = path + ".part";
    if (!surface || IMG_SavePNG(surface.get(), temporary.c_str()) != 0) {
        error = "cannot write " + path + ": " + SDL_GetError();
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        error = "cannot write " + path + ": " + ec.message();
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

std::vector<std::uint8_t> encodePng(const RgbaImage& image, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!checkImage(image, error)) return bytes;
    const sdl::SurfacePtr surface = sdl::borrow(image);
    SDL_RWops* rw = SDL_AllocRW();
    if (!surface || !rw) {
        if (rw) SDL_FreeRW(rw);
        error = std::string("cannot encode PNG: ") + SDL_GetError();
        return bytes;
    }
    GrowingBuffer buffer{&bytes};
    rw->size = bufferSize;
    rw->seek = bufferSeek;
    rw->read = bufferRead;
    rw->write = bufferWrite;
    rw->close = bufferClose;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &buffer;
    const bool ok = IMG_SavePNG_RW(surface.get(), rw, 1) == 0;
    if (!ok) {
        error = std::string("cannot encode PNG: ") + SDL_GetError();
        bytes.clear();
    }
    return bytes;
}

std::optional<RgbaImage> loadImage(const std::string& path, std::string& error) {
    const sdl::SurfacePtr surface(IMG_Load(path.c_str()));
    if (!surface) {
        error = "cannot read image " + path + ": " + IMG_GetError();
        return std::nullopt;
    }
    RgbaImage image = sdl::toImage(surface.get());
    if (image.empty()) {
        error = "cannot convert image " + path + ": " + SDL_GetError();
        return std::nullopt;
    }
    return image;
}

bool savePrivatePng(const RgbaImage& image, const std::string& path, std::string& error) {
    const std::vector<std::uint8_t> png = encodePng(image, error);
    return error.empty() && writeFilePrivately(path, png, error);
}

}  // namespace ml
