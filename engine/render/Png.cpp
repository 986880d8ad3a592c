/*
 * Turns RGBA pictures into PNG files or bytes and back through libpng's simplified API, in which
 * one png_image struct carries the size, the format and any error message. Both ways of writing
 * first check that the buffer matches the stated size. The private save encodes in memory and
 * hands the bytes to the storage code, while the plain save lets libpng write the file itself.
 */
#include "engine/render/Png.h"

#include <png.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/storage/DataFolder.h"

namespace ml {

namespace {

// 67,108,864 pixels, or 256 MiB at four bytes each. A picture of exactly this many still loads.
constexpr std::uint64_t kMaxPixels = 8192ull * 8192ull;

bool checkImage(const RgbaImage& image, std::string& error) {
    if (image.empty()) {
        error = "cannot encode an empty image as PNG";
        return false;
    }
    // libpng gets a bare pointer and goes by the size it is told, so a short buffer would be read
    // past its end: 2 x 3 pixels need 24 bytes. The cast comes first so that the product is not
    // worked out in int.
    if (image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        error = "image of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                " has " + std::to_string(image.rgba.size()) + " bytes of pixels";
        return false;
    }
    return true;
}

// libpng's description of an RGBA picture of this size.
png_image describe(const RgbaImage& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    return png;
}

}  // namespace

bool savePng(const RgbaImage& image, const std::string& path, std::string& error) {
    if (!checkImage(image, error)) return false;
    // The rename below would put a picture in place of a device, a pipe or a link.
    struct stat existing {};
    // lstat looks at a link itself, where stat would follow it. When it fails, as for a new file,
    // the write goes ahead.
    if (::lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        error = "will not write " + path + ": " +
                (S_ISLNK(existing.st_mode) ? "it is a symbolic link" : "it is not a regular file");
        return false;
    }
    png_image png = describe(image);
    const std::string temporary = path + ".part";
    if (!png_image_write_to_file(&png, temporary.c_str(), 0, image.rgba.data(), 0, nullptr)) {
        error = "cannot write " + path + ": " + png.message;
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
    png_image png = describe(image);
    // The first call only measures; the second writes into room of that size.
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba.data(), 0, nullptr)) {
        bytes.resize(size);
        if (png_image_write_to_memory(&png, bytes.data(), &size, 0, image.rgba.data(), 0, nullptr)) {
            bytes.resize(size);
            return bytes;
        }
    }
    error = std::string("cannot encode PNG: ") + png.message;
    bytes.clear();
    return bytes;
}

std::optional<RgbaImage> loadImage(const std::string& path, std::string& error) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        error = "cannot read image " + path + ": " + png.message;
        return std::nullopt;
    }
    // A picture larger than any screen is not one of ours; its pixels would not fit in memory.
    if (static_cast<std::uint64_t>(png.width) * png.height > kMaxPixels) {
        error = "cannot read image " + path + ": " + std::to_string(png.width) + " x " +
                std::to_string(png.height) + " pixels is too large";
        png_image_free(&png);
        return std::nullopt;
    }
    // Set after the header is read, which fills in the file's own format; this makes libpng
    // convert greyscale, palette or 16-bit pixels to four 8-bit channels.
    png.format = PNG_FORMAT_RGBA;
    RgbaImage image(static_cast<int>(png.width), static_cast<int>(png.height));
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        error = "cannot read image " + path + ": " + png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

// error must come in empty: encodePng sets it only on failure, and its being empty is what lets
// the write go ahead.
bool savePrivatePng(const RgbaImage& image, const std::string& path, std::string& error) {
    const std::vector<std::uint8_t> png = encodePng(image, error);
    return error.empty() && writeFilePrivately(path, png, error);
}

}  // namespace ml
