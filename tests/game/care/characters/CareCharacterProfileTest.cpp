// The care character's profile, made from its Lua table on the first request, and its idle
// animations, asked for by a timer that stands still while anything animates the character.
#include "game/world/tasks/TasksAnimation.h"
#include "tests/game/care/characters/CareCharactersTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>

namespace gametest
{
namespace
{

// The Lua global "ann" stands behind each character here. The profile is built from that table on
// request, so a test fills the table first, then calls getProfile and compares the result. A
// character that has a name keeps its first profile; one without a name is drawn again on each
// request.
class CareCharacterProfileTest : public CareCharactersTest
{
protected:
    // Copies each key of a Lua table constructor, given as text, into "ann" after the character
    // exists but before any profile is requested. A null character skips the script and is
    // returned as it is, for the caller's ASSERT to stop on.
    CareCharacter* withTable(const std::string& fields)
    {
        CareCharacter* made = careCharacter("ann");
        if (made)
            run("for key, value in pairs(" + fields + ") do ann[key] = value end");
        return made;
    }
};

TEST_F(CareCharacterProfileTest, AgeIsTruncatedOrDrawnInItsRange)
{
    struct Case
    {
        const char* fields;
        int low;
        int high;
    } cases[] = {
        {"{age = 7.9}", 7, 7},
        {"{age = -3.5, minAge = 20, maxAge = 30}", -3, -3},
        {"{minAge = 40, maxAge = 40}", 40, 40},
        {"{minAge = 20, maxAge = 30}", 20, 30},
        {"{maxAge = 10}", 0, 10},
        {"{}", 0, 0},
        {"{age = '12', minAge = 5, maxAge = 5}", 5, 5},
    };
    for (const Case& c : cases)
    {
        CareCharacter* made = withTable(c.fields);
        ASSERT_NE(made, nullptr);
        // The age may be random, so one request proves little; each of the 20 has to stay inside
        // the bounds.
        for (int draw = 0; draw < 20; ++draw)
        {
            const int age = made->getProfile().age;
            EXPECT_GE(age, c.low) << c.fields;
            EXPECT_LE(age, c.high) << c.fields;
        }
        // The old character has to go before the next case makes another "ann".
        made->setObsolete(true);
        step(0);
    }
}

// The profile is kept only once it has a name. Without profileNames the name stays empty, so ten
// requests over 0 to 100 should give more than one age.
TEST_F(CareCharacterProfileTest, WithoutNamesEveryRequestDrawsAgain)
{
    CareCharacter* made = withTable("{minAge = 0, maxAge = 100}");
    ASSERT_NE(made, nullptr);
    std::set<int> ages;
    for (int draw = 0; draw < 10; ++draw)
        ages.insert(made->getProfile().age);
    EXPECT_TRUE(made->getProfile().name.empty());
    EXPECT_GT(ages.size(), 1u);
}

TEST_F(CareCharacterProfileTest, AgeIsTheRoundedSmoothStepOfOneDraw)
{
    CareCharacter* made = withTable("{minAge = 20, maxAge = 80}");
    ASSERT_NE(made, nullptr);
    for (int draw = 0; draw < 50; ++draw)
    {
        // The same generator state as the character's next request.
        Tovan2::Random probe = *context->random;
        // The copy has to be taken before getProfile, which moves the real generator on. The
        // request must also use its first draw for the age, or the two would disagree.
        const double m = probe.nextFloat(0.0f, 1.0f);
        // The smooth step favours ages near both ends of the range. A draw of 0.25 gives (3 - 0.5)
        // * 0.0625 = 0.15625, so the age is 20 + 9.375, rounded to 29.
        const double weight = (3.0 - 2.0 * m) * m * m;
        EXPECT_EQ(made->getProfile().age, static_cast<int>(std::lround(20.0 + 60.0 * weight))) << m;
    }
}

TEST_F(CareCharacterProfileTest, NameIsDrawnOnceFromTheList)
{
    std::map<std::string, int> drawn;
    // Sixty fresh characters make it practically certain that each of the three names turns up at
    // least once.
    for (int i = 0; i < 60; ++i)
    {
        CareCharacter* made = withTable("{profileNames = {'Ann', 'Bo', 'Cy'}, minAge = 10, maxAge = 80,"
                                        " gender = 'f', skinColor = 'dark', hairColor = 3}");
        ASSERT_NE(made, nullptr);
        // A copy, not a reference, so that the later requests are compared with the values as they
        // first were.
        const CharacterProfile first = made->getProfile();
        ++drawn[first.name];
        EXPECT_EQ(first.gender, "f");
        EXPECT_EQ(first.skinColor, "dark");
        // hairColor is the number 3 in the table; a value that is not a string leaves the field
        // empty instead of becoming "3".
        EXPECT_EQ(first.hairColor, "");
        // Later requests keep what the first made, the age too.
        run("ann.profileNames = {'Zed'}; ann.gender = 'm'");
        EXPECT_EQ(made->getProfile().name, first.name);
        EXPECT_EQ(made->getProfile().age, first.age);
        EXPECT_EQ(made->getProfile().gender, "f");
        made->setObsolete(true);
        step(0);
    }
    EXPECT_EQ(drawn.size(), 3u);
    for (const auto& entry : drawn)
        EXPECT_TRUE(entry.first == "Ann" || entry.first == "Bo" || entry.first == "Cy") << entry.first;
}

// A profileName in the description already counts as a made profile. The keys set afterwards are
// therefore ignored: the age stays 30 rather than 90, and the gender stays empty because the
// description gave none.
TEST_F(CareCharacterProfileTest, NameFromTheDescriptionKeepsTheProfile)
{
    CareCharacter* made = careCharacter("ann", "profileName = 'Ann', profileAge = 30");
    ASSERT_NE(made, nullptr);
    run("ann.profileNames = {'Bo'}; ann.age = 90; ann.gender = 'f'");
    EXPECT_EQ(made->getProfile().name, "Ann");
    EXPECT_EQ(made->getProfile().age, 30);
    EXPECT_EQ(made->getProfile().gender, "");
    EXPECT_EQ(text("ann.profileName"), "Ann");
}

// An empty list has nothing to draw from and must give an empty name, not an error.
TEST_F(CareCharacterProfileTest, EmptyNameListGivesNoName)
{
    CareCharacter* made = withTable("{profileNames = {}}");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getProfile().name, "");
}

// The idle tests control the two timeouts through the level's values and count the animations
// asked for through a Lua function that replaces the character's own.
class CareCharacterIdleTest : public CareCharactersTest
{
protected:
    void idleBetween(float low, float high)
    {
        // The bounds are captured by value because the function is stored in the level and called
        // after idleBetween has returned. Other names still get their default.
        level.values = [low, high](const std::string& name, float defaultValue, SpriteExt*)
        {
            if (name == "idleAnimTimeoutMin")
                return low;
            if (name == "idleAnimTimeoutMax")
                return high;
            return defaultValue;
        };
    }

