/*
 * Turns shapes into triangles whose vertices carry a coverage from 1 inside to 0 at the outer rim,
 * which gives soft edges. One group of functions makes point lists; the append functions add
 * triangles to a mesh, offsetting their indices by the vertices already there. Fills and strokes
 * first drop repeated points, because normals need edges with a length. The fully covered
 * triangles go in first, and solidIndices records how many leading indices they take, set only
 * when the mesh had no indices before.
 */
#include "engine/render/Tessellate.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ml::tess {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The furthest a corner may stick out, as a multiple of the edge offset.
constexpr float kMiterLimit = 4;

// Positive when b lies clockwise from a on screen, as y points down: right crossed with down is 1.
float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float len(Vec2 v) { return std::sqrt(dot(v, v)); }
// A zero vector stays zero instead of being divided by its length.
Vec2 unit(Vec2 v) {
    const float l = len(v);
    return l > 0 ? v * (1 / l) : Vec2{};
}
// Left is meant with y up. On screen, an edge running right has the normal 0, 1, which points
// down.
Vec2 leftNormal(Vec2 from, Vec2 to) {
    const Vec2 d = unit(to - from);
    return {-d.y, d.x};
}

// Segments per quarter turn so that chords stay within `tolerance` of a circle of `radius`.
int quarterSegments(float radius, float tolerance) {
    // Written as a negation so that NaN also ends up here.
    if (!(radius > 0)) return 1;
    if (!(tolerance > 0) || tolerance >= radius) return 2;
    // A chord spanning the angle s strays from the circle by radius * (1 - cos(s / 2)); this
    // solves for s. Radius 100 and tolerance 0.5 give s of about 0.2 and 8 segments per quarter.
    const float step = 2 * std::acos(1 - tolerance / radius);
    return std::clamp(static_cast<int>(std::ceil((kPi / 2) / step)), 2, 64);
}

// The shoelace sum: positive for an outline that runs clockwise on screen, negative for the other
// way round.
float signedArea(std::span<const Vec2> p) {
    float a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) a += cross(p[i], p[(i + 1) % p.size()]);
    return a / 2;
}

// Drops repeated points (and a closing point equal to the first) that would give edges no
// direction.
std::vector<Vec2> distinctPoints(std::span<const Vec2> in, bool closed, float spacing) {
    std::vector<Vec2> out;
    out.reserve(in.size());
    const float min2 = spacing * spacing;
    for (Vec2 p : in) {
        // One NaN or infinite point would spoil the normals and the area, so it is left out.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        // Measured from the last point kept, not the last one seen, so slow steps still add up to
        // a new point.
        if (!out.empty() && dot(p - out.back(), p - out.back()) <= min2) continue;
        out.push_back(p);
    }
    if (closed)
        while (out.size() > 1 && dot(out.front() - out.back(), out.front() - out.back()) <= min2)
            out.pop_back();
    return out;
}

// The lower bound keeps the spacing above zero when there is no feather.
float mergeSpacing(float feather) { return std::max(feather * 1e-3f, 1e-6f); }

// Where an edge offset of 1 along the normals of both adjacent edges meets: the miter.
Vec2 miter(Vec2 nIn, Vec2 nOut) {
    Vec2 m = nIn + nOut;
    const float l = len(m);
    // Opposite normals cancel out, leaving no direction to normalise.
    if (l < 1e-4f) return nOut;  // the path turns straight back
    m = m * (1 / l);
    // Dividing by the cosine between miter and normal keeps the offset at 1 from both edges. At a
    // right angle the cosine is 0.707 and the length 1.414; the limit stops sharp corners at 4.
    return m * (1 / std::max(dot(m, nOut), 1 / kMiterLimit));
}

// sign is that of the outline's area, so the same test serves both directions. Straight-through
// vertices pass.
bool convex(std::span<const Vec2> p, float sign) {
    const std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
        if (sign * cross(b - a, c - b) < 0) return false;
    }
    return true;
}

