#include "engine/core/system/TextConversion.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

TEST(TextConversion, AUmlautIsTwoBytesAndRoundTrips)
{
    std::u16string wide = Tovan2::toWide("\xC3\xA4");
    ASSERT_EQ(wide, std::u16string(1, char16_t(0x00E4)));
    EXPECT_EQ(Tovan2::toUTF8Bytes(wide), "\xC3\xA4");
}

TEST(TextConversion, ResultsEndAtTheFirstNul)
{
    EXPECT_EQ(Tovan2::toWide(std::string("ab\0cd", 5)), u"ab");
    EXPECT_EQ(Tovan2::toUTF8Bytes(std::u16string(u"\u00E4\0x", 3)), "\xC3\xA4");
    EXPECT_EQ(Tovan2::ansiToUTF8Bytes(std::string("ok\0no", 5)), "ok");
    EXPECT_EQ(Tovan2::toWide(std::string("\0", 1)), u"");
}

TEST(TextConversion, CharactersBeyondTheBasicPlaneAreSurrogatePairs)
{
    std::u16string wide = Tovan2::toWide("x\xF0\x9F\x98\x80y");
    ASSERT_EQ(wide.size(), 4u);
    EXPECT_EQ(wide[1], char16_t(0xD83D));
    EXPECT_EQ(wide[2], char16_t(0xDE00));
    EXPECT_EQ(Tovan2::toUTF8Bytes(wide), "x\xF0\x9F\x98\x80y");
}

TEST(TextConversion, NarrowTextIsRepairedNotLost)
{
    EXPECT_EQ(Tovan2::ansiToUTF8Bytes("caf\xC3\xA9"), "caf\xC3\xA9");
    EXPECT_EQ(Tovan2::ansiToUTF8Bytes("caf\xE9!"), "caf\xEF\xBF\xBD!");
}

} // namespace
