#include <SDL2/SDL_ttf.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "PainterTestFixture.h"
#include "tests/engine/ScratchFolder.h"

namespace ml::test {
namespace {

const Affine kIdentity{};

TextStyle style(float size = 42, HAlign h = HAlign::Left, VAlign v = VAlign::Top) {
    TextStyle s;
    s.size = size;
    s.color = {0, 0, 0, 1};
    s.hAlign = h;
    s.vAlign = v;
    return s;
}

using PainterText = PainterTest;

TEST_F(PainterText, InkStaysInsideItsBox) {
    const Rect box{100, 300, 520, 200};
    painter->drawText(kIdentity, box, style(42, HAlign::Center, VAlign::Middle), "Tap the circle");
    const RgbaImage img = frame();
    const Ink inside = inkIn(img, box);
    EXPECT_GT(inside.count, 200);
    EXPECT_EQ(inkEverywhere(img).count, inside.count) << "no ink outside the box";
}

// Two lines of different lengths, drawn with every alignment through one painter, so a cache
// that confused alignments would show here.
TEST_F(PainterText, AlignmentPlacesEveryLineInTheBox) {
    const Rect box{60, 400, 600, 400};
    struct Case {
        HAlign h;
        VAlign v;
        // Two lines at size 40 make a block about 100 high, so its centre lies some 50 from the
        // edge it is aligned to; the check allows 25 either way.
        float blockCentreY;
    } cases[] = {
        {HAlign::Left, VAlign::Top, box.y + 50},
        {HAlign::Center, VAlign::Middle, box.center().y},
        {HAlign::Right, VAlign::Bottom, box.bottom() - 50},
    };
    for (const Case& c : cases) {
        painter->clear(kPaper);
        painter->drawText(kIdentity, box, style(40, c.h, c.v), "a much longer first line\nshort");
        const RgbaImage img = frame();
        const Ink all = inkIn(img, box);
        ASSERT_GT(all.count, 0);
        // The short line is the lower of the two.
        const Ink shortLine = inkIn(img, {box.x, all.centroid.y + 5, box.w, box.bottom() - all.centroid.y - 5});
        const Ink firstLine = inkIn(img, {box.x, box.y, box.w, all.centroid.y - box.y});
        ASSERT_GT(shortLine.count, 0);
        // Lines of different length share just one x: the left edge, the centre or the right edge,
        // according to the alignment. Both lines are held to it.
        switch (c.h) {
            case HAlign::Left:
                EXPECT_NEAR(shortLine.bounds.x, box.x, 6);
                EXPECT_NEAR(firstLine.bounds.x, box.x, 6);
                break;
            case HAlign::Center:
                EXPECT_NEAR(shortLine.bounds.center().x, box.center().x, 6);
                EXPECT_NEAR(firstLine.bounds.center().x, box.center().x, 6);
                break;
            case HAlign::Right:
                EXPECT_NEAR(shortLine.bounds.right(), box.right(), 6);
                EXPECT_NEAR(firstLine.bounds.right(), box.right(), 6);
                break;
        }
        EXPECT_NEAR(all.bounds.center().y, c.blockCentreY, 25) << "vertical alignment";
    }
}

TEST_F(PainterText, WrapKeepsLongTextInsideTheBoxWidth) {
    const Rect box{200, 300, 320, 500};
    const char* text = "Which of these animals can swim the fastest";
    TextStyle s = style(40);
    painter->drawText(kIdentity, box, s, text);
    const Ink unwrapped = inkEverywhere(frame());
    EXPECT_GT(unwrapped.bounds.right(), box.right() + 50) << "one line runs past the box";

    s.wrap = true;
    painter->clear(kPaper);
    painter->drawText(kIdentity, box, s, text);
    const Ink wrapped = inkEverywhere(frame());
    EXPECT_GE(wrapped.bounds.x, box.x - 2);
    EXPECT_LE(wrapped.bounds.right(), box.right() + 2);
    EXPECT_GT(wrapped.bounds.h, 2.5f * 40) << "broken over at least three lines";
}

TEST_F(PainterText, MeasureTellsTheSizeTheTextTakes) {
    const TextStyle s = style(40);
    const Vec2 one = painter->measureText(s, "Hello");
    const Vec2 longer = painter->measureText(s, "Hello there");
    const Vec2 two = painter->measureText(s, "Hello\nthere");
    // Here the width argument breaks the lines although s.wrap is not set. At 150 wide the three
    // words are expected on a line each; two lines would fall short of 2.5 times the height of
    // one.
    const Vec2 wrapped = painter->measureText(s, "Hello there you", 150);
    EXPECT_GT(one.x, 40);
    EXPECT_GT(one.y, 40 * 0.9f);
    EXPECT_GT(longer.x, one.x * 1.5f);
    EXPECT_NEAR(longer.y, one.y, 0.01f);
    EXPECT_GT(two.y, one.y * 1.8f);
    EXPECT_LE(wrapped.x, 150);
    EXPECT_GT(wrapped.y, one.y * 2.5f);
    EXPECT_EQ(painter->measureText(s, "").x, 0);

    painter->drawText(kIdentity, {100, 100, 600, 200}, s, "Hello there");
    const Ink ink = inkEverywhere(frame());
    // Ink can be slightly narrower than the measured width because letters carry space at their
    // sides; 8 units, four pixels, allow for it.
    EXPECT_NEAR(ink.bounds.w, longer.x, 8) << "measured width matches what is drawn";
}

// The main face has no ✓ or ◀: they must come out exactly as the symbols face draws them,
// not as the main face's empty-glyph box.
TEST_F(PainterText, GlyphsTheMainFaceLacksComeFromTheSymbolsFace) {
    for (const char* glyph : {"✓", "◀"}) {
        Ink drawn[2];
        int i = 0;
        for (FontFace face : {FontFace::Main, FontFace::Symbols}) {
            TextStyle s = style(60);
            s.face = face;
            painter->clear(kPaper);
            painter->drawText(kIdentity, {100, 300, 500, 100}, s, glyph);
            drawn[i++] = inkEverywhere(frame());
        }
        EXPECT_GT(drawn[0].count, 50) << glyph;
        EXPECT_NEAR(drawn[0].count, drawn[1].count, drawn[1].count / 20) << glyph;
        EXPECT_NEAR(drawn[0].bounds.w, drawn[1].bounds.w, 2) << glyph;
    }
}

TEST_F(PainterText, TextTakesItsColourIncludingAlpha) {
    TextStyle s = style(80);
    s.color = {1, 0, 0, 1};
    painter->drawText(kIdentity, {100, 300, 500, 200}, s, "WWW");
    RgbaImage img = frame();
    // Red at coverage c over white gives r = 255 and g = b = 255 × (1 − c), so soft edge pixels
    // stay on that ramp. A pixel off it would mean that another colour got into the glyph.
    int red = 0, other = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const Pixel p = img.pixel(x, y);
            if (p.r == 255 && p.g < 20 && p.b < 20) ++red;
            else if (p.r != 255 || p.g != p.b) ++other;  // anything not on the white→red ramp
        }
    EXPECT_GT(red, 100);
    EXPECT_EQ(other, 0);

