#include "game/minigames/removal/RemovalMaze.h"

#include "engine/render/masks/Mask.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace
{

constexpr int kUnreached = -1;
// Clearances the way tries to keep from the walls, widest first.
constexpr int kClearances[] = {10, 7, 5, 3, 1};
constexpr int kNeighbours[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// The grid the way is found on: which pixels a marble may cross and how far each lies from the
// nearest one it may not.
struct WayGrid
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> passable;
    std::vector<int> clearance;

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    size_t index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(width) + x; }
};

WayGrid makeGrid(const MazeMask& mask, int lo, const std::vector<Tovan2::Rectangle_t<float>>& blocked)
{
    WayGrid grid;
    grid.width = mask.width;
    grid.height = mask.height;
    const size_t count = static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height);
    grid.passable.assign(count, 0);
    grid.clearance.assign(count, kUnreached);
    std::deque<size_t> open;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
        {
            const size_t i = grid.index(x, y);
            bool free = mask.values[i] >= lo;
            for (const Tovan2::Rectangle_t<float>& box : blocked)
                if (free && box.contains(static_cast<float>(x), static_cast<float>(y)))
                    free = false;
            grid.passable[i] = free ? 1 : 0;
            // The picture's edge counts as a wall too.
            if (!free || x == 0 || y == 0 || x == mask.width - 1 || y == mask.height - 1)
            {
                grid.clearance[i] = free ? 1 : 0;
                open.push_back(i);
            }
        }
    while (!open.empty())
    {
        const size_t i = open.front();
        open.pop_front();
        const int x = static_cast<int>(i % static_cast<size_t>(grid.width));
        const int y = static_cast<int>(i / static_cast<size_t>(grid.width));
        for (const auto& step : kNeighbours)
        {
            const int nx = x + step[0];
            const int ny = y + step[1];
            if (!grid.inside(nx, ny))
                continue;
            const size_t n = grid.index(nx, ny);
            if (grid.clearance[n] == kUnreached)
            {
                grid.clearance[n] = grid.clearance[i] + 1;
                open.push_back(n);
            }
        }
    }
    return grid;
}

// A breadth-first search from the start over the pixels allowed, to the first pixel that ends
// it (or, with a length, to the first that far away, else the farthest); the pixels of the way
// in order, empty when no end is reached.
template <class Allowed, class Ends>
std::vector<size_t> search(const WayGrid& grid, size_t start, Allowed allowed, Ends ends, int length = -1)
{
    std::vector<int> parent(grid.passable.size(), kUnreached);
    std::vector<int> depth(grid.passable.size(), 0);
    std::deque<size_t> open{start};
    parent[start] = static_cast<int>(start);
    size_t found = start;
    bool reached = false;
    while (!open.empty() && !reached)
    {
        const size_t i = open.front();
        open.pop_front();
        if (length < 0 ? ends(i) : depth[i] >= length)
        {
            found = i;
            reached = true;
            break;
        }
        if (length >= 0 && depth[i] > depth[found])
            found = i;
        const int x = static_cast<int>(i % static_cast<size_t>(grid.width));
        const int y = static_cast<int>(i / static_cast<size_t>(grid.width));
        for (const auto& step : kNeighbours)
        {
            const int nx = x + step[0];
            const int ny = y + step[1];
            if (!grid.inside(nx, ny))
                continue;
            const size_t n = grid.index(nx, ny);
            if (parent[n] != kUnreached || !allowed(n))
                continue;
            parent[n] = static_cast<int>(i);
            depth[n] = depth[i] + 1;
            open.push_back(n);
        }
    }
    if (!reached && length < 0)
        return {};
    std::vector<size_t> way;
    for (size_t i = found;; i = static_cast<size_t>(parent[i]))
    {
        way.push_back(i);
        if (i == start)
            break;
    }
    std::reverse(way.begin(), way.end());
    return way;
}

// Whether every pixel the straight line from a to b passes lies on the path.
bool lineClear(const WayGrid& grid, const Tovan2::Point_t<float>& a, const Tovan2::Point_t<float>& b)
{
    const float length = std::hypot(b.x - a.x, b.y - a.y);
    const int steps = std::max(1, static_cast<int>(std::ceil(length * 4.0f)));
    for (int s = 0; s <= steps; ++s)
    {
        const float t = static_cast<float>(s) / static_cast<float>(steps);
        const int x = static_cast<int>(a.x + (b.x - a.x) * t);
        const int y = static_cast<int>(a.y + (b.y - a.y) * t);
        if (!grid.inside(x, y) || !grid.passable[grid.index(x, y)])
            return false;
    }
    return true;
}

} // namespace

