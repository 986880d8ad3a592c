/*
 * Checks the geometry helpers that turn outlines into triangles, split paths into short segments
 * and approximate curves with points. Triangulation is judged by area rather than by particular
 * triangles, so another valid way of cutting a shape also passes. Curves are judged by their
 * distance from the true circle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Tessellate.h"

namespace ml {
namespace {

// Shoelace formula: sum the cross products of neighbouring points and halve the result. The modulo
// joins the last point to the first, and the absolute value makes the winding irrelevant. A 10 by
// 10 square sums to 0 + 100 + 100 + 0 = 200, giving 100.
float area(const std::vector<Vec2>& p) {
    float a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec2 u = p[i], v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return std::fabs(a) / 2;
}

// Every three indexes into p form a triangle. Each area is added as a positive number, so an
// overlap raises the total above the polygon's area and a gap lowers it.
float coveredArea(const std::vector<Vec2>& p, const std::vector<int>& tris) {
    float a = 0;
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3)
        a += area({p[tris[i]], p[tris[i + 1]], p[tris[i + 2]]});
    return a;
}

TEST(RenderTessellate, TrianglesCoverExactlyThePolygon) {
    const std::vector<std::vector<Vec2>> shapes = {
        {{0, 0}, {10, 0}, {10, 10}, {0, 10}},                                    // square
        {{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 30}, {0, 30}},                // L
        {{0, 0}, {10, 0}, {10, 20}, {20, 20}, {20, 0}, {30, 0}, {30, 30}, {0, 30}},  // U
        {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}},                            // a straight-through point
        {{50, 0}, {61, 35}, {98, 35}, {68, 57}, {79, 91}, {50, 70}, {21, 91}, {32, 57}, {2, 35}, {39, 35}},  // star
    };
    for (std::vector<Vec2> shape : shapes)
        for (bool reversed : {false, true}) {
            // The shape is a copy, so it can be reversed in place; both winding directions must
            // give full cover.
            if (reversed) std::reverse(shape.begin(), shape.end());
            const std::vector<int> tris = tess::triangulate(shape);
            EXPECT_EQ(tris.size() % 3, 0u);
            EXPECT_NEAR(coveredArea(shape, tris), area(shape), 1e-3f * area(shape))
                << shape.size() << " points, reversed=" << reversed;
        }
}

TEST(RenderTessellate, SubdividedPathsKeepTheirCornersAndShortenEverySegment) {
    const std::vector<Vec2> path = {{0, 0}, {100, 0}, {100, 30}};
    for (bool closed : {false, true}) {
        // The closing side is about 104.4 long and needs 11 pieces, and the start point is not
        // repeated: 10 + 3 + 11 = 24 points.
        const std::vector<Vec2> out = tess::subdivided(path, closed, 10);
        // Open: 10 + 3 pieces and the end point; closed: also the way back, 105 long.
        ASSERT_EQ(out.size(), closed ? 24u : 14u) << "closed=" << closed;
        EXPECT_EQ(out.front(), path.front());
        EXPECT_EQ(out[10], path[1]);
        EXPECT_EQ(out[13], path[2]);
        for (std::size_t i = 0; i + 1 < out.size(); ++i) {
            const Vec2 d = out[i + 1] - out[i];
            EXPECT_LE(std::hypot(d.x, d.y), 10.0f + 1e-4f) << "closed=" << closed << " at " << i;
        }
    }
    EXPECT_EQ(tess::subdivided(path, false, 0), path) << "no length: left as it is";
}

TEST(RenderTessellate, NothingToCoverGivesNoTriangles) {
    EXPECT_TRUE(tess::triangulate(std::vector<Vec2>{}).empty());
    EXPECT_TRUE(tess::triangulate(std::vector<Vec2>{{0, 0}, {1, 1}}).empty());
    // Four points on one line enclose no area, so having enough points is not sufficient.
    EXPECT_TRUE(tess::triangulate(std::vector<Vec2>{{0, 0}, {1, 1}, {2, 2}, {3, 3}}).empty());
}

TEST(RenderTessellate, SelfCrossingOutlineEndsWithoutHanging) {
    const std::vector<Vec2> bowtie = {{0, 0}, {10, 10}, {10, 0}, {0, 10}, {5, 20}, {-5, 3}};
    // A crossing outline has no clear inside, so only termination and whole triangles are required
    // here.
    const std::vector<int> tris = tess::triangulate(bowtie);
    EXPECT_EQ(tris.size() % 3, 0u);
}

TEST(RenderTessellate, CurvesStayWithinTolerance) {
    for (float tolerance : {2.0f, 0.25f}) {
        const std::vector<Vec2> ring = tess::ellipse({0, 0, 200, 200}, tolerance);
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const Vec2 a = ring[i], b = ring[(i + 1) % ring.size()];
            EXPECT_NEAR(std::hypot(a.x - 100, a.y - 100), 100, 1e-3f);
            // A chord strays furthest from its arc at its midpoint, so this one distance bounds
            // the error of the segment. On radius 100, a tolerance of 2 takes at least 16 even
            // segments.
            const Vec2 mid = (a + b) * 0.5f;
            EXPECT_LE(100 - std::hypot(mid.x - 100, mid.y - 100), tolerance + 1e-3f);
        }
    }
    EXPECT_GT(tess::ellipse({0, 0, 200, 200}, 0.25f).size(), tess::ellipse({0, 0, 200, 200}, 2).size());
    // A corner radius larger than half the side becomes a stadium, not a bow.
    for (Vec2 p : tess::roundedRect({0, 0, 100, 40}, 500, 0.25f)) {
        EXPECT_GE(p.x, -1e-3f);
        EXPECT_LE(p.x, 100 + 1e-3f);
        EXPECT_GE(p.y, -1e-3f);
        EXPECT_LE(p.y, 40 + 1e-3f);
    }
}

}  // namespace
}  // namespace ml
