// The hint manager's Lua face: game events turned into hints, and arrows placed and removed by
// scripts.
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/system/LogCapture.h"
#include "engine/widgets/buttons/Button.h"
#include "tests/game/shell/hints/HintTest.h"

#include <string>
#include <vector>

namespace
{

using namespace hinttest;

// Most tests here call the manager's methods from Lua through callLua, whose second argument is
// Lua source text. That is why sprites have to be Lua globals before an event can name them.
class HintEventsTest : public HintTest
{
protected:
    // A world sprite in the game layer, published to Lua under its name.
    SpriteExt* worldSprite(const std::string& name)
    {
        auto* sprite = new SpriteExt(name);
        gameLayer->addChild(sprite);
        sprite->setSize(40.0f, 40.0f);
        sprite->setLocation(200.0f, 150.0f);
        // The table is pushed and lua_setglobal pops it again, so the Lua stack is left as it was
        // found.
        sprite->getLuaTable().push();
        lua_setglobal(L, name.c_str());
        return sprite;
    }

    // Gives null both when no dialog of that name is up and when the one found is no DialogHint.
    DialogHint* openHint() const { return dynamic_cast<DialogHint*>(scene->findDialog("DIALOG_HINT")); }
};

TEST_F(HintEventsTest, EachEventOpensItsHintWithOrWithoutOk)
{
    struct Case
    {
        const char* event;
        int hint;
        bool ok;
    };
    const Case cases[] = {
        {"empty_robes", 0, true},   {"patient_sneeze", 4, true},   {"first_gesture", 6, true},
        {"start_dance", 7, true},   {"mix_n_match", 8, true},      {"water_event", 10, true},
        {"flu_event", 11, true},    {"coffee_machine", 12, false}, {"drawing_table", 13, false},
        {"hidden_treat", 26, true},
    };
    // The sprite is needed for the two rows without OK: a balloon with no target to click keeps
    // its OK button even when asked to hide it.
    worldSprite("machine");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.event);
        // A balloon left from the previous row would make the next hint wait instead of opening.
        scene->removeAllDialogs();
        callLua("handle", std::string("{ id = '") + c.event + "', sprite = machine }");
        DialogHint* hint = openHint();
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->getHintId(), c.hint);
        EXPECT_EQ(hint->getOkButton()->isVisible(), c.ok);
        // Once only unless told: no option to keep it.
        EXPECT_TRUE(hint->isNeverShowAgain());
        EXPECT_NE(hint->getTarget(), nullptr);
    }
}

// An event no tip answers, or one whose tip has no text, or no event at all: nothing is shown, and
// one line says why.
TEST_F(HintEventsTest, AnEventWithoutATipShowsNothingAndSaysSo)
{
    struct Case
    {
        const char* event;
        const char* line;
    };
    const Case cases[] = {
        {"{ id = 'no_such_event' }", "no tip answers the event \"no_such_event\""},
        {"{ id = 'empty_robes' }", "the event \"empty_robes\" has no tip text \"HINT_0\""},
        {"{ 'empty_robes' }", "the event \"empty_robes\" has no tip text \"HINT_0\""},
        {"{ sprite = 1 }", "handle takes a table naming the event"},
        {"'hidden_treat'", "handle takes a table naming the event"},
    };
    // With its text gone, "empty_robes" is still a known event, so its rows must log the missing
    // text and not an unknown event.
    texts.erase("HINT_0");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.event);
        scene->removeAllDialogs();
        // A new capture for each row starts after the old dialogs are gone, so only what this call
        // logs is counted.
        Tovan2::LogCapture log;
        callLua("handle", c.event);
        const std::vector<std::string> lines = log.takeLines();
        // Exactly one line is wanted, and the test stops here otherwise, because the next check
        // reads lines[0].
        ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
        EXPECT_EQ(openHint(), nullptr);
    }
}

