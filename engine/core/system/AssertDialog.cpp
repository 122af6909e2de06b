/*
 * Builds the report of a failed assertion once and formats it three ways: in full for the dialog,
 * compactly for the clipboard and the headless log, and in a short form for the fallback box.
 * assertDialog shows a choice box in a loop until a result yields an answer; copying to the
 * clipboard is the one choice that shows the box again.
 */
#include "engine/core/system/AssertDialog.h"

#include "engine/core/system/Log.h"
#include "engine/core/system/ModalWait.h"
#include "engine/core/system/PlatformHelpers.h"
#include "engine/core/system/PlatformWindow.h"
#include "platform/os/Os.h"

#include <vector>

namespace Tovan2
{

namespace
{

const char* const kNoneSpecified = "None specified";

// Texts come from any platform; the dialog and the clipboard want "\n" only.
std::string forDisplay(const std::string& text)
{
    if (text.empty())
        return kNoneSpecified;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Drops a carriage return only when a newline follows: "a\r\nb" becomes "a\nb", while a
        // lone or final "\r" stays.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i];
    }
    return out;
}

// These values are compared with the result of showChoiceBox, so their order must match the
// buttons list in assertDialog.
enum Button
{
    ButtonIgnore,
    ButtonIgnoreForever,
    ButtonCopy,
};

} // namespace

AssertionRecord makeAssertionRecord(const std::string& text, const std::string& expression,
                                    const std::string& file, int line, const std::string& function,
                                    iPlatformWindow* window)
{
    AssertionRecord record;
    record.text = forDisplay(text);
    record.expression = forDisplay(expression);
    record.file = forDisplay(file);
    record.line = line;
    record.function = forDisplay(function);
    record.recentLog = kNoneSpecified;
    record.window = window;
    return record;
}

std::string assertionClipboardText(const AssertionRecord& record)
{
    return "Text: " + record.text + "\nExpression: " + record.expression + "\nFile: " + record.file +
           "\nLine: " + std::to_string(record.line) + "\nFunction: " + record.function +
           "\nLog: " + record.recentLog;
}

std::string assertionDialogText(const AssertionRecord& record)
{
    return "Text:\n" + record.text + "\n\nExpression:\n" + record.expression + " in function " +
           record.function + "\n\nFile:\n" + record.file + "\n\nLine:\n" + std::to_string(record.line) +
           "\n\nRecent Log Entries:\n" + record.recentLog;
}

std::string assertionFallbackText(const AssertionRecord& record)
{
    return record.text + "\n" + record.expression + "\n" + record.file + ":" + std::to_string(record.line) +
           ": (" + record.function + ")";
}

int assertDialog(const std::string& text, const std::string& expression, const std::string& file, int line,
                 const std::string& function, iPlatformWindow* window)
{
    // Done before the check for dialogs, so the window leaves full screen in a headless run too.
    if (window)
        window->setFullscreen(false);
    AssertionRecord record = makeAssertionRecord(text, expression, file, line, function, window);

    if (!platform::os::canShowDialogs())
    {
        // logString adds no newline after the text, so the report brings its own.
        logString("Assertion Failed", assertionClipboardText(record) + "\n");
        return AssertAnswerDebug;
    }

    // Debug and Exit are not offered: the report is for continuing, and closing the box answers
    // AssertAnswerDebug, which stops in an attached debugger.
    const std::vector<std::string> buttons = {"Ignore", "Ignore Forever", "Copy to Clipboard"};
    const std::string message = assertionDialogText(record);
    while (true)
    {
        int pressed = 0;
        {
            // The inner block ends the wait as soon as the box returns, so it spans neither the
            // clipboard copy nor the fallback message box.
            ModalWait wait;
            pressed = platform::os::showChoiceBox(message, "Assertion Failed", buttons, ButtonIgnore);
        }
        switch (pressed)
        {
        case ButtonIgnore:
            return AssertAnswerIgnore;
        case ButtonIgnoreForever:
            return AssertAnswerIgnoreForever;
        case ButtonCopy:
            setClipboardText(assertionClipboardText(record));
            break; // the report stays open
        case platform::os::ChoiceBoxClosed:
            return AssertAnswerDebug;
        // A result that is neither a button nor a closed box: the short form goes to a plain
        // message box, and the answer is the same as for closing.
        default:
            showMessageBox(assertionFallbackText(record), "Assert");
            return AssertAnswerDebug;
        }
    }
}

} // namespace Tovan2
