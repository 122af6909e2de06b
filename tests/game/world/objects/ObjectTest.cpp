// The clickable world object: what its description sets, its highlight and outline, its Lua
// members, copies and its end.
#include "engine/render/graphics/Graphics.h"
#include "tests/support/game/WorldObjectsTest.h"

namespace gametest
{
namespace
{

using ObjectTest = WorldObjectsTest;

TEST_F(ObjectTest, MadeByClassNameOnTheWorldSpriteClass)
{
    Object* bed = object("bed", "{class = 'Object', name = 'bed'}");
    ASSERT_NE(bed, nullptr);
    // Lua compares these tables by identity, so the object must carry the very table getClass
    // returns, not one that merely looks like it.
    EXPECT_TRUE(truth("getmetatable(bed) == getClass('Object')"));
    EXPECT_TRUE(truth("getClass('Object').__base == getClass('SpriteExt')"));
    // Defaults: not clickable, outline drawn, the usual highlight sound.
    EXPECT_FALSE(bed->isClickable());
    EXPECT_FALSE(bed->isDraggable());
    EXPECT_TRUE(bed->getDrawOutline());
    EXPECT_EQ(bed->getHighlight(), Object::HIGHLIGHT_NONE);
    EXPECT_EQ(bed->getHighlightSound(), "SND_HIGHLIGHT:sound");
}

// The world sprite's set copies the whole description into the object's table first; the object's
// own reading then puts a compiled handler in place of its text. A value that is no handler stays as
// copied and answers nothing: its call is logged and counts as not taken.
TEST_F(ObjectTest, DescriptionHandlersAreCompiledAndOnlyCallablesAnswer)
{
    // Both globals must exist before the loop: one case gives a handler by its global name, the
    // other a table that is callable only through __call.
    run("function namedHandler() return 'named' end\n"
        "callableTable = setmetatable({}, {__call = function() return 'table' end})");
    struct Case
    {
        const char* value;
        const char* expectedResult; // nullptr: nothing stored
    } cases[] = {
        {"function() return 'inline' end", "inline"},
        {"'namedHandler'", "named"},
        {"'noSuchGlobal'", nullptr},
        {"'this is ( not lua'", nullptr},
        {"42", nullptr},
        {"callableTable", "table"},
    };
    for (const Case& c : cases)
    {
        // The cases share the same assertions, so the trace names the failing value in the output.
        SCOPED_TRACE(c.value);
        Object* made = object("made", std::string("{class = 'Object', onClick = ") + c.value + "}");
        ASSERT_NE(made, nullptr);
        // rawget skips the metatable. A plain lookup could find the class's own onClick method and
        // hide that the object's table holds no handler of its own.
        if (c.expectedResult)
            EXPECT_EQ(text("rawget(made, 'onClick')()"), c.expectedResult);
        else
        {
            // The failed call is expected to log, so its text is caught and dropped. The capture
            // has to be ended in the same pass, because googletest allows one stdout capture at a
            // time and the next case starts another.
            testing::internal::CaptureStdout();
            EXPECT_FALSE(made->getController()->onClick());
            testing::internal::GetCapturedStdout();
        }
    }
}

TEST_F(ObjectTest, EveryHandlerKeyIsRead)
{
    const char* keys[] = {"onMouseDown",  "onMouseUp",    "onMouseEnter", "onMouseLeave", "onClick",
                          "onDragStart",  "onDragUpdate", "onDragEnd",    "onWorkStart",  "onWorkUpdate",
                          "onWorkFinish", "onWorkClick",  "onTaskStart",  "onTaskFinish"};
    // The brace stays open while the keys are appended and is closed in the call below, so a new
    // handler name needs adding to the array alone.
    std::string description = "{class = 'Object'";
    for (const char* key : keys)
        description += std::string(", ") + key + " = function() end";
    ASSERT_NE(object("handlers", description + "}"), nullptr);
    for (const char* key : keys)
        EXPECT_TRUE(truth(std::string("type(rawget(handlers, '") + key + "')) == 'function'")) << key;
}

TEST_F(ObjectTest, PointsFromTheDescription)
{
    struct Case
    {
        const char* keys;
        float workX, workY;
    } cases[] = {
        {"workPos = {x = 10, y = 20}", 10.0f, 20.0f},
        {"workPos = {10, 20}", 10.0f, 20.0f},
        // Without a table the position at the time of "set" stands in.
        {"x = 7, y = 9", 7.0f, 9.0f},
        {"x = 7, y = 9, workPos = 'here'", 7.0f, 9.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.keys);
        // Each pass publishes its object under the same Lua name, so the checks go through the
        // returned pointer.
        Object* made = object("made", std::string("{class = 'Object', ") + c.keys + "}");
        ASSERT_NE(made, nullptr);
        EXPECT_FLOAT_EQ(made->getWorkPos().x, c.workX);
        EXPECT_FLOAT_EQ(made->getWorkPos().y, c.workY);
        // None of these descriptions has a clockPos. The clock is shown only once a point for it
        // was read, as the station below proves.
        EXPECT_FALSE(made->showsClock());
    }

    // One point is given by position and the other by name, with four different numbers, so a
    // swapped axis or a swapped point would show.
    Object* station =
        object("station", "{class = 'Object', checkBoxPos = {3, 4}, clockPos = {x = 5, y = 6}}");
    ASSERT_NE(station, nullptr);
    EXPECT_FLOAT_EQ(station->getCheckBoxPos().x, 3.0f);
    EXPECT_FLOAT_EQ(station->getCheckBoxPos().y, 4.0f);
    EXPECT_FLOAT_EQ(station->getClockPos().x, 5.0f);
    EXPECT_FLOAT_EQ(station->getClockPos().y, 6.0f);
    EXPECT_TRUE(station->showsClock());
    // A point that is no table leaves the stored one alone.
    Object* plain = object("plain", "{class = 'Object', checkBoxPos = 3, clockPos = 'x'}");
    // With nothing stored before, "alone" means the defaults: a check box point of 0 and no clock.
    ASSERT_NE(plain, nullptr);
    EXPECT_FLOAT_EQ(plain->getCheckBoxPos().x, 0.0f);
    EXPECT_FALSE(plain->showsClock());
}

// "clickable" reaches the group through the property the description copy sets, by Lua truth.
TEST_F(ObjectTest, ClickableFromTheDescriptionActsOnTheGroup)
{
    struct Case
    {
        const char* value;
        // In a table constructor "clickable = nil" is the same as leaving the key out, so that
        // case checks the default. The string and the number count as true, as they do in any Lua
        // condition.
        bool clickable;
    } cases[] = {{"true", true}, {"false", false}, {"nil", false}, {"'yes'", true}, {"1", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        Object* made = object("made", std::string("{class = 'Object', clickable = ") + c.value + "}");
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->isClickable(), c.clickable);
        if (c.clickable)
        {
            EXPECT_TRUE(made->getController()->hasMember(made));
        }
    }
}

TEST_F(ObjectTest, HoverPlaysTheSoundOnceAndScriptsNever)
{
    RecordingObject* lamp = recording("lamp");
    lamp->setHighlighted(Object::HIGHLIGHT_HOVERED);
    lamp->setHighlighted(Object::HIGHLIGHT_HOVERED);
    // Two hover calls in a row leave one entry: the sound belongs to the change into the hovered
    // state, not to the call.
    EXPECT_EQ(lamp->sounds, std::vector<std::string>{"SND_HIGHLIGHT:sound"});
    // Pressed reads as not highlighted; back to hovered plays again.
    lamp->setHighlighted(Object::HIGHLIGHT_PRESSED);
    EXPECT_FALSE(truth("lamp.highlighted"));
    lamp->setHighlighted(Object::HIGHLIGHT_HOVERED);
    // One sound from the first hover and one from coming back out of pressed.
    EXPECT_EQ(lamp->sounds.size(), 2u);

    RecordingObject* quiet = recording("quiet");
    run("quiet.highlightSound = ''");
    quiet->setHighlighted(Object::HIGHLIGHT_HOVERED);
    EXPECT_TRUE(quiet->sounds.empty());

    RecordingObject* scripted = recording("scripted");
    run("scripted.highlighted = true");
    // The script's boolean maps onto a state with three values: true becomes hovered, and the
    // sound that the native call would play is left out.
    EXPECT_EQ(scripted->getHighlight(), Object::HIGHLIGHT_HOVERED);
    EXPECT_TRUE(truth("scripted.highlighted"));
    EXPECT_TRUE(scripted->sounds.empty());
    // A pressed object reads false, so "false" changes nothing; "true" makes it hovered.
    scripted->setHighlighted(Object::HIGHLIGHT_PRESSED);
    run("scripted.highlighted = false");
    EXPECT_EQ(scripted->getHighlight(), Object::HIGHLIGHT_PRESSED);
    run("scripted.highlighted = true");
    EXPECT_EQ(scripted->getHighlight(), Object::HIGHLIGHT_HOVERED);
    EXPECT_TRUE(scripted->sounds.empty());
}

TEST_F(ObjectTest, TheOutlineSwitchesAtTheFirstTickAndAtOnceAfterwards)
{
    RecordingObject* chair = recording("chair");
    root->addChild(chair);
    // Starting from a faded object makes it visible that hovering raises the alpha to 1 straight
    // away, before any tick.
    chair->setAlpha(0.3f);
    chair->setHighlighted(Object::HIGHLIGHT_HOVERED);
    EXPECT_FLOAT_EQ(chair->getAlpha(), 1.0f);
    // The fade lasts no time but runs on the object's tick.
    EXPECT_FLOAT_EQ(chair->getOutlineStrength(), 0.0f);
    step(16);
    EXPECT_FLOAT_EQ(chair->getOutlineStrength(), 1.0f);
    // Pressed keeps the outline as hovered does, so going between the two does not flicker.
    chair->setHighlighted(Object::HIGHLIGHT_PRESSED);
    EXPECT_FLOAT_EQ(chair->getOutlineStrength(), 1.0f);
    // No step follows from here on: after the first tick the strength goes from 1 to 0 and back to
    // 1 inside the calls themselves.
    chair->setHighlighted(Object::HIGHLIGHT_NONE);
    EXPECT_FLOAT_EQ(chair->getOutlineStrength(), 0.0f);
    chair->setHighlighted(Object::HIGHLIGHT_HOVERED);
    EXPECT_FLOAT_EQ(chair->getOutlineStrength(), 1.0f);
}

// What one draw of the object sent to the renderer: per quad its blend mode and colour.
struct DrawnQuad
{
    int blendMode;
    uint32_t color;
    float x, y; // the first corner
};

class ObjectDrawTest : public WorldObjectsTest
{
protected:
    // Draws the object by itself in one frame and returns its quads in drawing order. Clearing the
    // record first keeps earlier frames out, and calling draw on the object directly keeps the
    // rest of the scene out, so the counts in the tests belong to this object alone.
    std::vector<DrawnQuad> drawOnce(Object& object)
    {
        drawing.renderer.clearRecord();
        Tovan2::Graphics& graphics = drawing.main();
        EXPECT_TRUE(graphics.beginFrame());
        object.draw(graphics);
        graphics.endFrame();
        std::vector<DrawnQuad> quads;
        for (const Tovan2::RecordedCall& call : drawing.renderer.getCalls())
        {
            if (call.type != Tovan2::RecordedCall::TYPE_DRAW)
                continue;
            // One draw call may carry several quads of four vertices: with 8 vertices, i takes 0
            // and 4. Writing the bound as i + 3 < size also copes with an empty call, where size -
            // 3 would wrap around because the type is unsigned.
            for (size_t i = 0; i + 3 < call.vertices.size(); i += 4)
                quads.push_back(
                    {call.blendMode, call.vertices[i].color, call.vertices[i].x, call.vertices[i].y});
        }
        return quads;
    }

