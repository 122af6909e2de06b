// Walks of characters: the path (found on the grid, or straight), the steps along it that end
// exactly on the target, the turns, the hero's walked distance, targets that move or go, and walks
// to queue spots that wait in their queue; walks to stations.
#include "game/world/path/PathFinderAStar.h"
#include "tests/game/world/characters/CharactersTest.h"
#include "tests/support/AllocationCounter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

// Drives walk tasks by hand and compares where the character ends up, which hooks it recorded and
// which path was planned. The tests start a walk towards a target, which plans its path, then call
// update with a frame time until it returns true. At the usual speed of 0.2 units a millisecond, a
// 16 ms update covers 3.2 units, and most expected numbers follow from that. Plans are made with
// the finder the level owns, so walks within a test share it. Queue walks also depend on the
// character's spot, which may change between updates.
class CharacterWalkTest : public CharactersTest
{
protected:
    // Copies the points, so the result can be compared as a vector and does not change when the
    // walk plans again.
    static std::vector<Tovan2::Point_t<float>> pointsOf(const Path& path)
    {
        return std::vector<Tovan2::Point_t<float>>(path.begin(), path.end());
    }

    // Updates until the walk ends; the number of updates, or -1 when it does not end within limit.
    static int updatesToArrive(WalkToTask& walk, int ms, int limit = 1000)
    {
        // Counting from 1 includes the update that arrives, so a successful walk gives at least 1
        // and callers can test for more than 0.
        for (int i = 1; i <= limit; ++i)
            if (walk.update(ms))
                return i;
        // A walk that waits in its queue also ends up here, since waiting does not count as
        // arriving; one test relies on that.
        return -1;
    }
};

TEST_F(CharacterWalkTest, AWalkArrivesExactlyOnItsTarget)
{
    RecordingCharacter* nurse = character("nurse", 10.0f, 20.0f);
    auto toDoor = walk(nurse, Target::atPoint(110.0f, 20.0f));
    // Just the start and the target: a free straight line needs no points between.
    ASSERT_EQ(toDoor->getPath().size(), 2);
    for (int i = 1; i <= 31; ++i)
        ASSERT_FALSE(toDoor->update(16)) << i;
    // 31 updates of 3.2 units make 99.2 of the 100, leaving 0.8 for the next one. The tolerance
    // covers the rounding of repeated float additions.
    EXPECT_NEAR(toDoor->getWalked(), 99.2f, 1e-3f);
    EXPECT_NEAR(nurse->getOwnWorldX(), 109.2f, 1e-3f);
    EXPECT_FLOAT_EQ(nurse->getOwnWorldY(), 20.0f);
    EXPECT_TRUE(toDoor->update(16));
    // The last step is cut to the 0.8 units left instead of the full 3.2, and the position must
    // equal the target exactly, so no tolerance is allowed.
    EXPECT_EQ(nurse->getOwnWorldX(), 110.0f);
    EXPECT_EQ(nurse->getOwnWorldY(), 20.0f);
    EXPECT_EQ(nurse->getDirection(), Character::DIRECTION_RIGHT);
}

// Value modifiers can make the speed anything: a walk still moves on and arrives.
TEST_F(CharacterWalkTest, AWalkArrivesWhateverItsSpeedReads)
{
    // Zero and negative speeds would make no progress, NaN would spoil each sum it enters, and
    // infinity would overshoot.
    const float speeds[] = {0.0f, -50.0f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()};
    for (float speed : speeds)
    {
        SCOPED_TRACE(speed);
        // A new character for each speed, so every walk starts half a unit from its target.
        RecordingCharacter* nurse = character("nurse", 10.0f, 20.0f);
        nurse->setWalkSpeed(speed);
        auto toDoor = walk(nurse, Target::atPoint(10.5f, 20.0f));
        // The number of updates is left open; a walk that does not arrive within 100 gives -1 and
        // fails.
        EXPECT_GT(updatesToArrive(*toDoor, 1000, 100), 0);
        EXPECT_EQ(nurse->getOwnWorldX(), 10.5f);
        // The animation must get a usable frame time from such speeds too, not a negative one.
        EXPECT_GE(nurse->getAnimationFrameTime("WALK"), 0);
    }
}

