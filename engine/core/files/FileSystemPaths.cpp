// The string side of the file-system helpers: paths, safe names, lower-casing.
#include "engine/core/files/FileSystem.h"

#include "engine/core/files/LowerCaseTable.h"
#include "engine/core/text/Utf8Sequence.h"

#include <cstdio>
#include <cstring>

namespace Tovan2
{

namespace
{

// Windows device names; a file named so (or so + ".ext") cannot be created there,
// and saved data must stay portable.
const char* const RESERVED_NAMES[] = {
    "CON",  "PRN",  "AUX",  "CLOCK$", "NUL",  "COM0", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT0", "LPT1",   "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};

// '#' has to be in this set because it opens every escape the name builders write; a literal one
// comes out as "#23", so a '#' in their output is never plain text.
bool isNeverKept(uint32_t c)
{
    switch (c)
    {
    case '*':
    case '+':
    case '#':
    case ':':
    case '?':
    case '[':
    case ']':
    case '|':
    case '<':
    case '>':
    case '/':
    case '\\':
    case '"':
        return true;
    default:
        return false;
    }
}

// A name matches when a reserved word is the whole of it or is followed at once by a dot: "CON"
// and "CON.txt" match, "CONSOLE" does not. compare clamps its range to the name, so a shorter or
// empty name just fails to match, and name[length] is reached only once the first length
// characters agree.
bool isReservedName(const std::string& name)
{
    for (const char* reserved : RESERVED_NAMES)
    {
        size_t length = std::strlen(reserved);
        if (name.compare(0, length, reserved) == 0 && (name.size() == length || name[length] == '.'))
            return true;
    }
    return false;
}

// Decodes the code point starting at pos and returns the bytes it takes. The length
// follows the lead byte alone; a sequence cut short by the end of the text counts as
// one byte, so the walk never reads past the end. A one-byte step gives the byte's value.
size_t decodeCodePoint(const std::string& text, size_t pos, uint32_t& codePoint)
{
    const unsigned char lead = static_cast<unsigned char>(text[pos]);
    size_t length = 1;
    uint32_t value = lead;
    // Bytes 0x80 to 0xC1 and 0xF5 to 0xFF start no sequence; they fall through all three ranges
    // and keep length 1.
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
        value = lead & 0x1F;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        value = lead & 0x0F;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        value = lead & 0x07;
    }
    if (pos + length > text.size())
    {
        codePoint = lead;
        return 1;
    }
    // Each following byte adds its low six bits; whether it really is a continuation byte is not
    // checked here. E2 82 AC starts as 0x2, becomes 0x82 and ends as 0x20AC.
    for (size_t i = 1; i < length; ++i)
        value = (value << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    codePoint = value;
    return length;
}

// The inverse of decodeCodePoint for well-formed text: 0x20AC becomes E2 82 AC. Values above
// 0x1FFFFF do not fit in four bytes and append nothing.
void appendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80)
    {
        out += static_cast<char>(c);
    }
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c <= 0x1FFFFF)
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// One letter may lower to as many as four code points; a zero marks an unused slot and must be
// skipped, or a NUL byte would land in the text.
void appendLowerCase(std::string& out, const LowerCaseEntry& entry)
{
    for (uint32_t target : entry.targets)
        if (target != 0)
            appendUtf8(out, target);
}

} // namespace

std::string lowerCodePoint(uint32_t codePoint)
{
    std::string result;
    // Zero yields an empty string rather than a string holding one NUL byte.
    if (codePoint == 0)
        return result;
    if (const LowerCaseEntry* entry = findLowerCase(codePoint))
        appendLowerCase(result, *entry);
    else
        appendUtf8(result, codePoint);
    return result;
}

// Walks the text one decoded step at a time. Text without a table entry is copied as its original
// bytes instead of being re-encoded, so it comes out byte for byte. The result may differ in
// length from the input, as a mapping can take more or fewer bytes; the reserve is only a first
// guess.
std::string toLowerUnicode(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size())
    {
        uint32_t codePoint = 0;
        size_t length = decodeCodePoint(text, pos, codePoint);
        // A byte of 0x80 or above standing alone is no character: it is kept as it is.
        const bool character = length > 1 || codePoint < 0x80;
        if (const LowerCaseEntry* entry = character ? findLowerCase(codePoint) : nullptr)
            appendLowerCase(result, *entry);
        else
            result.append(text, pos, length);
        pos += length;
    }
    return result;
}

// Writes each unsuitable code point as '#' and its upper-case hex value, and copies the rest of
// printable ASCII: "a:b" becomes "a#3Ab". An empty name stays empty.
std::string makeSafeFileName(const std::string& name)
{
    const bool reserved = isReservedName(name);
    std::string result;
    size_t pos = 0;
    while (pos < name.size())
    {
        uint32_t c = 0;
        const size_t length = decodeCodePoint(name, pos, c);
        const bool first = pos == 0;
        const bool last = pos + length >= name.size();
        bool escape = c < 0x20 || c > 0x7E || isNeverKept(c);
        // Escaping the first character alone is enough to break a device name: "CON.txt" becomes
        // "#43ON.txt". Elsewhere in the name a space is kept, and so is a dot unless it is the
        // last character.
        if (first && (reserved || c == '.' || c == ' '))
            escape = true;
        if (last && c == '.')
            escape = true;
        if (escape)
        {
            char hex[16];
            std::snprintf(hex, sizeof(hex), "#%X", static_cast<unsigned>(c));
            result += hex;
        }
        else
        {
            // The cast loses nothing, since everything outside 0x20 to 0x7E was escaped above.
            result += static_cast<char>(c);
        }
        pos += length;
    }
    return result;
}

