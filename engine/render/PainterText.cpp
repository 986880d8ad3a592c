// The painter's text and emoji: set or rendered once into a cached texture, then drawn as a
// textured quad through the transform (emoji: copied as drawn for their turn and size).
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/Log.h"
#include "engine/render/EmojiStrike.h"
#include "engine/render/PainterImpl.h"
#include "engine/render/Resample.h"
#include "engine/render/TextLayout.h"

namespace ml {

namespace {

// Where each kind of picture's keys start in the atlas, which holds them all.
constexpr std::string_view kTextTag = "text ", kEmojiTag = "emoji ", kStrikeTag = "strike ";

// What rendering an emoji's glyph from the font costs, as pixels sampled: about one resampling.
constexpr long kStrikeCost = 128 * 128;

// Beyond this the texture is scaled up instead: huge glyph pictures cost more than they show.
constexpr int kMaxFontPixels = 640;

struct TextSetting {
    int fontPixels = 0;
    float pixelsPerUnit = 0;  // font pixels per local unit
};

TextSetting settingFor(const TextStyle& style, float pixelsPerUnit) {
    if (!(style.size > 0) || !(pixelsPerUnit > 0)) return {};
    const int px = std::clamp(static_cast<int>(std::lround(style.size * pixelsPerUnit)), 1, kMaxFontPixels);
    return {px, px / style.size};
}

TextFonts fontsFor(Fonts& fonts, const TextStyle& style, int px) {
    TextFonts f{fonts.get(style.face, px, style.bold, style.italic), nullptr};
    if (style.face != FontFace::Symbols)
        f.fallback = fonts.get(FontFace::Symbols, px, style.bold, style.italic);
    return f;
}

// The colour is part of the picture (less one: its alpha, applied when drawing) because the
// software renderer copies unmodulated pictures several times faster. This is all of a text's
// key but its size.
std::string textBase(const TextStyle& style, std::string_view text) {
    std::string key;
    key.reserve(text.size() + 48);
    key += std::to_string(static_cast<int>(style.face)) + '|' + std::to_string(Color::to8(style.color.r)) + ',' +
           std::to_string(Color::to8(style.color.g)) + ',' + std::to_string(Color::to8(style.color.b)) + '|' +
           std::to_string(static_cast<int>(style.hAlign)) + '|' + (style.bold ? 'b' : '-') +
           (style.italic ? 'i' : '-') + (style.wrap ? 'w' : '-') + '|' +
           std::to_string(std::lround(style.lineSpacing * 1000)) + '|';
    key += text;
    return key;
}

std::string textKey(const std::string& base, const TextSetting& s, int wrapPixels) {
    return std::to_string(s.fontPixels) + '|' + std::to_string(wrapPixels) + '|' + base;
}

int wrapPixels(const TextStyle& style, Rect box, const TextSetting& s) {
    return style.wrap ? std::max(1, static_cast<int>(std::floor(box.w * s.pixelsPerUnit + 0.5f))) : 0;
}

// A stand-in smaller than this share of the size it is drawn at looks blurred; one made for
// text growing past its size at rest has room to grow on.
constexpr float kSmallestStandIn = 0.8f;
constexpr float kStandInRoom = 1.25f;

// Fully clear pixels take the colour of a neighbour that shows, so that a picture drawn scaled,
// which blends neighbouring pixels, gets no dark fringe from their black.
void bleedIntoClear(RgbaImage& image) {
    const RgbaImage seen = image;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (seen.pixel(x, y).a != 0) continue;
            for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                const Pixel n = seen.pixel(x + dx, y + dy);
                if (n.a == 0) continue;
                image.setPixel(x, y, {n.r, n.g, n.b, 0});
                break;
            }
        }
}

// Roughly what resample() takes to draw a `width` × `height` picture through `place`: the
// pixels it makes times the samples it takes for each.
long resampleCost(int width, int height, const Affine& place) {
    const float area = std::fabs(place.determinant());
    const int samples = std::clamp(static_cast<int>(std::ceil(1 / std::sqrt(std::max(area, 1e-6f)))), 1, 4);
    return (std::lround(area * static_cast<float>(width) * static_cast<float>(height)) + 1) * samples * samples;
}