TEST_F(CharacterWalkTest, ThePathGoesAroundWallsAndIsStraightWhenShortMissingOrAskedFor)
{
    // The wall fills column 2 in rows 1 and 2, that is x from 64 to 96 and y from 32 to 96. Rows 0
    // and 3 stay open, so there is a way round above and below.
    drawGrid({".....", "..#..", "..#..", "....."});
    struct Case
    {
        const char* description;
        float toX;
        float toY;
        // True when the grid search should supply the path, which then has more than the two end
        // points.
        bool found;
    } cases[] = {
        // Around the wall.
        {"{class = 'WalkToTask'}", 144.0f, 48.0f, true},
        {"{class = 'WalkToTask', straight = true}", 144.0f, 48.0f, false},
        // Closer than one cell: straight whatever the grid holds.
        {"{class = 'WalkToTask'}", 47.0f, 60.0f, false},
        // Into a blocked cell: no path.
        {"{class = 'WalkToTask'}", 80.0f, 48.0f, false},
        // Off the grid: no path.
        {"{class = 'WalkToTask'}", 400.0f, 48.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.description) + " " + std::to_string(c.toX));
        RecordingCharacter* nurse = character("nurse", 16.0f, 48.0f);
        // The straight option comes from the description, while actor and target are set by hand;
        // both must be in place before start, which plans the path.
        auto toBed = task<WalkToTask>(c.description);
        ASSERT_NE(toBed, nullptr);
        toBed->setActor(nurse);
        toBed->setTarget(Target::atPoint(c.toX, c.toY));
        EXPECT_TRUE(toBed->start());
        const std::vector<Tovan2::Point_t<float>> points = pointsOf(toBed->getPath());
        // Stops the test on a shorter path, because front and back below need points to read.
        ASSERT_GE(points.size(), 2u);
        EXPECT_EQ(points.front().x, 16.0f);
        EXPECT_EQ(points.front().y, 48.0f);
        EXPECT_EQ(points.back().x, c.toX);
        EXPECT_EQ(points.back().y, c.toY);
        if (c.found)
            EXPECT_GT(points.size(), 2u);
        else
            EXPECT_EQ(points.size(), 2u);
        // Every walk ends on its target, through walls when need be.
        EXPECT_GT(updatesToArrive(*toBed, 16), 0);
        // Compared exactly, including for the targets in the wall and off the grid, which the walk
        // reaches along a straight line.
        EXPECT_EQ(nurse->getOwnWorldX(), c.toX);
        EXPECT_EQ(nurse->getOwnWorldY(), c.toY);
    }
}

// A walk of exactly one cell's side is planned on the grid: slanting into the next cell across its
// corner would cross a blocked side neighbour, so the way goes round.
TEST_F(CharacterWalkTest, AWalkOfExactlyOneCellAcrossACornerGoesRoundTheBlockedSides)
{
    // Cells (2, 1) and (1, 2) are blocked, the two that touch the corner between start and target
    // cell. Both end cells are free.
    drawGrid({"....", "..#.", ".#..", "...."});
    RecordingCharacter* nurse = character("nurse", 60.0f, 60.0f);
    // From cell (1, 1) into cell (2, 2); the distance works out to 32 exactly in floats.
    const float toX = 78.516f, toY = 86.099f;
    // The differences are 18.516 and 26.099; their squares, about 342.84 and 681.16, add up to
    // 1024, the square of 32.
    const float dx = toX - 60.0f, dy = toY - 60.0f;
    // Guards the premise: if the distance were no longer exactly one cell, the test would stop
    // here instead of passing for another reason.
    ASSERT_EQ(std::sqrt(dx * dx + dy * dy), static_cast<float>(CELL));
    auto toBed = walk(nurse, Target::atPoint(toX, toY));
    const std::vector<Tovan2::Point_t<float>> points = pointsOf(toBed->getPath());
    // A direct line would have only two points, so more of them show that the way leads round the
    // corner.
    EXPECT_GT(points.size(), 2u);
    EXPECT_GT(updatesToArrive(*toBed, 16), 0);
    EXPECT_EQ(nurse->getOwnWorldX(), toX);
    EXPECT_EQ(nurse->getOwnWorldY(), toY);
}

