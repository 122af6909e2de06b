// The button's states under the pointer and the keyboard: frames, clicks, sounds, fire keys and its
// claim on the hand pointer.
#include "tests/widgets/buttons/ButtonTestSupport.h"

#include "engine/core/system/KeyCodes.h"

namespace widgettest
{
namespace
{

// Feeds pointer and key messages straight to a button's handlers and checks what comes back:
// whether the message was consumed, and the state, frame, sounds, clicks and hand pointer claim
// that result. SetUp publishes the button to Lua with an onClick that appends to the global
// "clicks", while the native callback writes to nativeLog(), so each test can tell which of the
// two ran. Tests about the fixture's button send messages in the order a user would cause them, as
// each outcome depends on the state left by the message before.
class ButtonInput : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // The log is a function-local static that outlives a single test, so entries from an
        // earlier one have to go first.
        nativeLog().clear();
        target = keep(new GameNode("dialog"));
        button = keep(new LoggingButton(10.0f, 10.0f, target, &recordNative, makeImage(4)));
        button->setName("button");
        publish("button", button);
        // A click with the fixture's target appends "button -> dialog;". Without a target the
        // expression gives nil, which tostring turns into "nil" instead of raising an error.
        run("clicks = ''; button.onClick = function(self, target) clicks = clicks .. self.name .. "
            "' -> ' .. tostring(target and target.name) .. ';' end");
    }

    void TearDown() override
    {
        // Lua lets go of the button before the base class tears down what the test used.
        run("button = nil; clicks = nil");
        WidgetTest::TearDown();
    }

    // Returns the handler's own answer, true when the button consumed the message. leftHeld marks
    // the move as part of a drag.
    bool move(float x, float y, bool leftHeld = false)
    {
        MouseMessageData data = mouseAt(x, y, leftHeld);
        return button->onMouseMove(&data);
    }
    bool down(float x, float y)
    {
        MouseMessageData data = mouseAt(x, y, true);
        return button->onMouseLeftDown(&data);
    }
    bool up(float x, float y)
    {
        MouseMessageData data = mouseAt(x, y, false);
        return button->onMouseLeftUp(&data);
    }
    std::string clicks() { return text("clicks"); }

    GameNode* target = nullptr;
    LoggingButton* button = nullptr;
};

TEST_F(ButtonInput, FramesFollowTheStateAndAreHeldToTheImage)
{
    using B = Button;
    struct Case
    {
        int frames; // 0: no image
        bool highlight;
        int state;
        int frame;
    };
    // With highlight the frames are 0 normal, 1 over, 2 pressed and over, 3 disabled; pressed
    // alone falls back to 1. Without highlight, over has no frame, so pressed and over gives 1 and
    // disabled 2. The result is then capped at the image's last frame: disabled on two frames is 3
    // cut to 1. With no image there is no cap, so disabled stays 3.
    const Case cases[] = {
        {4, true, 0, 0},
        {4, true, B::stateOver, 1},
        {4, true, B::stateOver | B::statePressed, 2},
        {4, true, B::statePressed, 1}, // pressed, pointer dragged off
        {4, true, B::stateDisabled, 3},
        {4, true, B::stateDisabled | B::stateOver | B::statePressed, 3},
        {2, true, B::stateOver | B::statePressed, 1},
        {2, true, B::stateDisabled, 1},
        {3, false, B::stateOver, 0},
        {3, false, B::statePressed | B::stateOver, 1},
        {3, false, B::stateDisabled, 2},
        {1, true, B::stateDisabled, 0},
        {0, true, B::stateDisabled, 3},
        {0, false, B::stateOver | B::statePressed, 1},
    };
    for (const Case& c : cases)
    {
        auto* subject =
            keep(new Button(0.0f, 0.0f, nullptr, nullptr, c.frames ? makeImage(c.frames) : nullptr));
        subject->setHighlightFrame(c.highlight);
        for (int flag : {B::stateOver, B::statePressed, B::stateDisabled})
            subject->setStateFlag(flag, (c.state & flag) != 0);
        EXPECT_EQ(subject->getState(), c.state);
        EXPECT_EQ(subject->getFrame(), c.frame)
            << c.frames << " frames, highlight " << c.highlight << ", state " << c.state;
        if (c.frames)
        {
            // The image frame stays the first one even where getFrame() gives 3.
            EXPECT_EQ(subject->getImageFrame(), subject->getImage()->getFrame(0)) << "the mask tests frame 0";
        }
    }
}

