// The removal maze on the base, on a small maze of its own: a straight corridor whose bands fall
// from the start to the exit, three gates and a germ on the wall. Its configuration checks, the
// gates passed in order by dragging the marble with synthetic mouse input and a stepped clock, a
// wall or the germ touched sending the marble back to the right gate with its penalty, the exit
// winning, the first-play tutorial and the way in the log that a drag can follow.
#include "tests/game/minigames/MiniGameTest.h"

#include "engine/render/masks/Mask.h"
#include "game/minigames/removal/Removal.h"
#include "game/world/objects/Object.h"
#include "game/world/sprite/SpriteExt.h"
#include "tests/game/minigames/removal/RemovalPlayer.h"
#include "tests/support/InputRouting.h"
#include "tests/support/PictureFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace
{

using testsupport::Mouse;

// The corridor runs along y 20 … 39 of a 240 × 60 maze; values by x: 180 before the third gate
// (x 60), 140 before the second (x 110), 100 before the first (x 160), 60 past it; walls 0.
constexpr int kMazeW = 240;
// The corridor fills rows 20 to 39, so there are 20 rows of wall above it and 20 below. A test
// that leaves it has to cross row 19 or row 40.
constexpr int kMazeH = 60;

int corridorValue(int x, int y)
{
    // The open ends are closed as well: columns 0 and 1 and those from 236 on are wall, so the
    // corridor is walled in on all four sides.
    if (y < 20 || y >= 40 || x < 2 || x >= 236)
        return 0;
    // With the limits 40, 80, 120, 160 the values 140, 100 and 60 lie in the middle of a band
    // each, and 180 lies above the top limit. A level 2 play therefore starts outside the bands
    // and enters 120 … 160, 80 … 120 and 40 … 80 in turn. The comparisons are strict: x 110
    // already gives 100.
    return x < 60 ? 180 : x < 110 ? 140 : x < 160 ? 100 : 60;
}

// Tests make a game from Lua text, step the clock and move the marble through the mouse helpers
// below. The helpers hand out raw pointers, which stay valid because removals holds the references
// until TearDown.
class RemovalTest : public minigametest::MiniGameTest
{
protected:
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        // The base's classes are needed as well, since the layout also names Sprite and SpriteExt.
        MiniGameTest::registerClasses(objectFactory);
        objectFactory.addFactory(Removal::LUA_CLASS, Removal::createFactory());
    }

    void SetUp() override
    {
        MiniGameTest::SetUp();
        // A fatal assertion in the base SetUp leaves just that function, so without this check the
        // set-up would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        addImage("minigames", "MAZE", kMazeW, kMazeH);
        // Half as wide as MAZE. SMALL_MASK below has the same size, so laid over MAZE it is the
        // mask that is smaller than its picture.
        addImage("minigames", "SMALL_MAZE", kMazeW / 2, kMazeH);
        addImage("minigames", "GATE", 6, 24);
        addImage("minigames", "MARBLE", 12, 12);
        addImage("minigames", "GERM", 10, 10, 3);
        addGreyMask("MAZE_MASK", kMazeW, kMazeH, corridorValue);
        addGreyMask("SMALL_MASK", kMazeW / 2, kMazeH, corridorValue);
        // One bit a pixel: it can tell wall from corridor but holds no band values, which is why
        // the configuration check has to refuse it.
        addMask("minigames", "BIT_MASK", kMazeW, kMazeH,
                [](int x, int y) { return corridorValue(x, y) > 0; });
        // Fields given by a test win over the defaults here, and versionFields replace single keys
        // of the one version. "versions" is filled in just when it is nil, so an empty list stays
        // empty and can be tested. The gates are listed from the exit backwards: index 0 is at x
        // 160, index 2 at x 60, and a level starts at the marblePos of the gate with its own
        // index. The speak functions note their calls in order in residentCalls and mark the page
        // in shown, which makeRemoval's resident functions read.
        run(R"(
            residentCalls = {}
            function removal(fields, versionFields)
                local d = layout(fields)
                d.class = 'Removal'
                d.minigameID = 'REMOVAL'
                d.borderPenalty = d.borderPenalty or 700
                d.colorValues = d.colorValues or { 40, 80, 120, 160 }
                local function gate(x, startX)
                    return { class = 'Sprite', image = 'GATE:minigames', x = x, y = 30, anchor = 'center',
                             marblePos = { startX, 30 } }
                end
                local version = {
                    background = 'MAZE:minigames', mask = 'MAZE_MASK:minigames',
                    gates = { gate(160, 120), gate(110, 70), gate(60, 10) },
                    objects = { { class = 'SpriteExt', image = 'GERM:minigames', x = 135, y = 24,
                                  anchor = 'center', pingPong = true } },
                    marble = { 'MARBLE:minigames' },
                    exit = { class = 'Sprite', name = 'EXIT', x = 230, y = 30 },
                    exitPos = { 230, 20 },
                }
                for k, v in pairs(versionFields or {}) do version[k] = v end
                if d.versions == nil then d.versions = { version } end
                local function speak(kind)
                    return function(self, id, value, x, y)
                        residentCalls[#residentCalls + 1] = kind .. ':' .. id
                        shown = shown or {}
                        shown[id] = true
                        return self:newChild({ class = 'Sprite', name = id })
                    end
                end
                d.showResidentMessage = speak('message')
                d.showResidentOk = speak('ok')
                return d
            end
        )");
    }

    void TearDown() override
    {
        // The member would outlive TearDown, so the games are let go here, while the scene, the
        // ward and the resources of the base still exist.
        removals.clear();
        MiniGameTest::TearDown();
    }

    // A mask of one byte a pixel with the values given, in the section "minigames".
    void addGreyMask(const std::string& name, int width, int height, int (*value)(int, int))
    {
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const uint32_t v = static_cast<uint32_t>(value(x, y));
                // The value goes into all four channels, so the loaded byte does not depend on
                // which channel the grey is taken from: 180 becomes 0xB4B4B4B4.
                pixels[static_cast<size_t>(y) * width + x] = v << 24 | v << 16 | v << 8 | v;
            }
        // Loaded from its file as the game loads one.
        filestest::writeBytes(folder / (name + ".png"), picturetest::pngFromArgb(width, height, pixels));
        auto mask = std::make_shared<Tovan2::Mask>();
        mask->setFile(name + ".png");
        mask->load(&resources);
        // This leaves the helper alone, not SetUp: the test would run on with the mask missing
        // from the section.
        ASSERT_FALSE(mask->hasError()) << name;
        // Stored under its bare name, so that the layout finds it as "MAZE_MASK:minigames".
        Tovan2::ResourceSectionPtr known = resources.getSection("minigames");
        known->store(name, mask);
    }

    // Has to be called before the game is opened; a play opened without it starts in tutorial
    // mode.
    void seenTutorial() { profile->getMgTutStat().insert("REMOVAL"); }

    // Both strings are the inside of a Lua table, pasted into the call of removal(). The level
    // counts from 0. The result is null when the layout makes no Removal; a refused configuration
    // still gives a game, with isBroken() set.
    Removal* makeRemoval(const std::string& fields, int level, const std::string& version = "")
    {
        Tovan2::SmartPtr<Tovan2::Dialog> made(
            scene->createDialog(run("return removal({" + fields + "}, {" + version + "})")));
        auto* game = dynamic_cast<Removal*>(made.get());
        if (!game)
            return nullptr;
        removals.push_back(made);
        game->setLevel(level);
        // The pages of these tests are plain sprites, so the resident's two dialog functions are
        // replaced by ones that look in the shown table. That table is nil until the first page is
        // spoken, hence the nil checks.
        if (Object* resident = game->getResident())
        {
            Tovan2::LuaVar& table = resident->getLuaTable();
            table["findMessageDialog"] =
                run("return function(self, id) return shown ~= nil and shown[id] end");
            table["removeMessageDialog"] =
                run("return function(self, id) if shown then shown[id] = nil end end");
        }
        return game;
    }

    // Shown as the station shows it, for a patient, and stepped until the play is on.
    Removal* openRemoval(const std::string& fields = "", int level = 0)
    {
        WorkStation* at = stationWithPatient();
        if (!at || !patient)
            return nullptr;
        Removal* game = makeRemoval(fields, level);
        if (!game)
            return nullptr;
        // The station is set before show(), so the game already knows it when the opening starts.
        game->setStation(at);
        DialogCare::animateShow(game);
        scene->addChild(game);
        game->show();
        if (Layer* layer = ward->layers().getLayer(Level::MINI_GAME_LAYER))
            Tovan2::GameTree::appendChild(game, layer);
        // The result is not checked: a game refused for its configuration is returned as well, so
        // tests that need a running play assert isActive() or a successful grab.
        stepUntil([&] { return game->isActive(); }, 10000);
        return game;
    }

    // Sent to the root of the tree that holds the game made last, so the input takes the routed
    // way down rather than calling the game directly. With several games made in a test, the
    // newest decides the root.
    void mouse(Mouse kind, const Tovan2::Point_t<float>& at)
    {
        Tovan2::GameNode* root = removals.empty() ? nullptr : removals.back().get();
        while (root && root->getParent())
            root = root->getParent();
        testsupport::sendMouse(root, kind, at.x, at.y);
    }

    // Hovers and presses the marble: whether it was grabbed.
    bool grab(Removal* game)
    {
        // The press lands on the marble's own point, and the move before it gives the hover that a
        // real mouse would have given.
        const Tovan2::Point_t<float> at = game->getMarble()->getScreenPoint();
        mouse(Mouse::Move, at);
        mouse(Mouse::LeftDown, at);
        return game->isDragging();
    }

    // Drags the held marble in steps of a pixel along x (at its own y), a frame each few steps.
    void dragTo(Removal* game, float x, float y)
    {
        Tovan2::Point_t<float> at = game->getMarble()->getScreenPoint();
        const float dx = x - at.x;
        const float dy = y - at.y;
        // The longer axis sets the number of steps and both axes move together on a straight line.
        // From 10,30 to 10,35 that is 5 steps, with a frame after the fourth and one at the end. A
        // fraction is cut off, so a step stays under two pixels, and a distance below one pixel
        // gives no step and no division by zero.
        const int steps = static_cast<int>(std::max(std::abs(dx), std::abs(dy)));
        for (int i = 1; i <= steps; ++i)
        {
            // Points are reckoned from where the drag began, not from where the marble is now. If
            // it is sent back on the way, the mouse simply goes on to the target without it.
            mouse(Mouse::Move, {at.x + dx * i / steps, at.y + dy * i / steps});
            if (i % 4 == 0)
                step(kFrame);
        }
        step(kFrame);
    }

    // The calls so far as "kind:page", joined by commas in the order they were made.
    std::string residentCalls() { return text("table.concat(residentCalls, ',')"); }

    // Keeps finished games alive after they close, so a test can still read their rewards and
    // penalty. The last one is where mouse() sends its input.
    std::vector<Tovan2::SmartPtr<Tovan2::Dialog>> removals;
};