// Walks plan with the level's one finder, across grids of other sizes and targets that move: each
// plan is the one a fresh finder gives, slanted and rounded alike.
TEST_F(CharacterWalkTest, WalksPlanWithTheLevelsFinderAsAFreshOneWould)
{
    // The settings are a Lua global that stays set until the last line of the test clears it, so
    // the walk and the path it is compared with are made under the same ones.
    run("pathSettings = {doSlanting = true, maxAxisDelta = 64, maxPointDelta = 16, maxSlope = 1, "
        "doRounding = true, roundingRadius = 24, anglePerArcPoint = 0.3}");
    // The grids have 40, 72 and 9 cells, so the finder has to grow once and later serve a much
    // smaller grid and then the larger one again.
    const std::vector<std::vector<std::string>> grids = {
        {"........", "..####..", "..#.....", "..#.###.", "........"},
        {"............", ".##########.", "...........#", "#.#######..#", "#........#..", "####.####..."},
        {"...", "#..", "..."},
    };
    struct Case
    {
        size_t grid;
        Tovan2::Point_t<float> from;
        // The target, then where it moves while the walk goes on.
        Tovan2::Point_t<float> to;
        Tovan2::Point_t<float> movedTo;
    } cases[] = {
        {0, {10, 10}, {240, 150}, {100, 80}},
        {0, {240, 150}, {10, 10}, {250, 10}},
        {1, {10, 10}, {370, 180}, {40, 140}},
        {1, {150, 140}, {370, 60}, {140, 10}},
        {2, {10, 10}, {80, 80}, {10, 80}},
        // Back to the larger grid: the records kept from it stay good.
        {1, {370, 180}, {10, 10}, {300, 120}},
    };
    // The most cells of any grid drawn so far: 40 for the first two cases, then 72 to the end,
    // even while the grid of 9 is in use.
    int32_t largest = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE("grid " + std::to_string(c.grid) + " from " + std::to_string(c.from.x) + "," +
                     std::to_string(c.from.y));
        const Grid* grid = drawGrid(grids[c.grid]);
        largest = std::max(largest, grid->getCount());
        RecordingCharacter* nurse = character("nurse", c.from.x, c.from.y);
        // A sprite serves as the target because it can be moved under the running walk, while a
        // point target stays where it was set.
        SpriteExt* mark = keep(new SpriteExt("mark"));
        mark->setWorldPosition(c.to.x, c.to.y, 0.0f);
        auto walking = walk(nurse, Target::ofSprite(mark));
        // The first pass checks the path planned at the start, and its update then makes the walk
        // plan again; the second pass checks that new path.
        for (int plan = 0; plan < 2; ++plan)
        {
            // Built anew for each pass, so it carries no records from an earlier search and can
            // serve as the reference.
            PathFinderAStar fresh;
            Path expected;
            const Tovan2::Point_t<float> goal = plan == 0 ? c.to : c.movedTo;
            // The start is read from the walk, since on the second pass it is the place where the
            // nurse stood when the walk planned again, not the place the case gives.
            ASSERT_TRUE(Path::calculate(expected, fresh, &level, Target::atPoint(walking->getStartPosition()),
                                        Target::atPoint(goal)));
            // The calculated path is still unsmoothed, and the walk's path is already smoothed, so
            // the two could not match without this step.
            Path::smooth(expected);
            EXPECT_EQ(pointsOf(walking->getPath()), pointsOf(expected)) << "plan " << plan;
            // Rules out that both sides agree merely because each fell back to a straight line.
            EXPECT_GT(walking->getPath().size(), 2) << "plan " << plan;
            // The target moves: the walk plans again from where the nurse stands.
            mark->setWorldPosition(c.movedTo.x, c.movedTo.y, 0.0f);
            walking->update(16);
        }
        // The reference finders are separate objects, so the level's own one can only reach this
        // size through the walks. It also shows that the finder keeps its capacity on a smaller
        // grid.
        EXPECT_EQ(level.pathFinder.getCapacity(), largest) << "the walks searched with the level's finder";
    }
    run("pathSettings = nil");
}

