// Stations: the arrival, placing and leaving sequences with every callback in order, the room
// they have, where leaving characters go, the stock and its counter, the red blink, the hit test
// and the click.
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/node/ChildList.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/sprite/Sprite.h"
#include "tests/game/world/stations/StationsTest.h"
#include "tests/support/game/TestSounds.h"

#include <algorithm>
#include <functional>

namespace gametest
{
namespace
{

// Lua that records every callback of one arrival, placing and leaving under a short name.
const char* const kRecorders =
    "for _, name in ipairs{'onComeToStation', 'onEnterStation', 'onLeaveStation'} do\n"
    "  A[name] = function(self, s) rec('char.' .. name .. (s == desk and '' or '!')) end\n"
    "end\n"
    "for _, name in ipairs{'onComeIn', 'onPlace', 'onLeave', 'onLeaveCharacter'} do\n"
    "  desk[name] = function(self, c) rec('station.' .. name .. (c == A and '' or '!')) end\n"
    "end\n"
    "levelTable = {}\n"
    "eventTable = {}\n"
    "for _, name in ipairs{'onComeToStation', 'onEnterStation'} do\n"
    "  levelTable[name] = function(self, s, c)\n"
    "    rec('level.' .. name .. ((self == levelTable and s == desk and c == A) and '' or '!'))\n"
    "  end\n"
    "  eventTable[name] = function(self, s, c)\n"
    "    rec('event.' .. name .. ((self == eventTable and s == desk and c == A) and '' or '!'))\n"
    "  end\n"
    "end\n";

class StationTest : public StationsTest
{
protected:
    // Hands the script tables to the level. The recorder script must have run first, because it
    // creates these two globals.
    void installLevelTables()
    {
        level.levelTable = run("return levelTable");
        level.eventTable = run("return eventTable");
    }
};

// Follows one character through the three sequences and compares the whole log each time, so an
// additional, missing or misplaced callback fails. A recorder adds '!' when it is called with the
// wrong objects.
TEST_F(StationTest, ArrivalPlacingAndLeavingCallEveryoneInOrder)
{
    Station* desk = station("desk", "{exitPos = {10, 20}}");
    TestPatient* a = patient("A");
    // The recorders are attached to the globals A and desk, so both objects must be made before
    // this runs.
    run(kRecorders);
    installLevelTables();

    desk->comeIn(a);
    EXPECT_EQ(logText(), "char.onComeToStation station.onComeIn level.onComeToStation event.onComeToStation");
    EXPECT_TRUE(desk->isIncoming(a));

    clearLog();
    // Replaces the level's recorder with one that reads workDone during the callback. A new
    // station has workDone true, so the false in the log shows that placing has already reset it.
    run("levelTable.onEnterStation = function(self, s, c) rec('level.workDone=' .. tostring(s.workDone)) "
        "end");
    desk->enterCharacter(a);
    // The work is undone before the level hears of the placing.
    EXPECT_EQ(logText(), "char.onEnterStation station.onPlace level.workDone=false event.onEnterStation");
    EXPECT_FALSE(desk->isIncoming(a));
    EXPECT_TRUE(desk->isOccupant(a));

    clearLog();
    // Reads the number of occupants during the callback, which a check after the call could not
    // tell apart.
    run("desk.onLeave = function(self, c) rec('station.onLeave:' .. self.numOccupants) end");
    EXPECT_TRUE(desk->leaveCharacter(a));
    // The character is out of the occupants before anyone hears of it.
    EXPECT_EQ(logText(), "station.onLeave:0 char.onLeaveStation station.onLeaveCharacter");
    EXPECT_EQ(desk->getNumOccupants(), 0);

    clearLog();
    // A character that is no longer an occupant can't leave again: the answer is false and nobody
    // is called.
    EXPECT_FALSE(desk->leaveCharacter(a));
    EXPECT_EQ(logText(), "");
}

// Coming in does not yet set the character's station; it is set by placing and cleared by leaving.
TEST_F(StationTest, TheCharacterKnowsTheStationFromPlacingToLeaving)
{
    Station* desk = station("desk");
    TestPatient* a = patient("A");
    desk->comeIn(a);
    EXPECT_EQ(a->getStation(), nullptr);
    desk->enterCharacter(a);
    EXPECT_EQ(a->getStation(), desk);
    EXPECT_TRUE(truth("A.station == desk"));
    desk->leaveCharacter(a);
    EXPECT_EQ(a->getStation(), nullptr);
}

TEST_F(StationTest, TheLevelAndItsEventAreCalledOnlyWhenTheyHoldSomething)
{
    Station* desk = station("desk");
    TestPatient* a = patient("A");
    // The first value is the level's handler, the second the whole event table. False and nil
    // count as holding nothing and are passed over, and the two sides are independent of each
    // other.
    struct Case
    {
        const char* levelValue;
        const char* eventSetup; // nil: the level has no event
        const char* expected;
    } cases[] = {
        {"function() rec('level') end", "{onComeToStation = function() rec('event') end}", "level event"},
        {"false", "{onComeToStation = function() rec('event') end}", "event"},
        {"nil", "{onComeToStation = false}", ""},
        {"function() rec('level') end", "nil", "level"},
        // A value that cannot be called is reported by the bridge; the sequence goes on.
        {"42", "{onComeToStation = function() rec('event') end}", "event"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.levelValue + std::string(" / ") + c.eventSetup);
        level.levelTable = run(std::string("return {onComeToStation = ") + c.levelValue + "}");
        level.eventTable = run(std::string("return ") + c.eventSetup);
        clearLog();
        // The same character comes in again in every pass. comeIn does not check the room, so the
        // entries piling up don't stop the callbacks.
        desk->comeIn(a);
        EXPECT_EQ(logText(), c.expected);
    }
    // Without a level nobody but the character and the station hears of it.
    level.levelTable = run("return {onComeToStation = function() rec('level') end}");
    // Both tables still hold working functions, so the silence that follows comes from there being
    // no current level.
    level.current = false;
    clearLog();
    desk->comeIn(a);
    EXPECT_EQ(logText(), "");
    level.current = true;
}

// A station has one place by default. A character on its way already takes it, so others are
// refused, while the one who holds the place may still be placed.
TEST_F(StationTest, IncomingAndOccupantsShareTheRoom)
{
    Station* desk = station("desk");
    TestPatient* a = patient("A");
    TestPatient* b = patient("B");
    EXPECT_TRUE(desk->canPlace(b));

    desk->comeIn(a);
    EXPECT_TRUE(truth("desk.occupied"));
    EXPECT_FALSE(desk->canPlace(b));
    EXPECT_TRUE(desk->canPlace(a));
    // testPlacement answers the other way round from canPlace here: true for B, whom the full
    // station refuses, and false for A, who has the place.
    EXPECT_TRUE(desk->testPlacement(b));
    EXPECT_FALSE(desk->testPlacement(a));

    desk->enterCharacter(a);
    // Placing turns the incoming entry into an occupant, so the total stays 1 and there is still
    // no room for B.
    EXPECT_EQ(number("desk.numIncoming"), 0);
    EXPECT_EQ(number("desk.numOccupants"), 1);
    EXPECT_FALSE(desk->canPlace(b));

    // One of two places is taken now, so B fits without anyone leaving.
    run("desk.maxOccupants = 2");
    EXPECT_TRUE(desk->canPlace(b));
    // A locked station takes nobody, not even its own occupant.
    desk->getLock().lock(1);
    EXPECT_FALSE(desk->canPlace(b));
    EXPECT_FALSE(desk->canPlace(a));
    desk->getLock().unlock();
    EXPECT_TRUE(desk->canPlace(b));
}

// The incoming list may hold the same character several times, and placing removes just one of
// these entries. Code that counts on one entry per character would be wrong.
TEST_F(StationTest, ComingInTwiceCountsTwicePlacingTakesOneEntry)
{
    Station* desk = station("desk", "{}");
    desk->setMaxOccupants(5);
    TestPatient* a = patient("A");
    TestPatient* b = patient("B");

    // Placing without coming in first is allowed and leaves the incoming count at 0.
    desk->enterCharacter(b);
    EXPECT_EQ(desk->getNumIncoming(), 0);
    EXPECT_EQ(desk->getOccupant(0), b);

    desk->comeIn(a);
    desk->comeIn(a);
    EXPECT_EQ(number("desk.numIncoming"), 2);
    // One occupant and two incoming entries for A make 3.
    EXPECT_EQ(number("desk.totalOccupants"), 3);
    desk->enterCharacter(a);
    EXPECT_EQ(desk->getNumIncoming(), 1);
    // A is now in both lists at once: one entry was used up by the placing, the second is left.
    EXPECT_TRUE(desk->isIncoming(a));
    // Occupants are numbered from 0 in the order of their placing, also for Lua. An index outside
    // the list, negative ones included, gives nil.
    EXPECT_TRUE(truth("desk:getOccupant(0) == B and desk:getOccupant(1) == A"));
    EXPECT_TRUE(truth("desk:getOccupant(2) == nil and desk:getOccupant(-1) == nil"));

    // Leaving does not touch incoming entries.
    desk->leaveCharacter(a);
    EXPECT_TRUE(desk->isIncoming(a));
    EXPECT_FALSE(desk->isOccupant(a));
    desk->removeOccupant(b);
    EXPECT_EQ(desk->getNumOccupants(), 0);
}

// The exit is used only when both x and y are above 0; a zero or negative coordinate leaves the
// character where it is. The description may give the point as a pair or with named x and y.
TEST_F(StationTest, LeavingPutsTheCharacterAtAnExitWithBothCoordinatesAbove0)
{
    struct Case
    {
        const char* exitPos;
        float x;
        float y;
    } cases[] = {
        {"{0, 50}", 3.0f, 4.0f},    {"{-10, 20}", 3.0f, 4.0f},      {"{10, 0}", 3.0f, 4.0f},
        {"{10, 20}", 10.0f, 20.0f}, {"{x = 7, y = 9}", 7.0f, 9.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.exitPos);
        Station* desk = station("desk", std::string("{exitPos = ") + c.exitPos + "}");
        TestPatient* a = patient("A");
        // The starting point differs from all the exits, so an unmoved character is told apart
        // from a moved one.
        a->setLocation(3.0f, 4.0f);
        desk->enterCharacter(a);
        ASSERT_TRUE(desk->leaveCharacter(a));
        EXPECT_FLOAT_EQ(a->getX(), c.x);
        EXPECT_FLOAT_EQ(a->getY(), c.y);
    }
}

// The default exit is fixed when the description is read. Moving the station to 100, 100
// afterwards does not move it.
TEST_F(StationTest, WithoutExitPosLeaversGoWhereTheStationStoodWhenDescribed)
{
    Station* desk = station("desk", "{x = 40, y = 60}");
    root->addChild(desk);
    const Tovan2::Point_t<float> described = desk->getPosition();
    EXPECT_EQ(desk->getExitPos().x, described.x);
    EXPECT_EQ(desk->getExitPos().y, described.y);
    EXPECT_TRUE(truth("desk.exitPos.x == " + std::to_string(described.x)));
    desk->setLocation(100.0f, 100.0f);
    EXPECT_EQ(desk->getExitPos().x, described.x);
}

// With characterPosRel a leaving character must not stay a child of the station, so it goes to the
// game layer. Without it the parent is left alone, here the station itself.
TEST_F(StationTest, ARelativeStationHandsLeaversBackToTheGameLayer)
{
    for (bool relative : {true, false})
    {
        SCOPED_TRACE(relative);
        Station* desk =
            station("desk", std::string("{characterPosRel = ") + (relative ? "true" : "false") + "}");
        EXPECT_EQ(truth("desk.isCharacterPosRelative"), relative);
        TestPatient* a = patient("A");
        desk->addChild(a);
        desk->enterCharacter(a);
        desk->leaveCharacter(a);
        EXPECT_EQ(a->getParent(), relative ? gameLayer : desk);
    }
}

TEST_F(StationTest, TheDescriptionsPlacesReachScripts)
{
    station("desk", "{characterPos = {x = 5, y = 6}, stationIcon = 'ICON', workStartSound = 'SND_W'}");
    EXPECT_TRUE(truth("desk.characterPos.x == 5 and desk.characterPos.y == 6"));
    // Points can be assigned from Lua in either form. A coordinate that is left out becomes 0, so
    // {x = 3} gives 3, 0.
    run("desk.characterPos = {1, 2}; desk.exitPos = {x = 3}");
    EXPECT_TRUE(truth("desk.characterPos.x == 1 and desk.characterPos.y == 2"));
    EXPECT_TRUE(truth("desk.exitPos.x == 3 and desk.exitPos.y == 0"));
    EXPECT_TRUE(truth("desk.isStation == true"));
    // A station nobody has been placed at counts as done; placing is what sets this to false.
    EXPECT_TRUE(truth("desk.workDone"));
    EXPECT_TRUE(truth("desk:acceptsMe(nil)"));
}

TEST_F(StationTest, LuaMovesOnlyCharacters)
{
    Station* desk = station("desk");
    desk->setMaxOccupants(3);
    patient("A");
    // None of these is a character: nothing, a number, a string, an empty table and an object of
    // another class. The three places make sure that a refusal is not caused by lack of room.
    for (const char* value : {"nil", "42", "'A'", "{}", "desk"})
    {
        SCOPED_TRACE(value);
        run(std::string("desk:comeIn(") + value + "); desk:place(" + value + "); desk:leave(" + value + ")");
        EXPECT_EQ(desk->getTotalOccupants(), 0);
    }
    run("desk:comeIn(A)");
    EXPECT_EQ(desk->getNumIncoming(), 1);
    run("desk:place(A)");
    EXPECT_EQ(desk->getNumOccupants(), 1);
    run("desk:leave(A)");
    EXPECT_EQ(desk->getNumOccupants(), 0);
}

TEST_F(StationTest, ACharacterFreedMeanwhileDropsOutOfTheLists)
{
    Station* desk = station("desk");
    desk->setMaxOccupants(2);
    // These pointers are the only owners, since the patients are neither published nor given a
    // parent. Clearing them frees the patients while the station still lists them.
    Tovan2::SmartPtr<TestPatient> incoming(new TestPatient("gone1"));
    Tovan2::SmartPtr<TestPatient> placed(new TestPatient("gone2"));
    desk->comeIn(incoming.get());
    desk->enterCharacter(placed.get());
    EXPECT_TRUE(desk->isOccupied());
    // Kept as a plain address to ask the station about the character after it has been freed; the
    // test itself must not read through it.
    Character* placedAddress = placed.get();

    incoming = nullptr;
    placed = nullptr;
    // The station does not own its characters: both entries stop counting as soon as the objects
    // are gone, without any call to leave.
    EXPECT_EQ(desk->getTotalOccupants(), 0);
    EXPECT_EQ(desk->getOccupant(0), nullptr);
    EXPECT_FALSE(desk->isOccupant(placedAddress));
    EXPECT_FALSE(desk->leaveCharacter(placedAddress));
    TestPatient* b = patient("B");
    EXPECT_TRUE(desk->canPlace(b));
    desk->enterCharacter(b);
    // The dead entry is gone from the list as well, so B is the only occupant and takes index 0.
    EXPECT_EQ(desk->getOccupants(), std::vector<Character*>{b});
    // The hit test reaches only living occupants.
    EXPECT_FALSE(desk->def_isInside(-500.0f, -500.0f));
}

TEST_F(StationTest, ACharacterEndedByACallbackLivesToTheEndOfTheSequence)
{
    Station* desk = station("desk");
    Tovan2::SmartPtr<TestPatient> a(new TestPatient("A"));
    gameLayer->addChild(a.get());
    publish("A", a.get());
    Tovan2::WeakRef<TestPatient> watch(a.get());
    a = nullptr; // the game layer holds it alone
    // Copied to a local so that the bound function captures the layer's address and not the
    // fixture.
    Tovan2::GameNode* layer = gameLayer;
    Tovan2::bindFunction(host->getGlobals(), "purgeLayer",
                         [layer]() { Tovan2::ChildList::purgeObsolete(layer); });
    // onPlace takes the character out of its parent and purges the layer, which drops its last
    // owner in the middle of the sequence. The level is called after that and reads the name, so
    // place() must hold the character itself until it ends.
    run("desk.onPlace = function(self, c) c:removeFromParent(); purgeLayer(); rec('placed') end\n"
        "levelTable = {onEnterStation = function(self, s, c) rec('level:' .. c.name) end}");
    level.levelTable = run("return levelTable");
    run("desk:place(A)");
    EXPECT_EQ(logText(), "placed level:A");
    // Once the sequence is over the character goes, and the station forgets it.
    EXPECT_EQ(watch.peek(), nullptr);
    EXPECT_EQ(desk->getNumOccupants(), 0);
    EXPECT_EQ(desk->getOccupant(0), nullptr);
    // Clears the globals so that the script state keeps neither the dead character's table nor the
    // function bound to this layer.
    run("A = nil; purgeLayer = nil");
}

// The stock has a target, changed at once by a step, and a shown value that catches up one pending
// step at a time. The counter's frame follows the shown value.
TEST_F(StationTest, StockStepsClampAndShowOnTheCounter)
{
    // Six frames, so the counter can show 0 to 5; the stock here goes no higher than 3.
    level.stockImage = addImage("level1", "stock", 8, 8, 6);
    struct Case
    {
        const char* description;
        int stock;
        int display;
        int max;
    } cases[] = {
        {"{}", 0, 0, INT_MAX},
        {"{stockVal = 4.7}", 4, 4, INT_MAX},
        {"{stockVal = 5, maxStockVal = 3}", 3, 3, 3},
        {"{stockVal = -2}", 0, 0, INT_MAX},
        {"{stockVal = '5'}", 0, 0, INT_MAX},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        station("box", c.description);
        EXPECT_EQ(number("box.stock"), c.stock);
        EXPECT_EQ(number("box.displayStock"), c.display);
        EXPECT_EQ(number("box.maxStock"), c.max);
    }

    Station* box = station("box", "{stockVal = 1, maxStockVal = 3, stockPos = {12, 14}}");
    run("box.onStockChange = function() rec('stock=' .. box.stock) end\n"
        "box.onDisplayStockChange = function() rec('shown=' .. box.displayStock) end");
    Tovan2::Sprite* counter = box->getStockSprite();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->getParent(), box);
    EXPECT_FLOAT_EQ(counter->getX(), 12.0f);
    EXPECT_EQ(counter->getFrame(), 1);

