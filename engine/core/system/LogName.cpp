/*
 * Makes a name fit for a quoted stretch of a log line, byte by byte: quotes and backslashes first,
 * the rest through the control escape, whose false answer means the byte is copied as it is.
 */
#include "engine/core/system/LogName.h"

#include <cstdio>

namespace Tovan2
{

bool appendControlEscape(std::string& out, unsigned char byte)
{
    switch (byte)
    {
    case '\n':
        out += "\\n";
        return true;
    case '\r':
        out += "\\r";
        return true;
    case '\t':
        out += "\\t";
        return true;
    default:
        break;
    }
    if (byte >= 0x20 && byte != 0x7F)
        return false;
    // Backslash, x, two digits and the NUL fill the five: 0x1B becomes \x1b.
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
    out += escaped;
    return true;
}

std::string logName(std::string_view name)
{
    std::string shown;
    shown.reserve(name.size());
    for (const char c : name)
    {
        if (c == '"' || c == '\\')
        {
            shown += '\\';
            shown += c;
        }
        else if (!appendControlEscape(shown, static_cast<unsigned char>(c)))
        {
            shown += c;
        }
    }
    return shown;
}

} // namespace Tovan2
