// Turns shapes into triangles in their own local space. Edges can get a feather: a band of
// the given width (in local units) whose coverage falls from 1 inside to 0 outside, which is
// how the painter anti-aliases without multisampling.
#pragma once

#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Rect.h"

namespace ml {

struct MeshVertex {
    Vec2 position;
    float coverage = 1;  // multiplies the colour's alpha
    Vec2 uv{};
};

struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<int> indices;  // three per triangle
    // The leading indices whose triangles are fully covered, so they need no blending when the
    // colour is opaque. Set by the append functions when they start on an empty mesh.
    std::size_t solidIndices = 0;
};

namespace tess {

// Outlines go clockwise on screen; `tolerance` is how far a chord may stray from the curve.
std::vector<Vec2> roundedRect(Rect r, float radius, float tolerance);
std::vector<Vec2> ellipse(Rect bounds, float tolerance);

// Triangles (indices into `polygon`) covering a simple polygon of either winding, convex or
// not. Empty when there is nothing to cover (fewer than three distinct points, no area).
std::vector<int> triangulate(std::span<const Vec2> polygon);

void appendFill(Mesh& mesh, std::span<const Vec2> outline, float feather);
// A band of `width` centred on the path; open paths end square at their end points.
void appendStroke(Mesh& mesh, std::span<const Vec2> path, float width, bool closed,
                  float feather);
void appendQuad(Mesh& mesh, Rect r, Rect uv = {0, 0, 1, 1});

// The same path with points added along it so that no segment is longer than `maxLength`:
// the software renderer walks each triangle's bounding box, so a long slanted band costs far
// more as two triangles than as many short ones.
std::vector<Vec2> subdivided(std::span<const Vec2> path, bool closed, float maxLength);

}  // namespace tess
}  // namespace ml