    s.color = {0, 0, 1, 1};  // the same words again in another colour
    painter->clear(kPaper);
    painter->drawText(kIdentity, {100, 300, 500, 200}, s, "WWW");
    img = frame();
    // A picture kept from the red drawing and reused as it was would leave no blue pixel here.
    int blue = 0;
    for (const std::uint8_t* p = img.rgba.data(); p < img.rgba.data() + img.rgba.size(); p += 4)
        blue += p[0] < 20 && p[1] < 20 && p[2] == 255;
    EXPECT_GT(blue, 100);

    s.color = {0, 0, 0, 0.5f};
    painter->clear(kPaper);
    painter->drawText(kIdentity, {100, 300, 500, 200}, s, "WWW");
    img = frame();
    // A fully covered pixel is 255 × 0.5 = 127.5. Ignored alpha would give 0, and alpha applied
    // twice about 191.
    int darkest = 255;
    for (const std::uint8_t* p = img.rgba.data(); p < img.rgba.data() + img.rgba.size(); p += 4)
        darkest = std::min<int>(darkest, p[0]);
    EXPECT_NEAR(darkest, 128, 3);
}

TEST_F(PainterText, ScaledAndTurnedTextIsSetAtItsOnScreenSize) {
    // Centred on the origin, the box scales and turns about its own middle, so the translation
    // alone says where the text lands.
    const Rect box = Rect::centered({0, 0}, {400, 80});
    const TextStyle s = style(30, HAlign::Center, VAlign::Middle);
    painter->drawText(Affine::trs({360, 300}, 0, {1, 1}), box, s, "Level");
    const Ink plain = inkEverywhere(frame());

    painter->clear(kPaper);
    painter->drawText(Affine::trs({360, 640}, 0, {2, 2}), box, s, "Level");
    const Ink doubled = inkEverywhere(frame());
    EXPECT_NEAR(doubled.bounds.w, 2 * plain.bounds.w, 6);
    EXPECT_NEAR(doubled.centroid.x, 360, 6);

    painter->clear(kPaper);
    painter->drawText(Affine::trs({360, 640}, 90, {1, 1}), box, s, "Level");
    const Ink turned = inkEverywhere(frame());
    EXPECT_NEAR(turned.bounds.h, plain.bounds.w, 6);
    EXPECT_NEAR(turned.bounds.w, plain.bounds.h, 6);
}

// While text or an emoji changes size frame by frame (a tween), a picture made for another
// size stands in, drawn scaled; once it holds still for a frame it is made sharp, the same
// as if drawn at that size from the start. A first drawing is sharp at once.
TEST_F(PainterText, WhileGrowingAPictureAtHandStandsInUntilItHoldsStill) {
    const Rect box = Rect::centered({0, 0}, {300, 300});
    const TextStyle s = style(40, HAlign::Center, VAlign::Middle);
    struct Case {
        const char* name;
        std::function<void(Painter&, float scale)> draw;
    };
    const Case cases[] = {
        {"text", [&](Painter& p, float k) { p.drawText(Affine::trs({360, 640}, 0, {k, k}), box, s, "Grow"); }},
        {"emoji", [&](Painter& p, float k) { p.drawEmoji(Affine::trs({360, 640}, 0, {k, k}), box, "🍅"); }},
    };
    for (const Case& c : cases) {
        painter->clear(kPaper);
        c.draw(*painter, 1);
        EXPECT_FALSE(painter->drewStandIns()) << c.name << ": first drawn sharp";
        for (float k : {1.1f, 1.2f, 1.3f}) {
            painter->clear(kPaper);
            c.draw(*painter, k);
            EXPECT_TRUE(painter->drewStandIns()) << c.name << " at " << k;
        }
        painter->clear(kPaper);
        c.draw(*painter, 1.3f);
        EXPECT_FALSE(painter->drewStandIns()) << c.name << ": held still";
        const RgbaImage settled = frame();

        // A new painter has no earlier picture to scale, so it shows what 1.3 looks like when
        // drawn at once. It draws on the same target, which is why settled is read back before it
        // starts.
        Painter fresh(*target, fonts, log);
        fresh.clear(kPaper);
        c.draw(fresh, 1.3f);
        EXPECT_EQ(settled.rgba, frame().rgba) << c.name;
    }
}

// The pictures kept are what the screen draws: a screen drawn frame after frame keeps all of
// its own, however many, and lets most of them go once another screen replaces it.
TEST_F(PainterText, KeepsThePicturesOfTheScreenItDraws) {
    const TextStyle s = style(200, HAlign::Left, VAlign::Top);
    auto smiley = [](int i) {  // U+1F600 onwards, one each
        const char bytes[] = {'\xF0', '\x9F', '\x98', static_cast<char>(0x80 + i), 0};
        return std::string(bytes);
    };
    // Enough of them that the spare pictures and the atlas are a small share.
    struct Case {
        const char* name;
        int many;
        std::function<void(Painter&, int)> draw;
    };
    const Case cases[] = {
        {"text", 80, [&](Painter& p, int i) { p.drawText(Affine::trs({0, 16.0f * i}, 0, {1, 1}), {0, 0, 720, 240}, s, "Line " + std::to_string(i)); }},
        {"emoji", 40, [&](Painter& p, int i) { p.drawEmoji(Affine::trs({0, 16.0f * i}, 0, {1, 1}), {0, 0, 600, 600}, smiley(i)); }},
    };
    for (const Case& c : cases) {
        Painter p(*target, fonts, log);
        auto show = [&](int count) {
            p.clear(kPaper);
            for (int i = 0; i < count; ++i) c.draw(p, i);
        };
        show(c.many);
        const std::size_t busy = p.keptPictureBytes();
        for (int frame = 0; frame < 3; ++frame) {
            show(c.many);
            EXPECT_EQ(p.keptPictureBytes(), busy) << c.name << ", frame " << frame;
        }
        for (int frame = 0; frame < 3; ++frame) show(1);
        EXPECT_LT(p.keptPictureBytes(), busy / 2) << c.name;
    }
}

// What lies wholly out of sight (a panel waiting beside the screen) makes no picture and asks
// for no further frame; what reaches into sight, if only a little or by running past its box,
// draws; and one that slides into sight ends up as sharp as one drawn there from the start.
TEST_F(PainterText, OutOfSightMakesNoPictureAndWhatReachesIntoSightDraws) {
    const TextStyle left = style(42, HAlign::Left, VAlign::Top), right = style(42, HAlign::Right, VAlign::Top);
    const std::string runsOn = "A long line that runs on past its box";
    struct Case {
        const char* name;
        std::function<void(Painter&, Vec2 at)> draw;
        Vec2 unseen;  // wholly out of sight
        Vec2 edge;    // mostly out of sight
    };
    const Case cases[] = {
        {"emoji", [](Painter& p, Vec2 at) { p.drawEmoji(Affine::trs(at, 0, {1, 1}), {0, 0, 200, 200}, "🍅"); }, {-400, 300}, {-150, 300}},
        {"emoji below", [](Painter& p, Vec2 at) { p.drawEmoji(Affine::trs(at, 0, {1, 1}), {0, 0, 200, 200}, "🍅"); }, {300, 1300}, {300, 1250}},
        {"turned emoji", [](Painter& p, Vec2 at) { p.drawEmoji(Affine::trs(at, 30, {1, 1}), {-100, -100, 200, 200}, "🍅"); }, {-200, 300}, {-40, 300}},
        {"text", [&](Painter& p, Vec2 at) { p.drawText(Affine::trs(at, 0, {1, 1}), {0, 0, 300, 60}, left, "Sound"); }, {-400, 300}, {-100, 300}},
        {"turned text", [&](Painter& p, Vec2 at) { p.drawText(Affine::trs(at, 90, {1, 1}), {0, 0, 300, 60}, left, "Sound"); }, {300, -400}, {300, -60}},
        // The box lies out of sight, the text running out of it does not.
        {"text past its box", [&](Painter& p, Vec2 at) { p.drawText(Affine::trs(at, 0, {1, 1}), {0, 0, 100, 60}, left, runsOn); }, {-900, 300}, {-300, 300}},
        {"right-aligned text past its box", [&](Painter& p, Vec2 at) { p.drawText(Affine::trs(at, 0, {1, 1}), {0, 0, 100, 60}, right, runsOn); }, {1500, 300}, {800, 300}},
    };
    for (const Case& c : cases) {
        Painter p(*target, fonts, log);
        for (int frame = 0; frame < 3; ++frame) {
            p.clear(kPaper);
            c.draw(p, c.unseen);
            EXPECT_EQ(p.keptPictureBytes(), 0u) << c.name << ", frame " << frame;
            EXPECT_FALSE(p.drewStandIns()) << c.name << ", frame " << frame;
        }
        EXPECT_EQ(inkEverywhere(frame()).count, 0) << c.name;

        p.clear(kPaper);
        c.draw(p, c.edge);
        if (p.drewStandIns()) p.clear(kPaper), c.draw(p, c.edge);
        const RgbaImage slid = frame();
        EXPECT_GT(inkEverywhere(slid).count, 20) << c.name << ": its part in sight draws";

        Painter fresh(*target, fonts, log);
        fresh.clear(kPaper);
        c.draw(fresh, c.edge);
        EXPECT_EQ(slid.rgba, frame().rgba) << c.name;
    }
}

TEST_F(PainterText, BrokenUtf8DrawsWithoutFailing) {
    // \xC3 opens a two-byte sequence but ( cannot continue it, and \xF0\x9F is a four-byte
    // sequence cut short. The cd is added apart because c and d are hex digits: written straight
    // after \x9F they would become part of the escape.
    painter->drawText(kIdentity, {100, 300, 500, 100}, style(), std::string("ab\xC3(\xF0\x9F") + "cd");
    EXPECT_GT(inkEverywhere(frame()).count, 0);
}

TEST_F(PainterText, EveryFaceDrawsAndTheyDiffer) {
    std::vector<int> counts;
    for (FontFace face : {FontFace::Main, FontFace::Mono, FontFace::Geo, FontFace::Symbols}) {
        TextStyle s = style(50);
        s.face = face;
        painter->clear(kPaper);
        painter->drawText(kIdentity, {50, 300, 620, 100}, s, "circle 0123");
        counts.push_back(inkEverywhere(frame()).count);
        EXPECT_GT(counts.back(), 100);
    }
    // counts follows the order of the loop: Main, Mono, Geo, Symbols. Symbols is not compared; it
    // need only draw.
    EXPECT_NE(counts[0], counts[1]);
    EXPECT_NE(counts[0], counts[2]);
}

TEST_F(PainterText, ColourEmojiDrawInColourFittedToTheirBox) {
    const Rect box{200, 300, 300, 150};  // wide: the sprite is a 150 square in the middle
    painter->drawEmoji(kIdentity, box, "🍅");
    const RgbaImage img = frame();
    const Ink ink = inkEverywhere(img);
    ASSERT_GT(ink.count, 500);
    EXPECT_GE(ink.bounds.x, 275 - 2);
    EXPECT_LE(ink.bounds.right(), 425 + 2);
    EXPECT_GT(ink.bounds.h, 120);
    // The spread between the largest and smallest channel is 0 for white, grey and black, so an
    // emoji drawn as a grey glyph would count nothing.
    int coloured = 0;
    for (const std::uint8_t* p = img.rgba.data(); p < img.rgba.data() + img.rgba.size(); p += 4)
        if (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 80) ++coloured;
    EXPECT_GT(coloured, 500) << "saturated pixels, not grey";
}

TEST_F(PainterText, EmojiTintMultipliesTheirColours) {
    painter->drawEmoji(kIdentity, {200, 300, 200, 200}, "🍅", Color{0, 0, 1, 1});
    const RgbaImage img = frame();
    const Ink ink = inkEverywhere(img);
    ASSERT_GT(ink.count, 500);
    // The tint multiplies by (0, 0, 1): a sprite pixel of (200, 50, 30) becomes (0, 0, 30), and
    // blending with white adds the same amount to all three channels. Untouched paper passes as
    // well, with 255 in each.
    int offBlue = 0;  // over white, a blue tint can only leave r == g <= b
    for (const std::uint8_t* p = img.rgba.data(); p < img.rgba.data() + img.rgba.size(); p += 4)
        if (std::abs(p[0] - p[1]) > 2 || p[0] > p[2] + 2) ++offBlue;
    EXPECT_EQ(offBlue, 0);

    painter->clear(kPaper);
    painter->drawEmoji(kIdentity, {200, 300, 200, 200}, "🍅", Color{1, 1, 1, 0});
    EXPECT_EQ(inkEverywhere(frame()).count, 0);
}

TEST_F(PainterText, EmojiSequencesBecomeOneSprite) {
    // Three people joined by zero-width joiners. One sprite fits the box of 200; three beside each
    // other at that size would be about 600 wide.
    painter->drawEmoji(kIdentity, {200, 300, 200, 200}, "👨‍👩‍👧");
    const Ink ink = inkEverywhere(frame());
    EXPECT_GT(ink.count, 1000);
    EXPECT_LE(ink.bounds.w, 202);
}

// Each file is opened once; every size is set on that one font, glyphs scaling with it.
TEST(Fonts, OneOpenFontPerFaceTakesEverySizeAskedFor) {
    RecordingLog log;
    Fonts fonts(log);
    TTF_Font* small = fonts.get(FontFace::Main, 20);
    ASSERT_NE(small, nullptr);
    // The height is read before the next get because small and large are one TTF_Font: asking for
    // 40 resizes the font that small points to as well.
    const int smallHeight = TTF_FontHeight(small);
    TTF_Font* large = fonts.get(FontFace::Main, 40);
    EXPECT_EQ(large, small);
    EXPECT_NEAR(TTF_FontHeight(large), 2 * smallHeight, 2);
    EXPECT_EQ(TTF_FontHeight(fonts.get(FontFace::Main, 20)), smallHeight) << "and back";
    EXPECT_NE(fonts.get(FontFace::Mono, 20), small) << "another face is another file";
}

// Fonts in a folder of our own: just DejaVu Sans, or nothing at all.
class PainterMissingFonts : public ::testing::Test {
protected:
    // Target and painter are new at each call, but the Fonts object is the caller's, so what it
    // has found and logged carries over. Ink uses the same limit of 48 as the fixture's inkIn.
    int inkOf(Fonts& fonts, FontFace face, const char* text, bool emoji = false) {
        std::string error;
        auto target = RenderTarget::offscreen(360, 640, error);
        Painter painter(*target, fonts, log);
        painter.clear(kPaper);
        TextStyle s = style(50);
        s.face = face;
        if (emoji) painter.drawEmoji({}, {100, 100, 200, 200}, text);
        else painter.drawText({}, {50, 300, 620, 100}, s, text);
        const RgbaImage img = target->readPixels();
        int ink = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) ink += difference(img.pixel(x, y), kPaper) > 48;
        return ink;
    }