    // The first step takes the target from 1 to 0 and the second leaves it at 0, but the handler
    // is called for both.
    run("box:decStock(); box:decStock()");
    // The target stops at the minimum, yet every step is pending.
    EXPECT_EQ(logText(), "stock=0 stock=0");
    EXPECT_EQ(box->getStock().getPending(), (std::vector<int>{-1, -1}));
    // The counter still shows 1, because no pending step has been applied to the display yet.
    EXPECT_EQ(counter->getFrame(), 1);
    clearLog();
    // Applies the first pending step to the shown value: 1 - 1 = 0. The second step stays in the
    // list.
    run("box:decDisplayStock()");
    EXPECT_EQ(logText(), "shown=0");
    EXPECT_EQ(box->getStock().getPending(), std::vector<int>{-1});
    EXPECT_EQ(counter->getFrame(), 0);
    clearLog();
    // Sets target and shown value to the maximum of 3 and drops the step still pending, which
    // would otherwise change the display later. The target's handler is called before the
    // display's.
    run("box:resetStock()");
    EXPECT_EQ(logText(), "stock=3 shown=3");
    EXPECT_TRUE(box->getStock().getPending().empty());
    EXPECT_EQ(counter->getFrame(), 3);

    // A station without a counter still counts and calls.
    Station* plain = station("plain", "{stockVal = 2}");
    plain->decStock();
    plain->decDisplayStock();
    EXPECT_EQ(plain->getStock().getShown(), 1);
    EXPECT_EQ(plain->getStockSprite(), nullptr);
}

// A maximum of -3 lies below the minimum of 0, so no value fits the range; the minimum wins over
// the maximum.
TEST_F(StationTest, ResetStockOfAnEmptyRangeTakesTheMinimum)
{
    Station* box = station("box", "{maxStockVal = -3}");
    box->resetStock();
    EXPECT_EQ(box->getStock().getTarget(), 0);
    EXPECT_EQ(box->getStock().getShown(), 0);
}

TEST_F(StationTest, AFaultySelectionBlinksOnceAtATime)
{
    Station* desk = station("desk");
    root->addChild(desk);
    desk->blinkFaultySelection();
    // A shared pointer, so that the first group can still be examined after the station has
    // replaced it.
    std::shared_ptr<Tovan2::ModifierGroup> first = desk->getFaultyBlink();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->getContents().size(), 2); // the blink and its sound
    // On its way the station turns red.
    float leastGreen = 1.0f;
    // The lowest green over 24 steps is kept, since the colour rises and falls during the blink
    // and a single sample could miss the red.
    for (int frame = 0; frame < 24; ++frame)
    {
        step(10);
        leastGreen = std::min(leastGreen, desk->getColor().green);
    }
    EXPECT_LT(leastGreen, 0.2f);

