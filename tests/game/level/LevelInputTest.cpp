// The mouse on the level: the hover search in reverse draw order, and each press and release going
// to the level's event, then the level script, then the group of the object under the pointer.
#include "tests/support/game/LevelTest.h"

namespace gametest
{
namespace
{

// The tests send pointer moves, presses and releases at two boxes and read back what the level
// selected, how the boxes are lit and which callbacks ran. Every Lua callback goes through record,
// which appends its name to the global calls table and returns true only if the answers table has
// that name set to true. A test can thus pick the listener that takes an input and compare the
// exact order of those asked before it. Objects sharing a controller act as one group for hover,
// press and highlight.
class LevelInputTest : public LevelTest
{
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        // Every callback records itself and answers what "answers" says for its record.
        run("calls = {}\n"
            "answers = {}\n"
            "function record(entry) table.insert(calls, entry) return answers[entry] == true end\n"
            "Box = class('Box', 'Object')\n"
            "function Box:onMouseDown() return record('object down ' .. self.name) end\n"
            "function Box:onMouseUp() return record('object up ' .. self.name) end\n"
            "function Box:onClick() return record('object click ' .. self.name) end\n"
            "function Box:onMouseEnter() record('enter ' .. self.name) end\n"
            "function Box:onMouseLeave() record('leave ' .. self.name) end\n");
        // The Box class has to exist in Lua before this point, because addBox describes its
        // objects by that class name.
        made = makeStandardLevel();
        ASSERT_NE(made, nullptr);
        // Points such as (105, 105) lie on the bed and (305, 105) on the sink, while (600, 600) is
        // empty ground for the whole suite.
        bed = addBox("bed", 100, 100);
        sink = addBox("sink", 300, 100);
        ASSERT_NE(bed, nullptr);
        ASSERT_NE(sink, nullptr);
    }

    // The extra text is pasted into the Lua table right after clickable = true, so it must start
    // with a comma. A second clickable key in it has to win over the first. The cast is unchecked,
    // so the class named here must derive from Object.
    Object* addBox(const std::string& name, float x, float y, const std::string& extra = "")
    {
        return static_cast<Object*>(made->add(
            run("return {class = 'Box', name = '" + name + "', x = " + std::to_string(x) +
                ", y = " + std::to_string(y) + ", width = 40, height = 40, clickable = true" + extra + "}")));
    }

    // The script's callbacks on the level and on an event, each recording itself.
    void scriptEverything()
    {
        // Down and up can arrive with no object and then record 'nil'. The click callback reads
        // o.name without a check, because a click is only reported for an object.
        run("level.onMouseDown = function(self, o) return record('level down ' .. (o and o.name or 'nil')) "
            "end\n"
            "level.onMouseUp = function(self, o) return record('level up ' .. (o and o.name or 'nil')) end\n"
            "level.onClick = function(self, o) return record('level click ' .. o.name) end\n");
        made->presentation().createEvent(
            run("return {class = 'Event',"
                " onMouseDown = function(self, x, y) return record('event down') end,"
                " onMouseUp = function(self, x, y) return record('event up') end,"
                " onClick = function(self, o) return record('event click ' .. o.name) end}"));
        ASSERT_NE(made->presentation().getEvent(), nullptr);
    }

    // Reading the record also empties it, so each expectation covers only what happened since the
    // previous call. Tests call it without using the result to drop records they do not care
    // about.
    std::string calls()
    {
        std::string recorded = text("table.concat(calls, ', ')");
        run("calls = {}");
        return recorded;
    }

