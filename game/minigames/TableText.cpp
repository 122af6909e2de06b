#include "game/minigames/TableText.h"

#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "game/shell/dialogs/DialogCare.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

struct Value
{
    bool isNumber;
    int number;
    const std::string& text;
};

// The conversion that starts at format[at] ('%'); its end (one past the conversion letter) in
// end; false when it is not one the value may take.
bool readConversion(const std::string& format, size_t at, const Value& value, std::string& spec, size_t& end)
{
    size_t i = at + 1;
    // Only the flags whose meaning the C library defines for the kind that follows.
    bool numberFlag = false;
    while (i < format.size() && std::strchr("-+ 0", format[i]) != nullptr)
        numberFlag = numberFlag || format[i++] != '-';
    size_t digits = 0;
    while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])) && digits < 3)
    {
        ++i;
        ++digits;
    }
    if (digits > 2 || i >= format.size())
        return false;
    const char kind = format[i];
    const bool numberKind = kind == 'd' || kind == 'i';
    if (!numberKind && (kind != 's' || numberFlag))
        return false;
    if (numberKind && !value.isNumber)
        return false;
    spec = format.substr(at, i + 1 - at);
    end = i + 1;
    return true;
}

std::string render(const std::string& spec, const Value& value)
{
    char buffer[64];
    const char kind = spec.back();
    if (kind == 's')
    {
        const std::string text = value.isNumber ? std::to_string(value.number) : value.text;
        // The width and flags of a text conversion are applied by hand: the text may be long.
        std::string padded = text;
        size_t i = 1;
        bool left = false;
        while (i < spec.size() && std::strchr("-+ 0#", spec[i]) != nullptr)
            left = left || spec[i++] == '-';
        const size_t width = static_cast<size_t>(std::atoi(spec.c_str() + i));
        if (padded.size() < width)
            padded = left ? padded + std::string(width - padded.size(), ' ')
                          : std::string(width - padded.size(), ' ') + padded;
        return padded;
    }
    // The spec was checked: flags, at most two width digits and d or i, taking exactly one int.
    std::snprintf(buffer, sizeof buffer, spec.c_str(), value.number);
    return buffer;
}

std::string fill(const std::string& format, const Value& value, const std::string& id)
{
    std::string out;
    bool used = false;
    for (size_t i = 0; i < format.size(); ++i)
    {
        if (format[i] != '%')
        {
            out += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%')
        {
            out += '%';
            ++i;
            continue;
        }
        std::string spec;
        size_t end = 0;
        if (used || !readConversion(format, i, value, spec, end))
        {
            Tovan2::logFault(
                "Text \"%s\": the conversion at %zu of \"%s\" does not fit its value; it is shown "
                "unformatted\n",
                Tovan2::logName(id).c_str(), i, Tovan2::logName(format).c_str());
            return format;
        }
        out += render(spec, value);
        used = true;
        i = end - 1;
    }
    return out;
}

} // namespace

std::string fillCheckedText(const std::string& format, int value, const std::string& id)
{
    static const std::string none;
    return fill(format, Value{true, value, none}, id);
}

std::string fillCheckedText(const std::string& format, const std::string& value, const std::string& id)
{
    return fill(format, Value{false, 0, value}, id);
}

std::string formatTableText(const std::string& id, int value)
{
    return fillCheckedText(DialogCare::textOf(id), value, id);
}

std::string formatTableText(const std::string& id, const std::string& value)
{
    return fillCheckedText(DialogCare::textOf(id), value, id);
}