float share(HAlign a) { return a == HAlign::Left ? 0.0f : a == HAlign::Center ? 0.5f : 1.0f; }
float share(VAlign a) { return a == VAlign::Top ? 0.0f : a == VAlign::Middle ? 0.5f : 1.0f; }

// A picture's turn and size in a cache key; placements this close look the same.
std::string placementKey(const Affine& place) {
    constexpr float kSteps = 4096;
    std::string key;
    for (float v : {place.a, place.b, place.c, place.d}) key += '|' + std::to_string(std::lround(v * kSteps));
    return key;
}

// Whether `local` through `pixels` lies wholly outside `clip`, as a panel waiting off the screen
// does: nothing of it shows, so no picture is made for it. Filtering and placing on whole pixels
// reach a little past the shape's edge.
bool outOfSight(const Affine& pixels, Rect local, const SDL_Rect& clip) {
    constexpr float kReach = 2;
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Vec2 corner : {Vec2{local.x, local.y}, Vec2{local.right(), local.y}, Vec2{local.x, local.bottom()},
                              Vec2{local.right(), local.bottom()}}) {
        const Vec2 p = pixels.apply(corner);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return x1 + kReach <= static_cast<float>(clip.x) || y1 + kReach <= static_cast<float>(clip.y) ||
           x0 - kReach >= static_cast<float>(clip.x + clip.w) || y0 - kReach >= static_cast<float>(clip.y + clip.h);
}

// Moves a quad by less than a pixel so that, when drawn unrotated at its own size, its texels
// land on whole pixels: sharp text instead of text blurred by filtering.
Rect snapped(const Affine& pixels, Rect r, int texW, int texH) {
    const bool upright = std::fabs(pixels.b) < 1e-4f && std::fabs(pixels.c) < 1e-4f &&
                         pixels.a > 0 && pixels.d > 0;
    if (!upright || std::fabs(pixels.a * r.w - texW) > 0.5f || std::fabs(pixels.d * r.h - texH) > 0.5f)
        return r;
    const Vec2 p = pixels.apply({r.x, r.y});
    r.x += (std::round(p.x) - p.x) / pixels.a;
    r.y += (std::round(p.y) - p.y) / pixels.d;
    return r;
}

}  // namespace

Vec2 Painter::measureText(const TextStyle& style, std::string_view utf8, float maxWidth) {
    const TextSetting s = settingFor(style, impl_->box.scale);
    if (s.fontPixels == 0) return {};
    const TextFonts fonts = fontsFor(impl_->fonts, style, s.fontPixels);
    const int wrap = maxWidth > 0 ? std::max(1, static_cast<int>(std::floor(maxWidth * s.pixelsPerUnit + 0.5f))) : 0;
    const TextBlock block = layoutText(fonts, utf8, wrap, style.lineSpacing, style.hAlign);
    return {block.width / s.pixelsPerUnit, block.height / s.pixelsPerUnit};
}