    // Blinking again ends the running blink first: its group is removed and emptied and the colour
    // goes back to white. Otherwise two blinks would work on the same colour.
    desk->blinkFaultySelection();
    EXPECT_TRUE(first->isRemoved());
    EXPECT_EQ(first->getContents().size(), 0);
    std::shared_ptr<Tovan2::ModifierGroup> second = desk->getFaultyBlink();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_FLOAT_EQ(desk->getColor().green, 1.0f);
    EXPECT_EQ(sceneGroups.groups.size(), 2u);

    // The blink runs out and the station ends white.
    for (int i = 0; i < 50; ++i)
        step(100);
    EXPECT_FLOAT_EQ(desk->getColor().red, 1.0f);
    EXPECT_FLOAT_EQ(desk->getColor().green, 1.0f);
    EXPECT_FLOAT_EQ(desk->getColor().blue, 1.0f);

    run("desk:stopFaultySelectionBlink()");
    // Stopping makes the station forget its group, even when the blink has already run out.
    EXPECT_EQ(desk->getFaultyBlink(), nullptr);
}

// The station's hit area grows by a character when it is placed and shrinks when it leaves, so a
// click on the character reaches the station.
TEST_F(StationTest, APlacedCharacterIsPartOfTheStationsHitArea)
{
    addImage("level1", "deskimg", 20, 20);
    addImage("level1", "personimg", 10, 10);
    Station* desk = station("desk", "{image = 'deskimg', x = 0, y = 0}");
    root->addChild(desk);
    TestPatient* a = patient("A");
    a->setImage(resources.getContentAs<Tovan2::ResourceImage>("personimg", "level1")->getImage());
    // Far outside the station's picture of 20 by 20, so the two areas don't overlap.
    a->setLocation(100.0f, 100.0f);
    root->addChild(gameLayer);
    const float px = a->localToGlobal(5.0f, 5.0f).x;
    const float py = a->localToGlobal(5.0f, 5.0f).y;
    // Asks the station's own sprite area, past the override, to prove that a later hit can only
    // come from the character.
    ASSERT_FALSE(desk->SpriteExt::def_isInside(px, py));
    EXPECT_FALSE(desk->def_isInside(px, py));
    desk->enterCharacter(a);
    EXPECT_TRUE(desk->def_isInside(px, py));
    EXPECT_TRUE(desk->def_isInside(5.0f, 5.0f));
    desk->leaveCharacter(a);
    EXPECT_FALSE(desk->def_isInside(px, py));
}

