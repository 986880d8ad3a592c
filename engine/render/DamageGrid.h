// Which parts of a target a frame must draw again, in square tiles: the rest is copied from a
// kept picture of the last frame. The tiles marked, or the others, come out as a few disjoint
// rectangles, runs of tiles along a row merged with the same runs in the rows below.
#pragma once

#include <vector>

namespace ml {

// Pixels from x0 to x1 and y0 to y1, the ends excluded.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    bool meets(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

class DamageGrid {
public:
    static constexpr int kTile = 32;

    // Nothing marked on a target of this size.
    void reset(int width, int height);
    // Marks the tiles `box` touches, within the target.
    void mark(const PixelBox& box);
    // Whether any tile, or every tile, that `box` touches within the target is marked.
    bool touches(const PixelBox& box) const;
    bool covers(const PixelBox& box) const;
    // The share of the target's tiles marked, 0 to 1.
    double share() const;
    // Disjoint rectangles within the target covering the tiles marked (`marked`) or the others.
    std::vector<PixelBox> rects(bool marked) const;

private:
    // The tiles `box` touches within the target, as columns and rows from and to (excluded).
    PixelBox tilesOf(const PixelBox& box) const;
    bool marked(int column, int row) const { return tiles_[static_cast<std::size_t>(row) * columns_ + column] != 0; }

    int width_ = 0, height_ = 0, columns_ = 0, rows_ = 0;
    std::vector<char> tiles_;
    long markedCount_ = 0;
};

}  // namespace ml