TEST_F(ButtonInput, AClickIsReportedOnReleaseOverTheButton)
{
    // A move is not consumed even though it puts the button into the over state; the press and the
    // release over it are.
    EXPECT_FALSE(move(kInX, kInY));
    EXPECT_EQ(button->getFrame(), 1);
    EXPECT_TRUE(down(kInX, kInY));
    EXPECT_EQ(button->getFrame(), 2);
    EXPECT_EQ(clicks(), "");
    EXPECT_TRUE(up(kInX, kInY));
    EXPECT_EQ(clicks(), "button -> dialog;");
    EXPECT_EQ(nativeLog(), "") << "a callable onClick keeps the native callback silent";
    // Until the next move the button looks normal.
    EXPECT_EQ(button->getState(), 0);
    EXPECT_EQ(button->getFrame(), 0);
    EXPECT_EQ(button->sounds, "over;click;");
}

TEST_F(ButtonInput, DraggingOffAndReleasingOutsideGivesNoClick)
{
    move(kInX, kInY);
    EXPECT_TRUE(down(kInX, kInY));
    move(kOutX, kOutY, true);
    // Leaving with the button held clears only stateOver. The press is remembered until the
    // release, which is what lets a drag back still click.
    EXPECT_EQ(button->getState(), Button::statePressed);
    EXPECT_EQ(button->getFrame(), 1);
    EXPECT_FALSE(up(kOutX, kOutY)) << "a release outside is left to the listeners behind";
    EXPECT_EQ(button->getState(), 0);
    EXPECT_EQ(clicks(), "");
    EXPECT_EQ(nativeLog(), "");
}

TEST_F(ButtonInput, DraggingOffAndBackClicksOnceAndSoundsOverAgain)
{
    move(kInX, kInY);
    down(kInX, kInY);
    move(kOutX, kOutY, true);
    move(kInX, kInY, true);
    EXPECT_EQ(button->getState(), Button::statePressed | Button::stateOver);
    EXPECT_TRUE(up(kInX, kInY));
    EXPECT_EQ(clicks(), "button -> dialog;");
    // "click" comes before the second "over", which shows that the click sound belongs to the
    // press and not to the release.
    EXPECT_EQ(button->sounds, "over;click;over;");
}

TEST_F(ButtonInput, APointerThatEntersWithTheButtonHeldDoesNotLightItUp)
{
    // A held move lights the button only if the press began on it: the same move sets stateOver
    // after a drag off and back, but here the state stays 0.
    move(kInX, kInY, true);
    EXPECT_EQ(button->getState(), 0);
    EXPECT_FALSE(up(kInX, kInY));
    EXPECT_EQ(button->getState(), Button::stateOver) << "released over it: now over, no click";
    EXPECT_EQ(clicks(), "");
    EXPECT_EQ(button->sounds, "");
}

TEST_F(ButtonInput, ANativeCallbackRunsOnlyWhenOnClickIsNotCallable)
{
    struct Case
    {
        const char* onClick; // Lua expression stored as button.onClick
        const char* clicks;
        const char* native;
    };
    // What counts is whether the value can be called: a table with __call takes the click, while a
    // number, a string or a plain table leaves it to the native callback. Had the string been run
    // as code, clicks would hold 1 instead of staying empty.
    const Case cases[] = {
        {"nil", "", "dialog <- button;"},
        {"5", "", "dialog <- button;"},
        {"'clicks = 1'", "", "dialog <- button;"}, // text set directly is no code
        {"{}", "", "dialog <- button;"},
        {"setmetatable({}, {__call = function(t, self, target) clicks = clicks .. 'called ' .. "
         "target.name end})",
         "called dialog", ""},
    };
    for (const Case& c : cases)
    {
        nativeLog().clear();
        run(std::string("clicks = ''; button.onClick = ") + c.onClick);
        // No move comes first, so a press and release at an inside point are enough for a click.
        down(kInX, kInY);
        up(kInX, kInY);
        EXPECT_EQ(clicks(), c.clicks) << c.onClick;
        EXPECT_EQ(nativeLog(), c.native) << c.onClick;
    }
}

