/*
 * Checks the path of a failed assertion: its parts become a record, the record becomes the dialog,
 * clipboard and fallback texts, and the answer to the dialog decides whether the process goes on.
 * The fixture selects the headless dialog, which writes the report to stderr and answers by
 * itself, so most tests capture stderr and search it. Suppression and ignore-all are states that
 * outlast a single test. The first is reset before each test, while the second can only be set in
 * a child process.
 */
#include "engine/core/system/Assert.h"

#include "FakeDesktop.h"
#include "engine/core/system/AssertDialog.h"

#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{

using testsupport::FakeWindow;

class Assertions : public testing::Test
{
protected:
    void SetUp() override
    {
        // The last argument replaces a value already in the environment, so the tests do not
        // depend on how they were launched.
        setenv("LARKSPUR_HEADLESS", "1", 1);
        // A test that ended early may have left suppression on, which would silence the reports
        // the next one looks for.
        Tovan2::setAssertionsSuppressed(false);
    }
};

TEST_F(Assertions, EmptyFieldsReadNoneSpecifiedInTheDialogAndTheClipboard)
{
    // Text and function arrive as empty strings and the log as a null pointer. All three are
    // replaced while the record is made, so the texts built from it need no check of their own.
    Tovan2::AssertionRecord record =
        Tovan2::makeAssertionRecord("", "p != nullptr", "Node.cpp", 42, "", nullptr);
    EXPECT_EQ(record.text, "None specified");
    EXPECT_EQ(record.function, "None specified");
    EXPECT_EQ(record.recentLog, "None specified");
    EXPECT_NE(Tovan2::assertionDialogText(record).find("p != nullptr in function None specified"),
              std::string::npos);
    EXPECT_EQ(Tovan2::assertionClipboardText(record), "Text: None specified\n"
                                                      "Expression: p != nullptr\n"
                                                      "File: Node.cpp\n"
                                                      "Line: 42\n"
                                                      "Function: None specified\n"
                                                      "Log: None specified");
    EXPECT_EQ(Tovan2::assertionFallbackText(record),
              "None specified\np != nullptr\nNode.cpp:42: (None specified)");
}

TEST_F(Assertions, LineEndsBecomeNewlines)
{
    // Only a carriage return directly before a newline is dropped, and only one of them:
    // "a\r\r\nb" keeps its first. A lone carriage return stays.
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\r\nb", "a\nb"}, {"a\nb", "a\nb"}, {"a\r\r\nb", "a\r\nb"}, {"a\rb", "a\rb"}, {"end\r\n", "end\n"},
    };
    for (const auto& c : cases)
    {
        // The same input goes into all four text fields, so a field left unconverted fails under
        // its own name.
        Tovan2::AssertionRecord record = Tovan2::makeAssertionRecord(c.in, c.in, c.in, 1, c.in, nullptr);
        EXPECT_EQ(record.text, c.out) << c.in;
        EXPECT_EQ(record.expression, c.out) << c.in;
        EXPECT_EQ(record.file, c.out) << c.in;
        EXPECT_EQ(record.function, c.out) << c.in;
    }
}

TEST_F(Assertions, HeadlessDialogLogsTheReportLeavesFullScreenAndAnswersDebug)
{
    // The fake window starts in full screen, so finding it off afterwards shows that the dialog
    // switched it.
    FakeWindow window;
    testing::internal::CaptureStderr();
    int answer = Tovan2::assertDialog("no host", "m_lua", "LuaState.cpp", 17, "", &window);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, Tovan2::AssertAnswerDebug);
    EXPECT_FALSE(window.fullscreen);
    EXPECT_NE(log.find("Assertion Failed\n\tText: no host\nExpression: m_lua\nFile: LuaState.cpp\nLine: 17\n"
                       "Function: None specified\nLog: None specified"),
              std::string::npos)
        << log;
}

TEST_F(Assertions, FailedMacroReportsAndGoesOn)
{
    int evaluated = 0;
    testing::internal::CaptureStderr();
    // The increment makes the condition 1 == 0, which fails. The counter still being 1 afterwards
    // shows that reporting did not evaluate the expression a second time.
    TOVAN_ASSERT(++evaluated == 0, "counter must start at zero");
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(evaluated, 1);
    EXPECT_NE(log.find("Text: counter must start at zero"), std::string::npos) << log;
    EXPECT_NE(log.find("Expression: ++evaluated == 0"), std::string::npos) << log;
    EXPECT_NE(log.find("AssertTest.cpp"), std::string::npos) << log;
    EXPECT_NE(log.find("FailedMacroReportsAndGoesOn"), std::string::npos) << log;
}

TEST_F(Assertions, PassingMacroIsSilent)
{
    testing::internal::CaptureStderr();
    TOVAN_ASSERT(1 + 1 == 2, "arithmetic");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(Assertions, SuppressedAssertionsShowNothing)
{
    Tovan2::setAssertionsSuppressed(true);
    testing::internal::CaptureStderr();
    Tovan2::assertFailed("x", "f", "file.cpp", "caption", 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Tests outside this fixture do not run its SetUp, so the flag is put back here as well.
    Tovan2::setAssertionsSuppressed(false);
}

TEST_F(Assertions, TheApplicationWindowLeavesFullScreen)
{
    FakeWindow window;
    testsupport::TestEngineContext context;
    // assertFailed takes no window argument and has to find this one through the engine context.
    context.assertionWindow = &window;
    testing::internal::CaptureStderr();
    Tovan2::assertFailed("x", "f", "file.cpp", "caption", 1);
    testing::internal::GetCapturedStderr();
    // Exactly one call means the window is taken out of full screen and not put back after the
    // answer.
    EXPECT_EQ(window.fullscreenCalls, 1);
    EXPECT_FALSE(window.fullscreen);
}

// The ignore-all flag is never cleared, so these run in a child process.
using AssertionsDeathTest = Assertions;

TEST_F(AssertionsDeathTest, IgnoreForeverSilencesLaterAssertions)
{
    // The child reports the flag through its exit code, 0 if set and 2 if not, which keeps a
    // failure apart from the code 1 of the exit answer. The matcher then checks that neither
    // assertion wrote a report to the child's stderr.
    EXPECT_EXIT(
        {
            Tovan2::detail::actOnAssertAnswer(Tovan2::AssertAnswerIgnoreForever);
            Tovan2::assertFailed("x", "f", "file.cpp", "caption", 1);
            TOVAN_ASSERT(false, "also silent");
            std::exit(Tovan2::areAllAssertionsIgnored() ? 0 : 2);
        },
        testing::ExitedWithCode(0), testing::Not(testing::HasSubstr("Text:")));
}

TEST_F(AssertionsDeathTest, ExitEndsTheProcessWithCodeOne)
{
    EXPECT_EXIT(Tovan2::detail::actOnAssertAnswer(Tovan2::AssertAnswerExit), testing::ExitedWithCode(1), "");
}

// This runs in the parent process. The ignore-all flag set by the death test stayed in its child,
// so it must still be clear here.
TEST_F(Assertions, IgnoreAndDebugGoOn)
{
    Tovan2::detail::actOnAssertAnswer(Tovan2::AssertAnswerIgnore);
    Tovan2::detail::actOnAssertAnswer(Tovan2::AssertAnswerDebug);
    EXPECT_FALSE(Tovan2::areAllAssertionsIgnored());
}

} // namespace
