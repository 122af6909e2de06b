// The trophies of a real profile: the checks read the records of the profile that owns them, or of
// the current profile for a manager that belongs to none, and the flags travel with the profile.
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/system/LogCapture.h"
#include "game/progress/PlayerProgress.h"
#include "game/progress/player/CarePlayer.h"
#include "game/progress/statistics/ShiftStatistics.h"
#include "game/progress/trophies/CareTrophyManager.h"
#include "tests/game/progress/player/ProfileTest.h"
#include "tests/game/progress/trophies/TrophyTest.h"

namespace
{

// Runs the trophy description ahead of each test, so it is in place when a profile's trophy list
// is built from it.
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
    // Six finished timed shifts meet the rule of more than five, but only in bea's record. Ada is
    // the current profile and is asked about the same room and shift, so a manager that read the
    // wrong profile would fail one of the two checks.
    other->getShiftStats(2, 3).numTimedShiftFinished = 6;

    current->getTrophyManager()->checkTimedShiftTrophy(2, 3);
    EXPECT_FALSE(current->getTrophyManager()->isAwarded(12)) << "another profile's record does not count";
    other->getTrophyManager()->checkTimedShiftTrophy(2, 3);
    EXPECT_TRUE(other->getTrophyManager()->isAwarded(12));
}

TEST_F(ProfileTrophiesTest, ManagerOfNoProfileReadsTheCurrentOne)
{
    // A manager made on its own, with no profile set. It has to look for the current one whenever
    // a check runs.
    CareTrophyManager loose;
    loose.loadFromLua(run("return trophyDesc"));
    loose.checkTimedShiftTrophy(1, 1);
    EXPECT_FALSE(loose.isAwarded(12)) << "no current profile";

    std::shared_ptr<CarePlayer> current = addCurrent("ada");
    current->getShiftStats(1, 1).numTimedShiftFinished = 6;
    // The same call on the same manager now succeeds. The current profile is therefore looked up
    // at each check and not remembered from the first one, when there was none.
    loose.checkTimedShiftTrophy(1, 1);
    EXPECT_TRUE(loose.isAwarded(12));
}

TEST_F(ProfileTrophiesTest, WonUnseenTrophyTravelsWithTheSavedProfile)
{
    CarePlayer saved{Tovan2::UTF8String("ada")};
    saved.getTrophyManager()->awardTrophy(3, 1);
    Tovan2::PropertyNode node;
    saved.saveToProperties(node);

    // A fresh profile without a name or any won trophy, so the flags seen after loading can only
    // come from the node.
    CarePlayer loaded;
    EXPECT_FALSE(loaded.getTrophyManager()->hasUnshownTrophy());
    loaded.loadFromProperties(node);
    EXPECT_TRUE(loaded.getTrophyManager()->isAwarded(3));
    EXPECT_FALSE(loaded.getTrophyManager()->isAwarded(4));
    EXPECT_TRUE(loaded.getTrophyManager()->hasUnshownTrophy());
}

// A saved statistic out of range is said and refused: the walk, the waits and the healed of a
// damaged file earn no trophy; what play then counts starts from nothing.
TEST_F(ProfileTrophiesTest, StatisticsOutOfRangeInASavedProfileEarnNothing)
{
    CarePlayer saved{Tovan2::UTF8String("ada")};
    Tovan2::PropertyNode node;
    saved.saveToProperties(node);
    // 99999999999 is beyond a 32-bit int, whose largest value is 2147483647, and its negative is
    // below the smallest. 1e30 stands for a walk far beyond any real one.
    const std::pair<const char*, const char*> damaged[] = {{"pixelstraveled", "1e30"},
                                                           {"firstatworkstation", "99999999999"},
                                                           {"patientshealed", "99999999999"},
                                                           {"goldenpatients", "-99999999999"}};
    for (const auto& [key, text] : damaged)
        node.add(new Tovan2::PropertyValue(key, std::string(), text));
    // Made the current profile because the PlayerProgress calls further down count into the
    // current profile.
    std::shared_ptr<CarePlayer> current = addCurrent("ada");
    Tovan2::LogCapture lines;
    current->loadFromProperties(node);
    int said = 0;
    // Each comparison adds 0 or 1, so this counts the damage lines. Four damaged statistics must
    // give four lines.
    for (const std::string& line : lines.takeLines())
        said += line.find("A saved player profile is damaged") != std::string::npos;
    EXPECT_EQ(said, 4);
    // A reference, so the checks at the end see what play has added since.
    const GameStatistics& stats = current->getGameStats();
    EXPECT_EQ(stats.firstAtWorkStation, 0);
    EXPECT_EQ(stats.patientsHealed, 0);
    EXPECT_EQ(stats.goldenPatients, 0);
    EXPECT_LT(stats.getTravelProgress(), 1.0f);
    PlayerProgress progress;
    // One wait and one healed patient are far short of the goals 5 and 7. Had the damaged numbers
    // been kept, counting on from them could have earned trophies 16 and 19.
    progress.addHeroWait();
    progress.addPatientHealed();
    CareTrophyManager& trophies = *current->getTrophyManager();
    for (int number : {8, 16, 19})
        EXPECT_FALSE(trophies.isAwarded(number)) << number;
    EXPECT_EQ(stats.firstAtWorkStation, 1);
    EXPECT_EQ(stats.patientsHealed, 1);
}

} // namespace