// A walk whose target moves every frame plans again every frame; once the level's finder and the
// walk's path have their size, planning allocates nothing.
TEST_F(CharacterWalkTest, AWalkPlannedAgainAllocatesNothingOnceWarm)
{
    // Without the counting allocator a count of zero would prove nothing, so the test is skipped.
    if (!testsupport::AllocationCounter::available())
        GTEST_SKIP() << "allocations are counted through the address sanitizer's allocator";
    run("pathSettings = {doSlanting = true, maxAxisDelta = 64, maxPointDelta = 16, maxSlope = 1, "
        "doRounding = true, roundingRadius = 24, anglePerArcPoint = 0.3}");
    drawGrid({"..........", ".########.", "..........", "####.#####", ".........."});
    RecordingCharacter* nurse = character("nurse", 10.0f, 10.0f);
    auto walking = walk(nurse, Target::atPoint(300.0f, 140.0f));
    // Four targets of different path lengths, so the buffers must have grown to the longest before
    // the second round.
    const Tovan2::Point_t<float> targets[] = {{300, 140}, {20, 140}, {300, 70}, {150, 150}};
    // The first round lets the finder and the path grow; the second repeats the same targets and
    // is the one that counts.
    for (int round = 0; round < 2; ++round)
    {
        // Made inside the loop, so each round counts from zero.
        testsupport::AllocationCounter counter;
        for (const Tovan2::Point_t<float>& target : targets)
        {
            // Puts the nurse back so that both rounds plan the same ways; otherwise the second
            // could need more room than the first left.
            nurse->setWorldPosition(10.0f, 10.0f, 0.0f);
            walking->setTarget(Target::atPoint(target));
            walking->computePath();
            // Confirms that a route with points in between was planned, not a bare straight line
            // that would need hardly any memory.
            ASSERT_GT(walking->getPath().size(), 2);
        }
        if (round == 1)
        {
            EXPECT_EQ(counter.count(), 0);
        }
    }
    run("pathSettings = nil");
}

TEST_F(CharacterWalkTest, TheCharacterTurnsTowardsItsMove)
{
    // The larger part of the move decides the direction: (10, 2) turns right, (2, 10) down. When
    // both are equal the vertical part wins, so (5, 5) turns down and (5, -5) up.
    struct Case
    {
        float dx;
        float dy;
        int direction;
    } cases[] = {
        {10.0f, 2.0f, Character::DIRECTION_RIGHT}, {-10.0f, 2.0f, Character::DIRECTION_LEFT},
        {2.0f, 10.0f, Character::DIRECTION_DOWN},  {2.0f, -10.0f, Character::DIRECTION_UP},
        {5.0f, 5.0f, Character::DIRECTION_DOWN},   {-5.0f, -5.0f, Character::DIRECTION_UP},
        {5.0f, -5.0f, Character::DIRECTION_UP},    {-5.0f, 5.0f, Character::DIRECTION_DOWN},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        RecordingCharacter* nurse = character("nurse", 100.0f, 100.0f);
        // The character first faces a direction other than the expected one, so the check cannot
        // pass without a turn.
        nurse->setDirection(c.direction == Character::DIRECTION_LEFT ? Character::DIRECTION_RIGHT
                                                                     : Character::DIRECTION_LEFT);
        auto step = walk(nurse, Target::atPoint(100.0f + c.dx, 100.0f + c.dy));
        // One update is enough, because the turn comes with the first step and not on arrival.
        step->update(16);
        EXPECT_EQ(nurse->getDirection(), c.direction);
    }
}

TEST_F(CharacterWalkTest, OnlyTheHerosShortStepsCountAsWalkedDistance)
{
    RecordingCharacter* hero = character("hero", 0.0f, 0.0f);
    RecordingCharacter* other = character("other", 0.0f, 0.0f);
    // Makes this character the one whose steps are counted; the other makes the same walk for
    // comparison.
    level.hero = hero;
    auto heroWalk = walk(hero, Target::atPoint(1000.0f, 0.0f));
    auto otherWalk = walk(other, Target::atPoint(1000.0f, 0.0f));
    // The values sit on both sides of the limit: 199 ms still counts, 200 ms does not.
    for (int ms : {16, 199, 200, 250})
    {
        heroWalk->update(ms);
        otherWalk->update(ms);
    }
    // Two entries from eight updates: the hero's two long steps and all four of the other
    // character's are left out.
    ASSERT_EQ(level.walked.size(), 2u);
    EXPECT_FLOAT_EQ(level.walked[0], 3.2f);
    // 199 ms at 0.2 units a millisecond.
    EXPECT_FLOAT_EQ(level.walked[1], 39.8f);
    // The long steps moved the hero all the same.
    EXPECT_NEAR(hero->getOwnWorldX(), 133.0f, 1e-3f);
}