TEST_F(ButtonInput, OnClickCodeTextRunsAsAMethodOfTheButton)
{
    // Going through set compiles the text into a function, unlike the plain assignment in the test
    // above, and keeps the source in __onClickString.
    run("button:set{onClick = \"clicks = clicks .. 'code ' .. self.name\"}");
    EXPECT_EQ(text("button.__onClickString"), "clicks = clicks .. 'code ' .. self.name");
    down(kInX, kInY);
    up(kInX, kInY);
    EXPECT_EQ(clicks(), "code button");
    // Text that does not compile keeps the handler there is.
    testing::internal::CaptureStderr();
    run("button:set{onClick = 'clicks = = 1'}");
    testing::internal::GetCapturedStderr();
    // Emptied so that the next "code button" can only come from the old handler running again.
    run("clicks = ''");
    down(kInX, kInY);
    up(kInX, kInY);
    EXPECT_EQ(clicks(), "code button");
    // A value that is neither code nor callable changes nothing.
    run("button:set{onClick = 7}");
    EXPECT_TRUE(truth("type(button.onClick) == 'function'"));
}

TEST_F(ButtonInput, ADisabledButtonLetsThePressThroughWithItsOwnSound)
{
    button->setEnabled(false);
    EXPECT_EQ(button->getFrame(), 3);
    move(kInX, kInY);
    EXPECT_EQ(button->getState(), Button::stateDisabled | Button::stateOver) << "over is tracked";
    EXPECT_FALSE(down(kInX, kInY));
    EXPECT_FALSE(up(kInX, kInY));
    // One sound for the whole move, press and release: entering a disabled button does not add
    // "over".
    EXPECT_EQ(button->sounds, "disabled;");
    EXPECT_EQ(clicks(), "");
    EXPECT_EQ(nativeLog(), "");
    EXPECT_TRUE(context->owners.empty()) << "no hand pointer while disabled";
    // Enabled again under the pointer: over at once, with the hand pointer.
    button->setEnabled(true);
    // No new move is needed, because stateOver was kept up to date while the button was disabled.
    EXPECT_EQ(button->getFrame(), 1);
    EXPECT_TRUE(context->owns(Button::HAND_CURSOR_ID, button));
}

TEST_F(ButtonInput, TheHandPointerIsClaimedWhileActiveUnderThePointer)
{
    move(kInX, kInY);
    EXPECT_TRUE(context->owns(2, button));
    down(kInX, kInY);
    move(kOutX, kOutY, true);
    EXPECT_TRUE(context->owns(2, button)) << "still pressed";
    up(kOutX, kOutY);
    EXPECT_TRUE(context->owners.empty());
    // The log has "+" for a claim and "-" for a withdrawal. Over, pressed and dragged off make one
    // single claim, given up at the release outside.
    EXPECT_EQ(context->cursorLog, "+2-2");

    move(kInX, kInY);
    button->setEnabled(false);
    EXPECT_TRUE(context->owners.empty());
    button->setEnabled(true);
    EXPECT_TRUE(context->owns(2, button));
    button->cancelInput();
    EXPECT_EQ(button->getState(), 0);
    EXPECT_TRUE(context->owners.empty());

    move(kInX, kInY);
    button->onInputLost();
    EXPECT_TRUE(context->owners.empty());
    // Four pairs, one for each way of losing the claim: release outside, disabling, cancelInput
    // and onInputLost.
    EXPECT_EQ(context->cursorLog, "+2-2+2-2+2-2+2-2");
}

TEST_F(ButtonInput, AButtonThatDiesUnderThePointerWithdrawsItsClaim)
{
    auto* doomed = new Button(10.0f, 10.0f, nullptr, nullptr, makeImage(4));
    // Held here and not through keep(), so that clearing the holder destroys the button within the
    // test.
    SmartPtr<GameNode> holder(doomed);
    MouseMessageData data = mouseAt(kInX, kInY, false);
    doomed->onMouseMove(&data);
    EXPECT_TRUE(context->owns(2, doomed));
    holder = nullptr;
    EXPECT_TRUE(context->owners.empty());
}