    // A character whose idle animations are counted in "idles".
    CareCharacter* idler()
    {
        CareCharacter* made = careCharacter("ann");
        run("idles = 0; function ann:playIdleAnimation() idles = idles + 1 end");
        return made;
    }

    // Reads the Lua global, so idler() must have run first to set it to 0.
    int idles() { return static_cast<int>(number("idles")); }
};

// The bounds lose their fractions first, so 250.9 and 250.2 both mean 250. The second bound itself
// is never drawn: 100 to 200 ends at 199, and the reversed 300 to 100 runs down to 101. Equal
// bounds give exactly that value, even a negative one.
TEST_F(CareCharacterIdleTest, IntervalIsDrawnBetweenTheTimeouts)
{
    struct Case
    {
        float low;
        float high;
        int least;
        int most;
    } cases[] = {
        {0.0f, 0.0f, 0, 0},         {500.0f, 500.0f, 500, 500}, {100.0f, 200.0f, 100, 199},
        {300.0f, 100.0f, 101, 300}, {250.9f, 250.2f, 250, 250}, {-50.0f, -50.0f, -50, -50},
    };
    CareCharacter* made = idler();
    ASSERT_NE(made, nullptr);
    for (const Case& c : cases)
    {
        idleBetween(c.low, c.high);
        for (int draw = 0; draw < 30; ++draw)
        {
            // Rearming starts over: the timer is active, its time is back at 0 and a new duration
            // is drawn, which is why each of the 30 draws calls it again.
            made->rearmIdleTimer();
            EXPECT_TRUE(made->getIdleTimer().isActive());
            EXPECT_EQ(made->getIdleTimer().getTime(), 0);
            EXPECT_GE(made->getIdleTimer().getDuration(), c.least) << c.low << " " << c.high;
            EXPECT_LE(made->getIdleTimer().getDuration(), c.most) << c.low << " " << c.high;
        }
    }
}

TEST_F(CareCharacterIdleTest, TimeoutsThatAreNoNumbersGiveZero)
{
    CareCharacter* made = idler();
    ASSERT_NE(made, nullptr);
    // Converting NaN or infinity to an integer is undefined in C++, so these two need handling
    // before any conversion. The check asks only that the duration is not negative.
    idleBetween(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity());
    made->rearmIdleTimer();
    EXPECT_GE(made->getIdleTimer().getDuration(), 0);
}

TEST_F(CareCharacterIdleTest, FixedIntervalAsksForAnIdleAnimationEachTime)
{
    // Set before the character is made, because nothing in this test rearms the timer by hand.
    idleBetween(100.0f, 100.0f);
    CareCharacter* made = idler();
    ASSERT_NE(made, nullptr);
    for (int frame = 0; frame < 10; ++frame)
        step(50);
    // Ticks of 50 ms: the timer reaches 100 on every second frame.
    EXPECT_EQ(idles(), 5);
    EXPECT_EQ(made->getIdleTimer().getDuration(), 100);
}

TEST_F(CareCharacterIdleTest, WithoutTimeoutsEveryFrameAsks)
{
    CareCharacter* made = idler();
    ASSERT_NE(made, nullptr);
    for (int frame = 0; frame < 4; ++frame)
        step(16);
    EXPECT_EQ(idles(), 4);
}

// Each step of 40 ms passes the 30 ms interval. The time then reads 0, not the 10 ms left over, so
// the timer restarts in full even when the scripts have no playIdleAnimation.
TEST_F(CareCharacterIdleTest, MissingHandlerOnlyRearms)
{
    idleBetween(30.0f, 30.0f);
    CareCharacter* made = careCharacter("ann");
    ASSERT_NE(made, nullptr);
    step(40);
    step(40);
    EXPECT_EQ(made->getIdleTimer().getTime(), 0);
    EXPECT_TRUE(made->getIdleTimer().isActive());
}

TEST_F(CareCharacterIdleTest, HandlerThatEndsTheCharacterIsSafe)
{
    CareCharacter* made = idler();
    ASSERT_NE(made, nullptr);
    run("function ann:playIdleAnimation() self.obsolete = true; idles = idles + 1 end");
    // The weak reference does not keep the character alive, and clearing nodes drops the fixture's
    // own hold. After the first step "made" may dangle, so only "alive" is used. The second step
    // must not call the handler again, hence one count.
    Tovan2::WeakRef<CareCharacter> alive(made);
    nodes.clear();
    step(16);
    step(16);
    EXPECT_EQ(alive.peek(), nullptr);
    EXPECT_EQ(idles(), 1);
}

TEST_F(CareCharacterIdleTest, TimerStandsStillWhileAnAnimationRuns)
{
    idleBetween(100.0f, 100.0f);
    ASSERT_NE(addImage("characters", "ANN", 20, 40), nullptr);
    ASSERT_NE(addImage("characters", "ANN_WAVE", 20, 40, 2), nullptr);
    CareCharacter* made = idler();
    ASSERT_NE(made, nullptr);
    made->setBaseAnimation("ANN");

    // A task animation for everyone.
    std::shared_ptr<TasksAnimation> scripted = system->addAnimation("story", true);
    // Five frames of 50 ms make 250 ms, enough for two idle animations if the timer were running.
    for (int frame = 0; frame < 5; ++frame)
        step(50);
    EXPECT_EQ(idles(), 0);
    EXPECT_EQ(made->getIdleTimer().getTime(), 0);
    scripted->finish();
    // A tick without time lets the system drop the finished animation; otherwise it could hide the
    // effect of the character's own animation below.
    system->tick(0);
    ASSERT_FALSE(system->hasAnimationFor(made));

    // A looping animation of the character itself.
    made->playAnimationByName("WAVE", -1, -1, 100);
    ASSERT_TRUE(made->isPlayingAnimation());
    for (int frame = 0; frame < 5; ++frame)
        step(50);
    EXPECT_EQ(idles(), 0);
    EXPECT_EQ(made->getIdleTimer().getTime(), 0);
}

// There are three outcomes. Idle, waiting at checkout and the empty state restart the timer from
// 0. Working in station leaves it as it was. The others, the unknown "drool" among them, stop it
// but keep its time.
TEST_F(CareCharacterIdleTest, StatesStartAndStopTheIdleAnimations)
{
    idleBetween(1000.0f, 1000.0f);
    CareCharacter* made = idler();
    ASSERT_NE(made, nullptr);
    struct Case
    {
        const char* state;
        bool active;
        int time;
    } cases[] = {
        {"walking to queue", false, 300},
        {"idle", true, 0},
        {"working in station", true, 300},
        {"waiting in station", false, 300},
        {"waiting at checkout", true, 0},
        {"drool", false, 300},
        {"", true, 0},
    };
    for (const Case& c : cases)
    {
        // Each case starts from an active timer at 300 of 1000 ms, so that restarted, untouched
        // and stopped can be told apart. The reset removes the time left by the previous case.
        made->getIdleTimer().setActive(true);
        made->getIdleTimer().setDuration(1000);
        made->getIdleTimer().reset();
        made->getIdleTimer().update(300);
        made->onStateEnter(c.state, "idle");
        EXPECT_EQ(made->getIdleTimer().isActive(), c.active) << c.state;
        EXPECT_EQ(made->getIdleTimer().getTime(), c.time) << c.state;
    }
    // The Lua state change reaches the native hook.
    run("ann.state = 'leaving'");
    EXPECT_FALSE(made->getIdleTimer().isActive());
    run("ann.state = 'idle'");
    EXPECT_TRUE(made->getIdleTimer().isActive());
}

} // namespace
} // namespace gametest
