#include "engine/app/players/PlayerName.h"

#include <gtest/gtest.h>

namespace Tovan2
{
namespace
{

// Whatever shows as a gap between two words is a space in the name, so that names that look alike
// are one name.
TEST(PlayerName, SpaceLookAlikesBecomeSpaces)
{
    const char* const typed[] = {
        "An na",
        "An\xC2\xA0na",     // U+00A0 no-break space
        "An\xE2\x80\x87na", // U+2007 figure space
        "An\xE2\x80\xAFna", // U+202F narrow no-break space
        "An\xE3\x80\x80na", // U+3000 ideographic space
        "An\xE2\x80\x83na", // U+2003 em space
        "An\xE1\x9A\x80na", // U+1680 ogham space mark
        "An\tna",
        "An\nna",
        "An\xC2\x85na", // U+0085 next line
        "\xC2\xA0"
        "An\xE2\x80\xAFna\t", // and at the ends, trimmed
    };
    for (const char* name : typed)
        EXPECT_EQ(cleanPlayerName(name), "An na") << "typed: " << name;
}

TEST(PlayerName, CleaningKeepsOnlyWhatShows)
{
    struct Case
    {
        const char* typed;
        const char* cleaned;
    };
    const Case cases[] = {
        {"Ann", "Ann"},
        {"  Ann Lee\t", "Ann Lee"},
        {"\xE3\x80\x80"
         "Ann"
         "\xE3\x80\x80",
         "Ann"}, // U+3000 at both ends
        {"\xE2\x80\x83\xE2\x80\x89"
         "Ann"
         "\xE2\x80\xAF",
         "Ann"},                                // U+2003, U+2009, U+202F
        {"Ann\xE2\x80\x8B", "Ann"},             // U+200B after the name
        {"A\xE2\x80\x8Dnn\xEF\xBB\xBF", "Ann"}, // U+200D and U+FEFF inside
        {"\xE2\x80\xAE"
         "Ann"
         "\xE2\x80\xAC",
         "Ann"}, // direction overrides
        {"Ann\xC2\xAD"
         "Lee",
         "AnnLee"},                                               // soft hyphen
        {"Ann Lee", "Ann Lee"},                                   // a space inside stays
        {"Ann\xE3\x80\x80Lee", "Ann Lee"},                        // a wide one is a space
        {"\xE6\x9D\x8E\xE5\x9B\x9B", "\xE6\x9D\x8E\xE5\x9B\x9B"}, // Chinese
        {"Ann\xFF\xC3", "Ann"},                                   // bytes that are no UTF-8
        {"Ann\x01\x7F", "Ann"},                                   // controls
        {"", ""},
        {"\xE3\x80\x80\xE2\x80\x83\xE2\x80\x89\xE2\x80\x8B\xE2\x80\xAF", ""},
        {"\xE2\x80\x8B\xE2\x80\x8C\xE2\x81\xA0", ""},             // zero-width only
        {"\xE3\x85\xA4\xE2\xA0\x80", ""},                         // Hangul filler, blank braille
        {"\xF3\xA0\x80\x81\xF3\xA0\x81\x81", ""},                 // tag characters
        {"Ann\xEF\xB8\x8F", "Ann"},                               // U+FE0F after the name
        {"A\xEF\xB8\x80nn\xCD\x8F", "Ann"},                       // U+FE00 inside, U+034F after
        {"Ann\xE1\xA0\x8B\xE1\xA0\x8D\xE1\xA0\x8F", "Ann"},       // U+180B, U+180D, U+180F
        {"Ann\xF3\xA0\x84\x80\xF3\xA0\x87\xAF", "Ann"},           // U+E0100, U+E01EF
        {"\xCD\x8F\xEF\xB8\x8F\xE1\xA0\x8C", ""},                 // such marks only
        {"\xE1\xA0\x8A\xEF\xB8\x90", "\xE1\xA0\x8A\xEF\xB8\x90"}, // U+180A, U+FE10 show: kept
        {"\xE2\x9D\xA4\xEF\xB8\x8F", "\xE2\x9D\xA4"},             // the heart stays, its selector goes
    };
    for (const Case& c : cases)
        EXPECT_EQ(cleanPlayerName(c.typed), c.cleaned) << "typed: " << c.typed;
}

} // namespace
} // namespace Tovan2
