#pragma once
// The assertion report: what failed, shown to the user, who chooses how the program goes on.
#include <string>

namespace Tovan2
{

class iPlatformWindow;

// Answers of assertDialog.
constexpr int AssertAnswerDebug = 200; // also: the dialog was closed or could not be shown
constexpr int AssertAnswerIgnore = 201;
constexpr int AssertAnswerIgnoreForever = 202;
constexpr int AssertAnswerExit = 203;

// One report as it is shown: empty texts read "None specified" and line ends are "\n".
struct AssertionRecord
{
    std::string text;
    std::string expression;
    std::string file;
    int line = 0;
    std::string function;
    std::string recentLog;
    iPlatformWindow* window = nullptr; // not owned
};

AssertionRecord makeAssertionRecord(const std::string& text, const std::string& expression,
                                    const std::string& file, int line, const std::string& function,
                                    iPlatformWindow* window);

// The report as copied to the clipboard ("Text: …\nExpression: …\nFile: …\nLine: …\nFunction: …\nLog: …").
std::string assertionClipboardText(const AssertionRecord& record);

// The report as the dialog shows it.
std::string assertionDialogText(const AssertionRecord& record);

// The short form shown when the dialog cannot run: text, expression, "file:line: (function)".
std::string assertionFallbackText(const AssertionRecord& record);

// Shows the report and answers AssertAnswerDebug … AssertAnswerExit. A given window leaves full
// screen first. Headless runs log the report and answer AssertAnswerDebug.
int assertDialog(const std::string& text, const std::string& expression, const std::string& file, int line,
                 const std::string& function, iPlatformWindow* window);

} // namespace Tovan2
