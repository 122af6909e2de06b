#pragma once
// Where the installer's painted progress bar puts its pieces and its text for a range and a
// position. The background is three pictures (left end, stretched middle, right end) over the
// whole control; the bar is a left end, a stretched middle and a right end that ends where the
// position says. Position 0 shows the ready text; a bar too short for its middle shows only its
// two ends and no text; otherwise the text gives the percentage done.
#include <cstdint>
#include <string>

namespace platform::dialog
{

struct PieceRect
{
    int x = 0;
    int width = 0; // 0: not drawn
};

struct ProgressBarPieceWidths
{
    int barLeft = 0;
    int barRight = 0;
    int backgroundLeft = 0;
    int backgroundRight = 0;
};

struct ProgressBarLayout
{
    PieceRect backgroundLeft, backgroundMiddle, backgroundRight;
    bool barShown = false;
    PieceRect barLeft, barMiddle, barRight;
    std::string text; // UTF-8; empty: none
    int textX = 0;
    int textY = 0;
};

// The ready text and the prefix of the percentage.
extern const char* const ProgressReadyText;
extern const char* const ProgressCurrentText;

// Positions outside the range count as its nearer end; an empty range (high ≤ low) shows the
// ready text. Counts are 64-bit so that any number of entries keeps its share.
ProgressBarLayout layoutProgressBar(int clientWidth, int clientHeight, int64_t low, int64_t high,
                                    int64_t position, const ProgressBarPieceWidths& widths);

} // namespace platform::dialog
