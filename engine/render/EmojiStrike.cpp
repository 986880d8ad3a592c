#include "engine/render/EmojiStrike.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>

#include "engine/render/Fonts.h"
#include "engine/render/SdlImage.h"

namespace ml {

namespace {

// The middle square of a glyph picture: emoji cells are a little wider than tall.
RgbaImage centreSquare(const RgbaImage& in) {
    const int side = std::min(in.width, in.height);
    const int ox = (in.width - side) / 2, oy = (in.height - side) / 2;
    RgbaImage out(side, side);
    for (int y = 0; y < side; ++y)
        std::copy_n(&in.rgba[(static_cast<std::size_t>(y + oy) * in.width + ox) * 4],
                    static_cast<std::size_t>(side) * 4,
                    &out.rgba[static_cast<std::size_t>(y) * side * 4]);
    return out;
}

}  // namespace

RgbaImage decodeEmoji(Fonts& fonts, const std::string& emoji) {
    TTF_Font* font = fonts.get(FontFace::Emoji, Fonts::kEmojiStrike);
    if (!font) return {};
    // A plain stand-in face has no colours of its own: dark grey shows on light screens.
    const SDL_Color ink = fonts.hasOwnFile(FontFace::Emoji) ? SDL_Color{255, 255, 255, 255} : SDL_Color{64, 64, 64, 255};
    const sdl::SurfacePtr glyph(TTF_RenderUTF8_Blended(font, emoji.c_str(), ink));
    Fonts::forgetGlyphs(font);  // the caller keeps the picture instead
    RgbaImage picture = sdl::toImage(glyph.get());
    // Colour glyphs come premultiplied; taken for straight colours their soft edges (a candle's
    // glow) go dark.
    straightenIfPremultiplied(picture);
    return picture.empty() ? picture : centreSquare(picture);
}

}  // namespace ml
