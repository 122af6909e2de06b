// The text input and the mouse: the cursor placed by a click, selections dragged and extended with
// Shift, words selected by a double click, the focus taken by clicks, and the claim on the I-beam.
#include "tests/widgets/textinput/TextInputTestSupport.h"

namespace
{

using namespace textinputtest;

using TextInputMouse = TextInputTest;

TEST_F(TextInputMouse, AClickPlacesTheCursorAtTheNearerBoundary)
{
    struct Case
    {
        float x; // pixels right of the label's origin; character i spans 10 i to 10 i + 10
        int index;
    };
    const Case cases[] = {{0.0f, 0},  {4.0f, 0},  {5.0f, 1},  {13.0f, 1},  {15.0f, 2},
                          {17.0f, 2}, {39.9f, 4}, {45.0f, 5}, {150.0f, 5}, {2.0f, 0}};
    start("ab\xE4\xB8\xAD"
          "de");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        mouseDown(c.x);
        mouseUp(c.x);
        EXPECT_EQ(input->getCursorIndex(), c.index);
        EXPECT_FALSE(input->hasSelection());
    }
}

TEST_F(TextInputMouse, DraggingSelectsAndShiftClickExtends)
{
    start("abcdefgh");
    mouseDown(12.0f);
    mouseMove(33.0f);
    EXPECT_EQ(selection(), std::make_pair(1, 3));
    mouseMove(58.0f);
    mouseUp(61.0f);
    EXPECT_EQ(selection(), std::make_pair(1, 6));
    EXPECT_EQ(input->getCursorIndex(), 6);
    // Moving after the release selects nothing more.
    mouseMove(78.0f);
    EXPECT_EQ(selection(), std::make_pair(1, 6));
    // Shift with a click moves the end the cursor stands at.
    holdShift(true);
    mouseDown(71.0f);
    mouseUp(71.0f);
    holdShift(false);
    EXPECT_EQ(selection(), std::make_pair(1, 7));
    // A drag backwards over the start.
    mouseDown(50.0f);
    mouseMove(20.0f);
    mouseUp(20.0f);
    EXPECT_EQ(selection(), std::make_pair(2, 5));
    EXPECT_EQ(input->getCursorIndex(), 2);
}

TEST_F(TextInputMouse, ADoubleClickSelectsTheWordWithAFollowingSpaceButNotAPeriod)
{
    struct Case
    {
        float x;
        int start;
        int end;
    };
    // "one two.three": boundaries at 10 i; the space is character 3, the period character 7.
    const Case cases[] = {
        {12.0f, 0, 4},   // inside "one": the space after it comes along
        {52.0f, 4, 7},   // inside "two": the period stays out
        {30.0f, 4, 4},   // on the boundary just before the space: empty, after the space
        {102.0f, 8, 13}, // inside "three", the last word
        {190.0f, 8, 13}, // past the end
        {0.0f, 0, 4},    // at the very start
    };
    start("one two.three");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        mouseDown(c.x);
        mouseUp(c.x);
        mouseDown(c.x, true);
        mouseUp(c.x + 25.0f);
        EXPECT_EQ(selection(), std::make_pair(c.start, c.end))
            << "the release does not drag a word selection";
        EXPECT_EQ(input->getCursorIndex(), c.end);
    }
}

TEST_F(TextInputMouse, ACommaEndsAWordLikeAPeriod)
{
    start("ab,cd ef");
    mouseDown(12.0f, true);
    EXPECT_EQ(input->getSelectedText().str(), "ab");
    mouseDown(32.0f, true);
    EXPECT_EQ(input->getSelectedText().str(), "cd ");
}

TEST_F(TextInputMouse, ClicksGiveAndTakeTheFocusAndTheIBeamFollows)
{
    input->setText("abc");
    const std::pair<int32_t, const void*> claim(LabelInput::IBEAM_CURSOR_ID, input.get());
    using Claims = std::vector<std::pair<int32_t, const void*>>;
    // Hovering claims the I-beam, leaving withdraws it.
    mouseMove(5.0f);
    EXPECT_EQ(context->owners, Claims{claim});
    mouseMove(500.0f);
    EXPECT_TRUE(context->owners.empty());
    // A click inside focuses and keeps the claim, also while the pointer leaves.
    mouseDown(5.0f);
    EXPECT_TRUE(input->isFocused());
    EXPECT_EQ(context->owners, Claims{claim});
    mouseMove(500.0f);
    EXPECT_EQ(context->owners, Claims{claim}) << "selecting with the button down";
    mouseUp(500.0f);
    EXPECT_TRUE(input->isFocused()) << "a selection dragged outside keeps the focus";
    // A click outside takes the focus and the claim.
    mouseDown(500.0f);
    EXPECT_FALSE(input->isFocused());
    EXPECT_TRUE(context->owners.empty());
    // Hidden or removed: the input handler cancels its input.
    mouseMove(5.0f);
    ASSERT_EQ(context->owners, Claims{claim});
    input->cancelInput();
    EXPECT_TRUE(context->owners.empty());
    mouseMove(5.0f);
    ASSERT_EQ(context->owners, Claims{claim});
    input->onInputLost();
    EXPECT_TRUE(context->owners.empty());
    // An obsolete input wants no I-beam.
    input->setObsolete(true);
    mouseMove(5.0f);
    EXPECT_TRUE(context->owners.empty());
    input->setObsolete(false);
    // Destroyed while claiming: the claim goes with it.
    mouseMove(5.0f);
    ASSERT_EQ(context->owners.size(), 1u);
    input = nullptr;
    EXPECT_TRUE(context->owners.empty());
}

TEST_F(TextInputMouse, MouseHandlersLetTheMessageGoOn)
{
    start("abc");
    MouseMessageData inside = at(5.0f);
    MouseMessageData doubleClick = at(5.0f, true);
    EXPECT_FALSE(input->onMouseLeftDown(&inside));
    EXPECT_FALSE(input->onMouseMove(&inside));
    EXPECT_FALSE(input->onMouseLeftUp(&inside));
    EXPECT_FALSE(input->onMouseLeftDown(&doubleClick));
    EXPECT_FALSE(input->onMouseLeftDown(nullptr));
    EXPECT_TRUE(input->isInside(INPUT_X + 5.0f, INPUT_Y + 5.0f));
    EXPECT_FALSE(input->isInside(INPUT_X - 5.0f, INPUT_Y + 5.0f));
}

} // namespace