    test::ScratchFolder dir;
    RecordingLog log;
};

TEST_F(PainterMissingFonts, FallBackToWhatIsThereAndSaySoOnce) {
    Fonts system(log);
    // The system lookup serves to find a real font file to copy. It writes to the same log but is
    // asked for Symbols alone, so the Main fallback counted below belongs to the second Fonts.
    const std::filesystem::path dejavu = system.file(FontFace::Symbols, false);
    ASSERT_FALSE(dejavu.empty());
    std::filesystem::copy_file(dejavu, dir / "DejaVuSans.ttf");
    Fonts fonts(log, {dir.path()});
    EXPECT_GT(inkOf(fonts, FontFace::Main, "Hello"), 100);
    EXPECT_GT(inkOf(fonts, FontFace::Main, "Hello again"), 100);
    EXPECT_EQ(fonts.file(FontFace::Main), dir / "DejaVuSans.ttf");
    // Main has been asked for three times by now, twice to draw and once through file, yet the
    // missing first choice may be reported just once.
    int said = 0;
    for (const std::string& line : log.lines()) said += line.find("Quicksand-Bold.ttf") != std::string::npos;
    EXPECT_EQ(said, 1);
    EXPECT_GT(inkOf(fonts, FontFace::Emoji, "★", true), 50) << "a plain glyph stands in for colour emoji";
}

