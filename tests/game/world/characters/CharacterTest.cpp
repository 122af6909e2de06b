// Characters: their start values and description, directions and the images they pick, walk
// speeds and walk frame times, state hooks, values from stations and queues, work targets, and
// the Lua class.
#include "tests/game/world/characters/CharactersTest.h"

#include <cmath>

namespace gametest
{
namespace
{

// Checks how a character turns its direction, emotion, state, station and queue place into images,
// speeds, frame times and targets. Most tests make a RecordingCharacter, change it through C++ or
// through Lua snippets passed to run(), and read the result back on both sides. Tables of cases
// reuse one character, so in several of them a row starts from what the row before it left. The
// level stands in between: its values function changes computed values, and its desks map tells
// which desk owns a queue.
class CharacterTest : public CharactersTest
{
};

TEST_F(CharacterTest, AFreshCharacterStandsFacingDownInItsIdleLook)
{
    auto* made = create<Character>("{class = 'Character', name = 'nurse'}");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getDirection(), Character::DIRECTION_DOWN);
    EXPECT_FLOAT_EQ(made->getBaseWalkSpeed(), 200.0f);
    EXPECT_FLOAT_EQ(made->getWalkFrameDistanceHor(), 12.0f);
    EXPECT_FLOAT_EQ(made->getWalkFrameDistanceVer(), 6.0f);
    EXPECT_EQ(made->getDefaultAnimation(), "IDLE");
    EXPECT_EQ(made->getDefaultSection(), "characters");
    EXPECT_TRUE(made->getMirrorLeft());
    EXPECT_EQ(made->getStation(), nullptr);
    EXPECT_EQ(made->getQueueSpot(), nullptr);
    // Publishing makes the object reachable from Lua under this name, which the two text() checks
    // need.
    publish("nurse", made);
    EXPECT_EQ(text("nurse.direction"), "down");
    EXPECT_EQ(text("nurse.state"), "");
}

TEST_F(CharacterTest, TheDescriptionSetsWhatItNamesAndIgnoresOtherTypes)
{
    auto* made =
        create<Character>("{class = 'Character', walkSpeed = 150, walkFrameDistanceHor = 10,"
                          " walkFrameDistanceVer = 'x', emotion = 'HAPPY', verticalWalkMultiplier = 0.5,"
                          " direction = 'left'}");
    ASSERT_NE(made, nullptr);
    EXPECT_FLOAT_EQ(made->getBaseWalkSpeed(), 150.0f);
    EXPECT_FLOAT_EQ(made->getWalkFrameDistanceHor(), 10.0f);
    // The description gave the string 'x' where a number belongs, so the default of 6 stays.
    EXPECT_FLOAT_EQ(made->getWalkFrameDistanceVer(), 6.0f);
    EXPECT_EQ(made->getEmotion(), "HAPPY");
    EXPECT_FLOAT_EQ(made->getVerticalWalkMultiplier(), 0.5f);
    EXPECT_EQ(made->getDirection(), Character::DIRECTION_LEFT);
    // The variation is not set by the description and has no fixed value, so only its range is
    // checked: from 0.9 up to, but not including, 1.3.
    EXPECT_GE(made->getSoundVariation(), 0.9f);
    EXPECT_LT(made->getSoundVariation(), 1.3f);

    auto* other = create<Character>("{class = 'Character', direction = 'sideways'}");
    ASSERT_NE(other, nullptr);
    // An unknown direction name does not fail the creation; the character keeps facing down.
    EXPECT_EQ(other->getDirection(), Character::DIRECTION_DOWN);
}

TEST_F(CharacterTest, WalkSpeedAndWalkFrameTimeFollowTheDirection)
{
    RecordingCharacter* nurse = character("nurse");
    // Halves the speed up and down only: 200 × 0.5 = 100 there, while left and right stay at 200.
    nurse->setVerticalWalkMultiplier(0.5f);
    run("nurse.walkFrameDistanceList = {HEALTHY = 20, RUN = 30}");
    struct Case
    {
        int direction;
        const char* emotion;
        const char* base;
        float speed;
        // In milliseconds, the distance per frame divided by the speed. Sideways that is 12 / 200
        // s = 60, and downwards 6 / 100 s = 60 too. With HEALTHY the list gives 20 / 200 s = 100,
        // and a running base takes 30 / 200 s = 150 even though the emotion is also listed. SAD is
        // not in the list and falls back to 12.
        int walkFrameTime;
    } cases[] = {
        {Character::DIRECTION_LEFT, "", "", 200.0f, 60},
        {Character::DIRECTION_RIGHT, "", "", 200.0f, 60},
        {Character::DIRECTION_UP, "", "", 100.0f, 60},
        {Character::DIRECTION_DOWN, "", "", 100.0f, 60},
        // The list is asked sideways only, under the emotion, or "RUN" for a running base.
        {Character::DIRECTION_LEFT, "HEALTHY", "", 200.0f, 100},
        {Character::DIRECTION_DOWN, "HEALTHY", "", 100.0f, 60},
        {Character::DIRECTION_RIGHT, "SAD", "", 200.0f, 60},
        {Character::DIRECTION_RIGHT, "HEALTHY", "NURSE_RUN", 200.0f, 150},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.direction) + " " + c.emotion + " " + c.base);
        nurse->setDirection(c.direction);
        nurse->setEmotion(c.emotion);
        nurse->setBaseAnimation(c.base);
        EXPECT_FLOAT_EQ(nurse->getWalkSpeed(), c.speed);
        // Reading walkSpeed from Lua gives the speed for the current direction, while writing it
        // sets the base speed, as the test of the Lua direction shows.
        EXPECT_FLOAT_EQ(static_cast<float>(number("nurse.walkSpeed")), c.speed);
        EXPECT_EQ(nurse->getAnimationFrameTime("WALK"), c.walkFrameTime);
        // Other animations keep the default frame time.
        EXPECT_EQ(nurse->getAnimationFrameTime("IDLE"), nurse->getDefaultFrameTime());
    }
}

