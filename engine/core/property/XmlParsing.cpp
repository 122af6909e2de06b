#include "engine/core/property/XmlParsing.h"

#include "engine/core/text/Utf8Sequence.h"

#include "engine/core/property/XmlListCut.h"
#include "engine/core/property/XmlScan.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <tinyxml.h>
#include <utility>

namespace Tovan2::detail
{

namespace
{

std::mutex& tinyXmlMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The text ends at its first NUL, as TinyXML reads it; no data is an empty text.
size_t lengthBeforeNul(const char* data, size_t size)
{
    if (!data)
        return 0;
    const void* nul = std::memchr(data, 0, size);
    return nul ? static_cast<size_t>(static_cast<const char*>(nul) - data) : size;
}

// "\r\n" and a lone "\r" become "\n", as TinyXML's LoadFile does before parsing.
std::string normaliseLineEnds(const char* data, size_t size)
{
    std::string text;
    text.reserve(size + 8);
    size_t from = 0;
    while (from < size)
    {
        const void* found = std::memchr(data + from, '\r', size - from);
        const size_t at = found ? static_cast<size_t>(static_cast<const char*>(found) - data) : size;
        text.append(data + from, at - from);
        if (at == size)
            break;
        text.push_back('\n');
        from = at + 1 < size && data[at + 1] == '\n' ? at + 2 : at + 1;
    }
    return text;
}

// The whole text is UTF-8 with no overlong forms, surrogates or code points past U+10FFFF.
bool isValidUtf8(const std::string& text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end)
    {
        const unsigned char lead = *p;
        if (lead < 0x80)
        {
            // Mostly ASCII: eight bytes at a time while no byte has its top bit.
            uint64_t eight = 0;
            while (end - p >= 8 && (std::memcpy(&eight, p, 8), (eight & 0x8080808080808080ull) == 0))
                p += 8;
            if (p < end && *p < 0x80)
                ++p;
            continue;
        }
        const size_t length = wellFormedUtf8Length(p, end);
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}

// Line and column as TinyXML counts them: tabs to the next multiple of 4, a UTF-8 character as one
// column, byte order marks as none.
void locate(const std::string& text, size_t offset, bool utf8, XmlParseError& error)
{
    int row = 0;
    int column = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t end = std::min(offset, text.size());
    size_t i = 0;
    while (i < end)
    {
        const unsigned char c = p[i];
        if (c == '\n')
        {
            ++row;
            column = 0;
            ++i;
        }
        else if (c == '\t')
        {
            column = (column / 4 + 1) * 4;
            ++i;
        }
        else if (utf8 && c >= 0x80)
        {
            const bool zeroWidth = c == 0xEF && i + 2 < text.size() &&
                                   ((p[i + 1] == 0xBB && p[i + 2] == 0xBF) ||
                                    (p[i + 1] == 0xBF && (p[i + 2] == 0xBE || p[i + 2] == 0xBF)));
            column += zeroWidth ? 0 : 1;
            i += c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        }
        else
        {
            ++column;
            ++i;
        }
    }
    error.row = row + 1;
    error.column = column + 1;
}

const char* describe(XmlScanResult::Outcome outcome)
{
    switch (outcome)
    {
    case XmlScanResult::TooDeep:
        return "Elements nested too deeply.";
    case XmlScanResult::TooManyAttributes:
        return "Too many attributes in one element.";
    case XmlScanResult::TooManyNodes:
        return "Too much markup for the size of the file.";
    case XmlScanResult::NulReference:
        return "Character reference to NUL.";
    default:
        return "Content that cannot be read.";
    }
}

// Parses the prepared text (padded; length bytes before the padding) with a node allowance.
bool parsePrepared(TiXmlDocument& document, std::string& text, size_t length, size_t maxNodes, bool utf8,
                   bool condenseWhitespace, XmlParseError& error)
{
    XmlScanLimits limits;
    limits.maxDepth = MAX_XML_DEPTH;
    limits.maxAttributes = MAX_XML_ATTRIBUTES;
    limits.maxNodes = maxNodes;
    const XmlScanResult scan = scanXml(text.c_str(), utf8, condenseWhitespace, limits);
    if (scan.outcome != XmlScanResult::Complete && scan.outcome != XmlScanResult::Stopped &&
        scan.outcome != XmlScanResult::Failed)
    {
        locate(text, scan.offset, utf8, error);
        error.description = describe(scan.outcome);
        return false;
    }

    const char* end = nullptr;
    {
        std::lock_guard<std::mutex> lock(tinyXmlMutex());
        TiXmlBase::SetCondenseWhiteSpace(condenseWhitespace);
        end = document.Parse(text.c_str(), nullptr, utf8 ? TIXML_ENCODING_UTF8 : TIXML_ENCODING_LEGACY);
    }
    if (document.Error())
    {
        error.row = document.ErrorRow();
        error.column = document.ErrorCol();
        // Some errors come without a place; the scan knows where the parse gave up.
        if (error.row <= 0)
            locate(text, scan.outcome == XmlScanResult::Failed ? scan.offset : length, utf8, error);
        error.description = document.ErrorDesc() ? document.ErrorDesc() : "";
        return false;
    }
    // TinyXML stops without an error at text it cannot take as a node (what follows a document type
    // with an internal subset, text after the last element): what stands after it would be lost.
    if (end && *end)
    {
        locate(text, static_cast<size_t>(end - text.c_str()), utf8, error);
        error.description = describe(XmlScanResult::Stopped);
        document.Clear();
        return false;
    }
    return true;
}

} // namespace

size_t maxXmlNodes(size_t size)
{
    return std::min(MAX_XML_NODES, MIN_XML_NODES + size / XML_BYTES_PER_NODE);
}

size_t prepareXmlText(const char* data, size_t size, std::string& text, bool& utf8)
{
    size = lengthBeforeNul(data, size);
    text = normaliseLineEnds(data, size);
    // TinyXML reads a text that is valid UTF-8 as UTF-8, whatever it declares, and any other text
    // byte by byte: a broken sequence then cannot swallow the markup that follows it.
    utf8 = isValidUtf8(text);
    // Read as UTF-8, a byte order mark counts as white space; read byte by byte, it would not.
    if (!utf8 && text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    const size_t length = text.size();
    // TinyXML steps over a whole multi-byte character even when the text ends inside it.
    text.append(8, '\0');
    return length;
}

bool parseXmlDocument(TiXmlDocument& document, const char* data, size_t size, bool condenseWhitespace,
                      XmlParseError& error)
{
    error = XmlParseError();
    size = lengthBeforeNul(data, size);
    if (size > MAX_XML_BYTES)
    {
        error.description = "File too large.";
        return false;
    }
    std::string text;
    bool utf8 = false;
    const size_t length = prepareXmlText(data, size, text, utf8);
    return parsePrepared(document, text, length, maxXmlNodes(length), utf8, condenseWhitespace, error);
}

bool parseXmlDocument(TiXmlDocument& document, XmlListCut& cut, bool condenseWhitespace, XmlParseError& error)
{
    error = XmlParseError();
    if (cut.wholeLength() > MAX_XML_BYTES)
    {
        error.description = "File too large.";
        return false;
    }
    if (!cut.finish())
    {
        error.row = cut.errorRow();
        error.column = cut.errorColumn();
        error.description = cut.error();
        return false;
    }
    std::string text = std::move(cut.keptText());
    const bool utf8 = cut.isUtf8();
    if (!utf8 && text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    const size_t length = text.size();
    text.append(8, '\0');
    const size_t maxNodes = cut.keptNodes() > 0 ? cut.keptNodes() : MAX_KEPT_XML_NODES;
    return parsePrepared(document, text, length, maxNodes, utf8, condenseWhitespace, error);
}

} // namespace Tovan2::detail
