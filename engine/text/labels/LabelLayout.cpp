// Breaking a label's text into lines (by paragraph: whole, word-wrapped or truncated with an
// ellipsis) and placing the lines by the alignment and the font's padding.
#include "engine/core/text/TextFormat.h"
#include "engine/text/fonts/Font.h"
#include "engine/text/fonts/TextLayout.h"
#include "engine/text/labels/Label.h"

#include <algorithm>
#include <cmath>

namespace Tovan2
{

namespace
{

bool isBreakCharacter(uint32_t c)
{
    return c == 0x09 || c == 0x0A || c == 0x0D || c == 0x20 || (c >= 0x2000 && c <= 0x200B) || c == 0x2028 ||
           c == 0x2029 || c == 0x205F || c == 0x3000;
}

// Spaces a truncated line never ends in.
bool isTruncationSpace(uint32_t c)
{
    return c == 0x20 || c == 0xA0 || (c >= 0x2000 && c <= 0x200B) || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// The set that trim removes from the start of a continuation line.
bool isTrimmed(uint32_t c)
{
    return c == 0x20 || c == 0x09 || c == 0x2002 || c == 0xA0;
}

std::vector<uint32_t> codepointsOf(const UTF8String& text)
{
    std::vector<uint32_t> out;
    out.reserve(size_t(text.byteSize()));
    for (UTF8String::Iterator it(text); !it.atEnd(); it.next())
        out.push_back(it.codepoint());
    return out;
}

UTF8String textOf(const std::vector<uint32_t>& text, size_t start, size_t count)
{
    UTF8String out;
    for (size_t i = start; i < start + count && i < text.size(); ++i)
        out.appendCodepoint(text[i]);
    return out;
}

size_t leadingTrimmed(const std::vector<uint32_t>& text, size_t start)
{
    while (start < text.size() && isTrimmed(text[start]))
        ++start;
    return start;
}

} // namespace

float Label::widthOf(const std::vector<uint32_t>& text, int count) const
{
    return measureText(textOf(text, 0, size_t(count)), 0, count);
}

void Label::addLine(const std::vector<uint32_t>& text, int start, int count, float width)
{
    TextLine line;
    line.text = textOf(text, size_t(start), size_t(count));
    m_textLines.lines.pushBack(line);
    m_knownLineWidths.resize(size_t(m_textLines.lines.size()) - 1, NAN);
    m_knownLineWidths.push_back(width);
}

void Label::breakLines()
{
    m_textLines.lines.erase(m_textLines.lines.begin(), m_textLines.lines.end());
    m_knownLineWidths.clear();
    if (m_wrapStyle != WrapAutoWidth && m_wrapStyle != WrapWordWrap && m_wrapStyle != WrapTruncate)
        return;
    // Breaking into a box of no width (or a negative one) would never end; such a label shows
    // nothing anyway.
    if (m_wrapStyle != WrapAutoWidth && !(m_maxWidth > 0.0f))
        return;
    ROVodiru<UTF8String> paragraphs;
    m_text.split(UTF8String("\n"), true, paragraphs);
    std::vector<uint32_t> ellipsis;
    if (m_wrapStyle == WrapTruncate)
    {
        if (m_font && m_font->canDisplay(0x2026))
            ellipsis = {0x2026};
        else
            ellipsis = {'.', '.', '.'};
    }
    for (int p = 0; p < paragraphs.size(); ++p)
    {
        if (m_wrapStyle == WrapAutoWidth)
        {
            TextLine line;
            line.text = paragraphs[p];
            m_textLines.lines.pushBack(line);
            continue;
        }
        const std::vector<uint32_t> paragraph = codepointsOf(paragraphs[p]);
        if (m_wrapStyle == WrapWordWrap)
            wrapParagraph(paragraph);
        else
            truncateParagraph(paragraph, ellipsis);
    }
}

int Label::measureLinePrefixes(const std::vector<uint32_t>& text, size_t from, size_t guess,
                               std::vector<float>& widths) const
{
    // A character's right edge does not depend on what follows it, so one layout of a piece gives
    // the width of each of its prefixes as the running maximum. The piece starts at the guess and
    // doubles until it holds a prefix wider than the box, so a line costs a few times its own length
    // and wrapping stays linear in the text.
    const size_t rest = text.size() - from;
    size_t piece = std::min(rest, std::max<size_t>(guess, 16));
    for (;;)
    {
        TextLayout layout;
        m_font->layout(textOf(text, from, piece), layout, m_textLines.charSpacing, 0, int(piece));
        widths.assign(piece + 1, 0.0f);
        float running = 0.0f;
        for (int i = 0; i < layout.placements.size() && size_t(i) < piece; ++i)
        {
            running = std::max(running, layout.placements[i].inkRight);
            widths[size_t(i) + 1] = running;
        }
        if (widths[piece] > m_maxWidth || piece == rest)
            return int(piece);
        piece = std::min(rest, piece * 2);
    }
}

void Label::wrapParagraph(const std::vector<uint32_t>& paragraph)
{
    if (paragraph.empty())
    {
        addLine(paragraph, 0, 0);
        return;
    }
    std::vector<float> widths;
    size_t from = 0;
    size_t guess = 64;
    while (from < paragraph.size())
    {
        const int measured = measureLinePrefixes(paragraph, from, guess, widths);
        if (widths[size_t(measured)] <= m_maxWidth)
        {
            addLine(paragraph, int(from), measured, widths[size_t(measured)]);
            return; // the rest fits on one line
        }
        const int length = int(paragraph.size() - from);
        const uint32_t* rest = paragraph.data() + from;
        int breakAt = 1;
        bool found = false;
        bool tooWide = false;
        for (int i = 1; i < length; ++i)
        {
            if (widths[size_t(i)] <= m_maxWidth)
            {
                const uint32_t c = rest[i];
                if (isBreakCharacter(c))
                {
                    breakAt = i;
                    found = true;
                }
                else if (isDash(c) && (i + 1 >= length || rest[i + 1] < '0' || rest[i + 1] > '9'))
                {
                    breakAt = i + 1;
                    found = true;
                }
                continue;
            }
            tooWide = true;
            if (!found)
            {
                breakAt = i;
                while (breakAt > 1 && widths[size_t(breakAt)] > m_maxWidth)
                    --breakAt;
            }
            break;
        }
        if (!found && !tooWide)
            breakAt = std::max(length - 1, 1);
        addLine(paragraph, int(from), breakAt, widths[size_t(breakAt)]);
        // Lines of a text are about as long as each other: the next piece measured just overreaches.
        guess = size_t(breakAt) + size_t(breakAt) / 4 + 8;
        from = breakAt < length ? leadingTrimmed(paragraph, from + size_t(breakAt)) : paragraph.size();
    }
}

void Label::truncateParagraph(const std::vector<uint32_t>& paragraph, const std::vector<uint32_t>& ellipsis)
{
    const int n = int(paragraph.size());
    if (n == 0 || widthOf(paragraph, n) <= m_maxWidth)
    {
        addLine(paragraph, 0, n);
        return;
    }
    std::vector<uint32_t> best;
    for (int i = 1; i <= n; ++i)
    {
        while (i <= n && isTruncationSpace(paragraph[size_t(i - 1)]))
            ++i;
        if (i > n)
            break;
        std::vector<uint32_t> candidate(paragraph.begin(), paragraph.begin() + i);
        candidate.insert(candidate.end(), ellipsis.begin(), ellipsis.end());
        if (widthOf(candidate, int(candidate.size())) > m_maxWidth)
            break;
        best = std::move(candidate);
    }
    addLine(best, 0, int(best.size()));
}

void Label::placeLines()
{
    const float lineHeight = resolveLineHeight();
    float maxWidth = 0.0f;
    for (int k = 0; k < m_textLines.lines.size(); ++k)
    {
        TextLine& line = m_textLines.lines[k];
        const bool known = size_t(k) < m_knownLineWidths.size() && !std::isnan(m_knownLineWidths[size_t(k)]);
        line.width = known ? m_knownLineWidths[size_t(k)] : measureText(line.text, 0, -1);
        line.y = float(k) * lineHeight;
        maxWidth = std::max(maxWidth, line.width);
    }
    for (int k = 0; k < m_textLines.lines.size(); ++k)
    {
        TextLine& line = m_textLines.lines[k];
        line.x = 0.0f;
        if (m_alignH == AlignCenter)
            line.x = (maxWidth - line.width) * 0.5f;
        else if (m_alignH == AlignRight)
            line.x = maxWidth - line.width;
        if (m_anchor.roundDown)
        {
            line.x = std::floor(line.x);
            line.y = std::floor(line.y);
        }
    }
    m_textRect.width = maxWidth;
    const int count = m_textLines.lines.size();
    m_textRect.height =
        (m_font ? m_font->getNaturalLineHeight() : 0.0f) + lineHeight * float(count > 0 ? count - 1 : -1);
    m_textRect.x = 0.0f;
    m_textRect.y = 0.0f;
    if (m_padStyle == PadOffset && m_anchor.type >= AnchorPoint::TopLeft &&
        m_anchor.type <= AnchorPoint::BottomRight && m_font)
    {
        const float padding = m_font->getMaxPadding();
        m_textRect.x = padding * float(m_anchor.type % 3 - 1);
        m_textRect.y = padding * float(m_anchor.type / 3 - 1);
    }
    markDirty();
}

} // namespace Tovan2