void Painter::drawText(const Affine& transform, Rect box, const TextStyle& style, std::string_view utf8) {
    Impl& m = *impl_;
    const Affine pixels = m.toPixels(transform);
    if (utf8.empty() || !m.drawable(pixels, style.color)) return;
    box = box.normalized();
    TextSetting s = settingFor(style, Impl::axisScale(pixels));
    if (s.fontPixels == 0) return;

    const std::string base = textBase(style, utf8);
    auto layout = [&](const TextSetting& at) {
        return layoutText(fontsFor(m.fonts, style, at.fontPixels), utf8, wrapPixels(style, box, at),
                          style.lineSpacing, style.hAlign);
    };
    auto padFor = [](const TextSetting& at) { return std::max(2, at.fontPixels / 6); };
    // Where a picture set at `at` goes: `content` pixels of text inside a clear border `pad`
    // wide, `picture` pixels in all.
    auto quadFor = [&](const TextSetting& at, Vec2 content, int pad, Vec2 picture) {
        const float k = at.pixelsPerUnit;
        const Vec2 size{content.x / k, content.y / k};
        const Vec2 origin{box.x + (box.w - size.x) * share(style.hAlign), box.y + (box.h - size.y) * share(style.vAlign)};
        return Rect{origin.x - pad / k, origin.y - pad / k, picture.x / k, picture.y / k};
    };
    auto make = [&](const TextSetting& at, const std::string& key, const TextBlock& block) {
        CachedTexture about;
        about.pad = padFor(at);
        about.contentWidth = block.width;
        about.contentHeight = block.height;
        const RgbaImage image = block.width > 0 ? rasterizeText(block, about.pad, style.color) : RgbaImage{};
        if (m.textPixels.size() > m.text.size() * 2 + 64) m.textPixels.clear();
        m.textPixels[base] = at.fontPixels;
        return m.keepPicture(m.text, kTextTag, key, image, about,
                             "text \"" + std::string(utf8.substr(0, 40)) + "\"");
    };

    // A text is set before its picture is made, and that is made only once it is in sight; the
    // size of one out of sight is kept. `block` is the latest set, for `blockKey`.
    std::optional<TextBlock> block;
    std::string blockKey;
    auto unseen = [&](const TextSetting& at, const std::string& atKey) {
        Vec2 content;
        if (const auto known = m.unseenTextSizes.find(atKey); known != m.unseenTextSizes.end()) {
            content = known->second;
        } else {
            if (blockKey != atKey) block = layout(at), blockKey = atKey;
            content = {static_cast<float>(block->width), static_cast<float>(block->height)};
        }
        const int pad = padFor(at);
        const Vec2 picture{content.x + 2 * static_cast<float>(pad), content.y + 2 * static_cast<float>(pad)};
        if (!outOfSight(pixels, quadFor(at, content, pad, picture), m.clips.back())) return false;
        if (m.unseenTextSizes.size() > m.text.size() * 2 + 64) m.unseenTextSizes.clear();
        m.unseenTextSizes.emplace(atKey, content);
        return true;
    };

    m.drawnNow.insert(base);
    std::string key = textKey(base, s, wrapPixels(style, box, s));
    std::optional<Picture> cached = m.findPicture(m.text, kTextTag, key);
    // Made ahead only while this frame's share lasts; not even set before.
    if (!cached && m.rehearsing && !m.affordAhead(0)) return;
    if (!cached && unseen(s, key)) return;
    if (!cached && !m.makeNow(base, key)) {
        // On the move: the latest picture of this text, drawn scaled, unless it would look
        // blurred; then one at least as large as the text is at rest.
        if (const auto latest = m.textPixels.find(base);
            latest != m.textPixels.end() && latest->second >= kSmallestStandIn * s.fontPixels) {
            const TextSetting at = settingFor(style, latest->second / style.size);
            if ((cached = m.findPicture(m.text, kTextTag, textKey(base, at, wrapPixels(style, box, at))))) s = at;
        }
        if (!cached) {
            const float atRest = m.box.scale;
            s = settingFor(style, s.pixelsPerUnit > atRest ? s.pixelsPerUnit * kStandInRoom : atRest);
            key = textKey(base, s, wrapPixels(style, box, s));
            cached = m.findPicture(m.text, kTextTag, key);
        }
    }
    if (!cached) {
        if (unseen(s, key)) return;
        cached = make(s, key, blockKey == key ? *block : layout(s));
    }
    if (!cached->texture) return;

    const float k = s.pixelsPerUnit;
    const Rect quad = quadFor(s, {static_cast<float>(cached->contentWidth), static_cast<float>(cached->contentHeight)},
                              cached->pad, {static_cast<float>(cached->width), static_cast<float>(cached->height)});
    if (outOfSight(pixels, quad, m.clips.back())) return;
    const Color tint{1, 1, 1, style.color.a};
    if (pixels.b == 0 && pixels.c == 0 && pixels.a > 0 && pixels.d > 0) {
        m.sprite(transform, snapped(pixels, quad, cached->width, cached->height), *cached, tint);
        return;
    }
    // Turned or mirrored: set once more and drawn as it lands on the target, then copied, as
    // emoji are; while it turns, the upright picture is turned instead.
    const Affine place = pixels * Affine{1 / k, 0, 0, 1 / k, quad.x, quad.y};
    const std::string turnedKey = key + placementKey(place);
    std::optional<Picture> turned = m.findPicture(m.text, kTextTag, turnedKey);
    if (!turned && !m.makeNow(base, turnedKey, resampleCost(cached->width, cached->height, place)))
        return m.sprite(transform, quad, *cached, tint);
    if (!turned)
        turned = m.keepPlaced(m.text, kTextTag, turnedKey,
                              resample(rasterizeText(layout(s), cached->pad, style.color), place), "turned text");
    m.copyPlaced(*turned, place, tint);
}