    RecordingObject* litObject()
    {
        RecordingObject* lamp = recording("lamp");
        lamp->setImage(addImage("objects", "LAMP", 8, 8, 1, 0xFFFFFFFFu));
        lamp->setLocation(100.0f, 100.0f);
        root->addChild(lamp);
        return lamp;
    }
};

TEST_F(ObjectDrawTest, CopiesDrawnByHighlightSelectionAndOutlineFlag)
{
    struct Case
    {
        const char* name;
        int highlight;
        bool selected;
        bool drawOutline;
        // The sprite itself is 1 quad, the glow adds 1 and the outline adds 8. Hovered is
        // therefore 8 + 1 + 1 = 10, and 2 without the outline. Selection alone brings the glow but
        // no outline, and selected with hovered still has a single glow.
        size_t quads;
    } cases[] = {
        {"plain", Object::HIGHLIGHT_NONE, false, true, 1},
        {"hovered", Object::HIGHLIGHT_HOVERED, false, true, 10},
        {"pressed", Object::HIGHLIGHT_PRESSED, false, true, 10},
        {"hovered without outline", Object::HIGHLIGHT_HOVERED, false, false, 2},
        {"selected", Object::HIGHLIGHT_NONE, true, true, 2},
        {"selected and hovered", Object::HIGHLIGHT_HOVERED, true, true, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case gets a fresh object, because one that has already ticked switches its outline
        // differently from a new one.
        RecordingObject* lamp = litObject();
        lamp->setDrawOutline(c.drawOutline);
        lamp->setSelected(c.selected);
        lamp->setHighlighted(c.highlight);
        // The outline strength is still 0 until the object's first tick, so the draw has to come
        // after this step.
        step(16);
        EXPECT_EQ(drawOnce(*lamp).size(), c.quads);
    }
}

TEST_F(ObjectDrawTest, OutlineIsBlackBehindAndTheGlowAddsInFront)
{
    RecordingObject* lamp = litObject();
    lamp->setHighlighted(Object::HIGHLIGHT_HOVERED);
    step(16);
    std::vector<DrawnQuad> quads = drawOnce(*lamp);
    ASSERT_EQ(quads.size(), 10u);
    // A dark rim: eight black copies around the sprite, in this order.
    const float offsets[8][2] = {{-2.5f, -2.5f}, {2.5f, -2.5f}, {-2.5f, 2.5f}, {2.5f, 2.5f},
                                 {-2.5f, 0.0f},  {2.5f, 0.0f},  {0.0f, -2.5f}, {0.0f, 2.5f}};
    // The sprite proper is quad 8, drawn after the eight copies so that it covers their middle.
    // Subtracting its corner takes the object's place at 100, 100 out of the comparison and leaves
    // the bare offsets.
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(quads[i].color, 0xFF000000u) << i;
        EXPECT_EQ(quads[i].blendMode, Tovan2::GraphicsSettings::BlendNormal) << i;
        EXPECT_FLOAT_EQ(quads[i].x - quads[8].x, offsets[i][0]) << i;
        EXPECT_FLOAT_EQ(quads[i].y - quads[8].y, offsets[i][1]) << i;
    }
    EXPECT_EQ(quads[8].color, 0xFFFFFFFFu);
    // The hover glow: additive at a tenth of the outline strength.
    EXPECT_EQ(quads[9].blendMode, Tovan2::GraphicsSettings::BlendAdditive);
    // The alpha is the top byte of the colour. A tenth of 255 is 25.5, so the byte can be 25
    // (0.098) or 26 (0.102), and the tolerance accepts both.
    EXPECT_NEAR((quads[9].color >> 24) / 255.0, 0.1, 0.01);

    // Selected: the glow takes the level's pulse alpha.
    level.highlightPulseAlpha = 0.6f;
    // This object has already ticked, so the outline goes at once and no step is needed before the
    // next draw.
    lamp->setHighlighted(Object::HIGHLIGHT_NONE);
    lamp->setSelected(true);
    quads = drawOnce(*lamp);
    // Only the sprite and its glow are left, which puts the glow at index 1 instead of 9.
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[1].blendMode, Tovan2::GraphicsSettings::BlendAdditive);
    EXPECT_NEAR((quads[1].color >> 24) / 255.0, 0.6, 0.01);
}

TEST_F(ObjectTest, LuaPropertiesReadAndWrite)
{
    Object* desk = object("desk", "{class = 'Object', workPos = {1, 2}}");
    ASSERT_NE(desk, nullptr);
    EXPECT_EQ(number("desk.workPos.x"), 1.0);
    EXPECT_EQ(number("desk.workPos.y"), 2.0);
    // A new table each time: changing it changes nothing.
    run("desk.workPos.x = 99");
    EXPECT_EQ(number("desk.workPos.x"), 1.0);

    // A table with one coordinate changes just that one: y keeps the 2 from the description.
    run("desk.workPos = {x = 5}");
    EXPECT_FLOAT_EQ(desk->getWorkPos().x, 5.0f);
    EXPECT_FLOAT_EQ(desk->getWorkPos().y, 2.0f);
    run("desk.checkBoxPos = {7, 8}; desk.clockPos = {x = 9, y = 10}; desk.clockInLevel = true");
    EXPECT_FLOAT_EQ(desk->getCheckBoxPos().y, 8.0f);
    EXPECT_FLOAT_EQ(desk->getClockPos().x, 9.0f);
    EXPECT_TRUE(desk->isClockInLevel());
    run("desk.highlightSound = 'SND_DESK'");
    EXPECT_EQ(desk->getHighlightSound(), "SND_DESK");

    run("desk.drawOutline = false");
    EXPECT_FALSE(desk->getDrawOutline());
    EXPECT_FALSE(truth("desk.drawOutline"));
    // Scripts can't start a drag this way: the write is accepted without an error but changes
    // nothing.
    run("desk.dragging = true");
    EXPECT_FALSE(desk->isDragging());

    // A hit test tried before (and found wanting) is switched back on by a new one.
    desk->setSize(10.0f, 10.0f);
    // The point lies far outside the 10 by 10 object and no script function exists yet. This first
    // try turns the Lua hit test off, which the next line checks.
    EXPECT_FALSE(desk->isInside(500.0f, 500.0f));
    EXPECT_FALSE(desk->getUseLuaIsInside());
    run("desk.isInside = function() return true end");
    // The assignment must do two things: store the function in the object's own table and turn the
    // Lua hit test on again. With the function in charge, the same far point now counts as inside.
    EXPECT_TRUE(truth("type(rawget(desk, 'isInside')) == 'function'"));
    EXPECT_TRUE(desk->isInside(500.0f, 500.0f));
}

TEST_F(ObjectTest, GroupPropertiesReachEveryMemberButOutlineOnlyItself)
{
    Object* a = object("a", "{class = 'Object'}");
    Object* b = object("b", "{class = 'Object'}");
    ASSERT_TRUE(a && b);
    // The two must share a group before the scripts run. Each write then goes through b, and
    // reading a shows whether it reached the other member.
    b->setController(a->getController());
    struct Case
    {
        const char* script;
        // A pointer to the getter lets one loop read a different flag in each row, from both
        // objects.
        bool (Object::*read)() const;
        bool expected;
    } cases[] = {
        {"b.selected = true", &Object::isSelected, true},
        {"b.clickable = true", &Object::isClickable, true},
        {"b.draggable = true", &Object::isDraggable, true},
        {"b.groupDrawOutline = false", &Object::getDrawOutline, false},
        {"b.groupDrawOutline = true", &Object::getDrawOutline, true},
        {"b.selected = nil", &Object::isSelected, false},
    };
    // The rows build on each other: the outline flag is left true and clickable stays set, and the
    // checks after the loop rely on both.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        run(c.script);
        EXPECT_EQ((a->*c.read)(), c.expected);
        EXPECT_EQ((b->*c.read)(), c.expected);
    }
    run("b.drawOutline = false");
    EXPECT_TRUE(a->getDrawOutline());
    EXPECT_FALSE(b->getDrawOutline());
    // Comparing with false rather than using "not" shows that the property reads as a real
    // boolean, even though nil was assigned last.
    EXPECT_TRUE(truth("a.selected == false and a.clickable == true"));
}

