#include "game/minigames/removal/RemovalWayFinder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace
{

// Clearances the way tries to keep from the walls, widest first.
constexpr int kClearances[] = {10, 7, 5, 3, 1};
constexpr int kNeighbours[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
// The cells' halves: the clearance below, the step that reached the pixel above.
constexpr int kFarClearance = 15;
constexpr uint8_t kClearanceBits = 0x0F;
constexpr int kStepShift = 4;
static_assert(kFarClearance > kClearances[0], "the widest clearance tried must fit in a cell");
// Marks the start of a search among the steps.
constexpr int kStartStep = 9;

// The first and last of the pixels 0 … limit - 1 that a rectangle's side from start over size
// covers, by the same float test as Rectangle_t::contains; first > last when it covers none.
std::pair<int, int> coveredPixels(float start, float size, int limit)
{
    auto notBefore = [start](int p) { return static_cast<float>(p) - start >= 0.0f; };
    auto beforeEnd = [start, size](int p) { return static_cast<float>(p) - start < size; };
    auto guess = [limit](double v)
    {
        if (!(v > 0.0))
            return 0;
        return v >= static_cast<double>(limit) ? limit : static_cast<int>(v);
    };
    // Both tests change only once along the pixels: step from a guess to the exact bounds.
    int first = guess(std::ceil(static_cast<double>(start)));
    while (first > 0 && notBefore(first - 1))
        --first;
    while (first < limit && !notBefore(first))
        ++first;
    int last = std::max(first, guess(std::ceil(static_cast<double>(start) + static_cast<double>(size)))) - 1;
    while (last + 1 < limit && beforeEnd(last + 1))
        ++last;
    while (last >= first && !beforeEnd(last))
        --last;
    return {first, last};
}

} // namespace

void MazeWayFinder::setMask(const MazeMask& mask)
{
    m_mask = mask;
    m_clearanceLo = -1;
    m_cells.reset();
    m_cellCount = 0;
    m_pendingLo = -1;
    m_pendingRow = 0;
    m_queue.clear();
}

void MazeWayFinder::prepare(int lo, int rows)
{
    if (m_mask.empty() || m_clearanceLo == lo)
        return;
    const int width = m_mask.width;
    const int height = m_mask.height;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (m_pendingLo != lo)
    {
        // Left unset: the first pass writes every cell, touching the new memory a few rows at a
        // time.
        if (m_cellCount != count)
            m_cells.reset(new uint8_t[count]);
        m_cellCount = count;
        m_clearanceLo = -1;
        m_pendingLo = lo;
        m_pendingRow = 0;
    }
    // Two raster passes give the exact chessboard distance; outside the mask counts as a wall.
    auto at = [&](int x, int y) -> int
    { return x < 0 || y < 0 || x >= width || y >= height ? 0 : m_cells[index(x, y)]; };
    for (int done = 0; done < rows && m_pendingRow < 2 * height; ++done, ++m_pendingRow)
    {
        if (m_pendingRow < height)
        {
            const int y = m_pendingRow;
            for (int x = 0; x < width; ++x)
            {
                const size_t i = index(x, y);
                if (m_mask.values[i] < lo)
                {
                    m_cells[i] = 0;
                    continue;
                }
                const int nearest =
                    std::min({at(x - 1, y), at(x - 1, y - 1), at(x, y - 1), at(x + 1, y - 1)});
                m_cells[i] = static_cast<uint8_t>(std::min(nearest + 1, kFarClearance));
            }
            continue;
        }
        const int y = 2 * height - 1 - m_pendingRow;
        for (int x = width - 1; x >= 0; --x)
        {
            const size_t i = index(x, y);
            if (m_cells[i] == 0)
                continue;
            const int nearest = std::min({at(x + 1, y), at(x + 1, y + 1), at(x, y + 1), at(x - 1, y + 1)});
            m_cells[i] = static_cast<uint8_t>(std::min<int>(m_cells[i], nearest + 1));
        }
    }
    if (m_pendingRow == 2 * height)
    {
        m_clearanceLo = lo;
        m_pendingLo = -1;
    }
}

bool MazeWayFinder::passable(int x, int y) const
{
    if (m_mask.values[index(x, y)] < m_lo)
        return false;
    for (const Span& span : m_blocked)
        if (x >= span.x0 && x <= span.x1 && y >= span.y0 && y <= span.y1)
            return false;
    return true;
}

int MazeWayFinder::clearance(int x, int y) const
{
    int nearest = m_cells[index(x, y)] & kClearanceBits;
    for (const Span& span : m_blocked)
    {
        const int dx = std::max({span.x0 - x, x - span.x1, 0});
        const int dy = std::max({span.y0 - y, y - span.y1, 0});
        nearest = std::min(nearest, std::max(dx, dy));
    }
    return nearest;
}

bool MazeWayFinder::lineClear(const Tovan2::Point_t<float>& a, const Tovan2::Point_t<float>& b) const
{
    const float length = std::hypot(b.x - a.x, b.y - a.y);
    const int steps = std::max(1, static_cast<int>(std::ceil(length * 4.0f)));
    for (int s = 0; s <= steps; ++s)
    {
        const float t = static_cast<float>(s) / static_cast<float>(steps);
        const int x = static_cast<int>(a.x + (b.x - a.x) * t);
        const int y = static_cast<int>(a.y + (b.y - a.y) * t);
        if (x < 0 || y < 0 || x >= m_mask.width || y >= m_mask.height || !passable(x, y))
            return false;
    }
    return true;
}

// A breadth-first search from the start over the pixels allowed, to the first pixel that ends
// it (or, with a length, to the first that far away, else the farthest); the pixels of the way
// in order, none when no end is reached.
template <class Allowed, class Ends>
bool MazeWayFinder::search(size_t start, Allowed allowed, Ends ends, int length, std::vector<size_t>& way)
{
    const int width = m_mask.width;
    const int height = m_mask.height;
    auto stepOf = [this](size_t i) { return m_cells[i] >> kStepShift; };
    auto mark = [this](size_t i, int step)
    { m_cells[i] = static_cast<uint8_t>((m_cells[i] & kClearanceBits) | (step << kStepShift)); };
    if (m_queue.empty())
        m_queue.resize(4096);
    // Counts of the pixels taken from the ring and put into it; a level of the search ends
    // where the pixels put in before it began run out.
    size_t taken = 0;
    size_t put = 0;
    auto push = [&](size_t i)
    {
        if (put - taken == m_queue.size())
        {
            std::vector<int32_t> wider(m_queue.size() * 2);
            for (size_t k = taken; k < put; ++k)
                wider[k & (wider.size() - 1)] = m_queue[k & (m_queue.size() - 1)];
            m_queue.swap(wider);
        }
        m_queue[put++ & (m_queue.size() - 1)] = static_cast<int32_t>(i);
    };
    push(start);
    mark(start, kStartStep);
    size_t found = start;
    int foundDepth = 0;
    bool reached = false;
    int depth = 0;
    size_t levelEnd = 1;
    while (taken < put)
    {
        if (taken == levelEnd)
        {
            ++depth;
            levelEnd = put;
        }
        const size_t i = static_cast<size_t>(m_queue[taken++ & (m_queue.size() - 1)]);
        const int x = static_cast<int>(i % static_cast<size_t>(width));
        const int y = static_cast<int>(i / static_cast<size_t>(width));
        if (length < 0 ? ends(i, x, y) : depth >= length)
        {
            found = i;
            reached = true;
            break;
        }
        if (length >= 0 && depth > foundDepth)
        {
            found = i;
            foundDepth = depth;
        }
        for (int k = 0; k < 8; ++k)
        {
            const int nx = x + kNeighbours[k][0];
            const int ny = y + kNeighbours[k][1];
            if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                continue;
            const size_t n = index(nx, ny);
            if (stepOf(n) != 0 || !allowed(n, nx, ny))
                continue;
            mark(n, k + 1);
            push(n);
        }
    }
    way.clear();
    if (reached || length >= 0)
    {
        for (size_t i = found;;)
        {
            way.push_back(i);
            if (i == start)
                break;
            const int* step = kNeighbours[stepOf(i) - 1];
            i = index(static_cast<int>(i % static_cast<size_t>(width)) - step[0],
                      static_cast<int>(i / static_cast<size_t>(width)) - step[1]);
        }
        std::reverse(way.begin(), way.end());
    }
    // Readies the cells for the next search.
    for (size_t i = 0; i < m_cellCount; ++i)
        m_cells[i] &= kClearanceBits;
    return reached || length >= 0;
}

std::vector<Tovan2::Point_t<float>>
MazeWayFinder::find(const MazeBand& band, const Tovan2::Point_t<float>& start,
                    const std::vector<Tovan2::Rectangle_t<float>>& blocked)
{
    const size_t count =
        static_cast<size_t>(std::max(0, m_mask.width)) * static_cast<size_t>(std::max(0, m_mask.height));
    // The searches index pixels in 32 bits.
    if (m_mask.empty() || count > static_cast<size_t>(std::numeric_limits<int32_t>::max()) ||
        !(start.x >= 0.0f) || !(start.y >= 0.0f) || start.x >= static_cast<float>(m_mask.width) ||
        start.y >= static_cast<float>(m_mask.height))
        return {};
    m_lo = band.lo;
    m_blocked.clear();
    for (const Tovan2::Rectangle_t<float>& box : blocked)
    {
        const std::pair<int, int> xs = coveredPixels(box.x, box.width, m_mask.width);
        const std::pair<int, int> ys = coveredPixels(box.y, box.height, m_mask.height);
        if (xs.first <= xs.second && ys.first <= ys.second)
            m_blocked.push_back({xs.first, xs.second, ys.first, ys.second});
    }
    const int fromX = static_cast<int>(start.x);
    const int fromY = static_cast<int>(start.y);
    if (!passable(fromX, fromY))
        return {};
    if (m_clearanceLo != band.lo)
        prepare(band.lo, std::numeric_limits<int>::max());

    const size_t from = index(fromX, fromY);
    auto onPath = [this](size_t, int x, int y) { return passable(x, y); };
    auto inLowerBand = [this, &band](size_t i, int, int) { return m_mask.values[i] < band.hi; };
    auto never = [](size_t, int, int) { return false; };
    std::vector<size_t> pixels;
    std::vector<size_t> on;
    std::vector<size_t> past;
    bool found = false;
    for (int margin : kClearances)
    {
        // A margin of one pixel or more keeps off the walls and the blocked places too.
        auto safe = [this, margin](size_t, int x, int y) { return clearance(x, y) >= margin; };
        auto safeInLowerBand = [&](size_t i, int x, int y) { return safe(i, x, y) && inLowerBand(i, x, y); };
        // Out to the nearest pixel clear of the walls, then along the clear pixels to the band.
        if (!search(from, onPath, safe, -1, pixels))
            continue;
        if (!search(pixels.back(), safe, inLowerBand, -1, on))
            continue;
        search(on.back(), safeInLowerBand, never, RemovalMaze::PAST_GATE, past);
        pixels.insert(pixels.end(), on.begin() + 1, on.end());
        pixels.insert(pixels.end(), past.begin() + 1, past.end());
        found = true;
        break;
    }
    if (!found)
        return {};

    auto pointOf = [this](size_t i)
    {
        return Tovan2::Point_t<float>(static_cast<float>(i % static_cast<size_t>(m_mask.width)),
                                      static_cast<float>(i / static_cast<size_t>(m_mask.width)));
    };
    std::vector<Tovan2::Point_t<float>> way{pointOf(pixels.front())};
    size_t at = 0;
    while (at + 1 < pixels.size())
    {
        size_t next = at + 1;
        const Tovan2::Point_t<float> a = pointOf(pixels[at]);
        for (size_t j = at + 2; j < pixels.size(); ++j)
        {
            const Tovan2::Point_t<float> b = pointOf(pixels[j]);
            if (std::hypot(b.x - a.x, b.y - a.y) > RemovalMaze::WAY_STEP)
                break;
            if (lineClear(a, b))
                next = j;
        }
        way.push_back(pointOf(pixels[next]));
        at = next;
    }
    return way;
}

namespace RemovalMaze
{

std::vector<Tovan2::Point_t<float>> findWay(const MazeMask& mask, const MazeBand& band,
                                            const Tovan2::Point_t<float>& start,
                                            const std::vector<Tovan2::Rectangle_t<float>>& blocked)
{
    return MazeWayFinder(mask).find(band, start, blocked);
}

} // namespace RemovalMaze
