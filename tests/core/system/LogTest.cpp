#include "engine/core/system/Log.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

TEST(Log, LongTextIsKeptWhole)
{
    std::string longText(5000, 'x');
    testing::internal::CaptureStderr();
    Tovan2::logPrintf("%s|%d", longText.c_str(), 42);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), longText + "|42");
}

TEST(Log, PrefixIsFollowedByNewlineAndTab)
{
    testing::internal::CaptureStderr();
    Tovan2::logString("where", "what");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "where\n\twhat");
}

// A huge text is cut at the cap, never inside a character, and says how long it was; its last
// newline stays so the next line starts on its own.
TEST(Log, AHugeTextIsCutWithANoteOfItsLength)
{
    // Two-byte characters after one ASCII letter: the cap falls inside a character.
    std::string wide = "a";
    for (int i = 0; i < 50000; ++i)
        wide += "\xC3\xA9";
    wide += "\n";
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {{"ascii", std::string(100000, 'x') + "\n"}, {"two-byte", wide}};
    for (const auto& c : cases)
    {
        const std::string note = " [... cut, " + std::to_string(c.text.size()) + " bytes in all]\n";
        testing::internal::CaptureStderr();
        Tovan2::logPrintf("%s", c.text.c_str());
        const std::string printed = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        Tovan2::logString("", c.text);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), printed) << c.name;
        ASSERT_GT(printed.size(), note.size()) << c.name;
        EXPECT_LE(printed.size(), Tovan2::kMaxLogTextBytes + note.size()) << c.name;
        EXPECT_GT(printed.size(), Tovan2::kMaxLogTextBytes - 4 + note.size()) << c.name;
        EXPECT_EQ(printed.substr(printed.size() - note.size()), note) << c.name;
        const std::string kept = printed.substr(0, printed.size() - note.size());
        EXPECT_EQ(c.text.compare(0, kept.size(), kept), 0) << c.name;
        // The next byte of the text starts a character.
        EXPECT_NE(static_cast<unsigned char>(c.text[kept.size()]) & 0xC0, 0x80) << c.name;
    }
}

TEST(Log, ATextAtTheCapIsKeptWhole)
{
    const std::string text(Tovan2::kMaxLogTextBytes, 'y');
    EXPECT_EQ(Tovan2::cutLogText(text.data(), text.size()), text);
}

} // namespace
