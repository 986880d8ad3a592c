/*
 * Draws shapes through a Painter and samples pixels of the frame read back from its target. Most
 * probes lie a few units clear of the edges, so that feathered border pixels do not decide the
 * result; the edge tests look at the border column itself. Tests that loop over cases share one
 * painter, so they clear to paper before each drawing. On the default target two logical units
 * make one pixel; the last test runs at full size, where they match.
 */
#include <functional>
#include <vector>

#include "PainterTestFixture.h"

namespace ml::test {
namespace {

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Affine kIdentity{};

using PainterShapes = PainterTest;

TEST_F(PainterShapes, FilledRectColoursInsideAndLeavesOutsideAlone) {
    painter->fillRect(kIdentity, {100, 200, 300, 150}, kRed);
    const RgbaImage img = frame();
    for (Vec2 inside : {Vec2{110, 210}, Vec2{250, 275}, Vec2{390, 340}})
        EXPECT_EQ(at(img, inside), (Pixel{255, 0, 0, 255})) << inside.x << "," << inside.y;
    for (Vec2 outside : {Vec2{90, 275}, Vec2{410, 275}, Vec2{250, 190}, Vec2{250, 360}})
        EXPECT_EQ(at(img, outside), (Pixel{255, 255, 255, 255})) << outside.x << "," << outside.y;
}

// A bar from the pivot along local +x, 100 long and 20 thick, placed by different transforms.
struct Placement {
    const char* name;
    Affine transform;
    Vec2 filled, empty;
};

TEST_F(PainterShapes, TransformPlacesTheShape) {
    // The scale is applied before the turn. In the last case local +x is mirrored to the left and
    // then turned clockwise to point up, so the bar covers x 340 to 360 and y 540 to 640 and holds
    // (350, 560). Turning first and mirroring after would send it down to y 640 to 740 instead.
    const Placement cases[] = {
        {"unturned", Affine::trs({360, 640}, 0, {1, 1}), {440, 650}, {350, 700}},
        {"turned 90 clockwise runs downward", Affine::trs({360, 640}, 90, {1, 1}), {350, 720}, {440, 650}},
        {"mirrored in x runs left", Affine::trs({360, 640}, 0, {-1, 1}), {280, 650}, {440, 650}},
        {"scaled 2 reaches twice as far", Affine::trs({360, 640}, 0, {2, 2}), {540, 670}, {580, 650}},
        {"mirrored and turned", Affine::trs({360, 640}, 90, {-1, 1}), {350, 560}, {350, 720}},
    };
    for (const Placement& c : cases) {
        painter->clear(kPaper);
        painter->fillRect(c.transform, {0, 0, 100, 20}, kBlue);
        const RgbaImage img = frame();
        EXPECT_EQ(at(img, c.filled), (Pixel{0, 0, 255, 255})) << c.name;
        EXPECT_EQ(at(img, c.empty), (Pixel{255, 255, 255, 255})) << c.name;
    }
}

TEST_F(PainterShapes, HalfTransparentFillBlendsHalfway) {
    // Half black over white gives 255 × 0.5 = 127.5; the tolerance of 2 leaves room for rounding.
    painter->fillRect(kIdentity, {100, 100, 200, 200}, Color{0, 0, 0, 0.5f});
    const Pixel p = at(frame(), {200, 200});
    EXPECT_NEAR(p.r, 128, 2);
    EXPECT_NEAR(p.g, 128, 2);
    EXPECT_NEAR(p.b, 128, 2);
}

// An edge through the middle of a pixel column half covers it, whichever way the outline
// winds on screen; columns clear of the edge are untouched by the feather.
TEST_F(PainterShapes, EdgesAreFeatheredByAboutOnePixelInAnyOrientation) {
    const Affine mirrored = Affine::trs({402, 0}, 0, {-1, 1});  // x → 402 − x
    // Mirroring reverses the winding on screen, so a feather that took its direction from a fixed
    // winding would pass one round and fail the other.
    for (const Affine& t : {kIdentity, mirrored}) {
        painter->clear(kPaper);
        // Right edge at logical 201 = pixel 100.5 (identity); mirrored, the left edge is there.
        const bool mirror = t.a < 0;
        painter->fillRect(t, {0, 100, 201, 200}, Color{0, 0, 0, 1});
        const RgbaImage img = frame();
        const int inside = mirror ? 102 : 98, edge = 100, outside = mirror ? 98 : 102;
        EXPECT_EQ(img.pixel(inside, 100).r, 0) << (mirror ? "mirrored" : "plain");
        // The range of 88 to 168 accepts a feather of slightly different shape but refuses a pixel
        // left fully black or white.
        EXPECT_NEAR(img.pixel(edge, 100).r, 128, 40) << (mirror ? "mirrored" : "plain");
        EXPECT_EQ(img.pixel(outside, 100).r, 255) << (mirror ? "mirrored" : "plain");
    }
}

TEST_F(PainterShapes, AntiAliasingOffGivesHardEdges) {
    painter->setAntiAliasing(false);
    painter->fillRect(kIdentity, {0, 100, 201, 200}, Color{0, 0, 0, 1});
    const int edge = frame().pixel(100, 100).r;
    EXPECT_TRUE(edge == 0 || edge == 255) << edge;
}

TEST_F(PainterShapes, RoundedRectLeavesItsCornersOut) {
    // The first corner arc has its centre at (160, 160). The point (106, 106) is about 76 units
    // from it, beyond the radius of 60, while (130, 130) is about 42 away and so inside. The
    // straight edge probes sit 4 units, two pixels, in from the border.
    const Rect r{100, 100, 400, 200};
    painter->fillRoundedRect(kIdentity, r, 60, kRed);
    const RgbaImage img = frame();
    EXPECT_EQ(at(img, {106, 106}), (Pixel{255, 255, 255, 255})) << "corner cut";
    EXPECT_EQ(at(img, {494, 294}), (Pixel{255, 255, 255, 255})) << "opposite corner cut";
    EXPECT_EQ(at(img, {300, 104}), (Pixel{255, 0, 0, 255})) << "straight edge kept";
    EXPECT_EQ(at(img, {104, 200}), (Pixel{255, 0, 0, 255})) << "straight edge kept";
    EXPECT_EQ(at(img, {130, 130}), (Pixel{255, 0, 0, 255})) << "inside the arc";
}

TEST_F(PainterShapes, StrokesOfClosedShapesLieInsideTheirBoundsAndLeaveTheMiddleEmpty) {
    // With a width of 12 the top border covers y 100 to 112, so 106 is its middle. A stroke
    // centred on the outline would cover 94 to 106 and colour the probe at y 96.
    const Rect r{100, 100, 400, 300};
    struct Case {
        const char* name;
        void (*draw)(Painter&, Rect);
        Vec2 onBorder;
    } cases[] = {
        {"rounded rect", [](Painter& p, Rect b) { p.strokeRoundedRect({}, b, 30, 12, kRed); }, {300, 106}},
        {"ellipse", [](Painter& p, Rect b) { p.strokeEllipse({}, b, 12, kRed); }, {300, 106}},
    };
    for (const Case& c : cases) {
        painter->clear(kPaper);
        c.draw(*painter, r);
        const RgbaImage img = frame();
        EXPECT_EQ(at(img, c.onBorder), (Pixel{255, 0, 0, 255})) << c.name;
        EXPECT_EQ(at(img, {300, 96}), (Pixel{255, 255, 255, 255})) << c.name << ": outside";
        EXPECT_EQ(at(img, {300, 250}), (Pixel{255, 255, 255, 255})) << c.name << ": middle";
    }
}

TEST_F(PainterShapes, StrokeWiderThanTheShapeFillsIt) {
    // The shape is 40 high, so borders of 30 from above and below overlap and leave no middle. An
    // inner outline inset by 30 would be turned inside out, with a height of 40 − 60 = −20.
    painter->strokeRoundedRect(kIdentity, {100, 100, 100, 40}, 10, 30, kRed);
    EXPECT_EQ(at(frame(), {150, 120}), (Pixel{255, 0, 0, 255}));
}

TEST_F(PainterShapes, CircleFillsItsDiscOnly) {
    painter->fillCircle(kIdentity, {360, 640}, 100, kBlue);
    const RgbaImage img = frame();
    EXPECT_EQ(at(img, {360, 640}), (Pixel{0, 0, 255, 255}));
    // This point is 94 units from the centre, just within the radius of 100; (280, 560) is about
    // 113 away.
    EXPECT_EQ(at(img, {360, 546}), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(at(img, {280, 560}), (Pixel{255, 255, 255, 255})) << "corner of the bounding square";
}

// A U shape: its notch is outside the polygon even though it is inside the hull, which is
// where a plain fan would wrongly paint.
TEST_F(PainterShapes, ConcavePolygonLeavesItsNotchEmptyInEitherWinding) {
    std::vector<Vec2> u = {{100, 100}, {200, 100}, {200, 300}, {400, 300},
                           {400, 100}, {500, 100}, {500, 400}, {100, 400}};
    for (bool reversed : {false, true}) {
        std::vector<Vec2> pts = u;
        if (reversed) std::reverse(pts.begin(), pts.end());
        painter->clear(kPaper);
        painter->fillPolygon(kIdentity, pts, kRed);
        const RgbaImage img = frame();
        EXPECT_EQ(at(img, {300, 200}), (Pixel{255, 255, 255, 255})) << "notch, reversed=" << reversed;
        EXPECT_EQ(at(img, {150, 200}), (Pixel{255, 0, 0, 255})) << "left arm";
        EXPECT_EQ(at(img, {450, 200}), (Pixel{255, 0, 0, 255})) << "right arm";
        EXPECT_EQ(at(img, {300, 350}), (Pixel{255, 0, 0, 255})) << "base";
    }
}

TEST_F(PainterShapes, LinesAndPolylinesFollowTheirPoints) {
    painter->line(kIdentity, {100, 640}, {600, 640}, 10, kRed);
    const std::vector<Vec2> triangle = {{100, 100}, {500, 100}, {300, 400}};
    // The open path has two segments. The edge that would close it runs from (300, 400) to (100,
    // 100) and has (200, 250) as its midpoint, which is the point checked both before and after
    // closing.
    painter->strokePolyline(kIdentity, triangle, 10, kBlue, false);
    const RgbaImage img = frame();
    EXPECT_EQ(at(img, {350, 640}), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(at(img, {350, 660}), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(at(img, {300, 100}), (Pixel{0, 0, 255, 255})) << "first segment";
    EXPECT_EQ(at(img, {400, 250}), (Pixel{0, 0, 255, 255})) << "second segment";
    EXPECT_EQ(at(img, {200, 250}), (Pixel{255, 255, 255, 255})) << "an open path has no closing edge";

    // Drawn over the same frame without a clear: (200, 250) was just seen white, so blue there can
    // come only from the closing edge.
    painter->strokePolyline(kIdentity, triangle, 10, kBlue, true);
    EXPECT_EQ(at(frame(), {200, 250}), (Pixel{0, 0, 255, 255})) << "a closed path has one";
}

TEST_F(PainterShapes, ThinLinesStillShowButFainter) {
    // y 641 is pixel 320.5, the middle of row 320. A quarter of a pixel of black there would leave
    // about 255 × 0.75 = 191, between the two limits.
    painter->line(kIdentity, {100, 641}, {600, 641}, 0.5f, Color{0, 0, 0, 1});  // a quarter pixel
    const int darkest = [&] {
        const RgbaImage img = frame();
        int d = 255;
        for (int y = 318; y < 323; ++y) d = std::min<int>(d, img.pixel(175, y).r);
        return d;
    }();
    EXPECT_LT(darkest, 250);
    EXPECT_GT(darkest, 100);
}

TEST_F(PainterShapes, NothingToDrawIsNotAnError) {
    const std::vector<Vec2> none, one = {{1, 1}}, collinear = {{0, 0}, {10, 10}, {20, 20}};
    // Without the NAN point a triangle (0, 0), (100, 0), (100, 100) remains, and (70, 50) lies
    // inside it.
    const std::vector<Vec2> broken = {{0, 0}, {NAN, 5}, {100, 0}, {100, 100}};
    painter->fillPolygon(kIdentity, none, kRed);
    painter->fillPolygon(kIdentity, one, kRed);
    painter->fillPolygon(kIdentity, collinear, kRed);
    painter->strokePolyline(kIdentity, one, 5, kRed, true);
    painter->fillRect(Affine::trs({360, 640}, 0, {0, 1}), {0, 0, 100, 100}, kRed);  // squashed flat
    painter->fillRect(kIdentity, {300, 300, 100, 100}, Color{1, 0, 0, 0});           // invisible
    painter->line(kIdentity, {5, 5}, {5, 5}, 4, kRed);
    painter->strokeCircle(kIdentity, {100, 100}, 50, 0, kRed);
    // One check serves the calls above because none of them may leave ink. It has to come before
    // the polygon with the bad point, which does paint.
    EXPECT_EQ(inkEverywhere(frame()).count, 0);
    painter->fillPolygon(kIdentity, broken, kRed);  // the bad point is dropped, the rest drawn
    EXPECT_EQ(at(frame(), {70, 50}), (Pixel{255, 0, 0, 255}));
}

TEST_F(PainterShapes, ClipsLimitDrawingAndNestByIntersection) {
    // The two clips overlap in x 200 to 400. Bars at three heights record the clip in force when
    // they were drawn, so a single frame at the end shows the whole sequence.
    painter->pushClip({0, 0, 400, 1280});
    painter->pushClip({200, 0, 520, 1280});
    painter->fillRect(kIdentity, {0, 100, 720, 100}, kRed);
    painter->popClip();
    painter->fillRect(kIdentity, {0, 300, 720, 100}, kRed);
    painter->popClip();
    painter->fillRect(kIdentity, {0, 500, 720, 100}, kRed);
    painter->popClip();  // one too many: ignored
    const RgbaImage img = frame();
    const Pixel red{255, 0, 0, 255}, white{255, 255, 255, 255};
    EXPECT_EQ(at(img, {100, 150}), white) << "outside the inner clip";
    EXPECT_EQ(at(img, {300, 150}), red) << "inside both";
    EXPECT_EQ(at(img, {500, 150}), white) << "outside the outer clip";
    EXPECT_EQ(at(img, {100, 350}), red) << "back to the outer clip";
    EXPECT_EQ(at(img, {500, 350}), white);
    EXPECT_EQ(at(img, {650, 550}), red) << "no clip left";
}

TEST_F(PainterShapes, DisjointClipsDrawNothing) {
    // The clips have no common area. An empty intersection must stay in force as a clip; if it
    // counted as no clip, the fill would cover the whole frame.
    painter->pushClip({0, 0, 100, 100});
    painter->pushClip({200, 200, 100, 100});
    painter->fillRect(kIdentity, {0, 0, 720, 1280}, kRed);
    EXPECT_EQ(inkEverywhere(frame()).count, 0);
}

TEST_F(PainterShapes, ClearDropsClipsLeftOpen) {
    painter->pushClip({0, 0, 10, 10});
    painter->clear(kPaper);
    // The rect lies wholly outside the 10 by 10 clip, so it would vanish if the clip outlived the
    // clear.
    painter->fillRect(kIdentity, {300, 300, 100, 100}, kRed);
    EXPECT_EQ(at(frame(), {350, 350}), (Pixel{255, 0, 0, 255}));
}

}  // namespace
}  // namespace ml::test

namespace ml::test {
namespace {

// At full size, where the game's shapes land on whole and fractional pixels as they do on screen.
struct PainterShapesFullSize : PainterTest {
    PainterShapesFullSize() : PainterTest(720, 1280) {}
};

// The software renderer fills two triangles in a row that share an edge and meet at a right
// angle on the axes as one rectangle, cut to whole pixels. Shapes whose triangles pair up that
// way came out with a wedge missing (a 16-gon), gaps (a level line in pieces) or seams (a pill's
// border). Each area here lies wholly inside its shape's solid part.
TEST_F(PainterShapesFullSize, ShapesWhoseTrianglesPairUpAtRightAnglesAreFilledWhole) {
    const std::vector<Vec2> sixteenGon = {
        {19.5f, -98.1f}, {55.6f, -83.1f},  {83.1f, -55.6f},  {98.1f, -19.5f},  {98.1f, 19.5f},  {83.1f, 55.6f},
        {55.6f, 83.1f},  {19.5f, 98.1f},   {-19.5f, 98.1f},  {-55.6f, 83.1f},  {-83.1f, 55.6f}, {-98.1f, 19.5f},
        {-98.1f, -19.5f}, {-83.1f, -55.6f}, {-55.6f, -83.1f}, {-19.5f, -98.1f}};
    // The scale of 0.85 puts edges between pixels: the line of thickness 8 becomes 6.8 and spans y
    // 606.6 to 613.4.
    const Affine squeezed = Affine::trs({360, 610}, 0, {0.85f, 0.85f});
    struct Case {
        const char* name;
        std::function<void()> draw;
        Rect solid;  // logical units
    };
    const Case cases[] = {
        {"a 16-gon", [&] { painter->fillPolygon(Affine::trs({360, 640}, 0, {1, 1}), sixteenGon, kBlue); },
         {300, 600, 120, 80}},
        {"a level line", [&] { painter->line(kIdentity, {142, 610}, {578, 610}, 8, kBlue); }, {150, 608, 420, 4}},
        {"a squeezed level line", [&] { painter->line(squeezed, {-218, 0}, {218, 0}, 8, kBlue); },
         {360 - 180, 608, 360, 4}},
        {"a squeezed pill's border",
         [&] { painter->strokeRoundedRect(squeezed, {-150, -40, 300, 80}, 40, 6, kBlue); },
         {360 - 85, 610 - 38 * 0.85f, 170, 2}},
    };
    for (const Case& c : cases) {
        painter->clear(kPaper);
        c.draw();
        const RgbaImage img = frame();
        const Vec2 a = toPixel({c.solid.x, c.solid.y}), b = toPixel({c.solid.right(), c.solid.bottom()});
        int wrong = 0;
        // Rounding the start up and the end down keeps to pixels wholly within the area. For the
        // pill, y runs from 577.7 to 579.7, which leaves the one row 578.
        for (int y = static_cast<int>(std::ceil(a.y)); y < static_cast<int>(b.y); ++y)
            for (int x = static_cast<int>(std::ceil(a.x)); x < static_cast<int>(b.x); ++x)
                wrong += img.pixel(x, y) != Pixel{0, 0, 255, 255};
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

}  // namespace
}  // namespace ml::test
