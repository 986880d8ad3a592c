// How a piece of text looks and sits in its box.
#pragma once

#include "engine/core/Math.h"

namespace ml {

// The game's faces; the files behind them are the renderer's (render/Fonts.h).
enum class FontFace { Main, Mono, Geo, Symbols, Emoji };

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
    FontFace face = FontFace::Main;
    float size = 36;  // em height in local units
    Color color{0, 0, 0, 1};
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wrap = false;  // break lines at spaces to fit the box width (long words break anywhere)
    bool bold = true;   // the game's faces are bold; false picks the face's lighter weight
    bool italic = false;
    float lineSpacing = 1;  // multiplies the face's own line distance
};

}  // namespace ml