TEST_F(ObjectTest, LuaMethodsReachTheNativeOverride)
{
    RecordingObject* bell = recording("bell");
    // The answer and the counter both belong to the C++ override, so a true result with a count of
    // 1 means the script's call got through to it.
    bell->clickAnswer = true;
    EXPECT_TRUE(truth("bell:onClick()"));
    EXPECT_EQ(bell->nativeClicks, 1);
    run("bell:handleTrigger('ring'); bell:handleTrigger('ring', 5); bell:handleTrigger('ring', nil)");
    ASSERT_EQ(bell->triggers.size(), 3u);
    // An explicit nil argument is recorded just like a missing one, while the 5 of the second call
    // shows up in its record.
    EXPECT_EQ(bell->triggers[0], bell->triggers[2]);
    EXPECT_NE(bell->triggers[1].find("5"), std::string::npos);
    Object* plain = object("plain", "{class = 'Object'}");
    ASSERT_NE(plain, nullptr);
    struct Case
    {
        const char* call;
    } defaults[] = {{"plain:onMouseDown()"},      {"plain:onMouseUp()"},
                    {"plain:onClick()"},          {"plain:acceptsDrop(bell)"},
                    {"plain:onObjectDrop(bell)"}, {"plain:onDragStart(1, 2)"},
                    {"plain:onDragEnd(nil)"},     {"plain:onMessageClick('m', 'ok')"}};
    // The comparison asks for false itself; a method that returned nothing would give nil and
    // fail.
    for (const Case& c : defaults)
        EXPECT_TRUE(truth(std::string(c.call) + " == false")) << c.call;
    // The ones without a result run quietly.
    run("plain:onCreate(); plain:onLink(); plain:onMouseEnter(bell); plain:onMouseLeave(nil);"
        "plain:onDragUpdate(3, 4); plain:handleTrigger('t', {})");
}