// The click is taken when the script's function returns a true value, which in Lua includes 1.
// False, nil, no function and a value that can't be called all leave it untaken.
TEST_F(StationTest, AClickOrdersWorkThroughAddToStationTask)
{
    Station* desk = station("desk");
    struct Case
    {
        const char* handler;
        bool taken;
    } cases[] = {
        {"nil", false},
        {"function() rec('asked'); return false end", false},
        {"function() rec('asked'); return nil end", false},
        {"function() rec('asked'); return 1 end", true},
        {"42", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.handler);
        run(std::string("desk.addToStationTask = ") + c.handler);
        level.selectionResets = 0;
        EXPECT_EQ(desk->onClick(), c.taken);
        EXPECT_EQ(truth("desk:onClick()"), c.taken);
        // The handler is asked twice, once natively and once through Lua, so a taken click resets
        // the selection 2 times and a refused one 0 times.
        EXPECT_EQ(level.selectionResets, c.taken ? 2 : 0);
    }
}

TEST_F(StationTest, WorkStartsClicksAndWrongSelectionsSound)
{
    Station* silent = station("silent");
    Station* desk = station("desk", "{workStartSound = 'SND_WORK:sound'}");
    root->addChild(desk);
    root->addChild(silent);
    struct Case
    {
        const char* name;
        // The actions capture by reference and run only in the loop below, while the stations are
        // still in scope.
        std::function<void()> act;
        const char* heard; // empty: nothing
    } cases[] = {
        {"work start", [&] { desk->onWorkStart(nullptr); }, "SND_WORK:sound"},
        {"work start without a sound", [&] { silent->onWorkStart(nullptr); }, ""},
        {"refused click",
         [&]
         {
             run("desk.addToStationTask = function() return false end");
             desk->onClick();
         },
         ""},
        {"taken click",
         [&]
         {
             run("desk.addToStationTask = function() return true end");
             desk->onClick();
         },
         "SND_CLICK_OBJECT:sound"},
        {"wrong selection",
         [&]
         {
             desk->blinkFaultySelection();
             // The sound belongs to the blink's modifier group, so time has to pass before it is
             // heard.
             step(10);
         },
         "SND_CLICK_WRONG_OBJECT:sound"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // New for every case, so a sound from an earlier action is not counted again.
        TestSounds sounds{resources};
        for (const char* name : {"SND_WORK", "SND_CLICK_OBJECT", "SND_CLICK_WRONG_OBJECT"})
            ASSERT_NE(sounds.add("sound", name), nullptr);
        c.act();
        const std::vector<TestSounds::Play> plays = sounds.sounding();
        if (*c.heard == 0)
        {
            EXPECT_TRUE(plays.empty());
            continue;
        }
        // Exactly one sound is expected. The check is fatal because the lines after it read the
        // first entry.
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0].id, c.heard);
        EXPECT_FLOAT_EQ(plays[0].volume, 1.0f);
        EXPECT_FLOAT_EQ(plays[0].pitch, 1.0f);
    }
}

