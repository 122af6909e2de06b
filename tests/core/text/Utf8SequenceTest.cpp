#include "engine/core/text/Utf8Sequence.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

struct Case
{
    const char* bytes;
    size_t expected;
};

TEST(Utf8Sequence, WellFormedLengthsAndEveryKindOfBrokenSequence)
{
    const Case cases[] = {
        {"A", 1},
        {"\xC3\xA9", 2},         // é
        {"\xE2\x82\xAC", 3},     // €
        {"\xF0\x9F\x98\x80", 4}, // an emoji
        {"\xC0\xAF", 0},         // overlong
        {"\xE0\x80\xAF", 0},     // overlong
        {"\xED\xA0\x80", 0},     // a surrogate
        {"\xF4\x90\x80\x80", 0}, // past U+10FFFF
        {"\xF5\x80\x80\x80", 0}, // no such lead byte
        {"\x80", 0},             // a lone continuation byte
        {"\xE2\x82", 0},         // cut short
        {"\xE2\x28\xAC", 0},     // a bad second byte
        {"\xF0\x9F\x98\x28", 0}, // a bad last byte
    };
    for (const Case& c : cases)
    {
        const std::string text = c.bytes;
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        EXPECT_EQ(Tovan2::wellFormedUtf8Length(p, p + text.size()), c.expected)
            << testing::PrintToString(text);
    }
    const unsigned char none = 'x';
    EXPECT_EQ(Tovan2::wellFormedUtf8Length(&none, &none), 0u) << "nothing left is no sequence";
}

} // namespace
