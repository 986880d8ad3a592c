// The pictures the game draws for itself: the three gallery badges must tell their states apart
// by shape as well as by colour, and data can only name drawings that exist.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Sprites.h"
#include "engine/assets/Assets.h"
#include "engine/assets/EngineTypes.h"
#include "engine/platform/Log.h"
#include "game/Registration.h"

namespace {

// The local sprite is gone when this returns, so the reference stays valid because the drawings
// are shared and something else still holds the texture. An unknown name throws, as there is no
// picture to refer to.
const ml::RgbaImage& picture(const char* name) {
    const mindlark::Sprite s = mindlark::drawnSprite(name);
    if (!s) throw std::runtime_error(std::string("no drawing ") + name);
    return s.texture->image();
}

// All limits are strict: a channel of exactly 230 is not white, and neither is a faint edge pixel
// with an alpha of 200 or less.
bool whiteMark(ml::Pixel p) { return p.a > 200 && p.r > 230 && p.g > 230 && p.b > 230; }

// The white symbol on a badge, as a mask.
std::vector<bool> symbol(const ml::RgbaImage& image) {
    // Filled row by row, so pixel (x, y) is at y * width + x. Two masks can be compared index by
    // index when their pictures have the same size.
    std::vector<bool> mask;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) mask.push_back(whiteMark(image.pixel(x, y)));
    return mask;
}

// The mean colour of the badge around its symbol.
ml::Color ground(const ml::RgbaImage& image) {
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const ml::Pixel p = image.pixel(x, y);
            // Leaves out the symbol and any soft or clear edge, which would pull the mean away
            // from the badge's own colour.
            if (p.a < 250 || whiteMark(p)) continue;
            r += p.r, g += p.g, b += p.b, ++n;
        }
    // Turns byte sums into means from 0 to 1: a red sum of 510 over 4 pixels gives 127.5, then
    // 0.5. At least one pixel must have counted, or the division by n has no meaning.
    return {static_cast<float>(r / n / 255), static_cast<float>(g / n / 255), static_cast<float>(b / n / 255), 1};
}

TEST(GalleryBadges, EveryDrawingIsASquarePictureWithClearCornersAndASolidMiddle) {
    for (std::string_view name : mindlark::spriteNames()) {
        SCOPED_TRACE(std::string(name));
        // A string_view need not end in a null character, so the name is copied into a string
        // first. That temporary lives until the call has returned.
        const ml::RgbaImage& image = picture(std::string(name).c_str());
        // Stops here on an empty picture, since the checks below read pixels from it.
        ASSERT_FALSE(image.empty());
        EXPECT_EQ(image.width, image.height);
        EXPECT_EQ(image.pixel(0, 0).a, 0);
        EXPECT_EQ(image.pixel(image.width - 1, image.height - 1).a, 0);
        // Probes the middle column at seven tenths of the height, row 70 of a picture 100 high.
        EXPECT_EQ(image.pixel(image.width / 2, image.height / 2 + image.height / 5).a, 255);
    }
    // An unknown name gives an empty sprite, which tests as false, and does not throw.
    EXPECT_FALSE(mindlark::drawnSprite("no-such-picture"));
    // Drawn once and shared.
    EXPECT_EQ(mindlark::drawnSprite("game-icon").texture, mindlark::drawnSprite("game-icon").texture);
}

TEST(GalleryBadges, TheThreeStatesDifferBySymbolAndByColour) {
    const char* badges[] = {"locked-badge", "underway-badge", "completed-badge"};
    // Starting j after i compares each pair once: locked with underway, locked with completed,
    // underway with completed.
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j) {
            SCOPED_TRACE(std::string(badges[i]) + " and " + badges[j]);
            const ml::RgbaImage &a = picture(badges[i]), &b = picture(badges[j]);
            const std::vector<bool> ma = symbol(a), mb = symbol(b);
            int differ = 0;
            for (std::size_t k = 0; k < ma.size(); ++k) differ += ma[k] != mb[k];
            // More than a twentieth of all pixels must differ. For pictures of 100 by 100 that
            // means at least 501 of the 10000.
            EXPECT_GT(differ, static_cast<int>(ma.size() / 20)) << "the symbols look alike";
            const ml::Color ca = ground(a), cb = ground(b);
            // Adds up the differences of the three channels, so the sum runs from 0 to 3.
            // Differences of 0.2, 0.2 and 0 make 0.4 and pass.
            EXPECT_GT(std::abs(ca.r - cb.r) + std::abs(ca.g - cb.g) + std::abs(ca.b - cb.b), 0.3f)
                << "the colours look alike";
        }
}

TEST(GalleryBadges, DataThatNamesNoDrawingIsALoadErrorNamingIt) {
    ml::RecordingLog log;
    ml::Registry registry;
    // Both sets of types have to be in the registry before anything is parsed, because the
    // templates below name a component type.
    ml::registerEngineTypes(registry);
    mindlark::registerGameTypes(registry);
    ml::Assets assets(".", registry, &log);
    std::string error;
    // Differs from the failing template in the icon name alone, so the later failure can be put
    // down to that name.
    const auto ok = assets.parse(R"({ "name": "Root", "components": [ { "type": "ExternalManager", "icon": "game-icon" } ] })",
                                 "ok.json", error);
    EXPECT_TRUE(ok) << error;
    const auto bad = assets.parse(R"({ "name": "Root", "components": [ { "type": "ExternalManager", "icon": "logo" } ] })",
                                  "bad.json", error);
    EXPECT_FALSE(bad);
    EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find("ExternalManager.icon"), std::string::npos) << error;
    EXPECT_NE(error.find("\"logo\""), std::string::npos) << error;
    EXPECT_NE(error.find("locked-badge"), std::string::npos) << "the message lists what exists: " << error;
}

}  // namespace