// Follows the escaping rules of makeSafeFileName but closes each escape with ';', which shows
// where the digits end: ':' followed by 'B' gives "#3A;B", while U+03AB gives "#3AB;". A malformed
// byte 0xFF becomes "#XFF;" and U+00FF becomes "#FF;"; X is no hex digit, so the two cannot
// collide.
std::string makeUnambiguousFileName(const std::string& name)
{
    const bool reserved = isReservedName(name);
    std::string result;
    const auto* begin = reinterpret_cast<const unsigned char*>(name.data());
    const auto* end = begin + name.size();
    const auto* p = begin;
    while (p < end)
    {
        const size_t wellFormed = wellFormedUtf8Length(p, end);
        // A malformed sequence advances by a single byte, so the bytes after it are examined on
        // their own. The value decodeCodePoint gives for it is not written out; the raw byte is.
        const size_t length = wellFormed == 0 ? 1 : wellFormed;
        uint32_t c = 0;
        decodeCodePoint(name, static_cast<size_t>(p - begin), c);
        const bool first = p == begin;
        const bool last = p + length >= end;
        bool escape = c < 0x20 || c > 0x7E || isNeverKept(c);
        if (first && (reserved || c == '.' || c == ' '))
            escape = true;
        if (last && c == '.')
            escape = true;
        char hex[16];
        if (wellFormed == 0)
            // A byte that is no UTF-8 must not read as the character of the same number.
            std::snprintf(hex, sizeof(hex), "#X%02X;", static_cast<unsigned>(*p));
        else if (escape)
            std::snprintf(hex, sizeof(hex), "#%X;", static_cast<unsigned>(c));
        // hex is filled only under these same two conditions, so the tests here must stay in step
        // with those above.
        if (wellFormed == 0 || escape)
            result += hex;
        else
            result += static_cast<char>(c);
        p += length;
    }
    return result;
}

// Works in two passes: the first turns backslashes into slashes and collapses runs of them, the
// second resolves "." and "..". "a\\.\\b//../c" written with single backslashes becomes "a/c", and
// a trailing slash survives as an empty last component.
std::string normalizePath(const std::string& path)
{
    // This also protects flat[0] below: the first character of a non-empty path is always kept, so
    // flat cannot be empty there.
    if (path.empty())
        return path;
    std::string flat;
    flat.reserve(path.size());
    for (char c : path)
    {
        if (c == '\\')
            c = '/';
        if (c == '/' && !flat.empty() && flat.back() == '/')
            continue;
        flat += c;
    }

    // Component pass: "." and ".." count only when a "/" follows them, so the last
    // component is always kept as it stands.
    const bool absolute = flat[0] == '/';
    std::vector<std::string> parts;
    size_t start = absolute ? 1 : 0;
    while (true)
    {
        size_t slash = flat.find('/', start);
        if (slash == std::string::npos)
        {
            parts.push_back(flat.substr(start));
            break;
        }
        std::string part = flat.substr(start, slash - start);
        start = slash + 1;
        if (part == ".")
            continue;
        if (part == "..")
        {
            // A ".." removes the component before it, but not another "..": in "../../x" both must
            // stay, or the second would cancel the first. With nothing left to remove, a relative
            // path keeps the ".." and an absolute one drops it, so "/../x" becomes "/x".
            if (!parts.empty() && parts.back() != "..")
            {
                parts.pop_back();
                continue;
            }
            if (absolute)
                continue;
        }
        parts.push_back(std::move(part));
    }

    std::string result = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i)
    {
        if (i > 0)
            result += '/';
        result += parts[i];
    }
    return result;
}

// One erase is enough, because normalizePath leaves at most one slash at the front. "/" becomes an
// empty string.
std::string normalizeResourcePath(const std::string& path)
{
    std::string result = normalizePath(path);
    if (!result.empty() && result[0] == '/')
        result.erase(0, 1);
    return result;
}

// The result carries no trailing slash: "a/b/c.txt" gives "a/b". Both "c.txt" and "/c.txt" give an
// empty string, so the root cannot be told from no directory.
std::string getDirectoryPart(const std::string& path)
{
    if (path.empty())
        return path;
    std::string normalized = normalizePath(path);
    size_t slash = normalized.rfind('/');
    return slash == std::string::npos ? std::string() : normalized.substr(0, slash);
}

// The counterpart of getDirectoryPart, cut at the same slash. A path ending in a slash has an
// empty file name.
std::string getFileNamePart(const std::string& path)
{
    std::string normalized = normalizePath(path);
    size_t slash = normalized.rfind('/');
    return slash == std::string::npos ? normalized : normalized.substr(slash + 1);
}

// Expects a bare name, as separators are not looked at. Without a dot the whole name comes back
// with its case unchanged; otherwise the part after the last dot is lowered, ASCII letters only:
// "X.PNG" gives "png".
std::string getFileExtension(const std::string& name)
{
    size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return name;
    std::string extension = name.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

std::string removeExtension(const std::string& path)
{
    size_t dot = path.rfind('.');
    // Both separators are searched because the path is not normalized here. A dot before the last
    // separator belongs to a directory, so "a.b/c" is returned whole while "a.b/c.txt" loses
    // ".txt".
    size_t separator = path.find_last_of("/\\");
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return path;
    return path.substr(0, dot);
}

} // namespace Tovan2