TEST_F(CharacterWalkTest, AWalkOfAnActorThatIsNoCharacterEndsAtOnce)
{
    RecordingObject* bed = actor("bed");
    bed->setWorldPosition(5.0f, 5.0f, 0.0f);
    auto moved = walk(bed, Target::atPoint(100.0f, 5.0f));
    // The walk reports its end on the first update and leaves the object where it was, so a task
    // chain waiting for it would not hang.
    EXPECT_TRUE(moved->update(16));
    EXPECT_EQ(bed->getOwnWorldX(), 5.0f);
}

TEST_F(CharacterWalkTest, AWalkFollowsATargetThatMovesAndEndsWhenItGoes)
{
    RecordingCharacter* nurse = character("nurse", 0.0f, 0.0f);
    RecordingCharacter* doctor = character("doctor", 100.0f, 0.0f);
    auto follow = walk(nurse, Target::ofSprite(doctor));
    EXPECT_FALSE(follow->update(16));
    EXPECT_NEAR(nurse->getOwnWorldX(), 3.2f, 1e-4f);
    // The doctor steps away each frame; the nurse still gains on it every frame.
    for (int i = 1; i <= 5; ++i)
    {
        // The doctor gains 1 unit a frame and the nurse 3.2, so the distance shrinks by 2.2 each
        // time.
        doctor->setWorldPosition(100.0f + static_cast<float>(i), 0.0f, 0.0f);
        const float before = nurse->getOwnWorldX();
        EXPECT_FALSE(follow->update(16));
        EXPECT_NEAR(nurse->getOwnWorldX(), before + 3.2f, 1e-3f) << i;
        // Stays at one step instead of adding up, because a new plan starts a new path and the
        // walked distance counts along that path.
        EXPECT_NEAR(follow->getWalked(), 3.2f, 1e-4f);
        EXPECT_EQ(follow->getPathTargetPosition().x, 100.0f + static_cast<float>(i));
    }
    const float stoodAt = nurse->getOwnWorldX();
    nodes.erase(std::remove_if(nodes.begin(), nodes.end(),
                               [](const Tovan2::SmartPtr<Tovan2::GameNode>& node)
                               { return node->getName() == "doctor"; }),
                nodes.end());
    doctor->setObsolete(true);
    step(0);
    // With the target gone the walk ends where the nurse stands, rather than going on to the place
    // where the doctor was last seen.
    EXPECT_TRUE(follow->update(16));
    EXPECT_EQ(nurse->getOwnWorldX(), stoodAt);
}

