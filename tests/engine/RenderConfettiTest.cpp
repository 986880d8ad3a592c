/*
 * Plays confetti bursts through simulated time and checks their pieces, then the pixels they
 * paint. Most tests need only the burst itself: play adds pieces at a point, step moves and ages
 * them, and the burst counts as playing until its pieces run out or stop is called. The drawing
 * test takes its painter and frame reading from the shared fixture.
 */
#include "PainterTestFixture.h"
#include "engine/render/ConfettiBurst.h"

namespace ml::test {
namespace {

// Small steps imitate a running game. The loop goes on while t is below the target, so the last
// step may carry the burst slightly past the asked time.
void run(ConfettiBurst& burst, float seconds, float dt = 1 / 60.0f) {
    for (float t = 0; t < seconds; t += dt) burst.step(dt);
}

TEST(RenderConfetti, SameSeedSameBurstOtherSeedAnother) {
    ConfettiBurst a(42), b(42), c(43);
    for (ConfettiBurst* burst : {&a, &b, &c}) {
        burst->play({360, 700});
        run(*burst, 0.5f);
    }
    ASSERT_EQ(a.pieces().size(), b.pieces().size());
    for (std::size_t i = 0; i < a.pieces().size(); ++i) {
        EXPECT_EQ(a.pieces()[i].position, b.pieces()[i].position);
        EXPECT_EQ(a.pieces()[i].color, b.pieces()[i].color);
    }
    EXPECT_NE(a.pieces()[0].position, c.pieces()[0].position);
}

TEST(RenderConfetti, BurstFliesUpFromItsOriginThenFallsAndEnds) {
    ConfettiSettings settings;
    ConfettiBurst burst(7, settings);
    EXPECT_FALSE(burst.isPlaying());
    burst.play({360, 700});
    EXPECT_TRUE(burst.isPlaying());
    ASSERT_EQ(burst.pieces().size(), 80u);
    for (const ConfettiPiece& p : burst.pieces()) {
        EXPECT_EQ(p.position, (Vec2{360, 700}));
        EXPECT_LT(p.velocity.y, 0) << "thrown upward";
    }
    std::size_t colours = 0;
    for (const Color& c : settings.colors)
        colours += std::any_of(burst.pieces().begin(), burst.pieces().end(),
                               [&](const ConfettiPiece& p) { return p.color == c; });
    EXPECT_EQ(colours, settings.colors.size()) << "every colour appears";

    // Long enough for the upward throw to have turned into a fall, yet within the life of the
    // pieces. The assert matters because the loop after it would pass on an empty list.
    run(burst, 1.2f);
    ASSERT_TRUE(burst.isPlaying());
    for (const ConfettiPiece& p : burst.pieces()) EXPECT_GT(p.velocity.y, 0) << "falling by now";

    // Added to the 1.2 s already run, this outlasts even the longest-lived piece.
    run(burst, settings.lifeMax);
    EXPECT_FALSE(burst.isPlaying());
}

TEST(RenderConfetti, StopClearsAtOnceAndPlayAddsAnotherBurst) {
    ConfettiBurst burst(1);
    burst.play({100, 100});
    run(burst, 0.2f);
    burst.play({600, 100});
    // Twice the 80 default pieces: after 0.2 s none of the first burst has expired, and the second
    // play must not replace it.
    EXPECT_EQ(burst.pieces().size(), 160u);
    burst.stop();
    EXPECT_FALSE(burst.isPlaying());
    burst.step(0.1f);
    EXPECT_TRUE(burst.pieces().empty());
}

TEST(RenderConfetti, NonPositiveStepsChangeNothing) {
    ConfettiBurst burst(3);
    burst.play({0, 0});
    // Taken by value, since a reference would be compared with itself after the steps.
    const Vec2 before = burst.pieces()[5].position;
    burst.step(0);
    burst.step(-1);
    EXPECT_EQ(burst.pieces()[5].position, before);
}

using RenderConfettiDrawing = PainterTest;

TEST_F(RenderConfettiDrawing, PiecesShowAroundTheBurstAndFadeAtTheEnd) {
    ConfettiSettings settings;
    // Equal limits give every piece exactly one second, which makes the fade predictable at a
    // known time.
    settings.lifeMin = settings.lifeMax = 1;
    settings.fadeTime = 0.5f;
    ConfettiBurst burst(5, settings);
    burst.play({360, 640});
    run(burst, 0.3f);
    burst.draw(*painter, {});
    const Ink early = inkEverywhere(frame());
    EXPECT_GT(early.count, 200);
    EXPECT_NEAR(early.centroid.x, 360, 120);
    EXPECT_LT(early.centroid.y, 640) << "still above where it started";

    run(burst, 0.55f);  // 0.15 s of life left: faded to about a third
    ASSERT_TRUE(burst.isPlaying());
    painter->clear(kPaper);
    burst.draw(*painter, {});
    const RgbaImage img = frame();
    int strongest = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) strongest = std::max(strongest, difference(img.pixel(x, y), kPaper));
    EXPECT_GT(strongest, 0);
    EXPECT_LT(strongest, 0.45f * 3 * 255);
}

}  // namespace
}  // namespace ml::test
