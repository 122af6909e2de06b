/*
 * Splits a bracketed tag into name and value, and passes such a pair to the handler that knows the
 * name. The two steps are separate: readStyleTag only reads, and its caller gives the result to
 * StyleParser::apply. The word functions turn setting words into the numbers that the handlers
 * store in the style state.
 */
#include "engine/text/markup/StyleParser.h"

#include "engine/core/text/UTF8String.h"
#include "engine/text/markup/StyleFormat.h"

#include <algorithm>

namespace Tovan2
{

namespace
{

int indexOf(const std::string& word, const char* const* words, int count)
{
    for (int i = 0; i < count; ++i)
        if (word == words[i])
            return i;
    return -1;
}

std::string encodeRange(const std::vector<uint32_t>& text, size_t from, size_t to)
{
    std::string out;
    for (size_t i = from; i < to && i < text.size(); ++i)
        out += UTF8String::encode(text[i]);
    return out;
}

} // namespace

// Expects "[" at start and does not check for it. "[color=#ff0000]" read from 0 has its name at 1
// to 5, its value at 7 to 13 and its end at 14.
StyleTag readStyleTag(const std::vector<uint32_t>& text, size_t start)
{
    StyleTag tag;
    size_t p = start + 1;
    while (p < text.size() && text[p] != ']' && text[p] != '=')
        ++p;
    tag.name = encodeRange(text, start + 1, p);
    if (p < text.size() && text[p] == '=')
    {
        const size_t valueStart = p + 1;
        p = valueStart;
        // Only "]" ends the value, so a second "=" becomes part of it.
        while (p < text.size() && text[p] != ']')
            ++p;
        tag.value = encodeRange(text, valueStart, p);
    }
    tag.end = std::min(p, text.size());
    return tag;
}

int wrapStyleOf(const std::string& word)
{
    // A word's position is the stored setting, so reordering the table changes what each word
    // means.
    static const char* const words[] = {"autowidth", "wordwrap", "truncate"};
    return indexOf(word, words, 3);
}

int alignVOf(const std::string& word)
{
    static const char* const words[] = {"top", "center", "baseline", "bottom"};
    return indexOf(word, words, 4);
}

int alignHOf(const std::string& word)
{
    static const char* const words[] = {"left", "center", "right"};
    return indexOf(word, words, 3);
}

StyleParser::StyleParser()
{
    m_formats.pushBack(std::make_shared<FormatNewLine>());
    m_formats.pushBack(std::make_shared<FormatColor>());
    m_formats.pushBack(std::make_shared<FormatFont>());
    m_formats.pushBack(std::make_shared<FormatImage>());
    m_formats.pushBack(std::make_shared<FormatWrapStyle>());
    m_formats.pushBack(std::make_shared<FormatAlignV>());
    m_formats.pushBack(std::make_shared<FormatAlignH>());
    m_formats.pushBack(std::make_shared<FormatTab>());
    m_formats.pushBack(std::make_shared<FormatWidth>());
}

StyleParser::~StyleParser() = default;

bool StyleParser::apply(const std::string& name, const std::string& value, iStyleHost& host)
{
    for (int32_t f = 0; f < m_formats.size(); ++f)
    {
        const ROVodiru<std::string>& names = m_formats[f]->getNames();
        for (int32_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
            {
                // The name's position tells the handler which of its tags was met: "color" passes
                // 0 and "/color" passes 1.
                m_formats[f]->apply(i, value, host);
                return true;
            }
    }
    return false;
}

} // namespace Tovan2