TEST_F(CharacterTest, ASpeedBroughtToZeroOrBelowStillGivesAFrameTime)
{
    RecordingCharacter* nurse = character("nurse");
    for (float modified : {0.0f, -50.0f})
    {
        // The level's function has the last word on the speed here, so the frame time would be
        // divided by 0 or come out negative without a guard. The lambda is kept in level.values,
        // so it captures the number by value.
        level.values = [modified](const std::string& name, float value, SpriteExt*)
        { return name == "walkSpeed" ? modified : value; };
        const int frameTime = nurse->getAnimationFrameTime("WALK");
        EXPECT_GT(frameTime, 0) << modified;
    }
}

// No images are added here: calcImageName() only builds the name. The emotion is left out when an
// idle character faces up or sideways, but kept when it faces down and in the walk images. LEFT
// stays LEFT in the name, though a character may show the right image mirrored.
TEST_F(CharacterTest, ImageNamesCarryTheDirectionAndTheEmotionButForAnIdleLookAway)
{
    RecordingCharacter* nurse = character("nurse");
    nurse->setBaseAnimation("NURSE");
    nurse->setEmotion("SERIOUSILL");
    struct Case
    {
        const char* animation;
        int direction;
        const char* name;
    } cases[] = {
        {"WALK", Character::DIRECTION_UP, "NURSE#WALK#UP#SERIOUSILL"},
        {"WALK", Character::DIRECTION_LEFT, "NURSE#WALK#LEFT#SERIOUSILL"},
        {"IDLE", Character::DIRECTION_UP, "NURSE#IDLE#UP"},
        {"IDLE", Character::DIRECTION_RIGHT, "NURSE#IDLE#RIGHT"},
        {"IDLE", Character::DIRECTION_DOWN, "NURSE#IDLE#DOWN#SERIOUSILL"},
    };
    for (const Case& c : cases)
    {
        nurse->setDirection(c.direction);
        EXPECT_EQ(nurse->calcImageName(c.animation), c.name) << c.animation << " " << c.direction;
    }
    nurse->setEmotion("");
    EXPECT_EQ(nurse->calcImageName("WALK"), "NURSE#WALK#DOWN");
}