// Points on an edge count as inside, so a vertex touching the triangle also stops it from being an
// ear.
bool insideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c, float sign) {
    return sign * cross(b - a, p - a) >= 0 && sign * cross(c - b, p - b) >= 0 &&
           sign * cross(a - c, p - c) >= 0;
}

// Cuts off one corner at a time until three vertices are left. ring holds the indices still in
// play, and the result refers to positions in p. Each new cut rescans the ring from its start,
// since removing a vertex changes the corners beside it.
std::vector<int> earClip(std::span<const Vec2> p, float sign) {
    std::vector<int> out;
    std::vector<int> ring(p.size());
    for (std::size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<int>(i);
    while (ring.size() > 3) {
        const std::size_t n = ring.size();
        bool clipped = false;
        for (std::size_t i = 0; i < n && !clipped; ++i) {
            const int ia = ring[(i + n - 1) % n], ib = ring[i], ic = ring[(i + 1) % n];
            const Vec2 a = p[ia], b = p[ib], c = p[ic];
            const float turn = sign * cross(b - a, c - b);
            // A corner turning against the outline's direction is a dent, and its triangle would
            // lie outside the shape.
            if (turn < 0) continue;
            bool ear = true;
            if (turn > 0) {
                for (int j : ring) {
                    if (j == ia || j == ib || j == ic) continue;
                    const Vec2 q = p[j];
                    // An outline may pass through the same place twice; a vertex lying exactly on
                    // a corner must not block the ear.
                    if (q == a || q == b || q == c) continue;
                    if (insideTriangle(q, a, b, c, sign)) {
                        ear = false;
                        break;
                    }
                }
            }
            if (!ear) continue;
            // A straight-through vertex is removed without a triangle of no area.
            if (turn > 0) out.insert(out.end(), {ia, ib, ic});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        if (!clipped) break;  // self-crossing outline: cover what was found so far
    }
    // After an early stop more than three vertices remain, and nothing is added for them.
    if (ring.size() == 3) out.insert(out.end(), {ring[0], ring[1], ring[2]});
    return out;
}

}  // namespace

std::vector<Vec2> roundedRect(Rect r, float radius, float tolerance) {
    r = r.normalized();
    // At most half the shorter side, so that neighbouring arcs meet but do not overlap.
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) / 2);
    if (!(radius > 0)) return {{r.x, r.y}, {r.right(), r.y}, {r.right(), r.bottom()}, {r.x, r.bottom()}};
    const int segs = quarterSegments(radius, tolerance);
    const Vec2 centres[4] = {{r.right() - radius, r.y + radius},
                             {r.right() - radius, r.bottom() - radius},
                             {r.x + radius, r.bottom() - radius},
                             {r.x + radius, r.y + radius}};
    std::vector<Vec2> out;
    out.reserve(4 * (segs + 1));
    // Corner k sweeps from angle -90° + 90°·k (y down, so angles grow clockwise on screen).
    for (int k = 0; k < 4; ++k) {
        // Both ends of the arc are included, as the straight sides run between the end of one arc
        // and the start of the next.
        for (int s = 0; s <= segs; ++s) {
            const float t = (-kPi / 2) + (kPi / 2) * (k + static_cast<float>(s) / segs);
            out.push_back({centres[k].x + radius * std::cos(t), centres[k].y + radius * std::sin(t)});
        }
    }
    // With the largest radius, the end of one arc and the start of the next fall together; such
    // doubles are removed here.
    return distinctPoints(out, true, 1e-4f * radius);
}

std::vector<Vec2> ellipse(Rect bounds, float tolerance) {
    bounds = bounds.normalized();
    const float rx = bounds.w / 2, ry = bounds.h / 2;
    // The larger radius sets the count for both axes. A multiple of four puts points at the
    // quarter turns, so the outline reaches all four sides of the bounds.
    const int count = 4 * quarterSegments(std::max(rx, ry), tolerance);
    const Vec2 c = bounds.center();
    std::vector<Vec2> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        const float t = 2 * kPi * static_cast<float>(i) / count;
        out.push_back({c.x + rx * std::cos(t), c.y + ry * std::sin(t)});
    }
    return out;
}

