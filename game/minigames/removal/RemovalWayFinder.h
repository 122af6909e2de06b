#pragma once
// Finds the way of RemovalMaze::findWay again and again over one mask without redoing the costly
// parts: the walls' clearance is kept for the last band's low limit (it changes only when a gate
// is passed) and the search buffers are kept between calls. The obstacles, which move, are
// tested while searching.
#include "game/minigames/removal/RemovalMaze.h"

#include <cstdint>
#include <memory>
#include <vector>

class MazeWayFinder
{
public:
    MazeWayFinder() = default;
    explicit MazeWayFinder(const MazeMask& mask) { setMask(mask); }

    // Forgets everything kept for the previous mask.
    void setMask(const MazeMask& mask);
    const MazeMask& getMask() const { return m_mask; }

    // The same way as RemovalMaze::findWay over this mask.
    std::vector<Tovan2::Point_t<float>> find(const MazeBand& band, const Tovan2::Point_t<float>& start,
                                             const std::vector<Tovan2::Rectangle_t<float>>& blocked);

    // Makes the walls' clearance for the low limit ahead of the first way that needs it, at most
    // this many rows of its two passes a call (a way finishes what is left).
    void prepare(int lo, int rows);
    // The low limit the walls' clearance is kept for; -1 before the first way.
    int getClearanceLimit() const { return m_clearanceLo; }

private:
    // The mask pixels a blocked rectangle covers, as inclusive ranges; empty ones (first > last)
    // cover none.
    struct Span
    {
        int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
    };

    size_t index(int x, int y) const
    {
        return static_cast<size_t>(y) * static_cast<size_t>(m_mask.width) + x;
    }
    // Whether a marble may cross the pixel: on the path and outside the blocked places.
    bool passable(int x, int y) const;
    // The walls' clearance of the pixel, or its chessboard distance to a blocked place if nearer.
    int clearance(int x, int y) const;
    bool lineClear(const Tovan2::Point_t<float>& a, const Tovan2::Point_t<float>& b) const;
    template <class Allowed, class Ends>
    bool search(size_t start, Allowed allowed, Ends ends, int length, std::vector<size_t>& way);

    MazeMask m_mask;
    int m_lo = 0;
    std::vector<Span> m_blocked;
    // One byte a pixel, the only whole-mask buffer (fresh memory is costly to touch): in the low
    // half the chessboard distance to the nearest wall (a value below m_clearanceLo) or to the
    // outside of the mask, capped at 15 (0 on walls, 1 on the mask's edge); in the high half the
    // step by which the running search reached the pixel (0 when not reached, cleared after each
    // search).
    int m_clearanceLo = -1;
    std::unique_ptr<uint8_t[]> m_cells;
    size_t m_cellCount = 0;
    // The clearance being made a few rows a call: its low limit (-1 for none) and the next of its
    // passes' rows (the first pass's top down, then the second's bottom up).
    int m_pendingLo = -1;
    int m_pendingRow = 0;
    // The search's queue, a ring as long as its widest front (a power of two).
    std::vector<int32_t> m_queue;
};
