// The window's buttons and message boxes answer the mouse and keys as a person expects.
#include "platform/dialog/DialogButton.h"
#include "platform/dialog/DialogMessageBox.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{

using platform::dialog::DialogButton;
using platform::dialog::DialogEvent;
using platform::dialog::DialogMessageBox;
using Kind = DialogEvent::Kind;
using Key = DialogEvent::KeyName;

DialogEvent mouse(Kind kind, int x, int y)
{
    DialogEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    return event;
}

DialogEvent key(Key name)
{
    DialogEvent event;
    event.kind = Kind::Key;
    event.key = name;
    return event;
}

// `enabled` is set before the events are sent; `clicked` tells whether at least one of them
// reported a click.
struct ClickCase
{
    const char* name;
    std::vector<DialogEvent> events;
    bool enabled;
    bool clicked;
};

TEST(DialogButton, ClicksOnlyWhenPressedAndReleasedOnIt)
{
    // The point (15, 15) lies on the button, and x = 60 lies to the right of it. Press and release
    // need not meet at the same pixel, only both on the button.
    const ClickCase cases[] = {
        {"down and up inside", {mouse(Kind::MouseDown, 15, 15), mouse(Kind::MouseUp, 16, 16)}, true, true},
        {"dragged off", {mouse(Kind::MouseDown, 15, 15), mouse(Kind::MouseUp, 60, 15)}, true, false},
        {"pressed outside, released inside",
         {mouse(Kind::MouseDown, 60, 15), mouse(Kind::MouseUp, 15, 15)},
         true,
         false},
        {"up without down", {mouse(Kind::MouseUp, 15, 15)}, true, false},
        {"disabled", {mouse(Kind::MouseDown, 15, 15), mouse(Kind::MouseUp, 15, 15)}, false, false},
    };
    for (const ClickCase& c : cases)
    {
        // A new button for each case, so that a press left open, as in "pressed outside", cannot
        // reach the next one.
        DialogButton button({10, 10, 30, 20}, "安装", true);
        button.setEnabled(c.enabled);
        bool clicked = false;
        for (const DialogEvent& event : c.events)
            clicked = button.handle(event) || clicked;
        EXPECT_EQ(clicked, c.clicked) << c.name;
    }
}

// Disabling forgets the press. The button is enabled again before the release, since a disabled
// one would ignore it anyway and prove nothing.
TEST(DialogButton, DisablingMidPressLosesTheClick)
{
    DialogButton button({10, 10, 30, 20}, "安装", true);
    button.handle(mouse(Kind::MouseDown, 15, 15));
    button.setEnabled(false);
    button.setEnabled(true);
    EXPECT_FALSE(button.handle(mouse(Kind::MouseUp, 15, 15)));
}

platform::dialog::GlyphFont boxFont()
{
    // An opaque 8 x 8 mask that the glyphs all share; the tests need sizes, not shapes. The blank
    // has no glyph, only the width 3 given to the font.
    platform::dialog::RgbaImage mask;
    mask.width = mask.height = 8;
    mask.pixels.assign(8 * 8 * 4, 255);
    std::map<char32_t, platform::dialog::Glyph> glyphs;
    for (char32_t c = U'!'; c <= U'~'; ++c)
        glyphs[c] = {0, 0, 6, 8, 0, 2, 7};
    return platform::dialog::GlyphFont(mask, glyphs, 3, 14);
}

TEST(DialogMessageBox, KeysPressOnlyTheFirstButton)
{
    // handle() returns the index of the button pressed, or -1 when the event presses none.
    DialogMessageBox box(boxFont(), 352, 387, "caption", "text", platform::dialog::MessageIcon::Information,
                         {"OK", "Visit"});
    EXPECT_EQ(box.handle(key(Key::Return)), 0);
    EXPECT_EQ(box.handle(key(Key::Escape)), 0) << "leaving the box never visits the page";
    EXPECT_EQ(box.handle(key(Key::Tab)), -1);
}

TEST(DialogMessageBox, ClickOnTheSecondButton)
{
    DialogMessageBox box(boxFont(), 352, 387, "caption", "text", platform::dialog::MessageIcon::Error,
                         {"OK", "Visit"});
    // The buttons sit right-aligned at the bottom: the second is the rightmost.
    const auto& r = box.rect();
    // Counted back from the bottom right corner, so the point moves with the box when its size
    // changes.
    const int x = r.x + r.width - 12 - 36;
    const int y = r.y + r.height - 12 - 13;
    // The press alone answers nothing; the release on the same button completes the click.
    EXPECT_EQ(box.handle(mouse(Kind::MouseDown, x, y)), -1);
    EXPECT_EQ(box.handle(mouse(Kind::MouseUp, x, y)), 1);
}

TEST(DialogMessageBox, StaysInsideTheWindowWithLongTexts)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "line\n";
    DialogMessageBox box(boxFont(), 352, 387, "caption", text, platform::dialog::MessageIcon::Error, {"OK"});
    // 387 is the window's height. The two bounds on the line count ask that lines are dropped to
    // fit, but that a useful number stays.
    EXPECT_GE(box.rect().y, 0);
    EXPECT_LE(box.rect().y + box.rect().height, 387);
    EXPECT_LT(box.lines().size(), 200u);
    EXPECT_GT(box.lines().size(), 5u);
}

// A failure's cause comes last: when lines must go, they go from the middle.
TEST(DialogMessageBox, LongTextsKeepTheFirstAndTheLastLines)
{
    std::string text = "failed";
    for (int i = 0; i < 200; ++i)
        text += "\nline";
    // No line break follows, so "cause" is the last of 202 lines and not an empty one after it.
    text += "\ncause";
    DialogMessageBox box(boxFont(), 352, 387, "caption", text, platform::dialog::MessageIcon::Error, {"OK"});
    // Stops here when too few lines are left, as front() and back() need a line to read.
    ASSERT_GT(box.lines().size(), 2u);
    EXPECT_EQ(box.lines().front(), "failed");
    EXPECT_EQ(box.lines().back(), "cause");
}

} // namespace