std::vector<int> triangulate(std::span<const Vec2> polygon) {
    const std::vector<Vec2> p(polygon.begin(), polygon.end());
    if (p.size() < 3) return {};
    const float area = signedArea(p);
    // An outline without area, or with a NaN in it, gives no triangles.
    if (!(std::fabs(area) > 0)) return {};
    const float sign = area > 0 ? 1.0f : -1.0f;
    if (!convex(p, sign)) return earClip(p, sign);
    // A zigzag between the two sides, not a fan from one corner: the software renderer walks
    // every triangle's bounding box, and each long sliver of a fan spans much of the shape.
    std::vector<int> out;
    int left = 0, right = static_cast<int>(p.size()) - 1;
    // Six points give 0 1 5, then 1 4 5, 1 2 4 and 2 3 4: four triangles, two fewer than points,
    // closing in from both ends of the list.
    for (bool fromLeft = true; right - left >= 2; fromLeft = !fromLeft) {
        if (fromLeft) {
            out.insert(out.end(), {left, left + 1, right});
            ++left;
        } else {
            out.insert(out.end(), {left, right - 1, right});
            --right;
        }
    }
    return out;
}

void appendFill(Mesh& mesh, std::span<const Vec2> outline, float feather) {
    const std::vector<Vec2> p = distinctPoints(outline, true, mergeSpacing(feather));
    const std::vector<int> tris = triangulate(p);
    // Returning before a vertex is added leaves the mesh untouched for an outline that cannot be
    // filled.
    if (tris.empty()) return;
    const int n = static_cast<int>(p.size());
    const int base = static_cast<int>(mesh.vertices.size());
    // solidIndices counts from the start of the mesh, so a later shape must not move it past soft
    // triangles already there.
    const bool fresh = mesh.indices.empty();
    if (!(feather > 0)) {
        for (Vec2 q : p) mesh.vertices.push_back({q, 1});
        for (int i : tris) mesh.indices.push_back(base + i);
        if (fresh) mesh.solidIndices = mesh.indices.size();
        return;
    }
    // With y down, a positive-area outline runs clockwise on screen and its left normals
    // point inward.
    const float outward = signedArea(p) > 0 ? -1.0f : 1.0f;
    std::vector<Vec2> offsets(n);
    for (int i = 0; i < n; ++i) {
        const Vec2 prev = p[(i + n - 1) % n], cur = p[i], next = p[(i + 1) % n];
        offsets[i] = miter(leftNormal(prev, cur) * outward, leftNormal(cur, next) * outward);
    }
    // The feather straddles the true edge: with a feather of 1, full coverage ends half a unit
    // inside and reaches 0 half a unit outside. The inner ring comes first, so the triangulation's
    // indices fit it unchanged.
    for (int i = 0; i < n; ++i) mesh.vertices.push_back({p[i] - offsets[i] * (feather / 2), 1});
    for (int i = 0; i < n; ++i) mesh.vertices.push_back({p[i] + offsets[i] * (feather / 2), 0});
    for (int i : tris) mesh.indices.push_back(base + i);
    if (fresh) mesh.solidIndices = mesh.indices.size();
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        // Two triangles join an edge of the inner ring to the same edge of the outer ring, which
        // lies n vertices further on.
        mesh.indices.insert(mesh.indices.end(),
                            {base + i, base + j, base + n + j, base + i, base + n + j, base + n + i});
    }
}

