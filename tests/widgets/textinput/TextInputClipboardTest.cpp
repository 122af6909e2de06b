// The text input and the clipboard: select all, copy, cut and paste, the limits on paste, and a
// password field that never hands its text out.
#include "tests/widgets/textinput/TextInputTestSupport.h"

namespace
{

using namespace textinputtest;

using TextInputClipboard = TextInputTest;

TEST_F(TextInputClipboard, CopyAndCutTakeTheSelectionOrTheWholeText)
{
    struct Case
    {
        char letter;
        bool password;
        int selectFrom; // the cursor stands at 4; -1: no selection
        const char* clipboard;
        const char* text;
    };
    const Case cases[] = {
        {'C', false, -1,
         "ab\xE4\xB8\xAD"
         "d",
         "ab\xE4\xB8\xAD"
         "d"},
        {'C', false, 1,
         "b\xE4\xB8\xAD"
         "d",
         "ab\xE4\xB8\xAD"
         "d"},
        {'X', false, -1,
         "ab\xE4\xB8\xAD"
         "d",
         ""},
        {'X', false, 2,
         "\xE4\xB8\xAD"
         "d",
         "ab"},
        // A password stays in the field: copy and cut leave the clipboard alone, cut still cuts.
        {'C', true, -1, "untouched",
         "ab\xE4\xB8\xAD"
         "d"},
        {'C', true, 1, "untouched",
         "ab\xE4\xB8\xAD"
         "d"},
        {'X', true, -1, "untouched", ""},
        {'X', true, 2, "untouched", "ab"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "Ctrl+" << c.letter << (c.password ? " password" : "") << " from " << c.selectFrom);
        input->setPassword(c.password);
        start("ab\xE4\xB8\xAD"
              "d");
        if (c.selectFrom >= 0)
        {
            input->moveCursor(c.selectFrom, false, true);
            input->moveCursor(4, true, false);
        }
        desktop.clipboard = "untouched";
        control(c.letter);
        EXPECT_EQ(desktop.clipboard, c.clipboard);
        EXPECT_EQ(text(), c.text);
    }
}

TEST_F(TextInputClipboard, SelectAllThenPasteReplacesEverything)
{
    start("old text");
    input->moveCursor(2, false, true);
    control('A');
    EXPECT_EQ(selection(), std::make_pair(0, 8));
    EXPECT_EQ(input->getCursorIndex(), 8);
    desktop.clipboard = "\xE4\xB8\xAD\xE6\x96\x87";
    control('V');
    EXPECT_EQ(text(), "\xE4\xB8\xAD\xE6\x96\x87");
    EXPECT_EQ(input->getCursorIndex(), 2);
}

TEST_F(TextInputClipboard, APasteThatDoesNotFitIsRefusedWhole)
{
    struct Case
    {
        int maxLength;
        int maxWidth;
        const char* clipboard;
        const char* expected;
    };
    // "abcdef" with the cursor after "abc"; the font makes each character 10 wide.
    const Case cases[] = {
        {8, -1, "12", "abc12def"},
        {8, -1, "123", "abcdef"},
        {-1, 80, "12", "abc12def"},
        {-1, 80, "123", "abcdef"},
        // Refused characters do not count against the limits.
        {8, 80,
         "1\xE2\x98\x83"
         "2",
         "abc12def"},
        // No text on the clipboard inserts nothing.
        {-1, -1, "", "abcdef"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.clipboard);
        input->setMaxLength(-1);
        input->setMaxWidth(-1);
        start("abcdef");
        input->setMaxLength(c.maxLength);
        input->setMaxWidth(c.maxWidth);
        input->moveCursor(3, false, true);
        desktop.clipboard = c.clipboard;
        control('V');
        EXPECT_EQ(text(), c.expected);
        EXPECT_EQ(input->getCursorIndex(), text() == "abcdef" ? 3 : 5);
    }
}

TEST_F(TextInputClipboard, AnUnreadableClipboardPastesNothingButStillReplacesTheSelection)
{
    start("abcdef");
    input->moveCursor(1, false, true);
    input->moveCursor(3, true, false);
    desktop.clipboardReadable = false;
    control('V');
    EXPECT_EQ(text(), "adef");
    EXPECT_EQ(input->getCursorIndex(), 1);
}

TEST_F(TextInputClipboard, ModifiersAreTheKeyMessagesNotTheKeyboardsWhenTheFrameRuns)
{
    start("abc");
    desktop.clipboard = "xyz";
    // Ctrl+V let go before the frame delivered it: still a paste.
    control('V');
    EXPECT_EQ(text(), "abcxyz");
    // A V typed before Ctrl went down: a plain key, though Ctrl is down by the frame.
    desktop.keysDown.insert(platform::os::vk::Control);
    keyDown(0, 'V');
    EXPECT_EQ(text(), "abcxyz");
    // Shift+End the same: the message's Shift selects.
    input->moveCursor(0, false, true);
    holdShift(true);
    keyDown(key::End);
    keyUp(key::End);
    holdShift(false);
    EXPECT_EQ(selection(), std::make_pair(0, 6));
}

TEST_F(TextInputClipboard, ControlLettersNeedTheFocusAndTheControlKey)
{
    start("abc");
    desktop.clipboard = "xyz";
    keyDown(0, 'V');
    EXPECT_EQ(text(), "abc") << "V without Control";
    input->setFocused(false);
    control('V');
    EXPECT_EQ(text(), "abc") << "not focused";
}

} // namespace
