// PNG files and bytes. Failures return false / empty and say why in `error`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/RgbaImage.h"

namespace ml {

// Writes to a temporary name beside `path` and renames it into place, so a reader never sees
// half a file. Anything but a regular file at `path` (a link, a device, a pipe) is refused.
bool savePng(const RgbaImage& image, const std::string& path, std::string& error);
std::vector<std::uint8_t> encodePng(const RgbaImage& image, std::string& error);
// Encodes in memory, then writes the file whole or not at all, readable by its owner alone.
bool savePrivatePng(const RgbaImage& image, const std::string& path, std::string& error);
// A PNG file, as RGBA.
std::optional<RgbaImage> loadImage(const std::string& path, std::string& error);

}  // namespace ml
