/*
 * Turns an archive entry name into checked path parts, joins parts back into a path, and makes
 * refused or odd names printable. Splitting and printing share one strict UTF-8 decoder, so a byte
 * sequence that splitting refuses as bad UTF-8 is one that printing escapes.
 */
#include "patcher/EntryName.h"

namespace patcher
{

namespace
{

// The length of the strict UTF-8 sequence at i (no overlong forms, no surrogates, nothing above
// U+10FFFF); 0 when the bytes there are not one.
std::size_t utf8Length(const std::string& text, std::size_t i)
{
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    unsigned long code = 0;
    unsigned long minimum = 0;
    if (lead < 0x80)
        return 1;
    // The lead byte gives the length and its low bits start the code point. For C3 A9 the lead
    // leaves 3, and 3 << 6 | 0x29 is 0xE9.
    if ((lead & 0xE0) == 0xC0)
        length = 2, code = lead & 0x1F, minimum = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        length = 3, code = lead & 0x0F, minimum = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        length = 4, code = lead & 0x07, minimum = 0x10000;
    else
        return 0;
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k)
    {
        const unsigned char next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (next & 0x3F);
    }
    // The minimum catches overlong forms: C0 AF decodes to 0x2F, a "/" in two bytes, which is
    // below 0x80.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

bool isUtf8(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size())
    {
        const std::size_t length = utf8Length(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

} // namespace

bool splitEntryName(const std::string& name, std::vector<std::string>& parts, std::string& reason)
{
    parts.clear();
    if (name.size() > kMaxEntryNameBytes)
        return reason = "a name longer than " + std::to_string(kMaxEntryNameBytes) + " bytes", false;
    std::string body = name;
    // Just one slash goes: "a/" becomes "a", "/" becomes an empty name, and "a//" keeps a slash
    // that the loop refuses as an empty part.
    if (!body.empty() && body.back() == '/')
        body.pop_back();
    if (body.empty())
        return reason = "an empty name", false;
    // Folder names are handed to the system as C strings, which would end at the NUL and name
    // something else.
    if (body.find('\0') != std::string::npos)
        return reason = "a NUL in the name", false;
    if (body.find('\\') != std::string::npos || body.find(':') != std::string::npos)
        return reason = "a \"\\\" or \":\" in the name", false;
    if (body.front() == '/')
        return reason = "an absolute name", false;
    if (!isUtf8(body))
        return reason = "a name that is not UTF-8", false;
    std::size_t start = 0;
    // The "<=" matters: after "a/" the start equals the size, and one more round finds the empty
    // last part. Without a further slash the start becomes size + 1 and the loop ends.
    while (start <= body.size())
    {
        std::size_t end = body.find('/', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string part = body.substr(start, end - start);
        // The parts are cleared on failure, so a caller does not get half a path.
        if (part.empty())
            return parts.clear(), reason = "an empty part in the name", false;
        if (part == "." || part == "..")
            return parts.clear(), reason = "\"" + part + "\" in the name", false;
        if (parts.size() == kMaxEntryNameParts)
            return parts.clear(),
                   reason = "more than " + std::to_string(kMaxEntryNameParts) + " parts in the name", false;
        parts.push_back(part);
        start = end + 1;
    }
    return true;
}

std::string printableEntryName(const std::string& name)
{
    std::string text;
    std::size_t i = 0;
    while (i < name.size())
    {
        const unsigned char byte = static_cast<unsigned char>(name[i]);
        // A length of 0 marks a byte that starts no valid sequence; it is escaped alone and
        // decoding resumes at the next byte. U+0085, stored as C2 85, comes out as "\xC2\x85".
        const std::size_t length = utf8Length(name, i);
        // C1 controls (U+0080 to U+009F) move a terminal's cursor as C0 ones do.
        const bool control = length == 2 && byte == 0xC2 && static_cast<unsigned char>(name[i + 1]) < 0xA0;
        if (length > 1 && !control)
        {
            text.append(name, i, length);
            i += length;
            continue;
        }
        // Doubling keeps a name that really contains "\x41" apart from an escaped byte.
        if (byte == '\\')
            text += "\\\\";
        else if (length != 1 || byte < 0x20 || byte == 0x7F)
        {
            static const char digits[] = "0123456789ABCDEF";
            text += "\\x";
            text += digits[byte >> 4];
            text += digits[byte & 0xF];
        }
        else
            text += static_cast<char>(byte);
        ++i;
    }
    return text;
}

// The count must not exceed the number of parts; 0 gives an empty string.
std::string joinEntryName(const std::vector<std::string>& parts, std::size_t count)
{
    std::string path;
    for (std::size_t i = 0; i < count; ++i)
        path += (i ? "/" : "") + parts[i];
    return path;
}

} // namespace patcher
