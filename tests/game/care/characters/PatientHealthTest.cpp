// The patient's health in hearts: its limits, its start, its changes with what they show and play,
// the drop while it waits, and the entertainment hint of its first loss.
#include "engine/core/geometry/Color.h"
#include "engine/render/clip/Fans.h"
#include "tests/game/care/characters/PatientTest.h"

#include <gtest/gtest.h>

namespace gametest
{
namespace
{

// Drives a patient through gains, losses and waiting time, and compares its real health with what
// the heart row shows. Health is an index one below the number of hearts: -1 is none, 4 the normal
// top and 5 the golden heart. A change moves the target at once, while the shown value may lag
// behind with the difference kept as pending amounts until the flying hearts arrive. Time passes
// only through step, so the tests count frames exactly, and an extra step of 0 lets whatever has
// just ended take effect. Sounds, floaters, hints and arrows are read from the records the
// fixtures keep.
class PatientHealthTest : public PatientTest
{
protected:
    void TearDown() override
    {
        // The function set by warnAt is dropped before the base fixture is taken down.
        level.values = nullptr;
        PatientTest::TearDown();
    }

    // A patient without a disease at the health, its drop times all ms.
    Patient* patientAt(int health, int dropTime = 0)
    {
        // The key counts hearts, so health 3 is written as hearts = 4 and health -1 as hearts = 0.
        return patient("{class = 'Patient', hearts = " + std::to_string(health + 1) +
                       ", healthDropTime = " + std::to_string(dropTime) + "}");
    }

    // The level's values: warning (ms) for "healthDropWarning", the default for the others.
    void warnAt(float warning)
    {
        // The warning is captured by value because the function is called long after warnAt has
        // returned.
        level.values = [warning](const std::string& name, float defaultValue, SpriteExt*)
        { return name == "healthDropWarning" ? warning : defaultValue; };
    }

    // The top of the current heart's fill overlay, as its clip shows it; without a clip the
    // overlay is drawn whole, from its top edge.
    static float fillTop(Patient& made)
    {
        HeartSprite* heart = made.getHealthSprite()->getCurrentHeart();
        if (!heart)
            return 0.0f;
        const std::shared_ptr<Tovan2::ClipRegion>& region = heart->getOverlay()->getClipRegion();
        const Tovan2::Rectangle_t<float>* clip = region ? region->getRect() : nullptr;
        // The value grows as the heart drains, since y runs downwards and the visible part loses
        // its top first.
        return clip ? clip->y : heart->getOverlay()->getTop();
    }

    static int breakNodes(Patient& made)
    {
        int count = 0;
        // Looks at the direct children of all the hearts in the row, because the current heart can
        // change between two counts.
        for (int i = 0; i < HealthSprite::HEART_COUNT; ++i)
            for (Tovan2::GameNode* child = made.getHealthSprite()->getHeart(i)->firstChild(); child;
                 child = child->getSibling())
                count += child->getName() == HeartSprite::BREAK_NODE_NAME ? 1 : 0;
        return count;
    }

