/*
 * Breaks text into lines and single-font runs measured with SDL_ttf, then paints the runs into one
 * picture. Wrapping and the final setting measure through the same line(), so a line has the width
 * it was fitted with. The finished block holds plain font pointers, so the fonts must stay open
 * until rasterizeText() is done with it.
 */
#include "engine/render/TextLayout.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/render/SdlImage.h"
#include "engine/text/Utf8.h"

namespace ml {

namespace {

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0xA0 || c == 0x3000; }

// Holds the fonts by reference and uses the main one without a check, so it must not outlive them
// and main must not be null; layoutText() sees to both.
class Setter {
public:
    explicit Setter(const TextFonts& fonts) : fonts_(fonts) {}

    TTF_Font* fontFor(char32_t c, TTF_Font* current) const {
        // Spaces and control characters stay in the current run, so a phrase in the fallback face
        // is not split at each space.
        if (isSpace(c) || c < 0x20) return current ? current : fonts_.main;
        if (TTF_GlyphIsProvided32(fonts_.main, c)) return fonts_.main;
        if (fonts_.fallback && TTF_GlyphIsProvided32(fonts_.fallback, c)) return fonts_.fallback;
        return fonts_.main;
    }

    TextLine line(std::u32string_view text) const {
        TextLine out;
        if (text.empty()) return out;
        int x = 0;
        std::size_t start = 0;
        TTF_Font* font = nullptr;
        // Goes one step past the end, where f is null, so the last run is closed by the same code
        // as the others. If only the middle letter of three needs the fallback, there are three
        // runs; with widths 20 and 12 for the first two, they start at 0, 20 and 32.
        for (std::size_t i = 0; i <= text.size(); ++i) {
            TTF_Font* f = i < text.size() ? fontFor(text[i], font) : nullptr;
            if (i < text.size() && (font == nullptr || f == font)) {
                font = f;
                continue;
            }
            TextRun run{font, utf8::encode(text.substr(start, i - start)), x};
            int w = 0, h = 0;
            // A run that cannot be measured is kept but adds no width, so the next one starts at
            // the same x.
            if (TTF_SizeUTF8(font, run.utf8.c_str(), &w, &h) == 0) x += w;
            out.runs.push_back(std::move(run));
            start = i;
            font = f;
        }
        out.width = x;
        return out;
    }

    int width(std::u32string_view text) const { return line(trimEnd(text)).width; }

    static std::u32string_view trimEnd(std::u32string_view t) {
        while (!t.empty() && isSpace(t.back())) t.remove_suffix(1);
        return t;
    }

    // Greedy: as many whole words as fit; a word wider than the line is cut where it must be.
    std::vector<std::u32string_view> wrap(std::u32string_view para, int maxWidth) const {
        std::vector<std::u32string_view> lines;
        std::size_t pos = 0;
        // The body runs once even for an empty paragraph, which gives one empty line and so keeps
        // blank lines in the text.
        do {
            std::size_t end = pos;
            std::size_t probe = pos;
            while (probe < para.size()) {
                std::size_t next = probe;
                while (next < para.size() && isSpace(para[next])) ++next;
                while (next < para.size() && !isSpace(para[next])) ++next;
                // Measured whole from the line's start each time, because the widths of separate
                // pieces need not add up to that of the joined text.
                if (width(para.substr(pos, next - pos)) > maxWidth) break;
                end = probe = next;
            }
            if (end == pos && pos < para.size()) {
                // Starts at one character, so the loop moves on even when a single letter is wider
                // than the line. With letters 10 wide and room for 35, the cut comes after three.
                std::size_t k = 1;
                while (pos + k < para.size() && width(para.substr(pos, k + 1)) <= maxWidth) ++k;
                end = pos + k;
            }
            lines.push_back(trimEnd(para.substr(pos, end - pos)));
            pos = end;
            while (pos < para.size() && isSpace(para[pos])) ++pos;
        } while (pos < para.size());
        return lines;
    }

private:
    const TextFonts& fonts_;
};

// Source-over for pictures of one colour: only coverage needs combining.
void blendCoverage(RgbaImage& dst, const RgbaImage& src, int ox, int oy) {
    for (int y = 0; y < src.height; ++y) {
        const int dy = oy + y;
        if (dy < 0 || dy >= dst.height) continue;
        for (int x = 0; x < src.width; ++x) {
            const int dx = ox + x;
            if (dx < 0 || dx >= dst.width) continue;
            const int sa = src.rgba[(static_cast<std::size_t>(y) * src.width + x) * 4 + 3];
            if (sa == 0) continue;
            std::uint8_t& da = dst.rgba[(static_cast<std::size_t>(dy) * dst.width + dx) * 4 + 3];
            // Two half-covered pixels of 128 give 128 + 128 * 127 / 255 = 191; the sum cannot pass
            // 255. The colour bytes are left as they are.
            da = static_cast<std::uint8_t>(sa + da * (255 - sa) / 255);
        }
    }
}

}  // namespace

