// A group of objects under the level's pointer: a press lights every member as pressed, a release
// elsewhere dims them all, and the first member's description handler answers a click on any of
// them.
#include "tests/support/game/LevelTest.h"

#include <string>

namespace gametest
{
namespace
{

class ObjectGroupPointerTest : public LevelTest
{
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        made = makeStandardLevel();
        ASSERT_NE(made, nullptr);
    }

    Object* box(const std::string& name, float x, const std::string& extra = "")
    {
        return static_cast<Object*>(
            made->add(run("return {class = 'Object', name = '" + name + "', x = " + std::to_string(x) +
                          ", y = 100, width = 40, height = 40, clickable = true" + extra + "}")));
    }

    Level* made = nullptr;
};

TEST_F(ObjectGroupPointerTest, AGroupOfThreeIsPressedAndReleasedAsOne)
{
    Object* members[] = {box("a", 100), box("b", 200), box("c", 300)};
    Object* outsider = box("outsider", 500);
    ASSERT_TRUE(members[0] && members[1] && members[2] && outsider);
    for (Object* member : members)
        member->setController(members[0]->getController());
    press(made, 205, 105);
    for (Object* member : members)
        EXPECT_EQ(member->getHighlight(), Object::HIGHLIGHT_PRESSED) << member->getName();
    release(made, 505, 105);
    for (Object* member : members)
        EXPECT_EQ(member->getHighlight(), Object::HIGHLIGHT_NONE) << member->getName();
    EXPECT_EQ(outsider->getHighlight(), Object::HIGHLIGHT_HOVERED);
}

TEST_F(ObjectGroupPointerTest, TheFirstMembersDescriptionHandlerAnswersForAnyMember)
{
    Object* first =
        box("first", 100, ", onClick = function(self) clicks = (clicks or '') .. self.name .. ' ' end");
    Object* second = box("second", 200);
    Object* third = box("third", 300);
    ASSERT_TRUE(first && second && third);
    second->setController(first->getController());
    third->setController(first->getController());
    press(made, 305, 105);
    release(made, 305, 105);
    press(made, 205, 105);
    release(made, 205, 105);
    EXPECT_EQ(text("clicks"), "first first ");
    // Moved to a group of its own, the first one no longer answers for the others.
    first->setController(std::make_shared<ObjectController>());
    EXPECT_EQ(second->getController()->getFirstObject(), second);
    press(made, 305, 105);
    release(made, 305, 105);
    EXPECT_EQ(text("clicks"), "first first ");
}

} // namespace
} // namespace gametest