TEST_F(CharacterTest, ATurnKeepsThePhaseOfTheWalkCycle)
{
    // The differing frame counts, 8, 6 and 8, are what make a turn recalculate the frame.
    addImage("characters", "NURSE#WALK#RIGHT", 4, 4, 8);
    addImage("characters", "NURSE#WALK#UP", 4, 4, 6);
    addImage("characters", "NURSE#WALK#DOWN", 4, 4, 8);
    RecordingCharacter* nurse = character("nurse");
    nurse->setBaseAnimation("NURSE");
    nurse->setDirection(Character::DIRECTION_RIGHT);
    nurse->playAnimationByName("WALK", -1, -1, -1);
    ASSERT_EQ(nurse->getCurrentImageName(), "NURSE#WALK#RIGHT");
    nurse->setFrame(3);
    nurse->setDirection(Character::DIRECTION_UP);
    EXPECT_EQ(nurse->getCurrentImageName(), "NURSE#WALK#UP");
    EXPECT_EQ(nurse->getFrame(), 2); // trunc(5 × 3 ÷ 7)
    nurse->setFrame(5);
    nurse->setDirection(Character::DIRECTION_DOWN);
    // The last frame maps to the last frame: 7 × 5 ÷ 5 = 7. Counting from frame 0 to the last one,
    // rather than by the number of frames, keeps both ends in place.
    EXPECT_EQ(nurse->getFrame(), 7);
    // Left shows the right images mirrored, at the same frame.
    nurse->setDirection(Character::DIRECTION_RIGHT);
    nurse->setFrame(4);
    nurse->setDirection(Character::DIRECTION_LEFT);
    EXPECT_EQ(nurse->getCurrentImageName(), "NURSE#WALK#RIGHT");
    EXPECT_EQ(nurse->getFrame(), 4);
    // The walk frame time follows the new direction.
    EXPECT_EQ(nurse->getCurrentFrameTime(), 60);
}

TEST_F(CharacterTest, ACreatedCharacterShowsItsWalkOnceAndStandsFacingDown)
{
    addImage("characters", "NURSE#WALK#RIGHT", 4, 4, 8);
    addImage("characters", "NURSE#WALK#UP", 4, 4, 6);
    addImage("characters", "NURSE#WALK#DOWN", 4, 4, 8);
    addImage("characters", "NURSE#IDLE#DOWN", 10, 20, 1);
    RecordingCharacter* nurse = character("nurse");
    nurse->setBaseAnimation("NURSE");
    // Facing left first shows that it is onCreate() that turns the character down.
    nurse->setDirection(Character::DIRECTION_LEFT);
    nurse->onCreate();
    EXPECT_EQ(nurse->getDirection(), Character::DIRECTION_DOWN);
    EXPECT_EQ(nurse->getCurrentAnimation(), "IDLE");
    EXPECT_EQ(nurse->getCurrentImageName(), "NURSE#IDLE#DOWN");
    // It stands on the bottom centre of its image.
    EXPECT_FLOAT_EQ(nurse->getAnchor().x, 5.0f);
    EXPECT_FLOAT_EQ(nurse->getAnchor().y, 20.0f);
}

TEST_F(CharacterTest, StateChangesCallTheLeaveAndEnterHooks)
{
    RecordingCharacter* nurse = character("nurse");
    // The hooks write down their arguments in call order, and the enter hook adds self.state to
    // show that the new state is already set when it runs.
    run("hooks = {}\n"
        "function nurse:onStateLeave(old, new) hooks[#hooks + 1] = 'leave ' .. old .. '>' .. new end\n"
        "function nurse:onStateEnter(new, previous)\n"
        "  hooks[#hooks + 1] = 'enter ' .. new .. '<' .. previous .. ' ' .. self.state end");
    struct Case
    {
        const char* state;
        // The empty state has no hooks of its own: going from it calls only enter, and going to it
        // calls only leave. Setting the same state again still calls both, as the last row shows.
        // The rows depend on their order, since each starts from the state before it.
        const char* hooks;
    } cases[] = {
        {"A", "enter A< A"}, {"B", "leave A>B enter B<A B"}, {"", "leave B>"},
        {"B", "enter B< B"}, {"B", "leave B>B enter B<B B"},
    };
    for (const Case& c : cases)
    {
        run("hooks = {}");
        nurse->setState(c.state);
        EXPECT_EQ(text("table.concat(hooks, ' ')"), c.hooks) << c.state;
    }
    // Assigning the property and calling setState() lead to the same change of state, so the
    // second one finds 'C' as the previous state.
    run("nurse.state = 'C'; nurse:setState('D')");
    EXPECT_EQ(nurse->getState(), "D");
    EXPECT_EQ(text("nurse.previousState"), "C");
    EXPECT_EQ(text("nurse:getState()"), "D");
    run("hooks = nil");
}