int MazeMask::at(int x, int y) const
{
    if (empty() || x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    return values[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

int MazeMask::valueAt(float x, float y) const
{
    if (empty())
        return 0;
    // Truncated towards zero, then kept inside; NaN counts as the first pixel.
    auto clampTo = [](float v, int size)
    {
        if (!(v > 0.0f))
            return 0;
        if (v >= static_cast<float>(size - 1))
            return size - 1;
        return static_cast<int>(v);
    };
    return at(clampTo(x, width), clampTo(y, height));
}

namespace RemovalMaze
{

std::string checkConfiguration(int level, int colorValueCount, int gateCount, int versionCount)
{
    if (versionCount < 1)
        return "\"versions\" lists no maze";
    if (colorValueCount < level + 2)
        return "\"colorValues\" holds " + std::to_string(colorValueCount) + " limits; level " +
               std::to_string(level + 1) + " needs " + std::to_string(level + 2);
    if (gateCount < level + 1)
        return "the maze has " + std::to_string(gateCount) + " gates; level " + std::to_string(level + 1) +
               " needs " + std::to_string(level + 1);
    return {};
}

MazeMask viewOf(const Tovan2::Mask* mask)
{
    MazeMask view;
    const Tovan2::MaskData* data = mask ? mask->getData() : nullptr;
    if (!data || data->getBitsPerValue() != 8 || data->getWidth() <= 0)
        return view;
    const size_t rows = data->byteCount() / static_cast<size_t>(data->getWidth());
    view.width = data->getWidth();
    view.height = std::min(static_cast<int>(std::min<size_t>(rows, std::numeric_limits<int>::max())),
                           std::max(0, mask->getFrameHeight()));
    view.values = view.height > 0 ? data->values() : nullptr;
    return view;
}

std::string checkMask(const Tovan2::Mask* mask, int pictureWidth, int pictureHeight)
{
    if (!mask)
        return "there is no such mask";
    const Tovan2::MaskData* data = mask->getData();
    if (!data)
        return "the mask has no data";
    if (data->getBitsPerValue() != 8)
        return "the mask holds " + std::to_string(data->getBitsPerValue()) + " bits a pixel, not 8";
    const MazeMask view = viewOf(mask);
    if (view.empty() || view.width < pictureWidth || view.height < pictureHeight)
        return "the mask (" + std::to_string(view.width) + " x " + std::to_string(view.height) +
               ") is smaller than its picture (" + std::to_string(pictureWidth) + " x " +
               std::to_string(pictureHeight) + ")";
    return {};
}

int bandIndex(int level, int rewards)
{
    return level - rewards + 2;
}

MazeBand bandFor(const std::vector<int>& colorValues, int level, int rewards)
{
    const int k = bandIndex(level, rewards);
    auto limit = [&colorValues](int oneBased)
    {
        if (oneBased < 1)
            return 0;
        if (oneBased > static_cast<int>(colorValues.size()))
            return 256;
        return colorValues[static_cast<size_t>(oneBased - 1)];
    };
    return {limit(k - 1), limit(k)};
}

std::vector<Tovan2::Point_t<float>> findWay(const MazeMask& mask, const MazeBand& band,
                                            const Tovan2::Point_t<float>& start,
                                            const std::vector<Tovan2::Rectangle_t<float>>& blocked)
{
    if (mask.empty() || !(start.x >= 0.0f) || !(start.y >= 0.0f) || start.x >= static_cast<float>(mask.width) ||
        start.y >= static_cast<float>(mask.height))
        return {};
    const WayGrid grid = makeGrid(mask, band.lo, blocked);
    const size_t from = grid.index(static_cast<int>(start.x), static_cast<int>(start.y));
    if (!grid.passable[from])
        return {};
    auto inLowerBand = [&](size_t i) { return mask.values[i] < band.hi; };
    std::vector<size_t> pixels;
    for (int margin : kClearances)
    {
        auto safe = [&](size_t i) { return grid.passable[i] && grid.clearance[i] >= margin; };
        // Out to the nearest pixel clear of the walls, then along the clear pixels to the band.
        std::vector<size_t> out = search(grid, from, [&](size_t i) { return grid.passable[i] != 0; }, safe);
        if (out.empty())
            continue;
        std::vector<size_t> on = search(grid, out.back(), safe, inLowerBand);
        if (on.empty())
            continue;
        std::vector<size_t> past = search(
            grid, on.back(), [&](size_t i) { return safe(i) && inLowerBand(i); }, [](size_t) { return false; },
            PAST_GATE);
        pixels = out;
        pixels.insert(pixels.end(), on.begin() + 1, on.end());
        pixels.insert(pixels.end(), past.begin() + 1, past.end());
        break;
    }
    if (pixels.empty())
        return {};

    auto pointOf = [&grid](size_t i)
    {
        return Tovan2::Point_t<float>(static_cast<float>(i % static_cast<size_t>(grid.width)),
                                      static_cast<float>(i / static_cast<size_t>(grid.width)));
    };
    std::vector<Tovan2::Point_t<float>> way{pointOf(pixels.front())};
    size_t at = 0;
    while (at + 1 < pixels.size())
    {
        size_t next = at + 1;
        for (size_t j = at + 2; j < pixels.size(); ++j)
        {
            const Tovan2::Point_t<float> a = pointOf(pixels[at]);
            const Tovan2::Point_t<float> b = pointOf(pixels[j]);
            if (std::hypot(b.x - a.x, b.y - a.y) > WAY_STEP)
                break;
            if (lineClear(grid, a, b))
                next = j;
        }
        way.push_back(pointOf(pixels[next]));
        at = next;
    }
    return way;
}

} // namespace RemovalMaze