TEST_F(ObjectTest, ScriptsHearTheObjectMoveToTakeItsBalloonsAlong)
{
    Object* walker = object(
        "walker", "{class = 'Object',"
                  " onMessagePositionChanged = function(self) moves = (moves or 0) + 1; at = self.x end}");
    ASSERT_NE(walker, nullptr);
    // Zeroed after the object is made, so that moves reported while its description is applied
    // don't count.
    run("moves = 0");
    walker->setX(40.0f);
    walker->setY(10.0f);
    EXPECT_EQ(number("moves"), 2.0);
    // The second call came from setY, and the handler reads self.x, so the value is still the 40
    // set before.
    EXPECT_EQ(number("at"), 40.0);
    // A move to where it stands is none.
    walker->setX(40.0f);
    EXPECT_EQ(number("moves"), 2.0);
    // False counts as no handler.
    run("rawset(walker, 'onMessagePositionChanged', false)");
    walker->setX(50.0f);
    EXPECT_EQ(number("moves"), 2.0);
}

TEST_F(ObjectTest, CopyKeepsPointsFlagsAndSoundButNotTheGroup)
{
    Object* original =
        object("original", "{class = 'Object', workPos = {1, 2}, clockPos = {3, 4}, clickable = true}");
    ASSERT_NE(original, nullptr);
    original->setHighlightSound("SND_X");
    original->setHighlighted(Object::HIGHLIGHT_HOVERED);
    original->setSelected(true);
    Object* copy = keep(new Object(*original));
    EXPECT_FLOAT_EQ(copy->getWorkPos().y, 2.0f);
    EXPECT_FLOAT_EQ(copy->getClockPos().x, 3.0f);
    EXPECT_TRUE(copy->showsClock());
    EXPECT_TRUE(copy->isClickable());
    EXPECT_TRUE(copy->isSelected());
    EXPECT_EQ(copy->getHighlight(), Object::HIGHLIGHT_HOVERED);
    EXPECT_EQ(copy->getHighlightSound(), "SND_X");
    // This has to come before the getController call below: peekController only looks, while
    // getController gives the copy a group of its own. The flags copied above therefore hold
    // without a group.
    EXPECT_EQ(copy->peekController(), nullptr);
    // The highlight is copied but the outline's progress is not: the copy starts at 0.
    EXPECT_FLOAT_EQ(copy->getOutlineStrength(), 0.0f);
    EXPECT_NE(copy->getController(), original->getController());
    // Still one member, so copying did not enrol the copy in the original's group.
    EXPECT_EQ(original->getController()->getMemberCount(), 1);
}

