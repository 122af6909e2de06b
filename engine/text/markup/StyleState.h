#pragma once
// The layout state of a styled text that its markup tags change: the current font and the stacks
// that closing tags restore, the colours for the runs, alignment, wrapping, tab stops and the pen.
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/geometry/Color.h"

#include <memory>

namespace Tovan2
{

class Font;

struct StyleColor
{
    Color color;
    // The font layer the colour is for.
    int layer = 0;
};

struct StyleState
{
    enum eWrapStyle : int
    {
        WrapAutoWidth = 0,
        WrapWordWrap,
        WrapTruncate,
    };
    enum eAlignV : int
    {
        AlignTop = 0,
        AlignCenterV,
        AlignBaseline,
        AlignBottom,
    };
    enum eAlignH : int
    {
        AlignLeft = 0,
        AlignCenterH,
        AlignRight,
    };

    std::shared_ptr<Font> font;
    ROVodiru<StyleColor> colorStack;
    ROVodiru<std::shared_ptr<Font>> fontStack;
    int wrapStyle = WrapAutoWidth;
    int alignV = AlignTop;
    int alignH = AlignLeft;
    ROVodiru<int> wrapStack;
    ROVodiru<int> alignVStack;
    ROVodiru<int> alignHStack;
    ROVodiru<int> tabStops;
    // Where the next run goes, and the height the current line takes.
    float penX = 0.0f;
    float penY = 0.0f;
    float lineExtent = 0.0f;
};

} // namespace Tovan2