TEST_F(StationTest, WorkAtTheStationMarksItDone)
{
    Station* desk = station("desk");
    TestPatient* a = patient("A");
    desk->enterCharacter(a);
    EXPECT_FALSE(desk->isWorkDone());
    // Starting reports success but does not mark the work as done; only finishing does. Both calls
    // must cope with a null task.
    EXPECT_TRUE(desk->onWorkStart(nullptr));
    EXPECT_FALSE(desk->isWorkDone());
    desk->onWorkFinish(nullptr);
    EXPECT_TRUE(desk->isWorkDone());
    // Stations take no task unless a script allows it.
    EXPECT_FALSE(desk->isAcceptingTasks());
}

// A station animation that is not a string plays nothing. Otherwise the character is told its name
// and the frame time, with -1 standing in while no frame time is set.
TEST_F(StationTest, TheStationAnimationPlaysOnThePlacedCharacter)
{
    Station* desk = station("desk");
    TestPatient* a = patient("A");
    // All cases use the same station, so settings carry over: the last one sets only the frame
    // time and still plays the 'BED' of the case before.
    struct Case
    {
        const char* setup;
        const char* played;
    } cases[] = {
        {"desk.stationAnimation = nil", ""},
        {"desk.stationAnimation = 42", ""},
        {"desk.stationAnimation = 'BED'", "BED/-1"},
        {"desk.stationAnimationFrameTime = 70", "BED/70"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.setup);
        run(c.setup);
        a->played.clear();
        desk->onPlaceCharacter(a);
        EXPECT_EQ(a->played, c.played);
    }
    // The station never plays it by itself: the derived stations and the scripts do.
    a->played.clear();
    // The animation is still set from the last case, so the empty result shows that placing alone
    // does not start it. The explicit call from Lua then plays it with the same settings.
    desk->enterCharacter(a);
    EXPECT_EQ(a->played, "");
    run("desk:onPlaceCharacter(A)");
    EXPECT_EQ(a->played, "BED/70");
}

} // namespace
} // namespace gametest