TEST_F(PainterMissingFonts, NoFontsAtAllDrawNothingAndSayWhy) {
    // This test does not create the folder, so the lookup finds nothing for either face; drawing
    // must carry on and leave blank paper.
    Fonts fonts(log, {dir / "nowhere"});
    EXPECT_EQ(inkOf(fonts, FontFace::Main, "Hello"), 0);
    EXPECT_EQ(inkOf(fonts, FontFace::Emoji, "🍅", true), 0);
    EXPECT_TRUE(log.contains("Main bold: none of Quicksand-Bold.ttf"));
    EXPECT_TRUE(log.contains("Emoji: none of NotoColorEmoji.ttf"));
}

}  // namespace
}  // namespace ml::test

namespace ml::test {
namespace {

// A screen of emoji coming to rest at once would make all their pictures in one frame: in
// frames that follow one another they are made a few a frame, stand-ins showing meanwhile,
// and end up the same as drawn sharp from the start. A frame on its own makes them all.
TEST_F(PainterText, ManyPicturesComingToRestAtOnceAreMadeOverFrames) {
    auto grid = [](Painter& p, float k) {
        for (int i = 0; i < 40; ++i) {
            const Vec2 at{80.0f + 140 * static_cast<float>(i % 5), 100.0f + 140 * static_cast<float>(i / 5)};
            const float side = 90.0f + static_cast<float>(i);  // each a picture of its own
            p.drawEmoji(Affine::trs(at, 0, {k, k}), Rect::centered({0, 0}, {side, side}), i % 2 ? "🍅" : "🎈");
        }
    };
    Painter fresh(*target, fonts, log);
    fresh.clear(kPaper);
    grid(fresh, 1);
    const RgbaImage sharp = frame();

    for (const bool follows : {true, false}) {
        Painter p(*target, fonts, log);
        p.setFollowsLastFrame(follows);
        for (float k : {0.5f, 0.8f, 1.0f}) {
            p.clear(kPaper);
            grid(p, k);
        }
        int framesToSharp = 0;
        while (p.drewStandIns() && framesToSharp < 100) {
            ++framesToSharp;
            p.clear(kPaper);
            grid(p, 1);
        }
        EXPECT_EQ(frame().rgba, sharp.rgba) << "follows " << follows;
        if (follows) EXPECT_GT(framesToSharp, 2) << "made over several frames";
        else EXPECT_EQ(framesToSharp, 1) << "all made in the frame after they held still";
    }
}

}  // namespace
}  // namespace ml::test