// Refused values keep the direction of the row before, so the order of the rows matters:
// 'sideways', -1 and 4 follow 3 and stay RIGHT, and {} follows 0.9 and stays UP. A fraction is
// accepted, but -1 and 4 lie outside the list.
TEST_F(CharacterTest, TheLuaDirectionTakesNamesAndNumbersInTheList)
{
    RecordingCharacter* nurse = character("nurse");
    struct Case
    {
        const char* value;
        int direction;
    } cases[] = {
        {"'left'", Character::DIRECTION_LEFT},
        {"3", Character::DIRECTION_RIGHT},
        {"'sideways'", Character::DIRECTION_RIGHT},
        {"-1", Character::DIRECTION_RIGHT},
        {"4", Character::DIRECTION_RIGHT},
        {"0.9", Character::DIRECTION_UP},
        {"{}", Character::DIRECTION_UP},
        {"'down'", Character::DIRECTION_DOWN},
    };
    for (const Case& c : cases)
    {
        run(std::string("nurse.direction = ") + c.value);
        EXPECT_EQ(nurse->getDirection(), c.direction) << c.value;
        EXPECT_EQ(text("nurse.direction"), Character::directionNames[c.direction]) << c.value;
    }
    run("nurse.walkSpeed = 120; nurse.walkFrameDistanceHor = 9; nurse.walkFrameDistanceVer = 3;"
        " nurse.emotion = 'SAD'; nurse.walkSound = 'SLIPPERS'");
    EXPECT_FLOAT_EQ(nurse->getBaseWalkSpeed(), 120.0f);
    EXPECT_FLOAT_EQ(nurse->getWalkFrameDistanceHor(), 9.0f);
    EXPECT_FLOAT_EQ(nurse->getWalkFrameDistanceVer(), 3.0f);
    EXPECT_EQ(text("nurse.emotion"), "SAD");
    // The character keeps the short name and builds the sound's id by putting SND_WALK_ in front.
    EXPECT_EQ(nurse->getWalkSoundId(), "SND_WALK_SLIPPERS");
    // What is no number changes no number.
    run("nurse.walkSpeed = 'fast'; nurse.walkFrameDistanceHor = {}");
    EXPECT_FLOAT_EQ(nurse->getBaseWalkSpeed(), 120.0f);
    EXPECT_FLOAT_EQ(nurse->getWalkFrameDistanceHor(), 9.0f);
}

