// Pointer input reaching dialogs through the input listeners' routing: dragging, modality and the
// Lua pointer callbacks.
#include "tests/scene/dialog/DialogFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace dialogtest
{
namespace
{

class DialogInput : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        if (HasFatalFailure())
            return;
        dialog = newDialog("{class = 'Dialog', x = 100, y = 50, width = 200, height = 120}");
        ASSERT_NE(dialog, nullptr);
        dialog->show();
    }

    Dialog* dialog = nullptr;
};

TEST_F(DialogInput, DragStartsOnlyPastTheThresholdThenFollowsThePointer)
{
    EXPECT_TRUE(sendMouse(root.get(), Mouse::LeftDown, 110, 60));
    EXPECT_EQ(dialog->getDragState(), Dialog::DRAG_PRESSED);
    // 3 right and 3 down: a distance squared of 18 is not enough.
    EXPECT_FALSE(sendMouse(root.get(), Mouse::Move, 113, 63));
    EXPECT_EQ(dialog->getDragState(), Dialog::DRAG_PRESSED);
    EXPECT_TRUE(dialog->isChildrenInputActive());
    EXPECT_FLOAT_EQ(dialog->getX(), 100);
    // One more unit starts the drag, and the dialog catches up with the pointer at once.
    EXPECT_FALSE(sendMouse(root.get(), Mouse::Move, 114, 63));
    EXPECT_EQ(dialog->getDragState(), Dialog::DRAG_MOVING);
    EXPECT_FALSE(dialog->isChildrenInputActive());
    EXPECT_FLOAT_EQ(dialog->getX(), 104);
    EXPECT_FLOAT_EQ(dialog->getY(), 53);
    // Step by step after that, even far outside the dialog.
    sendMouse(root.get(), Mouse::Move, 120, 70);
    sendMouse(root.get(), Mouse::Move, 600, 500);
    EXPECT_FLOAT_EQ(dialog->getX(), 590);
    EXPECT_FLOAT_EQ(dialog->getY(), 490);
    // The release ends the drag, is consumed although the pointer is outside, and gives the
    // children their input back.
    EXPECT_TRUE(sendMouse(root.get(), Mouse::LeftUp, 0, 0));
    EXPECT_EQ(dialog->getDragState(), Dialog::DRAG_NONE);
    EXPECT_TRUE(dialog->isChildrenInputActive());
    sendMouse(root.get(), Mouse::Move, 10, 10);
    EXPECT_FLOAT_EQ(dialog->getX(), 590);
}

struct PressCase
{
    const char* name;
    bool movable;
    float pressX, pressY;
    bool pressConsumed;
    int stateAfterPress;
    float releaseX, releaseY;
    bool releaseConsumed;
};

void PrintTo(const PressCase& c, std::ostream* os)
{
    *os << c.name;
}

class DialogPress : public DialogInput, public ::testing::WithParamInterface<PressCase>
{
};

TEST_P(DialogPress, PressAndReleaseWithoutDrag)
{
    const PressCase& c = GetParam();
    dialog->setMovable(c.movable);
    EXPECT_EQ(sendMouse(root.get(), Mouse::LeftDown, c.pressX, c.pressY), c.pressConsumed);
    EXPECT_EQ(dialog->getDragState(), c.stateAfterPress);
    EXPECT_EQ(sendMouse(root.get(), Mouse::LeftUp, c.releaseX, c.releaseY), c.releaseConsumed);
    EXPECT_EQ(dialog->getDragState(), Dialog::DRAG_NONE);
    EXPECT_FLOAT_EQ(dialog->getX(), 100);
}

