// The text input's cursor sprite, its blink, the focus with its bus messages, and reset.
#include "engine/core/message/MessageIds.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"
#include "engine/scene/modifiers/kinds/ModifierBlink.h"
#include "tests/widgets/textinput/TextInputTestSupport.h"

namespace
{

using namespace textinputtest;

// Drives the fixture's text input through key, mouse and Lua calls and reads back the cursor
// sprite, the blink modifier and the recorded bus messages. The sprite comes with a cursor image,
// so the tests set one before they ask for either. Time moves only when alphas() ticks the
// animation tree, which makes every blink phase exact. The picture is a 2 by 20 frame without
// pixels, since nothing here is drawn.
std::shared_ptr<Image> cursorImage()
{
    return std::make_shared<Image>(std::vector<std::shared_ptr<ImageFrame>>{
        std::make_shared<ImageFrame>(Point_t<float>(), Rectangle_t<int>(0, 0, 2, 20), nullptr)});
}

class TextInputCursor : public TextInputTest
{
protected:
    // The cursor's alpha after each further tick of the animation tree by the step.
    std::vector<float> alphas(int steps, int stepMs)
    {
        // The alpha is read after the tick, so the first entry is the state one step on. The phase
        // carries over from one call to the next, which lets a test change the times midway.
        std::vector<float> out;
        for (int i = 0; i < steps; ++i)
        {
            tree->pass(stepMs);
            out.push_back(input->getCursorSprite()->getAlpha());
        }
        return out;
    }
};

TEST_F(TextInputCursor, TheCursorStandsAfterTheCharacterAtItsIndexOverTheLabel)
{
    input->set(lua("return {cursorX = -1, cursorY = 2}"));
    input->setCursorImage(cursorImage());
    Sprite* cursor = input->getCursorSprite();
    ASSERT_NE(cursor, nullptr);
    // Three characters of 10 pixels less the cursorX of 1 give 29. The literal is split because a
    // hex escape would swallow the 'c' as a further digit.
    start("a\xE4\xB8\xAD"
          "c");
    EXPECT_FLOAT_EQ(cursor->getX(), 29.0f);
    EXPECT_FLOAT_EQ(cursor->getY(), 2.0f);
    // Home and one step right leave the cursor at index 1: 10 - 1 = 9.
    press(key::Home);
    press(key::Right);
    EXPECT_FLOAT_EQ(cursor->getX(), 9.0f);
    // Always the last child, so it is drawn over the label.
    input->set(lua("return {label = {class = 'Label'}}"));
    // The label was replaced after the cursor was made, so plain appending would have left the
    // cursor underneath; the walk finds who is really last.
    GameNode* last = input->firstChild();
    while (last->getSibling())
        last = last->getSibling();
    EXPECT_EQ(last, cursor);
}

TEST_F(TextInputCursor, TheCursorShowsOnlyWhileFocusedAndLosingTheFocusMovesItToTheEnd)
{
    input->setCursorImage(cursorImage());
    Sprite* cursor = input->getCursorSprite();
    EXPECT_FALSE(cursor->isVisible());
    start("abcd");
    EXPECT_TRUE(cursor->isVisible());
    // Selects 1 to 3, so that losing the focus has both a selection to drop and a cursor to move.
    input->moveCursor(1, false, true);
    input->moveCursor(3, true, false);
    input->setFocused(false);
    EXPECT_FALSE(cursor->isVisible());
    EXPECT_EQ(input->getCursorIndex(), 4);
    EXPECT_EQ(selection(), std::make_pair(4, 4));
}

int& cursorAtReturn()
{
    // The callback is a plain function without captures, so its result goes through this static.
    // It outlives a test: -1 stands for "not called" and has to be put back before use.
    static int index = -1;
    return index;
}

void recordCursor(BaseObject* /*target*/, BaseObject* argument)
{
    auto* input = dynamic_cast<LabelInput*>(argument);
    cursorAtReturn() = input ? input->getCursorIndex() : -2;
}

TEST_F(TextInputCursor, ReturnCallbackSeesTheCursorAtTheEnd)
{
    input->setCursorImage(cursorImage());
    start("abcd");
    // Away from the end on purpose: the callback reads 4 only if the focus was released, and the
    // cursor moved, before it ran.
    input->moveCursor(1, false, true);
    cursorAtReturn() = -1;
    input->getReturnCallback().setCallback(recordCursor);
    press(key::Return);
    EXPECT_EQ(cursorAtReturn(), 4);
}

TEST_F(TextInputCursor, TheBlinkShowsForTheOnTimeThenHidesForTheOffTime)
{
    input->setCursorImage(cursorImage());
    input->setBlinkDurations(300, 200);
    ASSERT_NE(input->getBlinkModifier(), nullptr);
    // The modifier's first tick starts the shown phase.
    EXPECT_EQ(alphas(7, 100), (std::vector<float>{1, 1, 0, 0, 1, 1, 1}));
    // New times take effect at once: the shown phase, 200 along, is now only 100 long.
    input->setBlinkDurations(100, 400);
    // The next tick makes 300 along: 100 shown, then 200 into the hidden phase. The hidden phase
    // ends two ticks later, and the single shown tick follows.
    EXPECT_EQ(alphas(6, 100), (std::vector<float>{0, 0, 1, 0, 0, 0}));
}

TEST_F(TextInputCursor, ZeroBlinkTimesShowTheCursorSteadilyWithoutStallingTheFrame)
{
    input->setCursorImage(cursorImage());
    input->set(lua("return {durationOn = 0}"));
    EXPECT_EQ(input->getDurationOff(), 0) << "durationOn alone sets both";
    EXPECT_EQ(input->getBlinkModifier(), nullptr);
    EXPECT_EQ(alphas(3, 100), (std::vector<float>{1, 1, 1}));
    // Blinking again once a time is given.
    input->set(lua("return {durationOn = 100, durationOff = 100}"));
    ASSERT_NE(input->getBlinkModifier(), nullptr);
    EXPECT_EQ(alphas(3, 100), (std::vector<float>{0, 1, 0}));
    // A single zero phase is skipped, not looped.
    input->setBlinkDurations(0, 100);
    EXPECT_EQ(alphas(2, 100), (std::vector<float>{0, 0}));
}

TEST_F(TextInputCursor, RemovingTheCursorImageStopsTheBlink)
{
    input->setCursorImage(cursorImage());
    // These two references keep the sprite and the modifier alive after the input drops them, so
    // their end state can be read.
    SmartPtr<Sprite> cursor(input->getCursorSprite());
    std::shared_ptr<ModifierBlink> blink = input->getBlinkModifier();
    input->setCursorImage(nullptr);
    EXPECT_EQ(input->getCursorSprite(), nullptr);
    EXPECT_EQ(input->getBlinkModifier(), nullptr);
    EXPECT_TRUE(cursor->isObsolete());
    EXPECT_TRUE(blink->isFinished());
}

TEST_F(TextInputCursor, TheBusHearsOfCreationFocusAndDestruction)
{
    // Drops what the set-up sent, so the list starts with the new input.
    messages.ids.clear();
    SmartPtr<LabelInput> other(new LabelInput());
    EXPECT_EQ(messages.ids, (std::vector<int32_t>{MessageId::TextInputCreated}));
    other->setFocused(true);
    EXPECT_EQ(messages.ids.size(), 1u) << "no cursor sprite: only the flag changes";
    other->setCursorImage(cursorImage());
    EXPECT_EQ(messages.ids.back(), MessageId::TextInputFocused)
        << "the restarted blink applies the focus again";
    messages.ids.clear();
    // Focusing again repeats the message although the flag is already set, while losing the focus
    // sends none.
    other->setFocused(true);
    other->setFocused(false);
    // Gives up the last reference, so the input is destroyed here and reports it before the check.
    other = nullptr;
    EXPECT_EQ(messages.ids,
              (std::vector<int32_t>{MessageId::TextInputFocused, MessageId::TextInputDestroyed}));
}

TEST_F(TextInputCursor, ResetReturnsToTheConstructorsState)
{
    input->set(lua("return {text = 'abc', filter = 'abc', password = true, maxLength = 3, maxWidth = 99, "
                   "durationOn = 100, durationOff = 50, selectionAlpha = 0.25, leftOffset = 4}"));
    input->setCursorImage(cursorImage());
    input->setFocused(true);
    input->getReturnCallback().setTarget(input.get());
    // Claims the mouse cursor, which reset() must hand back.
    mouseMove(5.0f);
    ASSERT_TRUE(input->isCursorClaimed());
    SmartPtr<Label> label(input->getLabel());
    lua("input:reset()");
    EXPECT_EQ(text(), "");
    EXPECT_TRUE(input->getFilter().empty());
    EXPECT_FALSE(input->isPassword());
    EXPECT_FALSE(input->isFocused());
    EXPECT_EQ(input->getPasswordMask().str(), "\xE2\x80\xA2");
    EXPECT_EQ(input->getMaxLength(), -1);
    EXPECT_EQ(input->getMaxWidth(), -1);
    EXPECT_EQ(input->getLabel(), nullptr);
    EXPECT_TRUE(label->isObsolete());
    EXPECT_EQ(input->getCursorSprite(), nullptr);
    EXPECT_EQ(input->getBlinkModifier(), nullptr);
    EXPECT_FALSE(input->isCursorClaimed());
    EXPECT_TRUE(context->owners.empty());
    EXPECT_FALSE(input->getReturnCallback().hasTarget());
    EXPECT_EQ(input->getSelectionColor(), Color(1.0f, 0.0f, 1.0f, 0.5f));
    // A cursor image without durations blinks at the defaults.
    input->setCursorImage(cursorImage());
    EXPECT_EQ(input->getDurationOn(), 500);
    EXPECT_EQ(input->getDurationOff(), 500);
    // 499 is still in the shown phase; 998 is 498 into the hidden one.
    EXPECT_EQ(alphas(2, 499), (std::vector<float>{1, 0}));
}

} // namespace