TEST_F(CharacterTest, ValuesTakeTheStationsAndTheQueuePlacesModifiers)
{
    RecordingCharacter* nurse = character("nurse");
    Station* bed = station("bed");
    Station* chair = station("chair");
    Desk* desk = station<Desk>("desk");
    run("bed.valueMultipliers = {walkSpeed = 2}; bed.valueAdders = {walkSpeed = 5}\n"
        "chair.valueMultipliers = {walkSpeed = 3}\n"
        "desk.valueAdders = {walkSpeed = 1000, other = 1}");
    // Adding 1 shows the order of the steps: the level's function comes first, then the
    // multiplier, then the adder. At the bed that is (10 + 1) × 2 + 5 = 27; with the level last it
    // would be 26.
    level.values = [](const std::string&, float value, SpriteExt*) { return value + 1.0f; };
    EXPECT_FLOAT_EQ(nurse->calcValue("walkSpeed", 10.0f), 11.0f);

    nurse->onEnterStation(bed);
    EXPECT_FLOAT_EQ(nurse->calcValue("walkSpeed", 10.0f), 27.0f);
    // The bed has no entry for this name, so only the level's 1 is added.
    EXPECT_FLOAT_EQ(nurse->calcValue("other", 10.0f), 11.0f);
    EXPECT_TRUE(truth("nurse.station == bed"));
    nurse->onLeaveStation(bed);
    EXPECT_TRUE(truth("nurse.station == nil"));

    // A place at the chair, in a queue the desk owns.
    auto queue = std::make_shared<Queue>();
    queues.push_back(queue);
    queue->set(run("return {}"));
    // The place is made by hand with the chair as its station, so the chair's modifiers apply
    // although the nurse has not entered it: 11 × 3 = 33.
    auto place = std::make_shared<QueuePosition>(queue.get(), chair);
    nurse->createQueueSpot(place);
    ASSERT_NE(nurse->getQueueSpot(), nullptr);
    EXPECT_EQ(place->getSpot(), nurse->getQueueSpot());
    EXPECT_FLOAT_EQ(nurse->calcValue("walkSpeed", 10.0f), 33.0f);
    // The desk is found through the level's map from queue to desk. Until this entry exists its
    // adder does not count; afterwards the value is 11 × 3 + 1000 = 1033.
    level.desks[queue.get()] = desk;
    EXPECT_FLOAT_EQ(nurse->calcValue("walkSpeed", 10.0f), 1033.0f);
    nurse->resetQueueSpot();
    EXPECT_TRUE(place->isFree());
    // The desk is still in the level's map, but without a queue spot neither it nor the chair is
    // asked.
    EXPECT_FLOAT_EQ(nurse->calcValue("walkSpeed", 10.0f), 11.0f);
}

TEST_F(CharacterTest, AStationThatGoesLeavesNothingBehindInTheCharacter)
{
    RecordingCharacter* nurse = character("nurse", 40.0f, 40.0f);
    drawGrid({"....", "....", "...."});
    {
        Tovan2::SmartPtr<Station> bed(new Station());
        bed->setWorkPos(Tovan2::Point_t<float>(3.0f, 4.0f));
        nurse->onEnterStation(bed.get());
        EXPECT_EQ(nurse->getStation(), bed.get());
        EXPECT_EQ(nurse->getWorkTarget().getKind(), Target::POINT);
        publish("goingBed", bed.get());
        // The global is set to nil so that Lua does not hold on to the station by that name, while
        // the multipliers stay in effect for the next check: 10 × 2 = 20.
        run("goingBed.valueMultipliers = {walkSpeed = 2}; goingBed = nil");
        EXPECT_FLOAT_EQ(nurse->calcValue("walkSpeed", 10.0f), 20.0f);
    }
    // onLeaveStation() was not called: the destruction of the bed alone has to clear the
    // character's station, or the calls below would use a dead object.
    EXPECT_EQ(nurse->getStation(), nullptr);
    EXPECT_FLOAT_EQ(nurse->calcValue("walkSpeed", 10.0f), 10.0f);
    EXPECT_TRUE(truth("nurse.station == nil"));
    // Without a station the work target is the cell under the character.
    const Target target = nurse->getWorkTarget();
    EXPECT_EQ(target.getKind(), Target::GRID_NODE);
    EXPECT_EQ(target.asGridNode(), level.grid->nodeAt(40.0f, 40.0f));
}