TEST_F(RemovalTest, ItsKeysAreReadAndTheClassReachesTheBase)
{
    Removal* game = makeRemoval("borderPenalty = 1250.9", 2);
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->isBroken());
    // The fraction is cut off, not rounded: 1250.9 gives 1250.
    EXPECT_EQ(game->getBorderPenalty(), 1250);
    EXPECT_EQ(game->getVersion(), 1);
    EXPECT_EQ(game->getGateCount(), 3);
    EXPECT_EQ(game->getObstacleCount(), 1);
    EXPECT_EQ(game->getColorValues(), (std::vector<int>{40, 80, 120, 160}));
    EXPECT_TRUE(truth("getClass('Removal') ~= nil"));
    // Lua counts from 1, so index 4 is the last of the four limits.
    EXPECT_EQ(Tovan2::LuaVar(Tovan2::LuaVar(game->getLuaTable()["colorValues"])[4]).toInt(), 160);
}

TEST_F(RemovalTest, HostileConfigurationsAreRefusedWithALogLine)
{
    struct Case
    {
        const char* fields;
        const char* version;
        int level;
        const char* logged;
    };
    // A row breaks one thing and names a part of the line expected for it. The level passed counts
    // from 0 while the log counts from 1: level 2 is logged as "level 3" and needs 2 + 2 = 4
    // limits. The row with six limits has enough of them for level 4, so that the number of gates
    // is what fails.
    for (const Case& c : {
             Case{"colorValues = { 40, 80, 120 }", "", 2, "\"colorValues\" holds 3 limits; level 3 needs 4"},
             Case{"colorValues = { 40 }", "", 0, "\"colorValues\" holds 1 limits"},
             Case{"colorValues = { 80, 40, 120, 160 }", "", 0, "\"colorValues\" do not rise"},
             Case{"colorValues = { 0, 40, 120, 160 }", "", 0, "above 0"},
             Case{"colorValues = 'many'", "", 0, "\"colorValues\" is the string \"many\", not a list"},
             Case{"colorValues = { 40, 0/0, 120, 160 }", "", 0,
                  "\"colorValues\"[2] is NaN, not a number within 0 … 255"},
             Case{"colorValues = { 40, 80, 120, 160, 200, 240 }", "", 4,
                  "the maze has 3 gates; level 5 needs 5"},
             Case{"versions = {}", "", 0, "\"versions\" lists no maze"},
             Case{"borderPenalty = -5", "", 0, "\"borderPenalty\" is -5, not a number within 0 … 3600000"},
             Case{"", "mask = 'SMALL_MASK:minigames'", 0, "smaller than its picture"},
             Case{"", "mask = 'BIT_MASK:minigames'", 0, "1 bits a pixel, not 8"},
             Case{"", "mask = 'NO_MASK:minigames'", 0, "there is no such mask"},
             Case{"", "mask = 'MAZE:minigames'", 0, "there is no such mask"},
             Case{"", "background = 'NOTHING:minigames'", 0, "has no picture"},
             Case{"", "marble = {}", 0, "names no marble"},
             Case{"", "marble = { 'NO_MARBLE:minigames' }", 0, "which is no picture"},
             Case{"", "gates = { { class = 'Sprite', x = 1 } }", 0,
                  "gate 1 is no sprite with a \"marblePos\""},
         })
    {
        testing::internal::CaptureStderr();
        Removal* game = makeRemoval(c.fields, c.level, c.version);
        // Taken before the assertions, so that an early return cannot leave the capture running.
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(game, nullptr) << c.fields << c.version;
        EXPECT_TRUE(game->isBroken()) << c.fields << c.version;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_NE(log.find("it closes as failed"), std::string::npos) << log;
    }
}

