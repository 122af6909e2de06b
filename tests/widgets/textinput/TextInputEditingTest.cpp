// Typing into a text input: allowed characters, the length and width limits, deletion, the
// cursor keys with and without Shift, the key callbacks and when "textChanged" is reported.
#include "tests/widgets/textinput/TextInputTestSupport.h"

#include <functional>

namespace
{

using namespace textinputtest;

// Feeds keys and characters to the fixture's input and checks the text, the cursor index and the
// selection after each. start() leaves the input focused with the cursor at the end, and the font
// makes each character 10 pixels wide, from which the width limits are reckoned. Changes are
// counted by a Lua function that raises the global "changes", read back here and taken as 0 while
// unset. The native key callbacks are plain functions and leave what they saw in a static record.
// Backspace, Home, End, Return, Escape and Tab act on release, so tests send the release as well.
int changes(TextInputTest& test)
{
    return test.lua("return changes or 0").toInt();
}

using TextInputEditing = TextInputTest;

TEST_F(TextInputEditing, TypingKeepsOnlyCharactersTheFilterAndTheFontAllow)
{
    struct Case
    {
        const char* filter;
        const char* typed;
        const char* expected;
    };
    // An empty filter leaves the choice to the font; otherwise a character must be in both. That
    // is why "a1b2-3" with the digits gives "123", and the snowman fails even when the filter
    // names it.
    const Case cases[] = {
        {"", "ab 12", "ab 12"},
        {"0123456789", "a1b2-3", "123"},
        // A snowman has no glyph; Backspace, Return and Escape arrive as control characters.
        {"",
         "a\xE2\x98\x83"
         "b\x08\x0A\x1B",
         "ab"},
        {"", "\xC3\xA9\xE4\xB8\xAD\xE6\x96\x87", "\xC3\xA9\xE4\xB8\xAD\xE6\x96\x87"},
        // The filter cannot let in what the font cannot show.
        {"\xE2\x98\x83"
         "a",
         "\xE2\x98\x83"
         "a",
         "a"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // Text, filter and focus are set anew because all cases share one input.
        input->setText("");
        input->setFilter(c.filter);
        input->setFocused(true);
        typeText(c.typed);
        EXPECT_EQ(text(), c.expected);
        // Both count characters, not bytes: the last but one case has three characters in eight
        // bytes.
        EXPECT_EQ(input->getCursorIndex(), input->getText().length());
    }
}

TEST_F(TextInputEditing, AnUnfocusedInputTakesNoCharacters)
{
    input->setFocused(false);
    typeText("abc");
    EXPECT_EQ(text(), "");
}

TEST_F(TextInputEditing, TheLengthLimitRefusesGrowthButAllowsReplacingASelection)
{
    input->setMaxLength(5);
    start("abcde");
    typeChar('x');
    EXPECT_EQ(text(), "abcde");
    // Two key-downs without a release step twice and select "de".
    holdShift(true);
    keyDown(key::Left);
    keyDown(key::Left);
    holdShift(false);
    ASSERT_EQ(selection(), std::make_pair(3, 5));
    // Five characters less the two selected plus one make four, so the limit of 5 is kept although
    // the text was full.
    typeChar('x');
    EXPECT_EQ(text(), "abcx");
    EXPECT_EQ(input->getCursorIndex(), 4);
    EXPECT_EQ(selection(), std::make_pair(4, 4));
}

TEST_F(TextInputEditing, ATextSetTooWideIsCutFromItsEndOnTheShownCharacters)
{
    struct Case
    {
        bool password;
        const char* mask;
        const char* expected;
    };
    // 55 pixels hold five plain characters, or two masks of two characters.
    const Case cases[] = {{false, "", "abcde"}, {true, "--", "ab"}, {true, "\xE2\x80\xA2", "abcde"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mask);
        // Emptied before the limits change, so the text set below is a real change in each case.
        input->setText("");
        input->setMaxWidth(55);
        input->setPassword(c.password);
        if (c.password)
            input->setPasswordMask(c.mask);
        lua("changes = 0");
        // Installed after the settings, so the count covers just the setText() below. The cut
        // belongs to that one change and is not reported again.
        lua("input.textChanged = function() changes = changes + 1 end");
        input->setText("abcdefgh");
        EXPECT_EQ(text(), c.expected);
        EXPECT_EQ(changes(*this), 1);
        // The label holds the whole mask for each character: "ab" under "--" shows four dashes.
        if (c.password)
            EXPECT_EQ(input->getLabel()->getText().length(),
                      input->getText().length() * UTF8String(c.mask).length());
        else
            EXPECT_EQ(shown(), c.expected);
    }
}

TEST_F(TextInputEditing, TypingAgainstTheWidthLimitMeasuresTheRealCharacters)
{
    input->setMaxWidth(35);
    start("abc");
    typeChar('d');
    EXPECT_EQ(text(), "abc") << "40 pixels do not fit in 35";
    input->setMaxWidth(45);
    typeChar('d');
    EXPECT_EQ(text(), "abcd");
}

TEST_F(TextInputEditing, BackspaceAndDeleteWithAndWithoutASelection)
{
    struct Case
    {
        int key;
        int cursor;
        int selectFrom; // -1: no selection
        const char* expected;
        int cursorAfter;
    };
    // With a selection both keys remove just that and leave the cursor at its start. The last case
    // selects backwards, from 3 to 1, and must end like the one before it.
    const Case cases[] = {
        {key::Backspace, 0, -1, "abcd", 0}, {key::Backspace, 2, -1, "acd", 1},
        {key::Backspace, 4, -1, "abc", 3},  {key::Delete, 4, -1, "abcd", 4},
        {key::Delete, 1, -1, "acd", 1},     {key::Delete, 0, -1, "bcd", 0},
        {key::Backspace, 3, 1, "ad", 1},    {key::Delete, 1, 3, "ad", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " at " << c.cursor << " from " << c.selectFrom);
        start("abcd");
        // The fixed end of the selection is placed first; the second move then drags the cursor to
        // where the key finds it.
        input->moveCursor(c.selectFrom < 0 ? c.cursor : c.selectFrom, false, true);
        if (c.selectFrom >= 0)
            input->moveCursor(c.cursor, true, false);
        press(c.key);
        EXPECT_EQ(text(), c.expected);
        EXPECT_EQ(input->getCursorIndex(), c.cursorAfter);
        EXPECT_FALSE(input->hasSelection());
    }
}

TEST_F(TextInputEditing, BackspaceActsOnReleaseDeleteAndArrowsOnEveryKeyDown)
{
    start("abcdef");
    keyDown(key::Backspace);
    EXPECT_EQ(text(), "abcdef");
    keyUp(key::Backspace);
    EXPECT_EQ(text(), "abcde");
    // Auto-repeat: key-downs without releases.
    keyDown(key::Left);
    keyDown(key::Left);
    keyDown(key::Left);
    keyUp(key::Left);
    EXPECT_EQ(input->getCursorIndex(), 2);
    keyDown(key::Delete);
    keyDown(key::Delete);
    keyUp(key::Delete);
    EXPECT_EQ(text(), "abe");
    // Released: further key-downs of other keys step nothing.
    keyDown(key::Shift);
    EXPECT_EQ(text(), "abe");
    EXPECT_EQ(input->getCursorIndex(), 2);
}

TEST_F(TextInputEditing, ShiftWithArrowsHomeAndEndMovesTheSelectionEndAtTheCursor)
{
    struct Step
    {
        int key;
        bool shift;
        int cursor;
        int start;
        int end;
    };
    start("abcdef");
    input->moveCursor(3, false, true);
    // The selection is anchored at 3 until a key without Shift drops it. Home with Shift therefore
    // gives 0 to 3, and End swings over to 3 to 6. Left without Shift steps from the cursor at 6
    // to 5, not to the edge of the selection, and Right at the end still clears the selection.
    const Step steps[] = {
        {key::Left, true, 2, 2, 3},  {key::Right, true, 3, 3, 3}, {key::Right, true, 4, 3, 4},
        {key::Home, true, 0, 0, 3},  {key::End, true, 6, 3, 6},   {key::Left, false, 5, 5, 5},
        {key::Home, false, 0, 0, 0}, {key::End, true, 6, 0, 6},   {key::Right, false, 6, 6, 6},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(testing::Message() << "key " << s.key << (s.shift ? " with Shift" : ""));
        holdShift(s.shift);
        // A press includes the release, on which Home and End act, so Shift has to stay down until
        // it is over.
        press(s.key);
        holdShift(false);
        EXPECT_EQ(input->getCursorIndex(), s.cursor);
        EXPECT_EQ(selection(), std::make_pair(s.start, s.end));
    }
}

TEST_F(TextInputEditing, HomeAndEndActWhenTheKeyIsReleased)
{
    start("abc");
    keyDown(key::Home);
    EXPECT_EQ(input->getCursorIndex(), 3);
    keyUp(key::Home);
    EXPECT_EQ(input->getCursorIndex(), 0);
}

// The native callbacks see the input as it is when they run.
struct KeySeen
{
    int calls = 0;
    // The flags start out true, so a callback that never ran cannot pass for one that found the
    // focus released.
    bool focused = true;
    bool cursorClaimed = true;
    int cursor = -1;
};

KeySeen& keySeen()
{
    // One record for all cases, so each case has to clear it before its key.
    static KeySeen seen;
    return seen;
}

void recordKey(BaseObject* /*target*/, BaseObject* argument)
{
    auto* input = dynamic_cast<LabelInput*>(argument);
    KeySeen& seen = keySeen();
    ++seen.calls;
    // An argument of another type reads as unfocused and without a claim.
    seen.focused = input && input->isFocused();
    seen.cursorClaimed = input && input->isCursorClaimed();
    seen.cursor = input ? input->getCursorIndex() : -1;
}

TEST_F(TextInputEditing, ReturnEscapeAndTabReleaseTheFocusBeforeTheirCallbacksRun)
{
    struct Case
    {
        int key;
        const char* field;
        // Picks the getter for the key, so one loop can set the native callback of all three.
        iGuiMethod& (LabelInput::*method)();
        bool withdrawsCursor;
    };
    const Case cases[] = {{key::Return, "onReturn", &LabelInput::getReturnCallback, false},
                          {key::Escape, "onEscape", &LabelInput::getEscapeCallback, true},
                          {key::Tab, "onTab", &LabelInput::getTabCallback, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field);
        start("abc");
        // A click at 10 pixels claims the mouse cursor and puts the text cursor behind the first
        // character.
        mouseDown(10.0f);
        mouseUp(10.0f);
        ASSERT_TRUE(input->isCursorClaimed());
        ASSERT_EQ(input->getCursorIndex(), 1);
        // Native first: no Lua function in the field.
        keySeen() = KeySeen();
        (input.get()->*c.method)().setCallback(recordKey);
        keyDown(c.key);
        EXPECT_TRUE(keyUp(c.key));
        EXPECT_EQ(keySeen().calls, 1);
        EXPECT_FALSE(keySeen().focused);
        // Escape gives up the claim before its callback runs; Return and Tab keep it.
        EXPECT_EQ(keySeen().cursorClaimed, !c.withdrawsCursor);
        // A Lua function in the field is preferred, called as (input, target).
        lua(std::string("got = nil ; input.") + c.field +
            " = function(w, t) got = (w == input and t == nil) end");
        // The first key took the focus away, and an unfocused input would ignore the next.
        input->setFocused(true);
        keyUp(c.key);
        EXPECT_TRUE(lua("return got").toBool());
        // Still 1: the Lua function ran in place of the native callback, not in addition to it.
        EXPECT_EQ(keySeen().calls, 1);
        EXPECT_FALSE(input->isFocused());
        // Unfocused, the key is not taken.
        EXPECT_FALSE(keyUp(c.key));
    }
}

TEST_F(TextInputEditing, TextChangedOnlyForRealChanges)
{
    lua("changes = 0 ; input.textChanged = function(w) changes = changes + 1 ; seen = w end");
    start("abc");
    EXPECT_EQ(changes(*this), 1);
    EXPECT_TRUE(lua("return seen == input").toBool());
    struct Step
    {
        const char* what;
        std::function<void()> action;
        int changes;
    };
    // The counts are running totals and each step works on the text the last one left: "abc", then
    // "abcd", then "bcd" after the Delete. The order of the steps therefore matters.
    const Step steps[] = {
        {"same text", [&] { input->setText("abc"); }, 1},
        {"filtered to the same",
         [&]
         {
             input->setText("a\xE2\x98\x83"
                            "bc");
         },
         1},
        {"typed", [&] { typeChar('d'); }, 2},
        {"refused character", [&] { typeChar(0x2603); }, 2},
        {"empty insert without selection", [&] { input->insertText(""); }, 2},
        {"Backspace at the start",
         [&]
         {
             input->moveCursor(0, false, true);
             press(key::Backspace);
         },
         2},
        {"Delete at the start", [&] { press(key::Delete); }, 3},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.what);
        s.action();
        EXPECT_EQ(changes(*this), s.changes);
    }
    EXPECT_EQ(text(), "bcd");
}

TEST_F(TextInputEditing, NonLatinCharactersAreSingleCharactersEverywhere)
{
    start("");
    typeText("a\xC3\xA9\xE4\xB8\xAD\xE6\x96\x87");
    EXPECT_EQ(input->getText().length(), 4);
    EXPECT_EQ(input->getCursorIndex(), 4);
    holdShift(true);
    keyDown(key::Left);
    keyDown(key::Left);
    holdShift(false);
    // Ends the key's repeat. Shift is already up, so a step taken here would drop the selection
    // checked next.
    keyUp(key::Left);
    EXPECT_EQ(input->getSelectedText().str(), "\xE4\xB8\xAD\xE6\x96\x87");
    // Two characters of 10 pixels precede the selection, although they take three bytes.
    EXPECT_FLOAT_EQ(input->getSelectionStartX(), 20.0f);
    EXPECT_FLOAT_EQ(input->getSelectionEndX(), 40.0f);
    typeText("\xC3\xA9");
    EXPECT_EQ(text(), "a\xC3\xA9\xC3\xA9");
    // Leaves "a\xC3\xA9"; Home and Delete then take the "a".
    press(key::Backspace);
    press(key::Home);
    press(key::Delete);
    EXPECT_EQ(text(), "\xC3\xA9");
}

} // namespace
