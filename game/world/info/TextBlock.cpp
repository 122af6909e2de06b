#include "game/world/info/TextBlock.h"

#include "engine/core/text/TextFormat.h"

TextBlock& TextBlock::addText(const std::string& text)
{
    // A loop rather than the recursion a piece with many line breaks would otherwise take.
    size_t start = 0;
    while (start < text.size())
    {
        const size_t lineBreak = text.find('\n', start);
        if (lineBreak == std::string::npos)
        {
            pending.append(text, start, std::string::npos);
            break;
        }
        pending.append(text, start, lineBreak - start);
        endLine();
        start = lineBreak + 1;
    }
    return *this;
}

void TextBlock::endLine()
{
    Tovan2::replaceAll("\t", pending, "  ");
    lines.push_back(pending);
    lineColors.push_back(color);
    pending.clear();
}
