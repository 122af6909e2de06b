/*
 * Collects display modes and picks one of them by pairwise comparison. chooseDisplayMode() first
 * drops modes that fail passesTarget() when a target is given, then plays each remaining mode
 * against the best so far with compareModes(). That comparison is a chain of tests in falling
 * priority, where the first test that can tell decides. The aspect class computed when a mode is
 * constructed feeds both the filter and the comparison.
 */
#include "engine/render/renderer/d3d9/DisplayModeD3D.h"

#include <cmath>
#include <cstdlib>

namespace Tovan2
{

namespace
{

// Classes 1 and 2 (16:10 and 16:9) count as one family of wide modes.
int aspectFamily(int aspectClass)
{
    return aspectClass == 2 ? 1 : aspectClass;
}

bool passesTarget(const DisplayModeD3D& mode, const DisplayModeD3D& target)
{
    // A 2560 × 1080 target has no class (ratio 2.37), so only modes that also have none pass.
    return mode.format == target.format && mode.portrait == target.portrait &&
           aspectFamily(mode.aspectClass) == aspectFamily(target.aspectClass);
}

double aspectDistance(const DisplayModeD3D& mode, const DisplayModeD3D& target)
{
    // Avoids dividing by zero; the huge distance makes a mode without a usable height lose to one
    // that has it.
    if (mode.height <= 0 || target.height <= 0)
        return 1e9;
    return std::fabs(double(mode.width) / mode.height - double(target.width) / target.height);
}

// +1 when the candidate wins, -1 when the best so far stays, 0 when the test cannot tell.
int prefer(bool candidate, bool best)
{
    return candidate == best ? 0 : (candidate ? 1 : -1);
}

// Positive when m beats b, negative when b stays, 0 when no test separates them. The order of the
// tests is their priority, so moving one changes which mode is chosen.
int compareModes(const DisplayModeD3D& m, const DisplayModeD3D& b, const DisplayModeD3D& wanted,
                 const DisplayModeD3D* target)
{
    int r = prefer(m.adapter == wanted.adapter, b.adapter == wanted.adapter);
    if (r != 0)
        return r;
    if (target)
    {
        // Wanting 800 × 600 on a 1024 × 768 target, a listed 800 × 600 wins here. On a 1920 × 1080
        // target this test is skipped and the target's own size is preferred.
        if (target->aspectClass == 0 && wanted.aspectClass == 0)
        {
            r = prefer(m.width == wanted.width && m.height == wanted.height,
                       b.width == wanted.width && b.height == wanted.height);
            if (r != 0)
                return r;
        }
        r = prefer(m.width == target->width && m.height == target->height,
                   b.width == target->width && b.height == target->height);
        if (r != 0)
            return r;
    }
    r = prefer(m.portrait == wanted.portrait, b.portrait == wanted.portrait);
    if (r != 0)
        return r;
    r = prefer(m.width >= wanted.width, b.width >= wanted.width);
    if (r != 0)
        return r;
    r = prefer(m.height >= wanted.height, b.height >= wanted.height);
    if (r != 0)
        return r;
    if (target)
    {
        r = prefer(m.width <= target->width, b.width <= target->width);
        if (r != 0)
            return r;
        r = prefer(m.height <= target->height, b.height <= target->height);
        if (r != 0)
            return r;
        // A mode larger than the best in both directions skips the aspect test and can win only by
        // the size differences below.
        if (!(m.width > b.width && m.height > b.height))
        {
            const double dm = aspectDistance(m, *target);
            const double db = aspectDistance(b, *target);
            // Nearly equal ratios count as the same: against 1920 × 1080, 1366 × 768 is only about
            // 0.0009 off.
            if (std::fabs(dm - db) > 0.001)
                return dm < db ? 1 : -1;
        }
    }
    // Wanting a width of 800, 1024 is off by 224 and 1280 by 480, so 1024 wins whatever the
    // heights.
    const int mw = std::abs(m.width - wanted.width), bw = std::abs(b.width - wanted.width);
    if (mw != bw)
        return mw < bw ? 1 : -1;
    const int mh = std::abs(m.height - wanted.height), bh = std::abs(b.height - wanted.height);
    if (mh != bh)
        return mh < bh ? 1 : -1;
    return 0;
}

} // namespace

DisplayModeD3D::DisplayModeD3D(int w, int h, int f, int a)
    : width(w), height(h), format(f), portrait(w < h), adapter(a), aspectClass(getAspectClass(w, h))
{
}

int getAspectClass(int width, int height)
{
    if (width <= 0 || height <= 0)
        return DisplayModeD3D::ASPECT_CLASS_NONE;
    const double longer = width > height ? width : height;
    const double shorter = width > height ? height : width;
    // Dividing the longer side by the shorter gives both orientations one class: 1920 × 1080 and
    // 1080 × 1920 are both 1.78, class 2.
    const double ratio = longer / shorter;
    if (ratio <= 1.5)
        return 0;
    if (ratio <= 1.65)
        return 1;
    if (ratio <= 1.9)
        return 2;
    return DisplayModeD3D::ASPECT_CLASS_NONE;
}

void addDisplayMode(ROVodiru<DisplayModeD3D>& modes, const DisplayModeD3D& mode)
{
    for (const DisplayModeD3D& listed : modes)
    {
        if (listed.width == mode.width && listed.height == mode.height && listed.format == mode.format)
            return;
    }
    modes.pushBack(mode);
}

int chooseDisplayMode(const ROVodiru<DisplayModeD3D>& modes, const DisplayModeD3D& wanted,
                      const DisplayModeD3D* target)
{
    int best = -1;
    for (int i = 0; i < modes.size(); ++i)
    {
        const DisplayModeD3D& mode = modes[i];
        if (target && !passesTarget(mode, *target))
            continue;
        // The first mode that passes is taken unconditionally; testing best first keeps modes[-1]
        // from being read.
        if (best < 0 || compareModes(mode, modes[best], wanted, target) > 0)
            best = i;
    }
    return best;
}

} // namespace Tovan2