TEST_F(CharacterTest, QueueingForAStationAimsAtItsExitAndItsWorkPosition)
{
    RecordingCharacter* nurse = character("nurse");
    Station* bed = station("bed");
    bed->setExitPos(Tovan2::Point_t<float>(70.0f, 80.0f));
    bed->setWorkPos(Tovan2::Point_t<float>(5.0f, 6.0f));
    auto queue = queueOf("{{10, 10}, {20, 10}}", false);
    auto atBed = std::make_shared<QueuePosition>(queue.get(), bed);

    nurse->createQueueSpot(queue->getLines()[0][1]);
    Target target = nurse->getQueueSpotTarget();
    EXPECT_EQ(target.getKind(), Target::QUEUE_SPOT);
    EXPECT_EQ(target.asQueueSpot(), nurse->getQueueSpot().get());
    EXPECT_FLOAT_EQ(target.getPosition().x, 20.0f);

    nurse->createQueueSpot(atBed);
    // Taking a new place gives up the old one, without a call to resetQueueSpot() in between.
    EXPECT_TRUE(queue->getLines()[0][1]->isFree());
    target = nurse->getQueueSpotTarget();
    EXPECT_EQ(target.getKind(), Target::POINT);
    EXPECT_FLOAT_EQ(target.getPoint().x, 70.0f);
    EXPECT_FLOAT_EQ(target.getPoint().y, 80.0f);
    // The character's work target is the bed's work position even though it only queues for the
    // bed and has not entered it.
    target = nurse->getWorkTarget();
    EXPECT_EQ(target.getKind(), Target::POINT);
    EXPECT_FLOAT_EQ(target.getPoint().x, 5.0f);
    EXPECT_FLOAT_EQ(target.getPoint().y, 6.0f);
    // The queue task waits at the exit and works at the station.
    auto waiting = task<QueueTask>("{class = 'QueueTask'}");
    ASSERT_NE(waiting, nullptr);
    waiting->setActor(nurse);
    // The same method name means something else on the task: QueueTask gives the place to wait,
    // the exit at x = 70, where the character gave the work position at x = 5.
    EXPECT_EQ(waiting->getWorkTarget().getKind(), Target::POINT);
    EXPECT_FLOAT_EQ(waiting->getWorkTarget().getPoint().x, 70.0f);
    EXPECT_TRUE(waiting->start());
    // The description named no target, so start() took the station of the queue place.
    EXPECT_EQ(waiting->getTargetObject(), bed);
}

TEST_F(CharacterTest, AQueueTaskWithoutAStationNeedsItsDescriptionsObject)
{
    RecordingCharacter* nurse = character("nurse");
    auto queue = queueOf("{{10, 10}}", false);
    nurse->createQueueSpot(queue->getLines()[0][0]);
    auto waiting = task<QueueTask>("{class = 'QueueTask'}");
    ASSERT_NE(waiting, nullptr);
    waiting->setActor(nurse);
    EXPECT_EQ(waiting->getWorkTarget().getKind(), Target::QUEUE_SPOT);
    // The task still knows where to wait, but a plain place offers no object to work on, so
    // start() refuses.
    EXPECT_FALSE(waiting->start());
    RecordingObject* desk = actor("desk");
    // The description looks up desk in Lua, so the actor has to be made before this line.
    auto given = task<QueueTask>("{class = 'QueueTask', target = desk}");
    ASSERT_NE(given, nullptr);
    given->setActor(nurse);
    EXPECT_TRUE(given->start());
    EXPECT_EQ(given->getTargetObject(), desk);
}

TEST_F(CharacterTest, AFinishedTaskBringsBackTheIdleLookUnlessTheCharacterQueues)
{
    addImage("characters", "NURSE#WALK#DOWN", 4, 4, 8);
    addImage("characters", "NURSE#IDLE#DOWN", 4, 4, 1);
    addImage("characters", "NURSE#IDLE#RIGHT", 4, 4, 1);
    addImage("characters", "NURSE#WALK#RIGHT", 4, 4, 8);
    RecordingCharacter* nurse = character("nurse");
    nurse->setBaseAnimation("NURSE");
    auto queue = queueOf("{{10, 10}}", false);
    auto plain = std::make_shared<Task>();
    struct Case
    {
        bool queueing;
        bool playDefault;
        // Idle needs both: the task asks for the default animation and the character has no queue
        // spot. The same condition decides the turn to face down.
        bool idle;
    } cases[] = {{false, true, true}, {true, true, false}, {false, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.queueing) + std::to_string(c.playDefault));
        // Frees the place taken by the row before. Without it the last row would still be queueing
        // and could not show that the task's flag alone keeps the walk.
        nurse->resetQueueSpot();
        if (c.queueing)
            nurse->createQueueSpot(queue->getLines()[0][0]);
        nurse->setDirection(Character::DIRECTION_LEFT);
        nurse->playAnimationByName("WALK", -1, -1, -1);
        plain->setPlayDefaultAnimationOnFinish(c.playDefault);
        nurse->onTaskFinished(plain.get());
        EXPECT_EQ(nurse->getCurrentAnimation(), c.idle ? "IDLE" : "WALK");
        EXPECT_EQ(nurse->getDirection(), c.idle ? Character::DIRECTION_DOWN : Character::DIRECTION_LEFT);
    }
}

} // namespace
} // namespace gametest