const PressCase kPressCases[] = {
    {"ClickInside", true, 150, 100, true, Dialog::DRAG_PRESSED, 151, 101, true},
    {"PressInsideReleaseOutside", true, 150, 100, true, Dialog::DRAG_PRESSED, 20, 20, false},
    {"PressOutsideStartsNothing", true, 50, 40, false, Dialog::DRAG_NONE, 150, 100, false},
    {"FixedDialogTakesThePressButDoesNotDrag", false, 150, 100, true, Dialog::DRAG_NONE, 150, 100, false},
    {"PressJustLeftOfTheDialog", true, 99.5f, 60, false, Dialog::DRAG_NONE, 110, 60, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, DialogPress, ::testing::ValuesIn(kPressCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogInput, FixedDialogNeverMoves)
{
    dialog->setMovable(false);
    sendMouse(root.get(), Mouse::LeftDown, 110, 60);
    sendMouse(root.get(), Mouse::Move, 200, 200);
    EXPECT_FLOAT_EQ(dialog->getX(), 100);
    EXPECT_TRUE(dialog->isChildrenInputActive());
}

// A modal dialog takes the input away from everything beneath it; whatever it interrupts ends.
TEST_F(DialogInput, ModalDialogHidesTheDialogsBeneathIt)
{
    // Only the two dialogs of this test take part.
    dialog->setObsolete(true);
    run("clicks = ''\n"
        "below = root:newChild{class = 'Dialog', x = 100, y = 50, width = 200, height = 120, modal = false}\n"
        "below.onMouseLeftDown = function(self) clicks = clicks .. 'below ' end");
    auto* below = dynamic_cast<Dialog*>(run("return below").toInterface());
    ASSERT_NE(below, nullptr);
    EXPECT_FALSE(below->isModal());
    below->show();
    EXPECT_TRUE(sendMouse(root.get(), Mouse::LeftDown, 110, 60));
    sendMouse(root.get(), Mouse::Move, 130, 80);
    ASSERT_EQ(below->getDragState(), Dialog::DRAG_MOVING);

    run("modal = root:newChild{class = 'Dialog', x = 400, y = 400, width = 50, height = 50}\n"
        "modal.onMouseLeftDown = function(self) clicks = clicks .. 'modal ' end");
    auto* modal = dynamic_cast<Dialog*>(run("return modal").toInterface());
    ASSERT_NE(modal, nullptr);
    EXPECT_TRUE(modal->isModal());
    // The next frame's walk tells the dialog beneath that it lost the input: its drag ends and its
    // children get their input back. The press misses the modal dialog and reaches nothing else.
    EXPECT_FALSE(sendMouse(root.get(), Mouse::LeftDown, 250, 100));
    EXPECT_EQ(below->getDragState(), Dialog::DRAG_NONE);
    EXPECT_TRUE(below->isChildrenInputActive());
    EXPECT_EQ(run("return clicks").toString(), "below modal ");

    // Without the modal one the lower dialog takes presses again.
    modal->setObsolete(true);
    EXPECT_TRUE(sendMouse(root.get(), Mouse::LeftDown, 250, 100));
    EXPECT_EQ(run("return clicks").toString(), "below modal below ");
    run("below = nil; modal = nil");
}

TEST_F(DialogInput, PointerCallbacksGetPositionAndDoubleClickFlag)
{
    publish("dialog", dialog);
    run("seen = {}");
    run("local d = dialog\n"
        "d.onMouseLeftDown = function(self, x, y, flag) table.insert(seen, "
        "  'down ' .. tostring(self == d) .. ' ' .. x .. ' ' .. y .. ' ' .. tostring(flag)) end\n"
        "d.onMouseLeftUp = function(self, x, y, flag) table.insert(seen, "
        "  'up ' .. x .. ' ' .. y .. ' ' .. tostring(flag)) end");
    // Both callbacks run whether or not the pointer is on the dialog.
    sendMouse(root.get(), Mouse::LeftDown, 5, 6, true);
    sendMouse(root.get(), Mouse::LeftUp, 150.5, 70);
    EXPECT_EQ(run("return table.concat(seen, '; ')").toString(), "down true 5 6 true; up 150.5 70 false");
}

// While hidden, nothing inside the dialog is searched for listeners; closed, the dialog leaves the
// screen with everything inside it.
TEST_F(DialogInput, ClosedDialogShutsItsChildrenOut)
{
    auto* inner = new Dialog(&sceneManager);
    inner->setModal(false);
    inner->setSize(10, 10);
    dialog->addComponent(inner, true);
    auto listenerCount = [this]
    {
        InputListenerCollector collector;
        collector.begin();
        gatherListeners(root.get(), collector);
        return collector.finish().size();
    };
    EXPECT_EQ(listenerCount(), 2);
    dialog->hide();
    EXPECT_EQ(listenerCount(), 1);
    dialog->show();
    EXPECT_EQ(listenerCount(), 2);
    dialog->close();
    EXPECT_TRUE(dialog->isObsolete());
    EXPECT_EQ(listenerCount(), 0);
}

TEST_F(DialogInput, CancelledDragLeavesTheDialogWhereItWas)
{
    sendMouse(root.get(), Mouse::LeftDown, 110, 60);
    sendMouse(root.get(), Mouse::Move, 130, 60);
    ASSERT_FLOAT_EQ(dialog->getX(), 120);
    dialog->cancelInput();
    EXPECT_EQ(dialog->getDragState(), Dialog::DRAG_NONE);
    EXPECT_TRUE(dialog->isChildrenInputActive());
    sendMouse(root.get(), Mouse::Move, 200, 60);
    EXPECT_FLOAT_EQ(dialog->getX(), 120);
    // Switching the dialog's own input off cancels as well.
    sendMouse(root.get(), Mouse::LeftDown, 130, 60);
    EXPECT_EQ(dialog->getDragState(), Dialog::DRAG_PRESSED);
    dialog->setSelfInputActive(false);
    EXPECT_EQ(dialog->getDragState(), Dialog::DRAG_NONE);
}

} // namespace
} // namespace dialogtest