void appendStroke(Mesh& mesh, std::span<const Vec2> path, float width, bool closed,
                  float feather) {
    if (!(width > 0)) return;
    std::vector<Vec2> p = distinctPoints(path, closed, mergeSpacing(feather));
    if (p.size() < 2) return;
    // Closing a path of two points would draw the same segment there and back.
    if (p.size() < 3) closed = false;
    const int n = static_cast<int>(p.size());

    // Across the band: offsets from the centre line and their coverage, left to right.
    const float half = width / 2;
    std::vector<std::pair<float, float>> columns;
    if (feather > 0) {
        // Width 4 and feather 1 give a core of 1.5 to either side at full coverage and an edge at
        // 2.5. Width 0.5 gives no core, a peak of 0.5 and an edge at 1. In both cases the coverage
        // summed across the band equals the width.
        const float core = std::max(0.0f, half - feather / 2);
        const float thin = std::min(1.0f, width / feather);  // hairlines fade instead of vanishing
        const float edge = std::max(half + feather / 2, core + feather);
        columns = {{-edge, 0}, {-core, thin}, {core, thin}, {edge, 0}};
    } else {
        columns = {{-half, 1}, {half, 1}};
    }

    const int base = static_cast<int>(mesh.vertices.size());
    const int cols = static_cast<int>(columns.size());
    for (int i = 0; i < n; ++i) {
        const bool first = i == 0, last = i == n - 1;
        Vec2 offset;
        // An open end has one segment to take its normal from, so the stroke is cut off square at
        // the end point.
        if (!closed && first) offset = leftNormal(p[0], p[1]);
        else if (!closed && last) offset = leftNormal(p[n - 2], p[n - 1]);
        else offset = miter(leftNormal(p[(i + n - 1) % n], p[i]), leftNormal(p[i], p[(i + 1) % n]));
        for (auto [d, coverage] : columns) mesh.vertices.push_back({p[i] + offset * d, coverage});
    }
    const int segments = closed ? n : n - 1;
    const bool fresh = mesh.indices.empty();
    auto band = [&](int c) {
        for (int s = 0; s < segments; ++s) {
            // The wrap matters for a closed path, whose last segment leads back to the first row
            // of vertices.
            const int i = base + s * cols, j = base + ((s + 1) % n) * cols;
            mesh.indices.insert(mesh.indices.end(), {i + c, j + c, j + c + 1, i + c, j + c + 1, i + c + 1});
        }
    };
    // The core band first: it is the solid part when the stroke is at least a feather wide.
    const int core = (cols - 1) / 2;
    band(core);
    // A thin stroke peaks below full coverage, so none of it counts as solid.
    if (fresh && columns[core].second >= 1) mesh.solidIndices = mesh.indices.size();
    for (int c = 0; c + 1 < cols; ++c)
        if (c != core) band(c);
}

// Cuts long segments into equal pieces, so that no original point moves or gets lost.
std::vector<Vec2> subdivided(std::span<const Vec2> path, bool closed, float maxLength) {
    std::vector<Vec2> out;
    if (path.empty() || !(maxLength > 0)) return {path.begin(), path.end()};
    const std::size_t segments = closed ? path.size() : path.size() - 1;
    out.reserve(path.size());
    for (std::size_t i = 0; i < segments; ++i) {
        const Vec2 a = path[i], b = path[(i + 1) % path.size()];
        const float pieces = std::ceil(len(b - a) / maxLength);
        // A segment of no length still yields its start point, and one whose length is not finite
        // is left in one piece.
        const int n = std::isfinite(pieces) ? std::clamp(static_cast<int>(pieces), 1, 4096) : 1;
        // The end point b is left out because the next segment starts with it. Length 10 with a
        // limit of 4 gives three pieces, starting at 0, 1/3 and 2/3.
        for (int k = 0; k < n; ++k) out.push_back(a + (b - a) * (static_cast<float>(k) / n));
    }
    // No segment starts at the last point of an open path, so it is added here.
    if (!closed) out.push_back(path.back());
    return out;
}

// The corners go clockwise from the top left, each with the matching corner of uv and full
// coverage. The two triangles share the diagonal from the top left to the bottom right.
void appendQuad(Mesh& mesh, Rect r, Rect uv) {
    const int base = static_cast<int>(mesh.vertices.size());
    mesh.vertices.push_back({{r.x, r.y}, 1, {uv.x, uv.y}});
    mesh.vertices.push_back({{r.right(), r.y}, 1, {uv.right(), uv.y}});
    mesh.vertices.push_back({{r.right(), r.bottom()}, 1, {uv.right(), uv.bottom()}});
    mesh.vertices.push_back({{r.x, r.bottom()}, 1, {uv.x, uv.bottom()}});
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace ml::tess