    // Frames of ms; the number of heart breaks that started meanwhile.
    int framesCountingBreaks(Patient& made, int frames, int ms)
    {
        int started = 0;
        int before = breakNodes(made);
        for (int i = 0; i < frames; ++i)
        {
            step(ms);
            const int now = breakNodes(made);
            // A rise counts as new breaks and a fall is a break that ended. A break that lasts
            // several frames is therefore counted once.
            started += now > before ? now - before : 0;
            before = now;
        }
        return started;
    }
};

TEST_F(PatientHealthTest, AChangeIsLimitedAndAPatientAtTheTopLosesNothing)
{
    // Change is what addHearts returns after limiting. From 1, +9 stops at the normal top 4 and
    // gives +3; from 0, -3 stops at -1 and gives -1. At 4 a gain gives +1 with golden hearts and 0
    // without them, and a loss at the top in force gives 0.
    struct Case
    {
        int health;
        bool golden;
        int delta;
        int change;
        const char* name;
        const char* state;
    } cases[] = {
        {4, false, +2, 0, "healthy", "idle"},         {4, true, +2, +1, "gold", "idle"},
        {4, false, -1, 0, "healthy", "idle"},         {5, true, -3, 0, "gold", "idle"},
        {3, false, -1, -1, "feelingbetter", "idle"},  {0, false, -3, -1, "seriouslysick", "drool"},
        {-1, false, -1, 0, "seriouslysick", "drool"}, {1, false, +9, +3, "healthy", "idle"},
    };
    for (const Case& c : cases)
    {
        // The flag of the case before must go, as it decides whether the top is 4 or 5.
        care.introduced.clear();
        if (c.golden)
            care.introduced.insert("goldenHearts");
        Patient* made = patientAt(c.health);
        const std::string label =
            std::to_string(c.health) + (c.golden ? " golden " : " ") + std::to_string(c.delta);
        EXPECT_EQ(made->addHearts(c.delta, false, false), c.change) << label;
        EXPECT_EQ(made->getHealth(), c.health + c.change) << label;
        EXPECT_EQ(made->getHealthName(), c.name) << label;
        EXPECT_EQ(made->getState(), c.state) << label;
        // The patient is marked as finished and a frame run, so that the next case starts without
        // it.
        made->setObsolete(true);
        step(0);
    }
}

TEST_F(PatientHealthTest, AChangeIsShownAtOnceOnlyWhenImmediate)
{
    Patient* made = patientAt(1);
    EXPECT_EQ(made->addHearts(2, false, false), 2);
    EXPECT_EQ(made->getHealthCounter().getShown(), 1);
    // Shown plus pending equals the target: 1 + 1 + 1 = 3.
    EXPECT_EQ(made->getHealthCounter().getPending(), (std::vector<int>{1, 1})) << "one amount per heart";
    EXPECT_EQ(made->getHealthSprite()->getHealth(), 1);
    EXPECT_EQ(soundsPlayed("SND_GAIN_1HEART:sound"), 0);

    EXPECT_EQ(made->addHearts(-1, true, true), -1);
    EXPECT_EQ(made->getHealth(), 2);
    // The immediate loss comes off the shown value and leaves the waiting gains alone, so 0 + 1 +
    // 1 = 2 still matches the target.
    EXPECT_EQ(made->getHealthCounter().getShown(), 0);
    EXPECT_EQ(made->getHealthCounter().getPending(), (std::vector<int>{1, 1}));
    EXPECT_EQ(made->getHealthSprite()->getHealth(), 0);
    EXPECT_EQ(soundsPlayed("SND_GAIN_1HEART:sound"), 1) << "the sound whatever the sign";
}

TEST_F(PatientHealthTest, TheStartingHealthComesFromTheHeartsOrTheTreatments)
{
    // The step needs its minigame and a station of its name, so that the treatments below can
    // count it as a minigame step.
    ASSERT_TRUE(addStep("{class = 'Step', value = 'scanner', miniGame = 'scan', duration = 1000}"));
    ASSERT_TRUE(inGameLayer<Station>("{class = 'Station', name = 'scanner'}"));
    struct Case
    {
        // A number of hearts wins and is cut to a whole: 6.9 gives 6 hearts, health 5. Without a
        // number the treatments are taken from 4: bed and scanner give 4 - 1 - 2 = 1, bed alone 4
        // - 1 = 3. The due index 1 does not take the first step off the count. With neither hearts
        // nor treatments the health is 2.
        const char* description;
        int health;
        const char* name;
        const char* state;
    } cases[] = {
        {"{class = 'Patient', hearts = 3}", 2, "feelingbetter", "idle"},
        {"{class = 'Patient', hearts = 0}", -1, "seriouslysick", "drool"},
        {"{class = 'Patient', hearts = 6.9}", 5, "gold", "idle"},
        {"{class = 'Patient'}", 2, "feelingbetter", "idle"},
        // A station step counts 1, a minigame step 2.
        {"{class = 'Patient', diseaseDesc = {class = 'Disease', step = 1, steps = {'bed', 'scanner'}}}", 1,
         "sick", "idle"},
        {"{class = 'Patient', hearts = 'many', diseaseDesc = {class = 'Disease', step = 1, steps = {'bed'}}}",
         3, "cured", "idle"},
    };
    for (const Case& c : cases)
    {
        Patient* made = patient(c.description);
        EXPECT_EQ(made->getHealth(), c.health) << c.description;
        // The starting health is no change: counter and heart row show it from the first moment,
        // with no hearts flying in.
        EXPECT_EQ(made->getHealthCounter().getShown(), c.health) << c.description;
        EXPECT_EQ(made->getHealthSprite()->getHealth(), c.health) << c.description;
        EXPECT_EQ(made->getHealthName(), c.name) << c.description;
        EXPECT_EQ(made->getState(), c.state) << c.description;
        made->setObsolete(true);
        step(0);
    }
}

TEST_F(PatientHealthTest, TheDropTimesComeFromTheKeysWithTheDifficultyAdded)
{
    Patient* made =
        patient("{class = 'Patient', hearts = 4, healthDropTime = 7000, healthDropTimeCured = 9000,"
                " healthDropTimeSick = 'slow'}");
    // Indexed by health from 0 to 5. The general key fills the first five, the cured key replaces
    // index 3, and the text given for sick is no number, so index 1 keeps 7000. The golden heart
    // gets no time from the general key.
    const int expected[] = {7000, 7000, 7000, 9000, 7000, 0};
    for (int health = 0; health <= Patient::GOLDEN_HEALTH; ++health)
        EXPECT_EQ(made->getDropTime(health), expected[health]) << health;
    // Four hearts are health 3, cured, so the timer starts with 9000.
    EXPECT_EQ(made->getHealthDropTimer().getDuration(), 9000);
    // The difficulty is set after the timer was started, so it counts from the next reset: 9000 +
    // 500 = 9500.
    care.difficulty["heartDropTime"] = run("return 500");
    run("patient:resetHealthDropTimer()");
    EXPECT_EQ(made->getHealthDropTimer().getDuration(), 9500);
}

TEST_F(PatientHealthTest, TheHealthByNameChangesTheTargetAndLeavesItPending)
{
    Patient* made = patientAt(3);
    EXPECT_EQ(text("patient.health"), "cured");
    run("patient.health = 'sick'");
    // The name is turned into its index, here 1. The heart row still stands at 3, because setting
    // the name shows nothing by itself.
    EXPECT_EQ(made->getHealth(), 1);
    EXPECT_EQ(made->getHealthCounter().getShown(), 3);
    EXPECT_EQ(text("patient.health"), "sick");
    run("patient.health = 'fine'");
    EXPECT_EQ(made->getHealth(), 1) << "a name not in the list changes nothing";
}

TEST_F(PatientHealthTest, ALossShowsAFloaterAndIsHeardAtOnce)
{
    // Taken before the loss, as the place where the floater has to appear.
    Patient* made = patientAt(3);
    const Tovan2::Point_t<float> point = made->getFloaterWorldPosition();
    EXPECT_EQ(number("patient:addHealth(-1)"), -1);
    ASSERT_EQ(care.floaters.size(), 1u);
    EXPECT_EQ(care.floaters[0].text, "-1");
    EXPECT_EQ(care.floaters[0].image, "HEALTH_DEC_FLOATER:icons");
    EXPECT_FLOAT_EQ(care.floaters[0].x, point.x);
    EXPECT_FLOAT_EQ(care.floaters[0].y, point.y);
    EXPECT_TRUE(care.floaters[0].colour == Tovan2::Color::RED);
    // Unlike a gain, a loss has no flying heart to wait for, so the shown value follows at once
    // and nothing stays pending.
    EXPECT_EQ(made->getHealthCounter().getShown(), 2);
    EXPECT_TRUE(made->getHealthCounter().getPending().empty());
    EXPECT_EQ(soundsPlayed("SND_LOSE_HEART:sound"), 1);
    ASSERT_NE(made->getHeartChange(), nullptr) << "the loss display";
}

TEST_F(PatientHealthTest, EachChangeDisplayLetsGoOfItselfOnlyAndOneReplacedMeanwhileOfNothing)
{
    Patient* made = patientAt(3);
    // The whole life of a loss display: its hold and then its fade.
    const int shownFor = HealthSprite::BACKGROUND_HOLD + HealthSprite::BACKGROUND_FADE_OUT;
    number("patient:addHealth(-1)");
    // Smart pointers keep both displays alive for the comparisons, even after the patient has let
    // go of them.
    Tovan2::SmartPtr<SpriteExt> first(made->getHeartChange());
    ASSERT_TRUE(first);
    step(shownFor / 2);
    number("patient:addHealth(-1)");
    Tovan2::SmartPtr<SpriteExt> second(made->getHeartChange());
    ASSERT_TRUE(second);
    ASSERT_NE(first.get(), second.get());
    // The test gives up its own hold on the first display, so that its end runs with no one else
    // keeping it.
    first = nullptr;
    // The first one's time runs out: the second stays the patient's.
    step(shownFor / 2 + 50);
    step(0);
    // The first display has had its full time and 50 ms more, the second only half and 50 ms. If
    // the end of the first cleared the patient's pointer without comparing, the second would be
    // lost here.
    EXPECT_EQ(made->getHeartChange(), second.get());
    EXPECT_FALSE(second->isObsolete());
    // Now the second has run its full time plus 50 ms.
    step(shownFor / 2);
    step(0);
    EXPECT_EQ(made->getHeartChange(), nullptr) << "the second one's end lets it go";
}

TEST_F(PatientHealthTest, ALossAtTheTopDoesNothing)
{
    // The pointer is not needed, as the loss is asked for through the Lua global.
    patientAt(4);
    EXPECT_EQ(number("patient:addHealth(-1)"), 0);
    EXPECT_TRUE(care.floaters.empty());
    EXPECT_EQ(soundsPlayed("SND_LOSE_HEART:sound"), 0);
}

TEST_F(PatientHealthTest, GainedHeartsFlyInOneAfterTheOtherAndAreHeardOnce)
{
    Patient* made = patientAt(1);
    EXPECT_EQ(number("patient:addHealth(3)"), 3);
    // The target takes all three hearts at once, while the shown value waits for the arrivals.
    EXPECT_EQ(made->getHealth(), 4);
    EXPECT_EQ(made->getHealthCounter().getShown(), 1);
    // The first heart lands after the flight time and the others one stagger apart, so the shown
    // value goes 2, 3, 4.
    step(HealthSprite::FLY_TIME);
    step(0);
    EXPECT_EQ(made->getHealthCounter().getShown(), 2);
    step(HealthSprite::FLY_STAGGER);
    step(0);
    EXPECT_EQ(made->getHealthCounter().getShown(), 3);
    step(HealthSprite::FLY_STAGGER);
    step(0);
    EXPECT_EQ(made->getHealthCounter().getShown(), 4);
    EXPECT_EQ(made->getHealthSprite()->getHealth(), 4);
    EXPECT_TRUE(made->getHealthCounter().getPending().empty());
    // Three arrivals share one sound.
    EXPECT_EQ(soundsPlayed("SND_GAIN_1HEART:sound"), 1);
}

TEST_F(PatientHealthTest, GainedHeartsLeaveFromTheFloaterPointAsTheScreenShowsIt)
{
    // The game layer is moved so that its coordinates differ from those of the floater layer; with
    // both at the origin a missing conversion would go unnoticed.
    gameLayer->setLocation(30.0f, 40.0f);
    Patient* made = patientAt(1);
    made->setWorldPosition(100.0f, 200.0f, 0.0f);
    const Tovan2::Point_t<float> point = made->getFloaterWorldPosition();
    made->addHealth(1);
    Tovan2::GameNode* floater = floaterLayer->firstChild();
    ASSERT_NE(floater, nullptr);
    // The hearts fly in the floater layer, so their start is the world point plus the shift of the
    // game layer.
    EXPECT_FLOAT_EQ(floater->getX(), point.x + 30.0f);
    EXPECT_FLOAT_EQ(floater->getY(), point.y + 40.0f);
}

TEST_F(PatientHealthTest, AGoldenHeartArrivingIsHeard)
{
    // Without this the top would be 4 and the gain would be limited to nothing.
    care.introduced.insert("goldenHearts");
    Patient* made = patientAt(4);
    made->addHealth(1);
    step(HealthSprite::FLY_TIME);
    step(0);
    EXPECT_EQ(made->getHealthCounter().getShown(), 5);
    EXPECT_EQ(soundsPlayed("SND_GOLDEN_HEART:sound"), 1);
    EXPECT_EQ(made->getHealthSprite()->getHealth(), 5);
}

TEST_F(PatientHealthTest, HeartsFlyingToAPatientThatWentMeanwhileDoNothing)
{
    Patient* made = patientAt(1);
    made->addHealth(2);
    made->setObsolete(true);
    // The fixture's own references go as well, so the patient is really gone while its hearts are
    // still in the air.
    nodes.clear();
    step(0);
    // Long enough for both hearts to arrive. They must cope with the missing patient and still
    // remove themselves from the layer.
    step(HealthSprite::FLY_TIME);
    step(HealthSprite::FLY_STAGGER);
    step(0);
    EXPECT_EQ(soundsPlayed("SND_GAIN_1HEART:sound"), 0);
    EXPECT_EQ(floaterLayer->firstChild(), nullptr);
}

TEST_F(PatientHealthTest, AWaitingPatientLosesAHeartWhenItsIntervalRunsOut)
{
    Patient* made = patient("{class = 'Patient', hearts = 4, healthDropTimeCured = 20000}");
    // With the multiplier 2 a frame of 50 ms counts as 100 ms, so the interval of 20000 ends after
    // 200 frames.
    made->setHealthDropMultiplier(2.0f);
    ASSERT_TRUE(made->healthDropping());
    const float full = fillTop(*made);
    // Twenty frames count as 2000 ms, just the time for which the fill stays whole.
    for (int frame = 1; frame <= 20; ++frame)
        step(50);
    EXPECT_FLOAT_EQ(fillTop(*made), full) << "no fill in the first 2000 ms";
    step(50);
    EXPECT_GT(fillTop(*made), full) << "the fill sinks from the 21st frame";
    // Stops one frame short: 199 frames count as 19900 ms.
    for (int frame = 22; frame <= 199; ++frame)
        step(50);
    EXPECT_EQ(made->getHealth(), 3);
    step(50);
    EXPECT_EQ(made->getHealth(), 2) << "lost on the 200th frame";
    EXPECT_EQ(made->getHealthDropTimer().getTime(), 0) << "the next interval starts";
}

TEST_F(PatientHealthTest, APatientAtTheTopKeepsItsHeartsUnlessGoldenHeartsRaiseTheTop)
{
    warnAt(1000.0f);
    struct Case
    {
        bool golden;
        int health;
    } cases[] = {{false, 4}, {true, 3}};
    // The same health 4 is the top without golden hearts and keeps its heart; with them the top is
    // 5, and the heart is lost after 3000 ms.
    for (const Case& c : cases)
    {
        care.introduced.clear();
        if (c.golden)
            care.introduced.insert("goldenHearts");
        Patient* made = patientAt(4, 3000);
        // 40 frames of 100 ms are 4000 ms: past the interval of 3000, but too short for a second
        // loss in the golden case.
        const int breaks = framesCountingBreaks(*made, 40, 100);
        EXPECT_EQ(made->getHealth(), c.health) << c.golden;
        if (!c.golden)
        {
            EXPECT_EQ(breaks, 1) << "the warning, once";
            EXPECT_GE(made->getHealthDropTimer().getTime(), 4000) << "the run-out timer keeps counting";
            HeartSprite* heart = made->getHealthSprite()->getCurrentHeart();
            ASSERT_NE(heart, nullptr);
            const Tovan2::Rectangle_t<float>* clip = heart->getOverlay()->getClipRegion()->getRect();
            ASSERT_NE(clip, nullptr);
            // A clip of height 0 leaves nothing of the overlay visible.
            EXPECT_FLOAT_EQ(clip->height, 0.0f) << "the heart is drained";
        }
        made->setObsolete(true);
        step(0);
    }
}

TEST_F(PatientHealthTest, TheWarningBreaksTheHeartOnceAndAgainAfterAStateChange)
{
    warnAt(5000.0f);
    Patient* made = patientAt(3, 20000);
    // With exactly 5000 ms left the warning has not come yet; it needs less than that.
    EXPECT_EQ(framesCountingBreaks(*made, 150, 100), 0) << "15000 ms: still 5000 left";
    EXPECT_EQ(framesCountingBreaks(*made, 20, 100), 1);
    // The patient is idle already, so setting even the same state clears the warning.
    made->setState(PatientState::IDLE);
    // The state change leaves the timer running. It stands at 17000 + 1000 = 18000 ms, still
    // within the warning time and 2000 short of the loss, so the heart breaks again and the health
    // stays 3.
    EXPECT_EQ(framesCountingBreaks(*made, 10, 100), 1) << "the state change cleared the warning";
    EXPECT_EQ(made->getHealth(), 3);
}

TEST_F(PatientHealthTest, AnIntervalNoLongerThanTheFillDelayShowsItsHeartDrainedAfterTheDelay)
{
    // At the top the timer runs on past its end without a loss.
    Patient* made = patientAt(4, 1500);
    const float full = fillTop(*made);
    step(1000);
    EXPECT_FLOAT_EQ(fillTop(*made), full);
    // 2100 ms in all, past the fill delay of 2000. The interval of 1500 is over by then, so the
    // heart goes from whole to drained with no sinking in between.
    step(1100);
    EXPECT_EQ(made->getHealth(), 4);
    HeartSprite* heart = made->getHealthSprite()->getCurrentHeart();
    ASSERT_NE(heart, nullptr);
    const Tovan2::Rectangle_t<float>* clip = heart->getOverlay()->getClipRegion()->getRect();
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->height, 0.0f);
}

TEST_F(PatientHealthTest, AtTheCheckOutTheHealthDropsToZeroAndNoFurther)
{
    Patient* made = patientAt(2, 1000);
    made->setState(PatientState::WAITING_AT_CHECKOUT);
    // 6000 ms would be enough for six losses of 1000 ms, but the two down to 0 are all that
    // happen. A further loss would bring -1, the drooling health.
    for (int frame = 0; frame < 60; ++frame)
        step(100);
    EXPECT_EQ(made->getHealth(), 0);
    EXPECT_EQ(made->getPatientState(), PatientState::WAITING_AT_CHECKOUT);
    EXPECT_FALSE(made->healthDropping());
}

TEST_F(PatientHealthTest, TheHealthDropsOnlyWhileThePatientWaits)
{
    struct Case
    {
        PatientState state;
        int health;
        // At the check-out the answer depends on the health too: 1 may still drop, 0 may not.
        // Walking, being treated and leaving stop the drop, and so does a golden heart even while
        // idle.
        bool dropping;
    } cases[] = {
        {PatientState::IDLE, 3, true},
        {PatientState::WAITING_IN_QUEUE, 3, true},
        {PatientState::WAITING_IN_STATION, 3, true},
        {PatientState::DRAG, 3, true},
        {PatientState::WAITING_AT_CHECKOUT, 1, true},
        {PatientState::WAITING_AT_CHECKOUT, 0, false},
        {PatientState::WALKING_TO_QUEUE, 3, false},
        {PatientState::WALKING_TO_CHECKOUT, 3, false},
        {PatientState::WALKING_TO_STATION, 3, false},
        {PatientState::WORKING_IN_STATION, 3, false},
        {PatientState::LEAVING, 3, false},
        {PatientState::IDLE, 5, false},
    };
    // Raises the top to 5, so that health 5 is a valid state and not one beyond the limit.
    care.introduced.insert("goldenHearts");
    for (const Case& c : cases)
    {
        Patient* made = patientAt(c.health);
        made->setState(c.state);
        EXPECT_EQ(made->healthDropping(), c.dropping) << patientStateName(c.state) << " " << c.health;
        made->setObsolete(true);
        step(0);
    }
    // One patient that would lose health is stopped by one condition at a time; each is undone
    // before the next, so none hides another.
    Patient* waiting = patientAt(3);
    care.storyCounter = 1;
    EXPECT_FALSE(waiting->healthDropping()) << "a story runs";
    care.storyCounter = 0;
    care.specialState = true;
    EXPECT_FALSE(waiting->healthDropping()) << "the special state";
    care.specialState = false;
    run("patient.dropHealth = false");
    EXPECT_FALSE(truth("patient.healthDropping"));
}

TEST_F(PatientHealthTest, TheFirstLossInARoomWithItsEntertainmentShowsTheHintThenTheArrow)
{
    SpriteExt* coffee = inGameLayer<SpriteExt>("{class = 'SpriteExt', name = 'coffee1'}");
    ASSERT_NE(coffee, nullptr);
    // The arrow finds its target by name in the level's sprites, so the coffee has to be listed
    // there as well as made.
    level.sprites["coffee1"] = coffee;
    // The room number picks the name to look for: room 2 needs entertain2.
    care.roomNumber = 2;
    care.introduced.insert("entertain2");
    Patient* made = patientAt(3);
    made->setState(PatientState::WAITING_IN_QUEUE);
    made->addHealth(-1);
    ASSERT_EQ(hints.hints.size(), 1u);
    EXPECT_EQ(hints.hints[0].id, 12);
    EXPECT_EQ(hints.hints[0].node, made);
    EXPECT_TRUE(made->isEntertainHintShown());
    // The hint ends: its arrow points at the patient.
    hints.hints[0].onEnd();
    ASSERT_EQ(hints.arrows.size(), 1u);
    EXPECT_EQ(hints.arrows[0].name, "entertaining_arrow_1");
    EXPECT_EQ(hints.arrows[0].kind, 1);
    EXPECT_EQ(hints.arrows[0].parent, made);

    // Hint 12 seen, hint 20 not yet: the next selection points at the coffee.
    progress.neverShow.insert(12);
    // Selecting moves the help on by one: the arrow goes to the coffee, hint 20 is noted as seen
    // and the patient's hint flag is cleared. That is why selecting it again adds no arrow.
    made->setSelected(true);
    ASSERT_EQ(hints.arrows.size(), 2u);
    EXPECT_EQ(hints.arrows[1].name, "entertaining_arrow_2");
    EXPECT_EQ(hints.arrows[1].parent, coffee);
    EXPECT_EQ(progress.neverShow.count(20), 1u);
    EXPECT_FALSE(made->isEntertainHintShown());
    made->setSelected(false);
    made->setSelected(true);
    EXPECT_EQ(hints.arrows.size(), 2u) << "once";
}

TEST_F(PatientHealthTest, AHintEndingAfterItsPatientWentPlacesNoArrow)
{
    care.roomNumber = 1;
    care.introduced.insert("entertain1");
    Patient* made = patientAt(3);
    made->addHealth(-1);
    ASSERT_EQ(hints.hints.size(), 1u);
    // Room 1 has its own hint, 1, where room 2 shows 12.
    EXPECT_EQ(hints.hints[0].id, 1);
    made->setObsolete(true);
    // The recorded hint still holds its end callback, but the patient it was made for is gone. The
    // callback has to find that out before it places an arrow.
    nodes.clear();
    step(0);
    hints.hints[0].onEnd();
    EXPECT_TRUE(hints.arrows.empty());
}

TEST_F(PatientHealthTest, NoHintWithoutTheRoomsEntertainmentOrOnAGain)
{
    care.roomNumber = 2;
    care.introduced.insert("entertain1");
    Patient* made = patientAt(3);
    // The room is 2 but only the entertainment of room 1 is introduced, so this loss gives no
    // hint.
    made->addHealth(-1);
    care.introduced.insert("entertain2");
    // Now the right entertainment is there, but the change is a gain.
    made->addHealth(1);
    EXPECT_TRUE(hints.hints.empty());
    EXPECT_FALSE(made->isEntertainHintShown());
}

TEST_F(PatientHealthTest, HeartsForTheScoreLeaveFromTheHeartRowGoldenOnlyForAGoldenPatient)
{
    care.introduced.insert("goldenHearts");
    struct Case
    {
        int health;
        bool gold;
    } cases[] = {{5, true}, {4, false}};
    for (const Case& c : cases)
    {
        // Empties the record, so that index 0 below belongs to this case.
        care.hearts.clear();
        Patient* made = patientAt(c.health);
        // The second argument is the opposite of the expected colour, so a result that merely
        // followed it would fail: the golden look has to come from the patient's own health.
        made->addHeartsWithFloater(2, !c.gold);
        ASSERT_EQ(care.hearts.size(), 1u);
        EXPECT_EQ(care.hearts[0].count, 2);
        EXPECT_EQ(care.hearts[0].gold, c.gold);
        // The start is the heart row's place on the screen, not the patient's place in the world.
        EXPECT_FLOAT_EQ(care.hearts[0].x, made->getHealthSprite()->getScreenX());
        EXPECT_FLOAT_EQ(care.hearts[0].y, made->getHealthSprite()->getScreenY());
        made->setObsolete(true);
        step(0);
    }
}

} // namespace
} // namespace gametest
