/*
 * Checks conversion between UTF-8, UTF-16 and narrow text, comparing results unit by unit and
 * lengths in characters, with attention to nuls, surrogate pairs and malformed bytes.
 */
#include "engine/core/system/TextConversion.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

TEST(TextConversion, AUmlautIsTwoBytesAndRoundTrips)
{
    std::u16string wide = Tovan2::toWide("\xC3\xA4");
    ASSERT_EQ(wide, std::u16string(1, char16_t(0x00E4)));
    Tovan2::UTF8String text = Tovan2::toUTF8(wide);
    EXPECT_EQ(text.str(), "\xC3\xA4");
    EXPECT_EQ(text.length(), 1);
}

TEST(TextConversion, ResultsEndAtTheFirstNul)
{
    // The explicit lengths carry the nul and what follows it into the input; a plain literal would
    // end there by itself.
    EXPECT_EQ(Tovan2::toWide(std::string("ab\0cd", 5)), u"ab");
    EXPECT_EQ(Tovan2::toUTF8(std::u16string(u"\u00E4\0x", 3)).str(), "\xC3\xA4");
    EXPECT_EQ(Tovan2::ansiToUTF8(std::string("ok\0no", 5)).str(), "ok");
    EXPECT_EQ(Tovan2::toWide(std::string("\0", 1)), u"");
}

TEST(TextConversion, CharactersBeyondTheBasicPlaneAreSurrogatePairs)
{
    std::u16string wide = Tovan2::toWide("x\xF0\x9F\x98\x80y");
    ASSERT_EQ(wide.size(), 4u);
    // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give D83D, its lower ten, 0x200,
    // give DE00.
    EXPECT_EQ(wide[1], char16_t(0xD83D));
    EXPECT_EQ(wide[2], char16_t(0xDE00));
    Tovan2::UTF8String text = Tovan2::toUTF8(wide);
    EXPECT_EQ(text.str(), "x\xF0\x9F\x98\x80y");
    EXPECT_EQ(text.length(), 3);
}

TEST(TextConversion, NarrowTextIsRepairedNotLost)
{
    EXPECT_EQ(Tovan2::ansiToUTF8("caf\xC3\xA9").length(), 4);
    EXPECT_EQ(Tovan2::ansiToUTF8Bytes("caf\xE9!"), "caf\xEF\xBF\xBD!");
}

} // namespace
