#include "engine/core/property/XmlParsing.h"

#include <cstring>
#include <mutex>
#include <tinyxml.h>

namespace Tovan2::detail
{

namespace
{

std::mutex& tinyXmlMutex()
{
    static std::mutex mutex;
    return mutex;
}

// "\r\n" and a lone "\r" become "\n", as TinyXML's LoadFile does before parsing.
std::string normaliseLineEnds(const char* data, size_t size)
{
    std::string text;
    text.reserve(size);
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] != '\r')
        {
            text.push_back(data[i]);
            continue;
        }
        text.push_back('\n');
        if (i + 1 < size && data[i + 1] == '\n')
            ++i;
    }
    return text;
}

size_t skipPast(const std::string& text, size_t from, const char* terminator)
{
    size_t found = text.find(terminator, from);
    return found == std::string::npos ? text.size() : found + std::strlen(terminator);
}

// An upper bound of the element nesting TinyXML would recurse into: markup that TinyXML skips
// without recursing (comments, CDATA, declarations, "<!...>", end tags) is skipped here too, and
// every other "<" that is not closed by "/>" counts as one level deeper. Returns the offset of the
// first "<" that goes past the limit, or npos.
size_t findTooDeep(const std::string& text, int limit)
{
    const size_t n = text.size();
    int depth = 0;
    size_t i = 0;
    while (i < n)
    {
        if (text[i] != '<')
        {
            ++i;
            continue;
        }
        if (text.compare(i, 4, "<!--") == 0)
        {
            i = skipPast(text, i + 4, "-->");
            continue;
        }
        if (text.compare(i, 9, "<![CDATA[") == 0)
        {
            i = skipPast(text, i + 9, "]]>");
            continue;
        }
        if (i + 1 < n && (text[i + 1] == '!' || text[i + 1] == '?' || text[i + 1] == '/'))
        {
            if (text[i + 1] == '/' && depth > 0)
                --depth;
            i = skipPast(text, i + 2, ">");
            continue;
        }
        size_t j = i + 1;
        char quote = 0;
        for (; j < n; ++j)
        {
            char c = text[j];
            if (quote)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
                break;
        }
        if (!(j < n && text[j - 1] == '/') && ++depth > limit)
            return i;
        i = j + 1;
    }
    return std::string::npos;
}

void locate(const std::string& text, size_t offset, XmlParseError& error)
{
    error.row = 1;
    error.column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i)
    {
        if (text[i] == '\n')
        {
            ++error.row;
            error.column = 1;
        }
        else
            ++error.column;
    }
}

} // namespace

bool parseXmlDocument(TiXmlDocument& document, const char* data, size_t size, bool condenseWhitespace,
                      XmlParseError& error)
{
    error = XmlParseError();
    if (data)
    {
        const void* nul = std::memchr(data, 0, size);
        if (nul)
            size = static_cast<size_t>(static_cast<const char*>(nul) - data);
    }
    else
        size = 0;
    if (size > MAX_XML_BYTES)
    {
        error.description = "File too large.";
        return false;
    }
    std::string text = normaliseLineEnds(data, size);
    size_t tooDeep = findTooDeep(text, MAX_XML_DEPTH);
    if (tooDeep != std::string::npos)
    {
        locate(text, tooDeep, error);
        error.description = "Elements nested too deeply.";
        return false;
    }
    // Reading UTF-8, TinyXML steps over a whole multi-byte character even when the text ends inside
    // it, landing up to three bytes past the terminator; the padding stops it there.
    text.append(8, '\0');

    std::lock_guard<std::mutex> lock(tinyXmlMutex());
    TiXmlBase::SetCondenseWhiteSpace(condenseWhitespace);
    document.Parse(text.c_str());
    if (!document.Error())
        return true;
    error.row = document.ErrorRow();
    error.column = document.ErrorCol();
    error.description = document.ErrorDesc() ? document.ErrorDesc() : "";
    return false;
}

} // namespace Tovan2::detail
