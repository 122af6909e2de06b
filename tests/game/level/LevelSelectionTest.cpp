// The level's selection as a part of its own: the hover moves a whole controller group, and the
// selected, hovered and pressed objects are held weakly.
#include "game/level/LevelSelection.h"
#include "tests/support/game/LevelTest.h"

namespace gametest
{
namespace
{

class LevelSelectionTest : public LevelTest
{
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        bed = create<Object>("{class = 'Object', name = 'bed'}");
        pillow = create<Object>("{class = 'Object', name = 'pillow'}");
        sink = create<Object>("{class = 'Object', name = 'sink'}");
        ASSERT_TRUE(bed && pillow && sink);
        pillow->setController(bed->getController());
    }

    LevelSelection selection;
    Object* bed = nullptr;
    Object* pillow = nullptr;
    Object* sink = nullptr;
};

TEST_F(LevelSelectionTest, TheHoverMovesAWholeGroup)
{
    selection.setHoveredObject(bed);
    EXPECT_EQ(bed->getHighlight(), Object::HIGHLIGHT_HOVERED);
    // Another member of the hovered group changes nothing: the group stays lit, bed answers.
    selection.setHoveredObject(pillow);
    EXPECT_EQ(selection.getHoveredObject(), bed);
    selection.setHoveredObject(sink);
    EXPECT_EQ(bed->getHighlight(), Object::HIGHLIGHT_NONE);
    EXPECT_EQ(sink->getHighlight(), Object::HIGHLIGHT_HOVERED);
    selection.setHoveredObject(nullptr);
    EXPECT_EQ(sink->getHighlight(), Object::HIGHLIGHT_NONE);
    EXPECT_EQ(selection.getHoveredObject(), nullptr);
}

TEST_F(LevelSelectionTest, CancellingMakesTheSelectedGroupClickableAgain)
{
    const struct
    {
        bool cancel;
        bool clickableAfter;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases)
    {
        bed->getController()->setSelected(true);
        bed->getController()->setClickable(false);
        selection.setSelectedObject(pillow);
        if (c.cancel)
            selection.cancelSelectedObject();
        else
            selection.resetSelectedObject();
        EXPECT_EQ(selection.getSelectedObject(), nullptr) << c.cancel;
        EXPECT_FALSE(bed->isSelected()) << c.cancel;
        EXPECT_EQ(bed->isClickable(), c.clickableAfter) << c.cancel;
    }
}

TEST_F(LevelSelectionTest, AGoneObjectReadsAsNone)
{
    Tovan2::SmartPtr<Object> gone(create<Object>("{class = 'Object', name = 'trolley'}"));
    ASSERT_NE(gone.get(), nullptr);
    // Only this test holds it now.
    nodes.pop_back();
    selection.setSelectedObject(gone.get());
    selection.setPressedObject(gone.get());
    selection.setHoveredObject(gone.get());
    gone = nullptr;
    EXPECT_EQ(selection.getSelectedObject(), nullptr);
    EXPECT_EQ(selection.getPressedObject(), nullptr);
    EXPECT_EQ(selection.getHoveredObject(), nullptr);
    // Nothing to tell when the selection is gone.
    selection.resetSelectedObject();
    selection.cancelSelectedObject();
    selection.setHoveredObject(sink);
    EXPECT_EQ(selection.getHoveredObject(), sink);
}

} // namespace
} // namespace gametest