    Level* made = nullptr;
    Object* bed = nullptr;
    Object* sink = nullptr;
};

TEST_F(LevelInputTest, HoveringLightsTheGroupUnderThePointer)
{
    // The move changes the hover and still answers false, since no listener took it.
    EXPECT_FALSE(moveTo(made, 105, 105));
    EXPECT_EQ(made->selection().getHoveredObject(), bed);
    EXPECT_EQ(bed->getHighlight(), Object::HIGHLIGHT_HOVERED);
    moveTo(made, 305, 105);
    EXPECT_EQ(made->selection().getHoveredObject(), sink);
    EXPECT_EQ(bed->getHighlight(), Object::HIGHLIGHT_NONE);
    EXPECT_EQ(sink->getHighlight(), Object::HIGHLIGHT_HOVERED);
    moveTo(made, 600, 600);
    EXPECT_EQ(made->selection().getHoveredObject(), nullptr);
    EXPECT_EQ(calls(), "enter bed, leave bed, enter sink, leave sink");
}

TEST_F(LevelInputTest, TheFrontMostPickableObjectIsHovered)
{
    struct Case
    {
        const char* extra;
        const char* expected;
    };
    // A second box over the bed, drawn after it: it wins unless it cannot be picked.
    const Case cases[] = {
        {"", "cover"},
        {", clickable = false", "bed"},
        {", clickable = false, draggable = true", "cover"},
        {", visible = false", "bed"},
    };
    for (const Case& c : cases)
    {
        // The pointer at (110, 110) lies on both boxes, so only draw order and the pickable flags
        // decide between them.
        Object* cover = addBox("cover", 105, 105, c.extra);
        ASSERT_NE(cover, nullptr);
        // The flag is set on the object directly, so this case does not depend on the
        // description's draggable key being read.
        if (std::string(c.extra).find("draggable") != std::string::npos)
            cover->setDraggable(true);
        moveTo(made, 110, 110);
        ASSERT_NE(made->selection().getHoveredObject(), nullptr) << c.extra;
        EXPECT_EQ(made->selection().getHoveredObject()->getName(), c.expected) << c.extra;
        // The step purges the obsolete cover, and the move to empty ground ends the hover, so the
        // next case starts with the bed alone.
        cover->setObsolete(true);
        step(10);
        moveTo(made, 600, 600);
    }
}

TEST_F(LevelInputTest, AChildIsPickedBeforeItsParent)
{
    // Without x and y the pillow sits at its parent's corner. It covers the bed, and a point on
    // the bed is also a point on the pillow.
    Object* pillow =
        create<Object>("{class = 'Box', name = 'pillow', width = 40, height = 40, clickable = true}");
    ASSERT_NE(pillow, nullptr);
    bed->addChild(pillow);
    moveTo(made, 105, 105);
    EXPECT_EQ(made->selection().getHoveredObject(), pillow);
    pillow->setVisible(false);
    moveTo(made, 106, 106);
    EXPECT_EQ(made->selection().getHoveredObject(), bed);
    // A hidden parent hides its children from the pointer too.
    pillow->setVisible(true);
    bed->setVisible(false);
    moveTo(made, 105, 105);
    EXPECT_EQ(made->selection().getHoveredObject(), nullptr);
}

TEST_F(LevelInputTest, OneGroupIsHoveredOnce)
{
    // Sharing the controller is what makes the two boxes one group.
    sink->setController(bed->getController());
    moveTo(made, 105, 105);
    moveTo(made, 305, 105);
    // The group stays hovered through its first member: no leave and no enter between them.
    EXPECT_EQ(made->selection().getHoveredObject(), bed);
    EXPECT_EQ(calls(), "enter bed");
    EXPECT_EQ(sink->getHighlight(), Object::HIGHLIGHT_HOVERED);
}

TEST_F(LevelInputTest, TheGroupsFirstObjectAnswersForAMember)
{
    scriptEverything();
    sink->setController(bed->getController());
    press(made, 305, 105);
    // The hovered object is the box really under the pointer, but the pressed object and the one
    // handed to the scripts is the bed, the group's first member. No earlier move had hovered the
    // bed, unlike in the test above.
    EXPECT_EQ(made->selection().getHoveredObject(), sink);
    EXPECT_EQ(made->selection().getPressedObject(), bed);
    EXPECT_EQ(calls(), "event down, enter bed, level down bed, object down bed");
    release(made, 305, 105);
    EXPECT_EQ(calls(),
              "event up, event click bed, level click bed, object click bed, level up bed, object up bed, "
              "event up");
    // Released over another member, the group stays lit.
    EXPECT_EQ(sink->getHighlight(), Object::HIGHLIGHT_HOVERED);
}

TEST_F(LevelInputTest, ADisabledOrHiddenWardHoversNothing)
{
    made->layers().getGameLayer()->setVisible(false);
    EXPECT_FALSE(moveTo(made, 105, 105));
    EXPECT_FALSE(press(made, 105, 105));
    EXPECT_FALSE(release(made, 105, 105));
    EXPECT_EQ(made->selection().getHoveredObject(), nullptr);
    EXPECT_EQ(calls(), "");
}

TEST_F(LevelInputTest, PressAndReleaseGoThroughEveryListenerInOrder)
{
    scriptEverything();
    // There is no move before this press, so the press itself has to hover the bed. The event is
    // asked before that happens, which is why 'enter bed' comes after 'event down'.
    EXPECT_FALSE(press(made, 105, 105));
    EXPECT_EQ(calls(), "event down, enter bed, level down bed, object down bed");
    EXPECT_EQ(bed->getHighlight(), Object::HIGHLIGHT_PRESSED);
    EXPECT_EQ(made->selection().getPressedObject(), bed);
    EXPECT_FALSE(release(made, 105, 105));
    // With nothing taking the release the event hears it twice.
    EXPECT_EQ(calls(),
              "event up, event click bed, level click bed, object click bed, level up bed, object up bed, "
              "event up");
    // The release ends the press, and since the pointer is still on the bed its light falls back
    // to hovered, not to none.
    EXPECT_EQ(made->selection().getPressedObject(), nullptr);
    EXPECT_EQ(bed->getHighlight(), Object::HIGHLIGHT_HOVERED);
}

TEST_F(LevelInputTest, TheFirstListenerToAnswerTakesThePress)
{
    // The highlight shows how far the press got. Taken by the event, it never reaches the hover
    // search, so the bed stays dark. Taken by the level script, it has hovered the bed but not
    // pressed it. The object's own callback leaves the bed lit as pressed even when it takes the
    // press.
    struct Case
    {
        const char* taker;
        const char* expected;
        int highlight;
    };
    const Case cases[] = {
        {"event down", "event down", Object::HIGHLIGHT_NONE},
        {"level down bed", "event down, enter bed, level down bed", Object::HIGHLIGHT_HOVERED},
        {"object down bed", "event down, enter bed, level down bed, object down bed",
         Object::HIGHLIGHT_PRESSED},
    };
    for (const Case& c : cases)
    {
        scriptEverything();
        run(std::string("answers = {['") + c.taker + "'] = true}");
        EXPECT_TRUE(press(made, 105, 105)) << c.taker;
        EXPECT_EQ(calls(), c.expected) << c.taker;
        EXPECT_EQ(bed->getHighlight(), c.highlight) << c.taker;
        // The answers are cleared first so nothing takes the release. Releasing and moving on
        // empty ground then drop press and hover, and the last call empties the record, so no case
        // colours the next.
        run("answers = {}");
        release(made, 600, 600);
        moveTo(made, 600, 600);
        calls();
    }
}

TEST_F(LevelInputTest, TheFirstListenerToAnswerTakesTheRelease)
{
    // Each expected text is the full release order cut off after the taker. The second 'event up'
    // appears in none of them, because it comes only when nobody takes the release.
    struct Case
    {
        const char* taker;
        const char* expected;
    };
    const Case cases[] = {
        {"event up", "event up"},
        {"event click bed", "event up, event click bed"},
        {"level click bed", "event up, event click bed, level click bed"},
        {"object click bed", "event up, event click bed, level click bed, object click bed"},
        {"level up bed", "event up, event click bed, level click bed, object click bed, level up bed"},
        {"object up bed",
         "event up, event click bed, level click bed, object click bed, level up bed, object up bed"},
    };
    for (const Case& c : cases)
    {
        scriptEverything();
        // The event takes the press, so the bed is not hovered by it. The move that follows brings
        // the pointer onto the bed, and the release is still offered to it as a click.
        run("answers = {['event down'] = true}");
        press(made, 105, 105);
        moveTo(made, 105, 105);
        calls();
        run(std::string("answers = {['") + c.taker + "'] = true}");
        EXPECT_TRUE(release(made, 105, 105)) << c.taker;
        EXPECT_EQ(calls(), c.expected) << c.taker;
        run("answers = {}");
    }
}

TEST_F(LevelInputTest, AnUnclickableObjectIsNotClicked)
{
    scriptEverything();
    press(made, 105, 105);
    // The flag is turned off between press and release. The three click callbacks drop out, while
    // the up callbacks still reach the bed.
    bed->setClickable(false);
    calls();
    release(made, 105, 105);
    // The release's hover update then finds the bed no longer pickable.
    EXPECT_EQ(calls(), "event up, level up bed, object up bed, event up, leave bed");
}

TEST_F(LevelInputTest, EmptyGroundWithoutScriptsIsNotHandled)
{
    // With no event and no level callbacks set there is nobody to answer, so both calls report the
    // input as unhandled.
    EXPECT_FALSE(press(made, 600, 600));
    EXPECT_FALSE(release(made, 600, 600));
    EXPECT_EQ(calls(), "");
    EXPECT_EQ(bed->getHighlight(), Object::HIGHLIGHT_NONE);
    // The level script hears the press and the release on empty ground with nil.
    scriptEverything();
    press(made, 600, 600);
    release(made, 600, 600);
    EXPECT_EQ(calls(), "event down, level down nil, event up, level up nil, event up");
}

TEST_F(LevelInputTest, AReleaseOffThePressedGroupDimsIt)
{
    press(made, 105, 105);
    // The pointer goes straight from bed to sink without a move, so the release has to take the
    // pressed light off the bed and hover the sink itself.
    release(made, 305, 105);
    EXPECT_EQ(bed->getHighlight(), Object::HIGHLIGHT_NONE);
    EXPECT_EQ(sink->getHighlight(), Object::HIGHLIGHT_HOVERED);
}

TEST_F(LevelInputTest, AGoneObjectIsNoLongerHoveredPressedOrSelected)
{
    made->selection().setSelectedObject(bed);
    press(made, 105, 105);
    ASSERT_EQ(made->selection().getHoveredObject(), bed);
    bed->setObsolete(true);
    // The step lets the level drop the obsolete bed from all three places. Without that the
    // selection would keep pointing at a removed object.
    step(10);
    EXPECT_EQ(made->selection().getHoveredObject(), nullptr);
    EXPECT_EQ(made->selection().getPressedObject(), nullptr);
    EXPECT_EQ(made->selection().getSelectedObject(), nullptr);
    EXPECT_FALSE(release(made, 105, 105));
    // With nothing selected any more, both calls must cope with a null selection.
    made->selection().resetSelectedObject();
    made->selection().cancelSelectedObject();
}

TEST_F(LevelInputTest, TheTickFollowsObjectsMovingUnderThePointer)
{
    moveTo(made, 305, 105);
    ASSERT_EQ(made->selection().getHoveredObject(), sink);
    sink->setX(500);
    bed->setX(300);
    // No pointer message is sent after the boxes swap places. The pointer stays at (305, 105),
    // where the bed now starts at x = 300, so only the step can find it.
    step(10);
    EXPECT_EQ(made->selection().getHoveredObject(), bed);
}

TEST_F(LevelInputTest, ScriptsSelectAndCancel)
{
    // The bed joins the sink's group, so effects meant for the whole group can be read on the sink
    // although the bed is the selected object.
    bed->setController(sink->getController());
    publish("bed", bed);
    run("level.selectedObject = bed");
    EXPECT_EQ(made->selection().getSelectedObject(), bed);
    // Stored without telling the object.
    EXPECT_FALSE(bed->isSelected());
    EXPECT_TRUE(truth("level.selectedObject == bed"));
    bed->getController()->setSelected(true);
    bed->getController()->setClickable(false);
    // Reset clears the selection and the group's selected flag but leaves it unclickable. The
    // cancel below also makes the whole group clickable again.
    run("level:resetSelectedObject()");
    EXPECT_EQ(made->selection().getSelectedObject(), nullptr);
    EXPECT_FALSE(sink->isSelected());
    EXPECT_FALSE(sink->isClickable());
    run("level.selectedObject = bed; level:cancelSelectedObject()");
    EXPECT_TRUE(truth("level.selectedObject == nil"));
    EXPECT_TRUE(sink->isClickable());
    EXPECT_TRUE(bed->isClickable());
}

TEST_F(LevelInputTest, PointerMovesReachTheScriptAndTheEvent)
{
    run("level.onMouseMoved = function(self, x, y) record('moved ' .. x .. ' ' .. y) end");
    made->presentation().createEvent(
        run("return {class = 'Event',"
            " onMouseMoved = function(self, x, y, down) return record('event moved') end}"));
    // Both listeners hear the move, the level script first. Its function returns nothing, so the
    // result comes from the event, as the second move shows once the event answers true.
    EXPECT_FALSE(moveTo(made, 10, 20));
    EXPECT_EQ(calls(), "moved 10 20, event moved");
    run("answers = {['event moved'] = true}");
    EXPECT_TRUE(moveTo(made, 10, 20));
}

} // namespace
} // namespace gametest
