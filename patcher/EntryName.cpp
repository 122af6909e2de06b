#include "patcher/EntryName.h"

namespace patcher
{

namespace
{

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isUtf8(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size())
    {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        unsigned long code = 0;
        unsigned long minimum = 0;
        if (lead < 0x80)
            length = 1, code = lead;
        else if ((lead & 0xE0) == 0xC0)
            length = 2, code = lead & 0x1F, minimum = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            length = 3, code = lead & 0x0F, minimum = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            length = 4, code = lead & 0x07, minimum = 0x10000;
        else
            return false;
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
        {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = code << 6 | (next & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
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
    if (!body.empty() && body.back() == '/')
        body.pop_back();
    if (body.empty())
        return reason = "an empty name", false;
    if (body.find('\0') != std::string::npos)
        return reason = "a NUL in the name", false;
    if (body.find('\\') != std::string::npos || body.find(':') != std::string::npos)
        return reason = "a \"\\\" or \":\" in the name", false;
    if (body.front() == '/')
        return reason = "an absolute name", false;
    if (!isUtf8(body))
        return reason = "a name that is not UTF-8", false;
    std::size_t start = 0;
    while (start <= body.size())
    {
        std::size_t end = body.find('/', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string part = body.substr(start, end - start);
        if (part.empty())
            return parts.clear(), reason = "an empty part in the name", false;
        if (part == "." || part == "..")
            return parts.clear(), reason = "\"" + part + "\" in the name", false;
        if (parts.size() == kMaxEntryNameParts)
            return parts.clear(), reason = "more than " + std::to_string(kMaxEntryNameParts) + " parts in the name", false;
        parts.push_back(part);
        start = end + 1;
    }
    return true;
}

} // namespace patcher
