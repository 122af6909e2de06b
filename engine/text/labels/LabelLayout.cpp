// Breaking a label's text into lines (by paragraph: whole, word-wrapped or truncated with an
// ellipsis) and placing the lines by the alignment and the font's padding.
#include "engine/core/text/TextFormat.h"
#include "engine/text/fonts/Font.h"
#include "engine/text/fonts/TextLayout.h"
#include "engine/text/labels/Label.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Tovan2
{

namespace
{

bool isBreakCharacter(uint32_t c)
{
    return c == 0x09 || c == 0x0A || c == 0x0D || c == 0x20 || (c >= 0x2000 && c <= 0x200B) || c == 0x2028 ||
           c == 0x2029 || c == 0x205F || c == 0x3000;
}

// Closing punctuation, which Chinese typesetting never puts at the start of a line: the
// ideographic comma and full stop, the full-width marks and closing brackets and quotes, and their
// plain forms.
bool isNoLineStart(uint32_t c)
{
    switch (c)
    {
    case '!':
    case ')':
    case ',':
    case '.':
    case ':':
    case ';':
    case '?':
    case ']':
    case '}':
    case '%':
    case 0x00BB: // »
    case 0x2019:
    case 0x201D: // ’ ”
    case 0x2026: // …
    case 0x3001:
    case 0x3002: // 、 。
    case 0x3009:
    case 0x300B:
    case 0x300D:
    case 0x300F:
    case 0x3011:
    case 0x3015:
    case 0x3017: // 〉》」』】〕〗
    case 0x30FC: // ー
    case 0xFF01:
    case 0xFF09:
    case 0xFF0C:
    case 0xFF0E:
    case 0xFF1A:
    case 0xFF1B:
    case 0xFF1F: // ！）、．：；？
    case 0xFF3D:
    case 0xFF5D:
    case 0xFF60: // ］ ｝ ｠
        return true;
    default:
        return false;
    }
}

// Opening brackets and quotes, which never end a line.
bool isNoLineEnd(uint32_t c)
{
    switch (c)
    {
    case '(':
    case '[':
    case '{':
    case 0x00AB: // «
    case 0x2018:
    case 0x201C: // ‘ “
    case 0x3008:
    case 0x300A:
    case 0x300C:
    case 0x300E:
    case 0x3010:
    case 0x3014:
    case 0x3016: // 〈《「『【〔〖
    case 0xFF08:
    case 0xFF3B:
    case 0xFF5B: // （ ［ ｛
        return true;
    default:
        return false;
    }
}

// A cut inside a word moved back so that the next line does not begin with closing punctuation
// and this one does not end with an opening bracket; the cut stays where it was when no earlier
// place in the line allows it.
int keptTogether(const uint32_t* rest, int breakAt)
{
    int cut = breakAt;
    while (cut > 1 && (isNoLineStart(rest[cut]) || isNoLineEnd(rest[cut - 1])))
        --cut;
    return cut > 1 || !(isNoLineStart(rest[cut]) || isNoLineEnd(rest[cut - 1])) ? cut : breakAt;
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

// The characters of a paragraph and their UTF-8 bytes, encoded once: wrapping cuts every piece it
// measures and every line it keeps out of these bytes instead of encoding characters again. Plain
// ASCII (most text) encodes to itself, so it is cut straight out of the paragraph.
struct Label::EncodedParagraph
{
    explicit EncodedParagraph(const UTF8String& text) : source(text.str())
    {
        codepoints.reserve(source.size());
        if (isAscii(source))
        {
            codepoints.assign(source.begin(), source.end());
            return;
        }
        starts.reserve(source.size() + 1);
        bytes.reserve(source.size());
        for (UTF8String::Iterator it(text); !it.atEnd(); it.next())
        {
            const uint32_t c = it.codepoint();
            codepoints.push_back(c);
            starts.push_back(uint32_t(bytes.size()));
            bytes += UTF8String::encode(c);
        }
        starts.push_back(uint32_t(bytes.size()));
    }

    // Characters [start, start + count), clamped to the paragraph.
    UTF8String slice(size_t start, size_t count) const
    {
        const size_t n = codepoints.size();
        start = std::min(start, n);
        const size_t end = std::min(n, start + count);
        if (starts.empty())
            return UTF8String(source.substr(start, end - start));
        return UTF8String(bytes.substr(starts[start], starts[end] - starts[start]));
    }

    static bool isAscii(const std::string& text)
    {
        return std::all_of(text.begin(), text.end(),
                           [](char b) { return static_cast<unsigned char>(b) < 0x80; });
    }

    const std::string& source;
    std::vector<uint32_t> codepoints;
    // Beyond ASCII: the characters encoded again, and the byte start of each with the end after them.
    std::string bytes;
    std::vector<uint32_t> starts;
};

float Label::widthOf(const std::vector<uint32_t>& text, int count) const
{
    return measureText(textOf(text, 0, size_t(count)), 0, count);
}

void Label::addLine(UTF8String text, float width)
{
    m_textLines.lines.pushBack(TextLine())->text = std::move(text);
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
        const EncodedParagraph paragraph(paragraphs[p]);
        if (m_wrapStyle == WrapWordWrap)
            wrapParagraph(paragraph);
        else
            truncateParagraph(paragraph.codepoints, ellipsis);
    }
}

int Label::measureLinePrefixes(const EncodedParagraph& text, size_t from, size_t guess,
                               std::vector<float>& widths) const
{
    // A character's right edge does not depend on what follows it, so one layout of a piece gives
    // the width of each of its prefixes as the running maximum. The piece starts at the guess and
    // doubles until it holds a prefix wider than the box, so a line costs a few times its own length
    // and wrapping stays linear in the text.
    const size_t rest = text.codepoints.size() - from;
    size_t piece = std::min(rest, std::max<size_t>(guess, 16));
    for (;;)
    {
        TextLayout layout;
        layout.placements.reserve(int32_t(piece));
        m_font->layout(text.slice(from, piece), layout, m_textLines.charSpacing, 0, int(piece));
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

void Label::wrapParagraph(const EncodedParagraph& encoded)
{
    const std::vector<uint32_t>& paragraph = encoded.codepoints;
    if (paragraph.empty())
    {
        addLine(UTF8String());
        return;
    }
    std::vector<float> widths;
    size_t from = 0;
    size_t guess = 64;
    while (from < paragraph.size())
    {
        const int measured = measureLinePrefixes(encoded, from, guess, widths);
        if (widths[size_t(measured)] <= m_maxWidth)
        {
            addLine(encoded.slice(from, size_t(measured)), widths[size_t(measured)]);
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
                breakAt = keptTogether(rest, breakAt);
            }
            break;
        }
        if (!found && !tooWide)
            breakAt = std::max(length - 1, 1);
        addLine(encoded.slice(from, size_t(breakAt)), widths[size_t(breakAt)]);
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
        addLine(textOf(paragraph, 0, size_t(n)));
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
    addLine(textOf(best, 0, best.size()));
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
    placePadOffset();
}

void Label::placePadOffset()
{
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