TEST_F(ObjectTest, AnObjectThatEndsTakesItsBalloonsAndLeavesItsGroup)
{
    Object* keeper = object("keeper", "{class = 'Object'}");
    ASSERT_NE(keeper, nullptr);
    // The keeper joins first, so it must remain the group's first object both while the other is a
    // member and after that one has gone.
    std::shared_ptr<ObjectController> group = keeper->getController();
    // The test's own reference keeps the balloon alive past its owner's end, so that its obsolete
    // mark can still be read.
    Tovan2::SmartPtr<Tovan2::GameNode> balloon(new Tovan2::GameNode("balloon"));
    publish("balloon", balloon.get());
    {
        Tovan2::SmartPtr<Object> leaving(new Object());
        publish("leaving", leaving.get());
        leaving->setController(group);
        // The list mixes a node with a string and a number; the object's end has to pass over the
        // two that are no nodes.
        run("leaving.messageDialogs = {balloon, 'not a node', 3}");
        EXPECT_EQ(group->getMemberCount(), 2);
        EXPECT_EQ(group->getFirstObject(), keeper);
    }
    // The object ended with the scope although the Lua global still named it, so a script's name
    // for an object does not keep it alive.
    EXPECT_TRUE(balloon->isObsolete());
    EXPECT_EQ(group->getMemberCount(), 1);
    EXPECT_EQ(group->getFirstObject(), keeper);
    // Drops the Lua names of both, so no script value is left that stands for an ended object.
    run("leaving = nil; balloon = nil");
}

} // namespace
} // namespace gametest