// The event, x and y may be given as id, x and y or as the first three entries of the table; tip
// and onlyOnce are given by name here. A bare string opens nothing, even if it names a real event.
TEST_F(HintEventsTest, ArgumentsAreReadByNameThenByPosition)
{
    struct Case
    {
        const char* argument;
        bool opens;
        float x;
        float y;
        bool onlyOnce;
    };
    // Corner 0 puts the balloon's top-left corner on the point.
    const Case cases[] = {
        {"{ id = 'water_event', x = 30, y = 40, tip = 'topleft' }", true, 30, 40, true},
        {"{ 'water_event', 30, 40, tip = 'topleft' }", true, 30, 40, true},
        {"{ 'water_event', 30, 40, tip = 'topleft', onlyOnce = false }", true, 30, 40, false},
        {"{ id = 'unknown_event' }", false, 0, 0, true},
        {"{ id = 7 }", false, 0, 0, true},
        {"'water_event'", false, 0, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.argument);
        scene->removeAllDialogs();
        callLua("handle", c.argument);
        DialogHint* hint = openHint();
        // The rows that open nothing end here, as there is no balloon to read.
        ASSERT_EQ(hint != nullptr, c.opens);
        if (!hint)
            continue;
        EXPECT_FLOAT_EQ(hint->getX(), c.x);
        EXPECT_FLOAT_EQ(hint->getY(), c.y);
        // Left out, onlyOnce counts as true; only an explicit false makes the hint repeatable.
        EXPECT_EQ(hint->isNeverShowAgain(), c.onlyOnce);
    }
}

TEST_F(HintEventsTest, TipNamesPickTheCornerAndAnythingElseIsAuto)
{
    struct Case
    {
        const char* tip;
        const char* arrowImage;
        int slot;
    };
    // (600, 500) lies in the window's lower-right quarter: "auto" points from the bottom-right corner.
    const Case cases[] = {
        {"'topleft'", "BORDER_HINT_TOP_LEFT_ARROW", 0},
        {"'topright'", "BORDER_HINT_TOP_RIGHT_ARROW", 2},
        {"'bottomleft'", "BORDER_HINT_BOT_LEFT_ARROW", 6},
        {"'bottomright'", "BORDER_HINT_BOT_RIGHT_ARROW", 8},
        {"'auto'", "BORDER_HINT_BOT_RIGHT_ARROW", 8},
        {"'sideways'", "BORDER_HINT_BOT_RIGHT_ARROW", 8},
        {"nil", "BORDER_HINT_BOT_RIGHT_ARROW", 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tip);
        // Taking the balloon away without a click on OK does not record the hint as seen, so the
        // same event can open it again for the next row.
        scene->removeAllDialogs();
        // In a Lua table constructor a key set to nil is the same as no key, so the last row tests
        // a call without tip.
        callLua("handle", std::string("{ id = 'water_event', x = 600, y = 500, tip = ") + c.tip + " }");
        DialogHint* hint = openHint();
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->getPainter()->getImageNames()[c.slot], c.arrowImage);
    }
}

TEST_F(HintEventsTest, FixedNothingSpeaksOnlyWhileThePapersLieInDisorder)
{
    // The sprite does not exist yet, so the event has to stay silent; the same call speaks once
    // the sprite is there.
    callLua("handle", "{ id = 'fixed_nothing' }");
    EXPECT_EQ(openHint(), nullptr);
    worldSprite("paper_stack_disordered");
    callLua("handle", "{ id = 'fixed_nothing' }");
    ASSERT_NE(openHint(), nullptr);
    EXPECT_EQ(openHint()->getHintId(), 3);
}