// Each emoji is drawn once as it lands on the target, turned and sized, and then copied: the
// software renderer stretches or turns a picture many times slower than it copies one.
void Painter::drawEmoji(const Affine& transform, Rect box, std::string_view emoji, Color tint) {
    Impl& m = *impl_;
    const Affine pixels = m.toPixels(transform);
    if (emoji.empty() || !m.drawable(pixels, tint)) return;
    const std::string name(emoji);
    box = box.normalized();
    const float side = std::min(box.w, box.h);
    const Rect square = Rect::centered(box.center(), {side, side});
    // Nothing is decoded or made for one out of sight. It counts as drawn all the same: coming
    // into sight on the move it shows a stand-in until it rests, as any emoji on the move.
    if (outOfSight(pixels, square, m.clips.back())) {
        m.drawnNow.insert(name);
        return;
    }
    auto strike = m.emojiStrikes.find(name);
    if (strike == m.emojiStrikes.end()) {
        if (m.rehearsing && !m.affordAhead(kStrikeCost)) return;
        RgbaImage picture = decodeEmoji(m.fonts, name);
        if (picture.empty()) m.log.line("painter: cannot draw emoji \"" + name + "\": " + TTF_GetError());
        strike = m.emojiStrikes.emplace(name, Impl::Strike{std::move(picture)}).first;
    }
    strike->second.drawn = m.frame;
    const RgbaImage& source = strike->second.picture;
    if (source.empty()) return;

    // Font pixels to target pixels; the picture is made for its turn and size, and placed on the
    // nearest whole pixel.
    const Affine place = pixels * Affine{side / source.width, 0, 0, side / source.height, square.x, square.y};
    const std::string key = name + placementKey(place);
    // On the move: the font's own picture, drawn scaled and turned by the renderer.
    auto strikePicture = [&] {
        if (std::optional<Picture> made = m.findPicture(m.emojiStrikeTextures, kStrikeTag, name)) return *made;
        RgbaImage bled = source;
        bleedIntoClear(bled);
        return m.keepPicture(m.emojiStrikeTextures, kStrikeTag, name, bled, {}, "emoji \"" + name + "\"");
    };
    m.drawnNow.insert(name);
    std::optional<Picture> cached = m.findPicture(m.emoji, kEmojiTag, key);
    if (!cached && !m.makeNow(name, key, resampleCost(source.width, source.height, place))) {
        if (m.rehearsing) return;
        return m.sprite(transform, square, strikePicture(), tint);
    }
    if (!cached) cached = m.keepPlaced(m.emoji, kEmojiTag, key, resample(source, place), "emoji \"" + name + "\"");
    // What is about to appear moves in first, drawn as on the move.
    if (m.rehearsing && m.affordAhead(0)) strikePicture();
    m.copyPlaced(*cached, place, tint);
}

void Painter::keepEmoji(std::vector<std::pair<std::string, RgbaImage>> decoded) {
    for (auto& [name, picture] : decoded)
        if (!picture.empty()) impl_->emojiStrikes.try_emplace(std::move(name), Impl::Strike{std::move(picture)});
}

Picture Painter::Impl::keepPlaced(TextureCache& cache, std::string_view tag, const std::string& key,
                                  const Resampled& drawn, std::string_view what) {
    CachedTexture about;
    about.originX = drawn.originX;
    about.originY = drawn.originY;
    return keepPicture(cache, tag, key, drawn.image, about, what);
}

void Painter::Impl::copyPlaced(const Picture& picture, const Affine& place, Color tint) {
    const SDL_FRect where{static_cast<float>(std::lround(place.tx) + picture.originX),
                          static_cast<float>(std::lround(place.ty) + picture.originY),
                          static_cast<float>(picture.width), static_cast<float>(picture.height)};
    copyPixels(picture.texture, where, toSdl(tint), picture.uv);
}

}  // namespace ml
