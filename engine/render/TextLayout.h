// Text set in pixels: lines broken at "\n" and, when a width is given, at spaces; each line cut
// into runs of one font, so glyphs the main face lacks come from the fallback face.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Fonts.h"
#include "engine/render/RgbaImage.h"
#include "engine/text/TextStyle.h"

namespace ml {

struct TextRun {
    TTF_Font* font = nullptr;
    std::string utf8;
    int x = 0;  // from the start of the line
};

struct TextLine {
    std::vector<TextRun> runs;
    int x = 0;  // from the left of the block, after alignment
    int width = 0;
};

struct TextBlock {
    std::vector<TextLine> lines;
    int width = 0, height = 0;  // in pixels
    int lineSkip = 0, ascent = 0;
};

struct TextFonts {
    TTF_Font* main = nullptr;
    TTF_Font* fallback = nullptr;  // may be null
};

// `wrapWidth` 0 means never wrap.
TextBlock layoutText(const TextFonts& fonts, std::string_view utf8, int wrapWidth,
                     float lineSpacing, HAlign align);
// Glyphs of one colour (its alpha is ignored) with their coverage in alpha, and `pad` clear
// pixels around the block so that overhanging glyphs (italics, some accents) are not cut.
RgbaImage rasterizeText(const TextBlock& block, int pad, Color color);

}  // namespace ml