TEST_F(HintEventsTest, TheBallEventPlacesOnlyAnArrowOnceAndOnlyWhileHintsAreOn)
{
    struct Case
    {
        const char* what;
        bool showHints;
        bool useHints;
        bool seen;
        bool arrow;
    };
    const Case cases[] = {
        {"hints on", true, true, false, true},
        {"player's hints off", false, true, false, false},
        {"game's hints off", true, false, false, false},
        {"seen already", true, true, true, false},
    };
    SpriteExt* ball = worldSprite("ball");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The record of seen hints belongs to the player, so each row starts with a new one.
        players->deletePlayer("Ann");
        addPlayers({"Ann"});
        manager->removeArrows(std::string(), false);
        player().setShowHints(c.showHints);
        // Both switches are set in every row, because the settings outlive the player and would
        // carry the previous row's value over.
        settingsHost.settings->setUseHints(c.useHints);
        // 9 is the id under which the ball event is remembered, though it opens no balloon.
        if (c.seen)
            player().setNeverShowHint(9);
        callLua("handle", "{ id = 'ball_event', sprite = ball }");
        EXPECT_EQ(openHint(), nullptr);
        EXPECT_EQ(manager->hasArrow("ball_event"), c.arrow);
        // Placing the arrow uses the event up. Where a switch blocks it, the event stays available
        // for later, unlike a once-only hint asked for through showHint, which is then recorded as
        // seen. The "seen already" row is false from the start.
        EXPECT_EQ(player().canShowHint(9), !c.arrow && !c.seen);
        if (c.arrow)
        {
            // Index 0 is this row's arrow, since the list was emptied above.
            EXPECT_EQ(manager->getArrow(0)->getParent(), ball);
        }
    }
}

TEST_F(HintEventsTest, ScriptsPlaceArrowsByTypeNameAndRemoveThemByArrowOrName)
{
    SpriteExt* desk = worldSprite("desk");
    callLua("placeArrow", "{ type = 'up', name = 'a', parent = desk, x = 5, y = 6 }");
    callLua("placeArrow", "{ type = 'sideways', name = 'b' }");
    // This goes through run and not callLua because the returned table must be kept as a Lua
    // global for the removal further down.
    run("third = hm:placeArrow({ type = 'left', name = 'b' })");
    callLua("placeArrow", "'not a table'");
    // Four arrows for four calls: neither an unknown type nor an argument that is no table keeps
    // an arrow from being placed.
    ASSERT_EQ(manager->getArrowCount(), 4);
    SpriteExt* up = manager->getArrow(0);
    EXPECT_EQ(up->getName(), "a");
    EXPECT_EQ(up->getParent(), desk);
    EXPECT_FLOAT_EQ(up->getX(), 5.0f);
    EXPECT_FLOAT_EQ(up->getY(), 6.0f);
    // An up arrow is the vertical image flipped and hung by its top edge; a down arrow is
    // unflipped and stands on its bottom edge.
    EXPECT_TRUE(up->getFlipVertical());
    EXPECT_EQ(up->getAnchor().type, Tovan2::AnchorPoint::Top);
    // The type "sideways" is unknown and falls back to a down arrow, and without a parent the
    // arrow goes to the level.
    SpriteExt* fallback = manager->getArrow(1);
    EXPECT_EQ(fallback->getParent(), level);
    EXPECT_FALSE(fallback->getFlipVertical());
    EXPECT_EQ(fallback->getAnchor().type, Tovan2::AnchorPoint::Bottom);
    EXPECT_TRUE(manager->getArrow(2)->getFlipHorizontal());
    EXPECT_EQ(manager->getArrow(3)->getName(), "");
    EXPECT_EQ(manager->getArrow(3)->getParent(), level);

    // The returned table names the arrow; removing it by that leaves the other "b".
    SpriteExt* third = manager->getArrow(2);
    callLua("removeArrows", "{ arrow = third, animated = false }");
    EXPECT_TRUE(third->isObsolete());
    EXPECT_EQ(manager->getArrowCount(), 3);
    EXPECT_TRUE(manager->hasArrow("b"));
    EXPECT_TRUE(manager->hasArrow(""));

    // The same two arguments by position: the name first, then whether to animate. The other "b"
    // goes and two arrows are left.
    callLua("removeArrows", "{ 'b', false }");
    EXPECT_EQ(manager->getArrowCount(), 2);
    EXPECT_FALSE(manager->hasArrow("b"));
    callLua("removeArrows", "{ id = '', animated = false }");
    EXPECT_EQ(manager->getArrowCount(), 0);
    EXPECT_TRUE(up->isObsolete());
}

} // namespace
