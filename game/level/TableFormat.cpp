/*
 * Fills a format in a single pass over its characters, so a percent sign inside a value is never
 * read as a conversion.
 */
#include "game/level/TableFormat.h"

std::string fillTableFormat(const std::string& format, const std::vector<std::string>& values)
{
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i)
    {
        // A percent sign that ends the format has no kind after it and is copied as it is.
        if (format[i] != '%' || i + 1 >= format.size())
        {
            out += format[i];
            continue;
        }
        const char kind = format[i + 1];
        if (kind == '%')
            out += '%';
        else if ((kind == 's' || kind == 'd' || kind == 'i') && next < values.size())
            out += values[next++];
        else
            out.append(format, i, 2);
        // Steps over the kind as well. "%5d" comes out unchanged: "%5" is copied as an unknown
        // pair, then "d" as a plain character.
        ++i;
    }
    return out;
}
