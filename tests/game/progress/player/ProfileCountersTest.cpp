// The profile's counters at the top of the int range, where an edited file or a script can put them:
// one more stops there instead of overflowing.
#include "game/progress/PlayerProgress.h"
#include "tests/game/progress/player/ProfileTest.h"

#include <cstdint>
#include <functional>

namespace progresstest
{
namespace
{

// Signed overflow is undefined in C++, so a counter standing here has to be checked before one is
// added.
constexpr int32_t TOP = INT32_MAX;

// Declared ahead because the two types need each other: a case's function takes the fixture, and
// the fixture's parameter is the case.
class CounterTest;

struct CounterCase
{
    const char* name;
    // Brings the current profile's counter to the top, counts once more and returns what it reads.
    std::function<int32_t(CounterTest&, CarePlayer&)> countPastTheTop;
    int32_t expected;
};

// The cases' functions are lambdas outside the class, so run is made public for them here.
class CounterTest : public ProfileTest, public testing::WithParamInterface<CounterCase>
{
public:
    using ProfileTest::run;
};

TEST_P(CounterTest, StopsAtTheTopOfTheRange)
{
    // Made current because some cases reach the counters only through the current profile, by a
    // script or PlayerProgress. They must hit the same object that is passed in.
    std::shared_ptr<CarePlayer> profile = addCurrent("Ann");
    EXPECT_EQ(GetParam().countPastTheTop(*this, *profile), GetParam().expected);
}

// Builds the saved form of one upgrade in room 1: the list of rooms, the room's node, the object's
// node and in it the value.
Tovan2::PropertyNode upgradeNode(const std::string& objectId, int32_t level)
{
    Tovan2::PropertyNode node;
    node.addVector("unlocked_upgrades")
        ->addNode("1", "Room")
        ->addNode(objectId, "Upgrade")
        ->add(new Tovan2::PropertyValue("value", level, true));
    return node;
}

INSTANTIATE_TEST_SUITE_P(
    Counters, CounterTest,
    testing::Values(
        CounterCase{"StoryPosition",
                    [](CounterTest&, CarePlayer& p)
                    {
                        // A script's choice: a saved file's story position must lie in the story.
                        p.setLevelIdAndFile(TOP);
                        // The id is known here, so the story position is counted on from it
                        // directly, although the list has no such entry.
                        p.incLevel();
                        return p.getLevelId();
                    },
                    TOP},
        CounterCase{"SavedUpgradeLevel",
                    [](CounterTest&, CarePlayer& p)
                    {
                        p.loadFromProperties(upgradeNode("bed", TOP));
                        // Counts on from the loaded level, not from the object's first step.
                        p.incUpgradeLevel("bed", 1);
                        return p.upgradeLevel("bed", 1);
                    },
                    TOP},
        CounterCase{"ShiftEnds",
                    [](CounterTest&, CarePlayer& p)
                    {
                        ShiftStatistics& record = p.getShiftStats(1, 1);
                        record.numTimedShiftFinished = TOP;
                        record.recordFinished();
                        return record.numTimedShiftFinished;
                    },
                    TOP},
        CounterCase{"HeroWaits",
                    [](CounterTest&, CarePlayer& p)
                    {
                        p.getGameStats().firstAtWorkStation = TOP;
                        // Gets no profile handed over and finds the counter through the current
                        // one.
                        PlayerProgress().addHeroWait();
                        return p.getGameStats().firstAtWorkStation;
                    },
                    TOP},
        CounterCase{"PatientsHealedByScripts",
                    [](CounterTest& test, CarePlayer& p)
                    {
                        p.getGameStats().patientsHealed = TOP;
                        test.run("player.gameStats:incPatientsHealed()");
                        return p.getGameStats().patientsHealed;
                    },
                    TOP},
        CounterCase{"TrophyGoalOfAHugeIndex",
                    [](CounterTest& test, CarePlayer&) {
                        // Infinity fits no int and the fixture's trophies have no goals, so 0 is
                        // expected instead of a converted index.
                        return test.run("return player.trophyManager:getGoal('TROPHY11', math.huge)").toInt();
                    },
                    0}),
    [](const testing::TestParamInfo<CounterCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace progresstest