TextBlock layoutText(const TextFonts& fonts, std::string_view text, int wrapWidth,
                     float lineSpacing, HAlign align) {
    TextBlock block;
    if (!fonts.main) return block;
    const Setter setter(fonts);
    // The paragraphs and wrapped lines below are views into this string, so it must live until
    // line() has encoded them into runs.
    const std::u32string all = utf8::decode(text);
    std::u32string_view rest = all;
    while (true) {
        const std::size_t nl = rest.find(U'\n');
        std::u32string_view para = rest.substr(0, nl);
        if (!para.empty() && para.back() == U'\r') para.remove_suffix(1);
        if (wrapWidth > 0) {
            for (std::u32string_view l : setter.wrap(para, wrapWidth)) block.lines.push_back(setter.line(l));
        } else {
            block.lines.push_back(setter.line(Setter::trimEnd(para)));
        }
        // Has to come before the step past the newline: npos + 1 wraps to 0 and would set the same
        // text forever.
        if (nl == std::u32string_view::npos) break;
        rest = rest.substr(nl + 1);
    }
    for (const TextLine& l : block.lines) block.width = std::max(block.width, l.width);
    const float share = align == HAlign::Left ? 0.0f : align == HAlign::Center ? 0.5f : 1.0f;
    // Needs the widest line first, hence the second pass. In a block of 100, a line of 60 starts
    // at 20 when centred and at 40 when set right.
    for (TextLine& l : block.lines) l.x = static_cast<int>(std::lround((block.width - l.width) * share));
    block.lineSkip = std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(fonts.main) * lineSpacing)));
    block.ascent = TTF_FontAscent(fonts.main);
    // The last line counts with its full height, not a skip: three lines with a skip of 20 and a
    // height of 18 make 58. There is at least one line here, even for empty text.
    block.height = static_cast<int>(block.lines.size() - 1) * block.lineSkip + TTF_FontHeight(fonts.main);
    return block;
}

RgbaImage rasterizeText(const TextBlock& block, int pad, Color color) {
    // Filled with the text's colour at zero alpha, since blendCoverage() writes alpha alone.
    RgbaImage out(block.width + 2 * pad, block.height + 2 * pad, Color{color.r, color.g, color.b, 0});
    const SDL_Color white{255, 255, 255, 255};
    for (std::size_t i = 0; i < block.lines.size(); ++i) {
        const TextLine& line = block.lines[i];
        const int top = pad + static_cast<int>(i) * block.lineSkip;
        for (const TextRun& run : line.runs) {
            if (run.utf8.find_first_not_of(" \t") == std::string::npos) continue;
            const sdl::SurfacePtr glyphs(TTF_RenderUTF8_Blended(run.font, run.utf8.c_str(), white));
            if (!glyphs) continue;
            // Runs of different faces share the main face's baseline.
            const int baseline = top + block.ascent - TTF_FontAscent(run.font);
            blendCoverage(out, sdl::toImage(glyphs.get()), pad + line.x + run.x, baseline);
        }
    }
    return out;
}

}  // namespace ml
