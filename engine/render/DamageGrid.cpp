/*
 * Keeps one flag per 32-pixel tile of a target, so a box counts for whole tiles however little of
 * them it touches. A reset sizes the grid and clears it, marking sets flags, and the queries only
 * read them. Boxes pass through one conversion to tile ranges, shared by marking and queries.
 */
#include "engine/render/DamageGrid.h"

#include <algorithm>

namespace ml {

void DamageGrid::reset(int width, int height) {
    width_ = std::max(width, 0), height_ = std::max(height, 0);
    // Rounded up, so a partial last tile counts: a width of 100 gives (100 + 31) / 32 = 4 columns.
    columns_ = (width_ + kTile - 1) / kTile, rows_ = (height_ + kTile - 1) / kTile;
    tiles_.assign(static_cast<std::size_t>(columns_) * rows_, 0);
    markedCount_ = 0;
}

PixelBox DamageGrid::tilesOf(const PixelBox& box) const {
    // Starts round down and ends round up: x from 40 to 70 gives columns 1 to 3, the end excluded.
    return {std::max(box.x0, 0) / kTile, std::max(box.y0, 0) / kTile, (std::min(box.x1, width_) + kTile - 1) / kTile,
            (std::min(box.y1, height_) + kTile - 1) / kTile};
}

void DamageGrid::mark(const PixelBox& box) {
    const PixelBox t = tilesOf(box);
    for (int r = t.y0; r < t.y1; ++r)
        for (int c = t.x0; c < t.x1; ++c) {
            char& tile = tiles_[static_cast<std::size_t>(r) * columns_ + c];
            // Counts a tile on its first marking only, so overlapping boxes cannot push the share
            // above 1.
            markedCount_ += tile == 0;
            tile = 1;
        }
}

bool DamageGrid::touches(const PixelBox& box) const {
    const PixelBox t = tilesOf(box);
    for (int r = t.y0; r < t.y1; ++r)
        for (int c = t.x0; c < t.x1; ++c)
            if (marked(c, r)) return true;
    return false;
}

// True also when the box yields no tiles.
bool DamageGrid::covers(const PixelBox& box) const {
    const PixelBox t = tilesOf(box);
    for (int r = t.y0; r < t.y1; ++r)
        for (int c = t.x0; c < t.x1; ++c)
            if (!marked(c, r)) return false;
    return true;
}

double DamageGrid::share() const {
    return tiles_.empty() ? 0 : static_cast<double>(markedCount_) / static_cast<double>(tiles_.size());
}

std::vector<PixelBox> DamageGrid::rects(bool marked) const {
    std::vector<PixelBox> out;
    // The rectangles still growing downward: those that reached the row above.
    std::vector<std::size_t> open, next;
    for (int r = 0; r < rows_; ++r) {
        const int y0 = r * kTile, y1 = std::min(y0 + kTile, height_);
        next.clear();
        for (int c = 0; c < columns_;) {
            if (this->marked(c, r) != marked) {
                ++c;
                continue;
            }
            const int from = c;
            while (c < columns_ && this->marked(c, r) == marked) ++c;
            const int x0 = from * kTile, x1 = std::min(c * kTile, width_);
            // A run extends a rectangle only if both edges match. Indices are kept, not pointers,
            // since `out` may reallocate.
            const auto above = std::find_if(open.begin(), open.end(),
                                            [&](std::size_t i) { return out[i].x0 == x0 && out[i].x1 == x1; });
            if (above != open.end()) {
                out[*above].y1 = y1;
                next.push_back(*above);
            } else {
                out.push_back({x0, y0, x1, y1});
                next.push_back(out.size() - 1);
            }
        }
        open.swap(next);
    }
    return out;
}

}  // namespace ml
