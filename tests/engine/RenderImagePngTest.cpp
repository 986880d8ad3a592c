/*
 * Sends small pictures through PNG saving, encoding and loading and compares the bytes that come
 * back, then checks pixel access and the straightening of premultiplied colour on pictures in
 * memory. The file tests share a fixture with a scratch folder, and gradient() supplies their
 * picture. Failures are expected as a false or empty result plus a message in the error string.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/Png.h"
#include "tests/engine/ScratchFolder.h"

namespace ml {
namespace {

namespace fs = std::filesystem;

// Red follows the column, green the row and alpha both, so a flip, a swapped channel or lost
// transparency changes some byte. The factors stay within a byte: red ends at 6 * 36 = 216, green
// at 4 * 60 = 240, and alpha falls no lower than 255 - 240 = 15.
RgbaImage gradient() {
    RgbaImage image(7, 5);  // odd sizes catch row-stride mistakes
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.setPixel(x, y, {static_cast<std::uint8_t>(x * 36), static_cast<std::uint8_t>(y * 60),
                                  200, static_cast<std::uint8_t>(255 - x * y * 10)});
    return image;
}

class RenderPng : public ::testing::Test {
protected:
    test::ScratchFolder dir;
};

TEST_F(RenderPng, SavedFileLoadsBackPixelForPixel) {
    const RgbaImage original = gradient();
    const std::string path = (dir / "shot.png").string();
    std::string error;
    ASSERT_TRUE(savePng(original, path, error)) << error;

    const std::optional<RgbaImage> loaded = loadImage(path, error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->width, 7);
    EXPECT_EQ(loaded->height, 5);
    EXPECT_EQ(loaded->rgba, original.rgba);
    EXPECT_EQ(fs::directory_iterator(dir.path())->path().filename(), "shot.png") << "no temporary left";
}

TEST_F(RenderPng, SavingReplacesAnOldFile) {
    const std::string path = (dir / "shot.png").string();
    // The unnamed stream closes at the end of the statement, so the old content is on disk before
    // the save begins.
    std::ofstream(path) << "stale";
    std::string error;
    ASSERT_TRUE(savePng(gradient(), path, error)) << error;
    EXPECT_TRUE(loadImage(path, error)) << error;
}

TEST_F(RenderPng, EncodedBytesAreAPngOfTheSamePicture) {
    std::string error;
    const std::vector<std::uint8_t> bytes = encodePng(gradient(), error);
    ASSERT_GT(bytes.size(), 8u) << error;
    // A PNG signature starts with a non-letter byte, so the name sits at indexes 1 to 3. The size
    // assert above keeps these iterators in range.
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
    const fs::path file = dir / "encoded.png";
    // Binary mode keeps newline bytes as they are, and the temporary stream is flushed and closed
    // before the file is loaded.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    const std::optional<RgbaImage> loaded = loadImage(file.string(), error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->rgba, gradient().rgba);
}

TEST_F(RenderPng, FailuresSayWhatWentWrong) {
    std::string error;
    const std::string nowhere = (dir / "missing" / "shot.png").string();
    EXPECT_FALSE(savePng(gradient(), nowhere, error));
    EXPECT_NE(error.find(nowhere), std::string::npos) << error;
    // The failed save must neither create the missing folder nor leave a partial file behind.
    EXPECT_TRUE(fs::is_empty(dir.path()));

    EXPECT_FALSE(savePng(RgbaImage{}, (dir / "a.png").string(), error));
    EXPECT_NE(error.find("empty"), std::string::npos) << error;
    RgbaImage torn = gradient();
    // A 7 by 5 picture needs 140 bytes, so 10 contradict its stated size.
    torn.rgba.resize(10);
    EXPECT_TRUE(encodePng(torn, error).empty());
    EXPECT_NE(error.find("bytes"), std::string::npos) << error;

    EXPECT_FALSE(loadImage((dir / "none.png").string(), error));
    EXPECT_NE(error.find("none.png"), std::string::npos) << error;
    std::ofstream(dir / "junk.png") << "not a picture";
    EXPECT_FALSE(loadImage((dir / "junk.png").string(), error));
}

TEST(RenderImage, PixelsOutsideThePictureAreClearAndIgnored) {
    RgbaImage image(2, 2, {1, 0, 0, 1});
    image.setPixel(5, 5, {1, 2, 3, 4});
    EXPECT_EQ(image.pixel(-1, 0), Pixel{});
    // The fill colour is given in floats from 0 to 1 and read back in bytes, so 1 becomes 255.
    EXPECT_EQ(image.pixel(1, 1), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(RgbaImage(-3, 4).rgba.size(), 0u);
}

// Colour glyphs arrive premultiplied; taken as straight colour a soft glow goes dark.
TEST(RenderImage, PremultipliedColoursAreStraightenedAndStraightOnesLeftAlone) {
    RgbaImage glow(3, 1);
    glow.setPixel(0, 0, {100, 80, 0, 100});  // a yellow glow a little under half seen
    glow.setPixel(1, 0, {10, 20, 30, 255});
    glow.setPixel(2, 0, {});
    EXPECT_TRUE(straightenIfPremultiplied(glow));
    // Each colour is divided by the alpha share: 100 * 255 / 100 = 255 and 80 * 255 / 100 = 204.
    // The clear pixel has no alpha to divide by and must stay zero.
    EXPECT_EQ(glow.pixel(0, 0), (Pixel{255, 204, 0, 100}));
    EXPECT_EQ(glow.pixel(1, 0), (Pixel{10, 20, 30, 255})) << "opaque pixels are the same either way";
    EXPECT_EQ(glow.pixel(2, 0), Pixel{});

    RgbaImage straight(2, 1);
    straight.setPixel(0, 0, {40, 40, 40, 100});
    // A premultiplied channel cannot exceed its alpha, so 250 over 30 settles the matter for the
    // whole picture. The first pixel, 40 under 100, could be read either way.
    straight.setPixel(1, 0, {250, 200, 0, 30});  // brighter than its alpha: straight colour
    const RgbaImage before = straight;
    EXPECT_FALSE(straightenIfPremultiplied(straight));
    EXPECT_EQ(straight.rgba, before.rgba);
}

}  // namespace
}  // namespace ml
