// PNG files and bytes. Failures return false / empty and say why in `error`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace ml {

// Writes to a temporary name beside `path` and renames it into place, so a reader never sees
// half a file.
bool savePng(const Image& image, const std::string& path, std::string& error);
std::vector<std::uint8_t> encodePng(const Image& image, std::string& error);
// Any format SDL2_image reads (PNG, JPEG, …), as RGBA.
std::optional<Image> loadImage(const std::string& path, std::string& error);

}  // namespace ml