TEST_F(RemovalTest, ARefusedGameClosesAsFailed)
{
    seenTutorial();
    Removal* game = openRemoval("colorValues = { 40 }");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000));
    // A game that closes without having been played must not leave the ward paused.
    EXPECT_EQ(ward->getPausedForMinigame(), 0);
}

TEST_F(RemovalTest, TheLevelShowsItsGatesAndStartsTheMarbleBehindItsGate)
{
    seenTutorial();
    for (int level : {0, 1, 2})
    {
        Removal* game = openRemoval("", level);
        ASSERT_NE(game, nullptr);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(game->getGate(i)->isVisible(), i <= level) << level << " " << i;
        // The marblePos of the gates by index, so the level picks its start directly: level 1
        // shows the gates at 160 and 110 and starts at 70.
        const float starts[] = {120.0f, 70.0f, 10.0f};
        EXPECT_FLOAT_EQ(game->getMarble()->getX(), starts[level]);
        // The old game is marked obsolete and a frame is run before the next level opens, so the
        // loop does not leave two live games open together.
        game->setObsolete(true);
        step(kFrame);
    }
}

TEST_F(RemovalTest, GatesArePassedInOrderFromTheBandsAndTheExitWins)
{
    seenTutorial();
    Removal* game = openRemoval("duration = 60000", 2);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->isActive());
    ASSERT_TRUE(grab(game));
    // Along the lower half of the corridor, under the germ.
    dragTo(game, 10.0f, 35.0f);
    // x 100 reads 140, inside the first band 120 … 160, so the first gate is passed.
    dragTo(game, 100.0f, 35.0f);
    EXPECT_EQ(game->getRewards(), 1);
    // One gate passed at level 2 moves the band down one limit, from 120 … 160 to 80 … 120.
    EXPECT_EQ(game->currentBand().hi, 120);
    dragTo(game, 150.0f, 35.0f);
    EXPECT_EQ(game->getRewards(), 2);
    EXPECT_EQ(game->getPenaltyTime(), 0);
    // x 170 reads 60, inside 40 … 80: the third and last gate of this level.
    dragTo(game, 170.0f, 35.0f);
    EXPECT_EQ(game->getRewards(), 3);
    mouse(Mouse::LeftUp, game->getMarble()->getScreenPoint());
    EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000));
    // A win is noted as "inc", a loss as "reset".
    EXPECT_EQ(calls(), "inc:REMOVAL");
}

