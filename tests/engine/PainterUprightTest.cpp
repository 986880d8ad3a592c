// Upright rectangles and ellipses are filled from pixel runs and cached pictures rather than a
// mesh: they must cover what the mesh covers, touch every pixel once, and keep each shape's own
// colour.
#include <algorithm>
#include <cstdlib>

#include "PainterTestFixture.h"

namespace ml::test {
namespace {

using PainterUpright = PainterTest;

// The fixture's target has half a pixel per unit, so odd positions land between pixels.
struct Shape {
    const char* name;
    Rect rect;  // square, so a quarter turn about its centre gives the same shape
    float radius;  // negative: the ellipse in the rectangle
    float stroke;  // 0: filled
};

const Shape kShapes[] = {
    {"sharp fill on whole pixels", {100, 100, 200, 200}, 0, 0},
    {"sharp fill between pixels", {101, 103, 201, 201}, 0, 0},
    {"round fill between pixels", {101, 103, 201, 201}, 37, 0},
    {"sharp stroke", {101, 103, 201, 201}, 0, 9},
    {"round stroke", {101, 103, 201, 201}, 37, 9},
    {"round stroke thicker than its radius", {101, 103, 201, 201}, 11, 23},
    {"circle between pixels", {101, 103, 201, 201}, -1, 0},
    {"ring between pixels", {101, 103, 201, 201}, -1, 9},
};

void draw(Painter& painter, const Shape& s, const Affine& transform, Color color) {
    if (s.radius < 0 && s.stroke > 0) painter.strokeEllipse(transform, s.rect, s.stroke, color);
    else if (s.radius < 0) painter.fillEllipse(transform, s.rect, color);
    else if (s.stroke > 0) painter.strokeRoundedRect(transform, s.rect, s.radius, s.stroke, color);
    else painter.fillRoundedRect(transform, s.rect, s.radius, color);
}

// A quarter turn about the shape's centre: the same shape, drawn as a mesh.
Affine quarterTurnAbout(Vec2 c) {
    return Affine::trs(c, 90, {1, 1}) * Affine::trs({-c.x, -c.y}, 0, {1, 1});
}

// Each shape is symmetric, so its ink sits on its rectangle and centre, and its amount matches
// the mesh's (which itself lands on whole or half pixels, so is the rougher of the two).
TEST_F(PainterUpright, CoversWhatTheMeshCovers) {
    const Color ink{0.1f, 0.2f, 0.7f, 1};
    for (const Shape& s : kShapes) {
        painter->clear(kPaper);
        draw(*painter, s, {}, ink);
        const Ink upright = inkEverywhere(frame());
        painter->clear(kPaper);
        draw(*painter, s, quarterTurnAbout(s.rect.center()), ink);
        const Ink turned = inkEverywhere(frame());

        ASSERT_GT(turned.count, 0) << s.name;
        EXPECT_NEAR(upright.count, turned.count, turned.count * 0.04) << s.name;
        // Within a pixel (two units) on every side.
        EXPECT_NEAR(upright.bounds.x, s.rect.x, 2.01) << s.name;
        EXPECT_NEAR(upright.bounds.y, s.rect.y, 2.01) << s.name;
        EXPECT_NEAR(upright.bounds.right(), s.rect.right(), 2.01) << s.name;
        EXPECT_NEAR(upright.bounds.bottom(), s.rect.bottom(), 2.01) << s.name;
        EXPECT_NEAR(upright.centroid.x, s.rect.center().x, 1) << s.name;
        EXPECT_NEAR(upright.centroid.y, s.rect.center().y, 1) << s.name;
    }
}

// A pixel drawn twice with a see-through colour comes out darker than the shape's inside.
TEST_F(PainterUpright, SeeThroughShapesBlendEveryPixelOnce) {
    const Color halfBlack{0, 0, 0, 0.5f};
    for (const Shape& s : kShapes) {
        painter->clear(kPaper);
        draw(*painter, s, {}, halfBlack);
        const RgbaImage img = frame();
        const Vec2 inside = s.stroke > 0 ? Vec2{s.rect.center().x, s.rect.y + s.stroke / 2} : s.rect.center();
        const int full = 255 - at(img, inside).r;
        ASSERT_NEAR(full, 128, 2) << s.name;
        int darkest = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) darkest = std::max(darkest, 255 - img.pixel(x, y).r);
        EXPECT_LE(darkest, full + 1) << s.name;
    }
}

// A turned circle is still a circle; a circle through a stretch along the diagonal is not.
TEST_F(PainterUpright, TurnedCirclesStayRoundAndStretchedOnesDoNot) {
    const Color red{1, 0, 0, 1};
    const Vec2 centre{360, 640};
    painter->fillEllipse(Affine::trs(centre, 30, {1.5f, 1.5f}), Rect::centered({0, 0}, {40, 40}), red);
    RgbaImage img = frame();
    EXPECT_EQ(at(img, {centre.x + 28, centre.y}), (Pixel{255, 0, 0, 255})) << "inside the circle of radius 30";
    EXPECT_EQ(at(img, {centre.x + 32, centre.y}), (Pixel{255, 255, 255, 255})) << "outside it";

    painter->clear(kPaper);
    // Semi-axes 40 along x = y and 20 across: as large as a circle of radius 28, but not round.
    const Affine stretch{1.5f, 0.5f, 0.5f, 1.5f, centre.x, centre.y};
    painter->fillEllipse(stretch, Rect::centered({0, 0}, {40, 40}), red);
    img = frame();
    EXPECT_EQ(at(img, {centre.x + 22, centre.y + 22}), (Pixel{255, 0, 0, 255})) << "31 out along the stretch";
    EXPECT_EQ(at(img, {centre.x + 22, centre.y - 22}), (Pixel{255, 255, 255, 255})) << "31 out across it";
}

TEST_F(PainterUpright, CornersTakeEachShapesOwnColour) {
    const Rect left{100, 100, 200, 200}, right{400, 100, 200, 200};  // the same corners, a whole pixel apart
    painter->fillRoundedRect({}, left, 40, {1, 0, 0, 1});
    painter->fillRoundedRect({}, right, 40, {0, 0, 1, 1});
    const RgbaImage img = frame();
    // Just inside the top-left arc of each.
    const Pixel red = at(img, {left.x + 14, left.y + 14}), blue = at(img, {right.x + 14, right.y + 14});
    EXPECT_EQ(red, (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(blue, (Pixel{0, 0, 255, 255}));
}

}  // namespace
}  // namespace ml::test

namespace ml::test {
namespace {

// Sliding or growing, a rounded shape's corners land elsewhere within a pixel every frame: the
// corners made last stand in until it holds still, then it is drawn exactly as from the start.
TEST_F(PainterUpright, AMovingRoundedShapeBorrowsItsLastCornersUntilItRests) {
    const Color ink{0.1f, 0.2f, 0.7f, 1};
    auto draw = [&](Painter& p, float x, float grow) {
        p.fillRoundedRect(Affine::trs({x, 400}, 0, {grow, grow}), {-100, -50, 200, 100}, 30, ink);
    };
    painter->clear(kPaper);
    draw(*painter, 300, 1);
    EXPECT_FALSE(painter->drewStandIns()) << "first drawn exactly";
    for (const auto& [x, grow] : {std::pair{300.3f, 1.0f}, {300.7f, 1.0f}, {301.1f, 1.05f}, {301.5f, 1.1f}}) {
        painter->clear(kPaper);
        draw(*painter, x, grow);
        EXPECT_TRUE(painter->drewStandIns()) << x << " " << grow;
        const Ink moving = inkEverywhere(frame());
        EXPECT_NEAR(moving.bounds.w, 200 * grow, 3) << "a stand-in corner fills its own corner's box";
    }
    painter->clear(kPaper);
    draw(*painter, 301.5f, 1.1f);
    EXPECT_FALSE(painter->drewStandIns()) << "held still";
    const RgbaImage rested = frame();
    Painter fresh(*target, fonts, log);
    fresh.clear(kPaper);
    draw(fresh, 301.5f, 1.1f);
    EXPECT_EQ(rested.rgba, frame().rgba);
}

}  // namespace
}  // namespace ml::test

namespace ml::test {
namespace {

// Sliding, growing or fading, an ellipse would need a new picture every frame: the latest one
// of its kind stands in while it moves, and at rest it is drawn exactly as from the start.
TEST_F(PainterUpright, AMovingEllipseBorrowsItsLastPictureUntilItRests) {
    struct Case {
        const char* name;
        float band;  // 0: a disc
    };
    const Color ink{0.8f, 0.3f, 0.1f, 1};
    for (const Case& c : {Case{"disc", 0}, Case{"ring", 12}}) {
        auto draw = [&](Painter& p, float x, float grow, float alpha) {
            const Affine at = Affine::trs({x, 400}, 0, {grow, grow});
            const Rect box{-80, -60, 160, 120};
            const Color seen{ink.r, ink.g, ink.b, alpha};
            if (c.band > 0) p.strokeEllipse(at, box, c.band, seen);
            else p.fillEllipse(at, box, seen);
        };
        Painter painter(*target, fonts, log);
        painter.clear(kPaper);
        draw(painter, 300, 1, 1);
        EXPECT_FALSE(painter.drewStandIns()) << c.name << ": first drawn exactly";
        for (const auto& [x, grow] : {std::pair{300.3f, 1.0f}, {300.7f, 1.0f}, {301.1f, 1.05f}, {301.5f, 1.1f}}) {
            painter.clear(kPaper);
            draw(painter, x, grow, 1);
            EXPECT_TRUE(painter.drewStandIns()) << c.name << " at " << x << " " << grow;
            const Ink moving = inkEverywhere(frame());
            EXPECT_NEAR(moving.bounds.w, 160 * grow, 3) << c.name << ": a stand-in fills the ellipse's own box";
            EXPECT_NEAR(moving.centroid.x, x, 1) << c.name;
        }
        // Held still, then faded: the same picture, lighter, made once.
        for (float alpha : {1.0f, 0.6f, 0.3f}) {
            painter.clear(kPaper);
            draw(painter, 301.5f, 1.1f, alpha);
            EXPECT_FALSE(painter.drewStandIns()) << c.name << " at rest, alpha " << alpha;
            const RgbaImage rested = frame();
            Painter fresh(*target, fonts, log);
            fresh.clear(kPaper);
            draw(fresh, 301.5f, 1.1f, alpha);
            EXPECT_EQ(rested.rgba, frame().rgba) << c.name << ", alpha " << alpha;
        }
    }
}

}  // namespace
}  // namespace ml::test
