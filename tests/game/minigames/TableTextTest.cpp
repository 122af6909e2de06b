// The string table's texts filled with one value: translated texts never reach printf unchecked.
#include "game/minigames/TableText.h"

#include <gtest/gtest.h>

namespace
{

TEST(TableText, FillsOneFittingConversionAndRefusesTheRest)
{
    struct Case
    {
        const char* format;
        const char* withNumber;
        const char* withText;
    };
    // Each row is filled with 3 and then with "Ann". A refused format comes back exactly as
    // written, so "%03d%%" gives "003%" for the number but keeps its doubled percent sign for the
    // text. "%s" takes either value, while "%d" takes only the number. Two conversions, a width of
    // 999 or a lone "%" at the end are refused for both.
    const Case cases[] = {
        {"Level %d", "Level 3", "Level %d"},
        {"Level %i!", "Level 3!", "Level %i!"},
        {"Age: %s", "Age: 3", "Age: Ann"},
        {"%03d%%", "003%", "%03d%%"},
        {"%-4s|", "3   |", "Ann |"},
        {"No value", "No value", "No value"},
        {"%d and %d", "%d and %d", "%d and %d"},
        {"%f", "%f", "%f"},
        {"%n", "%n", "%n"},
        {"%999d", "%999d", "%999d"},
        {"%s%s", "%s%s", "%s%s"},
        {"100%", "100%", "100%"},
        {"%#d", "%#d", "%#d"},
        {"%+d/%05s", "%+d/%05s", "%+d/%05s"},
        {"%+d", "+3", "%+d"},
        {"%05s", "%05s", "%05s"},
    };
    for (const Case& c : cases)
    {
        // Refused rows write to stderr, so the output is captured to keep the test log readable.
        // Each capture must be ended before the next one starts.
        testing::internal::CaptureStderr();
        EXPECT_EQ(fillCheckedText(c.format, 3, "ID"), c.withNumber) << c.format;
        EXPECT_EQ(fillCheckedText(c.format, std::string("Ann"), "ID"), c.withText) << c.format;
        testing::internal::GetCapturedStderr();
    }
}

TEST(TableText, ARefusedTextIsLoggedWithItsId)
{
    testing::internal::CaptureStderr();
    fillCheckedText("%x", 3, "MINIGAME_LEVEL");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("MINIGAME_LEVEL"), std::string::npos) << log;
}

} // namespace