TEST_F(RemovalTest, AWallTouchCostsThePenaltyAndReturnsTheMarbleToTheGatePassedLast)
{
    seenTutorial();
    Removal* game = openRemoval("duration = 60000", 2);
    ASSERT_NE(game, nullptr);
    // Before any gate of the highest level: back to where the marble started.
    ASSERT_TRUE(grab(game));
    // x 30 still reads 180, above the first band, so no gate has been passed when the wall is
    // touched.
    dragTo(game, 30.0f, 35.0f);
    // Row 19 is the first wall on the way up. The touch ends the drag, and the mouse moves left
    // over must not cost a second penalty.
    dragTo(game, 30.0f, 12.0f);
    EXPECT_FALSE(game->isDragging());
    EXPECT_EQ(game->getPenaltyTime(), 700);
    Object* marble = game->getMarble();
    // Full scale and the old place together mean the way back is over; before that the marble
    // cannot be counted on to be grabbed.
    EXPECT_TRUE(stepUntil([&] { return marble->getScaleX() == 1.0f && marble->getX() == 10.0f; }, 3000));
    EXPECT_FLOAT_EQ(marble->getY(), 30.0f);
    // Past the third gate, then into the wall: back to that gate.
    ASSERT_TRUE(grab(game));
    dragTo(game, 80.0f, 35.0f);
    ASSERT_EQ(game->getRewards(), 1);
    dragTo(game, 80.0f, 50.0f);
    EXPECT_EQ(game->getPenaltyTime(), 1400);
    step(1000);
    // The gate's own x is 60. Neither its marblePos at 10 nor the next gate's at 70 is used once
    // it has been passed.
    EXPECT_FLOAT_EQ(game->getMarble()->getX(), 60.0f);
    // Resting on a wall costs nothing.
    EXPECT_EQ(game->getRewards(), 1);
}

