// The parts a frame draws again and the parts it copies must cover the target exactly once
// between them, and what is drawn again must take in every pixel marked.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/DamageGrid.h"

namespace ml {
namespace {

// Tallies how many boxes hold each pixel, row by row; x1 and y1 lie just outside a box. Nothing is
// clamped, so the boxes passed must lie within width × height.
std::vector<int> coverCount(const std::vector<PixelBox>& boxes, int width, int height) {
    std::vector<int> count(static_cast<std::size_t>(width) * height, 0);
    for (const PixelBox& b : boxes)
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x) ++count[static_cast<std::size_t>(y) * width + x];
    return count;
}

TEST(RenderDamageGrid, DrawnAndCopiedPartsTileTheTargetAndTakeInEveryMark) {
    struct Case {
        const char* name;
        int width, height;
        std::vector<PixelBox> marks;
    };
    std::vector<Case> cases = {
        {"nothing marked", 100, 70, {}},
        {"one box across tiles", 100, 70, {{20, 5, 41, 33}}},
        {"boxes reaching past the edges", 100, 70, {{-10, -10, 5, 5}, {90, 60, 200, 300}}},
        {"an L and a hole", 130, 130, {{0, 0, 130, 30}, {0, 0, 30, 130}, {64, 64, 66, 66}}},
    };
    // Many small boxes, scattered as confetti is.
    Case scattered{"scattered", 720, 1280, {}};
    std::uint32_t seed = 12345;
    // The seed is fixed, so every run marks the same boxes. The product wraps modulo 2^32, and the
    // shift drops the low bits, which repeat soonest.
    auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    for (int i = 0; i < 140; ++i) {
        // x runs from -20 to 739 and y from -20 to 1299, so some boxes hang over an edge. The cast
        // comes before the subtraction, which would wrap if done unsigned.
        const int x = static_cast<int>(next() % 760) - 20, y = static_cast<int>(next() % 1320) - 20;
        scattered.marks.push_back({x, y, x + 20 + static_cast<int>(next() % 20), y + 20 + static_cast<int>(next() % 20)});
    }
    cases.push_back(scattered);

    for (const Case& c : cases) {
        DamageGrid grid;
        grid.reset(c.width, c.height);
        for (const PixelBox& m : c.marks) grid.mark(m);
        const std::vector<PixelBox> drawn = grid.rects(true), copied = grid.rects(false);
        std::vector<PixelBox> both = drawn;
        both.insert(both.end(), copied.begin(), copied.end());
        const std::vector<int> once = coverCount(both, c.width, c.height), inDrawn = coverCount(drawn, c.width, c.height);
        // 0 is a gap and 2 an overlap; i unfolds to column i % width, row i / width.
        for (std::size_t i = 0; i < once.size(); ++i)
            ASSERT_EQ(once[i], 1) << c.name << ": pixel " << i % c.width << ", " << i / c.width;
        // Marks are cut to the target before indexing: {90, 60, 200, 300} on 100 × 70 leaves
        // columns 90 to 99, rows 60 to 69.
        for (const PixelBox& m : c.marks)
            for (int y = std::max(m.y0, 0); y < std::min(m.y1, c.height); ++y)
                for (int x = std::max(m.x0, 0); x < std::min(m.x1, c.width); ++x)
                    ASSERT_EQ(inDrawn[static_cast<std::size_t>(y) * c.width + x], 1) << c.name << ": a marked pixel";
        // Here the mark is passed uncut, parts beyond the target included.
        for (const PixelBox& m : c.marks) EXPECT_TRUE(grid.covers(m)) << c.name;
        if (c.marks.empty()) EXPECT_TRUE(drawn.empty() && grid.share() == 0) << c.name;
    }
}

}  // namespace
}  // namespace ml