TEST_F(ButtonInput, FireKeysFireOnTheirCharacterOrKeyRelease)
{
    enum Event
    {
        Down,
        Up,
        Char,
    };
    struct Case
    {
        const char* entry;
        Event event;
        int32_t code;
        int32_t engineKey;
        bool fires; // consumed, and a click for Up and Char
    };
    // An entry "#" plus hex digits names a character code, so "#0D" is 13 and "#20" is 32. Letters
    // match by exact case, also on key messages: "a" ignores a release with code 'A'. The last
    // entry is UTF-8: C3 A9 decodes to 3 * 64 + 41 = 233, which is 0xE9.
    const Case cases[] = {
        {"#0D", Char, 13, 0, true},
        {"#0D", Down, 10, key::Return, false}, // special keys never match
        {"#0D", Up, 10, key::Return, false},
        {"#0D", Char, 10, 0, false},
        {"A", Down, 'A', 0, true},
        {"A", Up, 'A', 0, true},
        {"A", Char, 'A', 0, true},
        {"A", Char, 'a', 0, false},
        {"a", Char, 'a', 0, true},
        {"a", Up, 'A', 0, false},
        {"a", Char, 'A', 0, false},
        {"#20", Char, ' ', 0, true},
        {"#20", Down, ' ', key::Space, false},
        {"\xC3\xA9tat", Char, 0xE9, 0, true}, // the first character's code
    };
    for (const Case& c : cases)
    {
        run("clicks = ''");
        // A fresh button for each row, so fire keys from earlier rows cannot match.
        auto* subject = keep(new Button(0.0f, 0.0f, nullptr, nullptr, makeImage(4)));
        subject->addFireKey(c.entry);
        KeyboardMessageData data = keyOf(c.code, c.engineKey);
        const bool consumed = c.event == Down ? subject->onKeyDown(&data)
                              : c.event == Up ? subject->onKeyUp(&data)
                                              : subject->onChar(&data);
        EXPECT_EQ(consumed, c.fires) << c.entry << " event " << c.event << " code " << c.code;
        if (c.event == Down)
        {
            // A fire key sets pressed without over, as no pointer is involved.
            EXPECT_EQ(subject->getState(), c.fires ? Button::statePressed : 0) << c.entry;
        }
    }
}

TEST_F(ButtonInput, AFireKeyClicksWithoutAPressButNeverWhileDisabled)
{
    button->addFireKey("#0D");
    KeyboardMessageData enter = keyOf(13);
    EXPECT_TRUE(button->onChar(&enter));
    EXPECT_EQ(clicks(), "button -> dialog;");

    button->addFireKey("x");
    KeyboardMessageData x = keyOf('x');
    EXPECT_TRUE(button->onKeyDown(&x));
    // Pressed without over shows frame 1, the same as a press dragged off.
    EXPECT_EQ(button->getFrame(), 1);
    EXPECT_TRUE(button->onKeyUp(&x));
    EXPECT_EQ(button->getState(), 0);
    EXPECT_EQ(clicks(), "button -> dialog;button -> dialog;");

    button->setEnabled(false);
    EXPECT_FALSE(button->onKeyDown(&x));
    EXPECT_FALSE(button->onKeyUp(&x));
    EXPECT_FALSE(button->onChar(&enter));
    // Still two clicks: the disabled button ignored both the key pair and the character.
    EXPECT_EQ(clicks(), "button -> dialog;button -> dialog;");
}

TEST_F(ButtonInput, ALuaErrorInOnClickLeavesTheButtonWorking)
{
    run("button.onClick = function() error('broken handler') end");
    move(kInX, kInY);
    down(kInX, kInY);
    // Both streams are captured to keep the expected error report out of the test output.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(up(kInX, kInY));
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(button->getState(), 0);
    // An empty Lua stack shows that the failed call left no error value or handler behind.
    EXPECT_EQ(lua_gettop(L), 0);
}

} // namespace
} // namespace widgettest
