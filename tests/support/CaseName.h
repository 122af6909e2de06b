#pragma once
// Names of the cases of parameterised suites. Without a name generator GoogleTest names a case after
// the bytes of its parameter, which change from build to build and cannot be picked by a filter.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace testsupport
{

// A test name from free text: its words run together in UpperCamelCase, anything but letters and
// digits dropped, and an underscore kept between two numbers ("a 4:3 game" gives "A4_3Game").
inline std::string caseName(std::string_view text)
{
    std::string name;
    bool wordStart = true;
    for (const char c : text)
    {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u))
        {
            wordStart = true;
            continue;
        }
        if (wordStart && std::isdigit(u) && !name.empty() &&
            std::isdigit(static_cast<unsigned char>(name.back())))
            name += '_';
        name += wordStart ? static_cast<char>(std::toupper(u)) : c;
        wordStart = false;
    }
    return name.empty() ? std::string("Unnamed") : name;
}

// A number as part of a test name: "Minus" before a negative one, "_" for the decimal point.
inline std::string numberName(double value)
{
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    std::string name;
    for (const char c : text)
        name += c == '-' ? std::string("Minus") : c == '.' ? std::string("_") : std::string(1, c);
    return name;
}

// A size as part of a test name: "800x600".
inline std::string sizeName(double width, double height)
{
    return numberName(width) + "x" + numberName(height);
}

// Prints a case as its name in test listings and failure messages, where GoogleTest would show the
// bytes of the struct. A test file takes it with `using testsupport::operator<<;` in the namespace
// of its case structs, where GoogleTest's lookup by argument finds it.
template <class Case, class = decltype(std::declval<const Case&>().name)>
std::ostream& operator<<(std::ostream& os, const Case& c)
{
    return os << c.name;
}

// Names each case after the `name` field of its parameter.
struct NameField
{
    template <class Param> std::string operator()(const testing::TestParamInfo<Param>& info) const
    {
        return caseName(info.param.name);
    }
};

} // namespace testsupport