TEST_F(CharacterWalkTest, AWalkToAQueueSpotWaitsInTheQueueUntilItsTurn)
{
    // The second argument makes the queue sorted, so spots move up when a place ahead becomes
    // free.
    auto queue = queueOf("{{10, 0}, {50, 0}, {90, 0}}", true);
    RecordingCharacter* first = character("first", 10.0f, 0.0f);
    RecordingCharacter* nurse = character("nurse", 200.0f, 0.0f);
    // The places at index 0 and 2 are taken and the middle one stays empty, which is why the nurse
    // can later move up two places at once.
    first->createQueueSpot(queue->getLines()[0][0]);
    nurse->createQueueSpot(queue->getLines()[0][2]);
    auto inLine = walk(nurse, spotTarget(nurse->getQueueSpot()));
    // Starting the walk already calls the hook, with the index of the spot, before any update has
    // run.
    EXPECT_EQ(nurse->hooks, (std::vector<std::string>{"walkToQueue 2"}));
    // 110 units at 3.2 a frame: there on the 35th update, then waiting behind the others.
    EXPECT_EQ(updatesToArrive(*inLine, 16, 35), -1);
    // Arriving at a place that is not the front of a sorted queue turns the walk into waiting
    // instead of ending it.
    EXPECT_TRUE(inLine->isWaiting());
    EXPECT_EQ(nurse->getOwnWorldX(), 90.0f);
    EXPECT_EQ(nurse->getDirection(), Character::DIRECTION_DOWN);
    EXPECT_FALSE(inLine->update(16));
    // The extra update above added no further entry, so the idle and wait hooks run once and not
    // on every waiting frame.
    EXPECT_EQ(nurse->hooks, (std::vector<std::string>{"walkToQueue 2", "idle 2", "wait"}));

    // The front leaves: the queue moves the spot up two places; that frame only turns the walk.
    nurse->hooks.clear();
    // Giving up the front spot changes the nurse's spot from index 2 to 0, and the walk notices it
    // on its next update.
    first->resetQueueSpot();
    EXPECT_FALSE(inLine->update(16));
    EXPECT_FALSE(inLine->isWaiting());
    EXPECT_EQ(nurse->getOwnWorldX(), 90.0f);
    EXPECT_EQ(nurse->hooks, (std::vector<std::string>{"walkToQueue 0"}));
    // At the front the walk ends.
    EXPECT_GT(updatesToArrive(*inLine, 16), 0);
    // From 90 to 10 is 80 units, or 25 updates at 3.2 units each.
    EXPECT_EQ(nurse->getOwnWorldX(), 10.0f);
    EXPECT_EQ(nurse->hooks.back(), "idle 0");
}

TEST_F(CharacterWalkTest, AWalkToAQueueSpotEndsWhenTheCharacterLosesTheSpot)
{
    // The queue is shared by all three rounds, so a spot left taken in one would still be taken in
    // the next.
    auto queue = queueOf("{{10, 0}, {50, 0}}", false);
    for (const char* loss : {"reset", "replaced", "released on walking"})
    {
        SCOPED_TRACE(loss);
        RecordingCharacter* nurse = character("nurse", 200.0f, 0.0f);
        nurse->createQueueSpot(queue->getLines()[0][1]);
        // Has to be set before the walk starts: here the character gives up its spot while the
        // walk is being started, so the walk has lost it before its first update.
        nurse->releasesSpot = std::string(loss) == "released on walking";
        auto inLine = walk(nurse, spotTarget(nurse->getQueueSpot()));
        if (std::string(loss) == "reset")
            nurse->resetQueueSpot();
        else if (std::string(loss) == "replaced")
            nurse->createQueueSpot(queue->getLines()[0][0]);
        // Read after the loss, so the comparison shows that the ending update does not move the
        // character.
        const float x = nurse->getOwnWorldX();
        // In the "replaced" round the character does hold a spot, but not the one this walk was
        // started for, and that ends the walk too.
        EXPECT_TRUE(inLine->update(16));
        EXPECT_EQ(nurse->getOwnWorldX(), x);
        // Frees the place for the next round; after "replaced" this is the spot at index 0.
        nurse->resetQueueSpot();
    }
}

TEST_F(CharacterWalkTest, AnArrivalAtTheFrontOrInAnUnsortedQueueEndsTheWalk)
{
    // The two queues lie 40 units apart and differ in being sorted, so each character shows one of
    // the reasons for a walk to end.
    auto sorted = queueOf("{{10, 0}, {50, 0}}", true);
    auto unsorted = queueOf("{{10, 40}, {50, 40}}", false);
    RecordingCharacter* front = character("front", 0.0f, 0.0f);
    front->createQueueSpot(sorted->getLines()[0][0]);
    RecordingCharacter* back = character("back", 60.0f, 40.0f);
    // Index 1 is not the front, yet in an unsorted queue nobody moves up, so there is nothing to
    // wait for.
    back->createQueueSpot(unsorted->getLines()[0][1]);
    auto toFront = walk(front, spotTarget(front->getQueueSpot()));
    auto toBack = walk(back, spotTarget(back->getQueueSpot()));
    EXPECT_GT(updatesToArrive(*toFront, 16), 0);
    EXPECT_GT(updatesToArrive(*toBack, 16), 0);
    EXPECT_EQ(front->hooks.back(), "idle 0");
    // The idle hook reports index 1, which shows that the walk ended at its own place and not at
    // the front.
    EXPECT_EQ(back->hooks.back(), "idle 1");
}