TEST_F(RemovalTest, AJumpOverABandIsAWallTouchNotAGate)
{
    seenTutorial();
    Removal* game = openRemoval("", 2);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(grab(game));
    // A single move from x 10 to 130 lands on 100. That is corridor, but below the awaited band
    // 120 … 160, whose pixels at x 60 … 109 were skipped.
    mouse(Mouse::Move, {130.0f, 35.0f});
    step(kFrame);
    EXPECT_EQ(game->getRewards(), 0);
    EXPECT_EQ(game->getPenaltyTime(), 700);
}

TEST_F(RemovalTest, TheGermOnTheWallSendsTheMarbleBack)
{
    seenTutorial();
    Removal* game = openRemoval("", 1);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(grab(game));
    dragTo(game, 125.0f, 25.0f);
    ASSERT_EQ(game->getRewards(), 1);
    ASSERT_EQ(game->getPenaltyTime(), 0);
    // The corridor still reads 100 at x 135, the same as at 125 where nothing was charged, so the
    // penalty can come from the germ alone.
    dragTo(game, 135.0f, 25.0f);
    EXPECT_EQ(game->getPenaltyTime(), 700);
    step(1000);
    EXPECT_FLOAT_EQ(game->getMarble()->getX(), 110.0f);
}

TEST_F(RemovalTest, TheLoggedWayTakesTheMarblePastEachGateWithoutATouch)
{
    seenTutorial();
    testing::internal::CaptureStderr();
    Removal* game = openRemoval("duration = 60000", 2);
    ASSERT_NE(game, nullptr);
    for (int gate = 1; gate <= 3; ++gate)
    {
        const std::vector<Tovan2::Point_t<float>> way = game->wayToNextGate();
        ASSERT_GE(way.size(), 2u) << gate;
        ASSERT_TRUE(grab(game)) << gate;
        // The way begins at the marble's own place, so the first drag has no steps and just runs a
        // frame.
        for (const Tovan2::Point_t<float>& point : way)
            dragTo(game, point.x, point.y);
        mouse(Mouse::LeftUp, way.back());
        EXPECT_EQ(game->getRewards(), gate);
        EXPECT_EQ(game->getPenaltyTime(), 0);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    // Gates are numbered in the order they are passed, not as listed: gate 1 here is the one at x
    // 60, third in the layout. The space at the end makes sure that a further point follows.
    EXPECT_NE(log.find("Removal: marble at 10,30; the way to gate 1: 10,30 "), std::string::npos) << log;
    EXPECT_NE(log.find("Removal: gate 2 passed"), std::string::npos) << log;
    EXPECT_NE(log.find("; the way to gate 3: "), std::string::npos) << log;
}

TEST_F(RemovalTest, TheFirstPlayTutorialWalksThroughOneGateAndEndsWithItsReward)
{
    Removal* game = openRemoval("", 0);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->isTutorialMode());
    EXPECT_EQ(residentCalls(), "message:MINIGAME_REMOVAL_TUT1");
    EXPECT_EQ(hints->arrows.back().name, "REMOVAL_TUT1");
    ASSERT_TRUE(grab(game));
    // Steps, arrows and pages are numbered apart: the grab leads to step 1, arrow TUT2 and page
    // TUT3.
    EXPECT_EQ(game->getTutorialStep(), 1);
    EXPECT_EQ(hints->arrows.back().name, "REMOVAL_TUT2");
    // Let go and grabbed again: the pages say what happened.
    mouse(Mouse::LeftUp, game->getMarble()->getScreenPoint());
    ASSERT_TRUE(grab(game));
    EXPECT_EQ(residentCalls(), "message:MINIGAME_REMOVAL_TUT1,message:MINIGAME_REMOVAL_TUT3,"
                               "message:MINIGAME_REMOVAL_TUT2,message:MINIGAME_REMOVAL_TUT3");
    dragTo(game, 165.0f, 35.0f);
    EXPECT_EQ(game->getTutorialStep(), 4);
    EXPECT_FALSE(game->isActive());
    // The gate has been reached, but its reward is held back until the last page is confirmed.
    // Counted at once, it would meet the goal of level 0 and end the play under the open page.
    EXPECT_EQ(game->getRewards(), 0);
    EXPECT_NE(residentCalls().find("ok:MINIGAME_REMOVAL_TUT5"), std::string::npos);
    // Stands in for the click on the page's OK, through the method that the Lua side calls.
    game->getLuaTable().callMethodField("_onResidentClick", "ok", "MINIGAME_REMOVAL_TUT5");
    EXPECT_FALSE(game->isTutorialMode());
    EXPECT_EQ(game->getRewards(), 1);
    EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000));
    EXPECT_EQ(profile->getMgTutStat().count("REMOVAL"), 1u);
}

