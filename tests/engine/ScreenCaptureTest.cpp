// Screen capture waits for the frame to be drawn, reads it only when asked, and never leaves a
// part of a file behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/Log.h"
#include "engine/render/Png.h"
#include "engine/render/Screen.h"
#include "tests/engine/ScratchFolder.h"

namespace ml {
namespace {

namespace fs = std::filesystem;

// Hands out small frames of one colour and counts how often it is asked, which tells a test
// whether pixels were read at all.
struct Frames {
    int reads = 0;
    RgbaImage next(Color fill) {
        ++reads;
        return RgbaImage(8, 6, fill);
    }
};

class ScreenCaptureTest : public ::testing::Test {
protected:
    // Declared before the screen, which is given its address.
    RecordingLog log;
    Screen screen{&log};
    Frames frames;
    test::ScratchFolder folder;

    void draw(Color fill) {
        // The screen gets a function and not an image, so it can leave the reading out when nobody
        // waits.
        screen.frameDrawn([&] { return frames.next(fill); });
    }
};

TEST_F(ScreenCaptureTest, WritesTheNextDrawnFrameAsAPrivatePng) {
    const std::string path = (folder / "shot.png").string();
    screen.captureToFile(path);
    EXPECT_TRUE(screen.wantsFrame());
    EXPECT_FALSE(fs::exists(path)) << "written before the frame was drawn";

    draw({0, 0, 1, 1});
    std::string error;
    const auto read = loadImage(path, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->width, 8);
    EXPECT_EQ(read->pixel(3, 3), (Pixel{0, 0, 255, 255}));
    // Exactly read and write for the owner: any right for the group or others fails the check.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // The request is spent once it has been served.
    EXPECT_FALSE(screen.wantsFrame());
}

TEST_F(ScreenCaptureTest, ReadsPixelsOnlyWhenSomethingWaitsAndOncePerFrame) {
    // Nothing waits for this frame, so the function handed to the screen must not be called.
    draw({});
    EXPECT_EQ(frames.reads, 0);

    std::vector<Pixel> got;
    screen.readNextFrame([&](const RgbaImage& f) { got.push_back(f.pixel(0, 0)); });
    screen.readNextFrame([&](const RgbaImage& f) { got.push_back(f.pixel(0, 0)); });
    draw({1, 0, 0, 1});
    // Two readers, one read: both are given the same frame.
    EXPECT_EQ(frames.reads, 1);
    EXPECT_EQ(got.size(), 2u);
}

TEST_F(ScreenCaptureTest, AFrameAskedForWhileOneIsHandedOutIsTheNextOne) {
    std::vector<Pixel> got;
    screen.readNextFrame([&](const RgbaImage&) {
        // Asked for from inside the callback, while the red frame is being handed out. It must
        // wait for the green one; serving it at once would put red in the list.
        screen.readNextFrame([&](const RgbaImage& f) { got.push_back(f.pixel(0, 0)); });
    });
    draw({1, 0, 0, 1});
    EXPECT_TRUE(got.empty());
    draw({0, 1, 0, 1});
    EXPECT_EQ(got, std::vector<Pixel>{(Pixel{0, 255, 0, 255})});
}

TEST_F(ScreenCaptureTest, AFrameThatCannotBeReadOrWrittenLeavesNoFileAndSaysSo) {
    const std::string unreadable = (folder / "empty.png").string();
    screen.captureToFile(unreadable);
    // An image without pixels stands for a frame that could not be read.
    screen.frameDrawn([] { return RgbaImage(); });
    EXPECT_FALSE(fs::exists(unreadable));
    EXPECT_TRUE(log.contains("Screen capture to " + unreadable + " failed: the frame could not be read"));

    // The folder of this path doesn't exist, and the capture isn't expected to make it: it fails
    // and logs the path.
    const std::string nowhere = (folder / "no-such-folder" / "shot.png").string();
    screen.captureToFile(nowhere);
    draw({});
    EXPECT_FALSE(fs::exists(nowhere));
    EXPECT_TRUE(log.contains("Screen capture to " + nowhere + " failed"));
}

}  // namespace
}  // namespace ml