TEST_F(CharacterWalkTest, AWalkToAStationGoesToItsBestFreePlaceOrItsExit)
{
    Station* bed = station("bed");
    // This station has no queue set up, so its exit position becomes the target, as a plain point.
    bed->setExitPos(Tovan2::Point_t<float>(300.0f, 40.0f));
    auto toBed = task<WalkToStationTask>("{class = 'WalkToStationTask', target = bed}");
    ASSERT_NE(toBed, nullptr);
    Target target = toBed->getTarget();
    EXPECT_EQ(target.getKind(), Target::POINT);
    EXPECT_EQ(target.getPoint().x, 300.0f);
    EXPECT_EQ(target.getPoint().y, 40.0f);

    Desk* desk = station<Desk>("desk");
    // The description alone is not enough here: the test also calls onLevelInitialized before it
    // expects the desk to have a queue.
    desk->set(run("return {queueDesc = {class = 'Queue', positions = {{{10, 10}, {20, 10}}}}}"));
    desk->onLevelInitialized();
    ASSERT_NE(desk->getQueue(), nullptr);
    ASSERT_EQ(desk->getQueue()->getLines().size(), 1u);
    RecordingCharacter* first = character("first");
    // Takes the place at (10, 10), so the best free one left is (20, 10).
    first->createQueueSpot(desk->getQueue()->getLines()[0][0]);
    auto toDesk = task<WalkToStationTask>("{class = 'WalkToStationTask', target = desk}");
    ASSERT_NE(toDesk, nullptr);
    EXPECT_EQ(toDesk->getTarget().getKind(), Target::POINT);
    EXPECT_EQ(toDesk->getTarget().getPoint().x, 20.0f);
    // A full queue leaves the desk itself as the target.
    RecordingCharacter* second = character("second");
    // Takes the last free place. It must happen before the next task is made, which should find
    // the queue full.
    second->createQueueSpot(desk->getQueue()->getLines()[0][1]);
    auto toFullDesk = task<WalkToStationTask>("{class = 'WalkToStationTask', target = desk}");
    ASSERT_NE(toFullDesk, nullptr);
    EXPECT_EQ(toFullDesk->getTarget().getKind(), Target::OBJECT);
    // The cast turns the desk pointer into the base type the target returns, so that both sides
    // compare as the same type.
    EXPECT_EQ(toFullDesk->getTarget().asObject(), static_cast<Object*>(desk));
    // Any other target is kept.
    auto toPoint = task<WalkToStationTask>("{class = 'WalkToStationTask', target = {7, 8}}");
    ASSERT_NE(toPoint, nullptr);
    EXPECT_EQ(toPoint->getTarget().getKind(), Target::POINT);
    EXPECT_EQ(toPoint->getTarget().getPoint().x, 7.0f);
    first->resetQueueSpot();
    second->resetQueueSpot();
}

TEST_F(CharacterWalkTest, TheTaskSystemWalksAnIdleCharacterToItsWorkFirst)
{
    RecordingCharacter* nurse = character("nurse", 0.0f, 0.0f);
    // The nurse accepts only tasks whose actor is the nurse, which is why the actor is set before
    // the task is added.
    run("nurse.acceptsTask = function(self, task) return task.actor == self end");
    RecordingObject* desk = actor("desk");
    // The walk should lead to this work position; at 3.2 units a frame the 32 units take 10
    // frames, and the loop of 20 leaves room for choosing and starting the task.
    desk->setWorkPos(Tovan2::Point_t<float>(32.0f, 0.0f));
    auto work = task<WorkTask>("{class = 'WorkTask', target = desk}");
    ASSERT_NE(work, nullptr);
    work->setActor(nurse);
    nurse->addTask(work);
    for (int i = 0; i < 20; ++i)
        frame(16);
    // The test creates no walk itself, so reaching exactly 32 shows that the task system put one
    // before the work.
    EXPECT_EQ(nurse->getOwnWorldX(), 32.0f);
    EXPECT_EQ(nurse->getOwnWorldY(), 0.0f);
}

} // namespace
} // namespace gametest
