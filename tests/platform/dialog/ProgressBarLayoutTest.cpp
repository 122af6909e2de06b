// The painted progress bar's pieces and text for a range and a position.
#include "platform/dialog/ProgressBarLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using platform::dialog::layoutProgressBar;
using platform::dialog::ProgressBarLayout;
using platform::dialog::ProgressBarPieceWidths;

// The installer's pieces: an 8-pixel left end shared by bar and background, an 8-pixel background
// right end and a 1-pixel bar middle that is also the bar's right end.
const ProgressBarPieceWidths kWidths{8, 1, 8, 8};
constexpr int kWidth = 328;
constexpr int kHeight = 16;

struct BarCase
{
    const char* name;
    int64_t low, high, position;
    bool barShown;
    int barRightEnd; // x just past the bar's right end; 0 when no bar
    int middleWidth;
    std::string text;
};

class ProgressBarLayoutCases : public testing::TestWithParam<BarCase>
{
};

TEST_P(ProgressBarLayoutCases, PiecesAndText)
{
    const BarCase& c = GetParam();
    const ProgressBarLayout layout = layoutProgressBar(kWidth, kHeight, c.low, c.high, c.position, kWidths);
    // The background always covers the control in three pieces.
    EXPECT_EQ(layout.backgroundLeft.x, 0);
    EXPECT_EQ(layout.backgroundLeft.width, 8);
    EXPECT_EQ(layout.backgroundMiddle.x, 8);
    EXPECT_EQ(layout.backgroundMiddle.width, kWidth - 16);
    EXPECT_EQ(layout.backgroundRight.x + layout.backgroundRight.width, kWidth);

    EXPECT_EQ(layout.barShown, c.barShown);
    if (c.barShown)
    {
        EXPECT_EQ(layout.barLeft.x, 0);
        EXPECT_EQ(layout.barLeft.width, 8);
        EXPECT_EQ(layout.barRight.x + layout.barRight.width, c.barRightEnd);
        EXPECT_EQ(layout.barMiddle.width, c.middleWidth);
        if (c.middleWidth > 0)
        {
            EXPECT_EQ(layout.barMiddle.x + layout.barMiddle.width, layout.barRight.x);
        }
    }
    EXPECT_EQ(layout.text, c.text);
    if (c.text == "准备就绪")
    {
        EXPECT_EQ(layout.textX, kWidth / 2 - 20);
        EXPECT_EQ(layout.textY, kHeight / 2 - 6);
    }
    else if (!c.text.empty())
    {
        EXPECT_EQ(layout.textX, kWidth / 2 - 30);
        EXPECT_EQ(layout.textY, kHeight / 2 - 6);
    }
}

// end = width × position / range − 8 − 1; at most 9 pixels (both ends) shows just the two ends.
INSTANTIATE_TEST_SUITE_P(
    Positions, ProgressBarLayoutCases,
    testing::Values(BarCase{"Ready", 0, 10, 0, false, 0, 0, "准备就绪"},
                    BarCase{"EmptyRange", 0, 0, 3, false, 0, 0, "准备就绪"},
                    BarCase{"OneOfMany", 0, 100, 1, true, 9, 0, ""},
                    BarCase{"JustTheEnds", 0, 328, 18, true, 9, 0, ""},
                    BarCase{"FirstWithMiddle", 0, 328, 19, true, 10, 1, "当前进度6%"},
                    BarCase{"Half", 0, 2, 1, true, 155, 146, "当前进度50%"},
                    BarCase{"End", 0, 7, 7, true, 319, 310, "当前进度100%"},
                    BarCase{"PastTheEnd", 0, 7, 9, true, 319, 310, "当前进度100%"},
                    // Beyond what 16 bits hold: the share stays right.
                    BarCase{"ManyEntriesHalf", 0, 200000, 100000, true, 155, 146, "当前进度50%"},
                    BarCase{"ManyEntriesEnd", 0, 70000, 70000, true, 319, 310, "当前进度100%"},
                    BarCase{"OffsetRange", 10, 20, 15, true, 155, 146, "当前进度50%"}),
    [](const testing::TestParamInfo<BarCase>& info) { return std::string(info.param.name); });

} // namespace
