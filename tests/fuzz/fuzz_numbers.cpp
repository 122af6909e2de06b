// fuzz-links: engine_core
// Arbitrary text through the number parsers, and the parsed values back through the formatters: nothing
// may crash, and integers must survive a round trip through their decimal and hexadecimal texts.
#include "engine/core/text/TextFormat.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Takes the pieces from splitString through pushBack, a name std::vector does not offer.
struct Pieces
{
    std::vector<std::string> items;
    void pushBack(const std::string& piece) { items.push_back(piece); }
};

// Casting a double beyond the float range is undefined behaviour, so larger values become
// infinities first. NaN needs its own test, since both range comparisons are false for it.
float toFloat(double d)
{
    if (std::isnan(d))
        return NAN;
    if (d > FLT_MAX)
        return INFINITY;
    if (d < -FLT_MAX)
        return -INFINITY;
    return static_cast<float>(d);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    const int32_t i = Tovan2::stringToInt(text);
    check(Tovan2::stringToInt(Tovan2::intToString(i)) == i);
    check(Tovan2::stringToInt(Tovan2::toHexLiteral(i)) == i);
    check(Tovan2::stringToInt("#" + Tovan2::intToHexString(0, i)) == i);

    const double d = Tovan2::stringToDouble(text);
    Tovan2::doubleToString(d);
    // Runs from -2 to 21, so negative counts are tried too: a first byte of 25 gives 1 - 2 = -1.
    const int decimals = size > 0 ? static_cast<int>(data[0] % 24) - 2 : 0;
    for (bool strip : {false, true})
    {
        const std::string fixed = Tovan2::doubleToFixedString(strip, d, decimals);
        check(!fixed.empty());
    }
    // Infinity and NaN stay out because their difference is NaN and would fail the comparison. The
    // absolute term covers digits lost past the 17th decimal: 1e-20 may read back as 0 and still
    // pass.
    if (std::isfinite(d) && std::fabs(d) < 1e15)
    {
        const std::string exact = Tovan2::doubleToFixedString(false, d, 17);
        check(std::fabs(Tovan2::stringToDouble(exact) - d) <= std::fabs(d) * 1e-15 + 1e-16);
    }

    const std::string grouping = text.substr(0, 2);
    const std::string fraction = size > 2 ? text.substr(2, 1) : std::string(".");
    const std::string number = Tovan2::formatNumber(toFloat(d), decimals, grouping, fraction);
    check(!number.empty());
    Tovan2::formatNumber(static_cast<float>(i), decimals, ",", ".");
    Tovan2::toNumberString(toFloat(d), decimals);

    // With an empty separator the result must be the plain unsigned digits: -1 gives 4294967295.
    const std::string grouped = Tovan2::formatGroupedNumber(static_cast<uint32_t>(i), "");
    check(std::to_string(static_cast<uint32_t>(i)) == grouped);
    Tovan2::formatTime(static_cast<uint32_t>(i));
    Tovan2::intToHexString(decimals, i);

    Pieces pieces;
    Tovan2::splitString(text, pieces, text.substr(0, 1));
    for (const std::string& piece : pieces.items)
        check(!piece.empty());

    // The replacement is one to three bytes long and may contain the pattern: "bbbbb" replaces
    // "bb" by "bbb", which must still come to an end.
    std::string rewritten = text;
    if (size >= 3)
        Tovan2::replaceAll(text.substr(0, 2), rewritten, text.substr(2, 1 + data[0] % 3));
    // One pass over "////" would leave "//", which the check refuses.
    std::string collapsed = text;
    Tovan2::replaceAll("//", collapsed, "/");
    check(collapsed.find("//") == std::string::npos);
    return 0;
}
