/*
 * Turns a range and a position into plain rectangles and a text, without drawing anything. The
 * background is laid out in every case; the early returns then leave the remaining pieces at width
 * 0.
 */
#include "platform/dialog/ProgressBarLayout.h"

#include <algorithm>
#include <cstdio>

namespace platform::dialog
{

const char* const ProgressReadyText = "准备就绪";
const char* const ProgressCurrentText = "当前进度";

ProgressBarLayout layoutProgressBar(int clientWidth, int clientHeight, int64_t low, int64_t high,
                                    int64_t position, const ProgressBarPieceWidths& widths)
{
    ProgressBarLayout layout;
    const int right = clientWidth - widths.backgroundRight;
    layout.backgroundLeft = {0, widths.backgroundLeft};
    layout.backgroundRight = {right, widths.backgroundRight};
    // A control narrower than its two end pieces would give a negative width; it becomes 0, which
    // means not drawn.
    layout.backgroundMiddle = {widths.backgroundLeft, std::max(0, right - widths.backgroundLeft)};

    const int halfWidth = clientWidth / 2;
    const int halfHeight = clientHeight / 2;
    if (high <= low || position <= low)
    {
        layout.text = ProgressReadyText;
        layout.textX = halfWidth - 20;
        layout.textY = halfHeight - 6;
        return layout;
    }
    position = std::min(position, high);
    layout.barShown = true;
    // The 64-bit counts widen the product. With width 200, range 0 to 100, position 50 and both
    // bar ends 5 wide, end is 100 - 5 - 1 = 94; the right end then starts at 89 and the middle
    // covers 84 from x = 5.
    const int64_t end = clientWidth * (position - low) / (high - low) - widths.barLeft - 1;
    layout.barLeft = {0, widths.barLeft};
    if (end <= widths.barLeft + widths.barRight)
    {
        layout.barRight = {widths.barLeft, widths.barRight};
        return layout;
    }
    const int barEnd = static_cast<int>(end);
    layout.barRight = {barEnd - widths.barRight, widths.barRight};
    layout.barMiddle = {widths.barLeft, barEnd - widths.barRight - widths.barLeft};
    char percent[32];
    // Rounded to a whole number, so 997 of 1000 already reads 100%.
    std::snprintf(percent, sizeof percent, "%.0f%%",
                  static_cast<double>(position - low) / static_cast<double>(high - low) * 100.0);
    layout.text = std::string(ProgressCurrentText) + percent;
    layout.textX = halfWidth - 30;
    layout.textY = halfHeight - 6;
    return layout;
}

} // namespace platform::dialog
