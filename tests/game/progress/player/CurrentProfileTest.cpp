// The current-profile service gives the chosen player's profile as the game's; without a service,
// a chosen profile or a profile of the game's class, every look-up gives null.
#include "game/progress/CurrentProfile.h"
#include "game/progress/PlayerProgress.h"
#include "tests/game/progress/player/ProfileTest.h"

#include <gtest/gtest.h>

namespace progresstest
{
namespace
{

using CurrentProfileTest = ProfileTest;

TEST_F(CurrentProfileTest, TheLookUpGivesTheChosenPlayersProfile)
{
    std::shared_ptr<CarePlayer> ann = addCurrent("Ann");
    std::shared_ptr<CarePlayer> bob = addCurrent("Bob");
    // The interface found here is kept and asked again after the choice changes below, so its
    // answer must follow the chosen player.
    iCurrentProfile* profiles = Tovan2::findService<iCurrentProfile>();
    ASSERT_NE(profiles, nullptr);
    EXPECT_EQ(profiles->getProfile(), bob.get());
    EXPECT_EQ(CarePlayer::getCurrent(), bob.get());

    players->selectPlayer("Ann");
    EXPECT_EQ(profiles->getProfile(), ann.get());
    EXPECT_EQ(CarePlayer::getCurrent(), ann.get());
    EXPECT_EQ(findPlayerManager(), players.get());
}

TEST_F(CurrentProfileTest, AProfileOfTheBaseClassIsNotTheGamesProfile)
{
    auto base = std::make_shared<Player>(Tovan2::UTF8String("Cy"));
    players->addPlayer(base);
    players->selectPlayer("Cy");
    // Shows that the choice itself worked, so the null that follows is due to the profile's class
    // alone.
    ASSERT_EQ(players->getCurrentPlayer().get(), base.get());
    EXPECT_EQ(CarePlayer::getCurrent(), nullptr);
}

TEST_F(CurrentProfileTest, WithoutAChosenProfileOrAnInstalledServiceTheLookUpsGiveNull)
{
    // The service is installed at this point; only the chosen profile is lacking.
    EXPECT_EQ(CarePlayer::getCurrent(), nullptr) << "no profile chosen yet";

    // A profile is chosen before the service is removed, so the nulls below can only come from the
    // missing service.
    addCurrent("Ann");
    installedPlayers.reset();
    EXPECT_EQ(Tovan2::findService<iCurrentProfile>(), nullptr);
    EXPECT_EQ(findPlayerManager(), nullptr);
    EXPECT_EQ(CarePlayer::getCurrent(), nullptr);
    // The progress service falls back to its answers for no profile instead of failing.
    PlayerProgress progress;
    EXPECT_FALSE(progress.hasCurrentPlayer());
    EXPECT_EQ(progress.getLevelName(), "");
}

} // namespace
} // namespace progresstest
