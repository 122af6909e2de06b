// The trophies of a real profile: the checks read the records of the profile that owns them, or of
// the current profile for a manager that belongs to none, and the flags travel with the profile.
#include "game/progress/player/CarePlayer.h"
#include "game/progress/statistics/ShiftStatistics.h"
#include "game/progress/trophies/CareTrophyManager.h"
#include "tests/game/progress/player/ProfileTest.h"
#include "tests/game/progress/trophies/TrophyTest.h"

namespace
{

class ProfileTrophiesTest : public progresstest::ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        run(trophytest::TROPHY_DESC);
    }
};

TEST_F(ProfileTrophiesTest, ProfileTrophiesReadTheirOwnProfile)
{
    std::shared_ptr<CarePlayer> current = addCurrent("ada");
    auto other = std::make_shared<CarePlayer>(Tovan2::UTF8String("bea"));
    other->getShiftStats(2, 3).numTimedShiftFinished = 6;

    current->getTrophyManager()->checkTimedShiftTrophy(2, 3);
    EXPECT_FALSE(current->getTrophyManager()->isAwarded(12)) << "another profile's record does not count";
    other->getTrophyManager()->checkTimedShiftTrophy(2, 3);
    EXPECT_TRUE(other->getTrophyManager()->isAwarded(12));
}

TEST_F(ProfileTrophiesTest, ManagerOfNoProfileReadsTheCurrentOne)
{
    CareTrophyManager loose;
    loose.loadFromLua(run("return trophyDesc"));
    loose.checkTimedShiftTrophy(1, 1);
    EXPECT_FALSE(loose.isAwarded(12)) << "no current profile";

    std::shared_ptr<CarePlayer> current = addCurrent("ada");
    current->getShiftStats(1, 1).numTimedShiftFinished = 6;
    loose.checkTimedShiftTrophy(1, 1);
    EXPECT_TRUE(loose.isAwarded(12));
}

TEST_F(ProfileTrophiesTest, WonUnseenTrophyTravelsWithTheSavedProfile)
{
    CarePlayer saved{Tovan2::UTF8String("ada")};
    saved.getTrophyManager()->awardTrophy(3, 1);
    Tovan2::PropertyNode node;
    saved.saveToProperties(node);

    CarePlayer loaded;
    EXPECT_FALSE(loaded.getTrophyManager()->hasUnshownTrophy());
    loaded.loadFromProperties(node);
    EXPECT_TRUE(loaded.getTrophyManager()->isAwarded(3));
    EXPECT_FALSE(loaded.getTrophyManager()->isAwarded(4));
    EXPECT_TRUE(loaded.getTrophyManager()->hasUnshownTrophy());
}

} // namespace