TEST_F(RemovalTest, AWallTouchInTheTutorialShowsItsPageAndCostsNoTime)
{
    Removal* game = openRemoval("", 0);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(grab(game));
    // From 120,30 this takes 18 steps of one pixel up; the tenth is at y 20, still corridor, and
    // the eleventh at y 19 touches the wall.
    dragTo(game, 125.0f, 12.0f);
    EXPECT_EQ(game->getTutorialStep(), 3);
    EXPECT_EQ(game->getPenaltyTime(), 0);
    EXPECT_EQ(residentCalls(), "message:MINIGAME_REMOVAL_TUT1,message:MINIGAME_REMOVAL_TUT3,"
                               "message:MINIGAME_REMOVAL_TUT4");
    // Back behind its gate the marble is grabbed again and the tutorial goes on to that gate.
    Object* marble = game->getMarble();
    // Not the start at 120 but x 110, the place of the next gate in the list, although level 0
    // does not show that gate.
    ASSERT_TRUE(stepUntil([&] { return marble->getScaleX() == 1.0f && marble->getX() == 110.0f; }, 3000));
    ASSERT_TRUE(grab(game));
    EXPECT_EQ(game->getTutorialStep(), 1);
    dragTo(game, 165.0f, 35.0f);
    EXPECT_EQ(game->getTutorialStep(), 4);
}

// The shift tests' quick player, a move a frame, takes the marble through the tutorial and
// through every gate of a later play.
TEST_F(RemovalTest, TheQuickPlayerWinsTheTutorialAndAPlay)
{
    // The order matters: the play at level 0 goes through the tutorial and records it in the
    // profile, so the one at level 2 starts without it.
    for (int level : {0, 2})
    {
        Removal* game = openRemoval("duration = 60000", level);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->isTutorialMode(), level == 0);
        EXPECT_TRUE(stepUntil(
            [&]
            {
                // The result is ignored, since false can simply mean that the marble is still on
                // its way back or not yet to be grabbed; the next step tries again.
                removaltest::playMove(*game);
                return game->isFinished();
            },
            20000))
            << level;
        EXPECT_EQ(game->getPenaltyTime(), 0) << level;
        EXPECT_EQ(game->getRewards(), level + 1) << level;
    }
    EXPECT_EQ(calls(), "inc:REMOVAL,inc:REMOVAL");
}

TEST_F(RemovalTest, TimeRunningOutLosesTheGame)
{
    seenTutorial();
    Removal* game = openRemoval("duration = 2000", 1);
    ASSERT_NE(game, nullptr);
    // Nobody moves the marble, so the duration alone ends the play, well inside the limit given
    // here.
    EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 20000));
    EXPECT_EQ(calls(), "reset:REMOVAL");
}

} // namespace
