// Frames of the scenes around the ward, drawn by the real game from the real data folder through
// the Direct3D back end over the software device, held against tests/game/shell/scenes/golden/
// (LARKSPUR_UPDATE_GOLDEN=1 writes them instead; look at each before committing it): the splash
// in the studio's animation and on the studio's card, the loading scene, the floor plan with a
// room's details open, the trophy room with some trophies won, and the ward's tip at the first
// hidden treat.
#include "engine/scene/sprite/Sprite.h"
#include "game/progress/trophies/CareTrophyManager.h"
#include "game/shell/dialogs/DialogHint.h"
#include "game/shell/scenes/SceneSelection.h"
#include "game/shell/scenes/SceneTrophy.h"
#include "tests/game/shell/scenes/ShellDataGame.h"
#include "tests/render/scenes/GoldenImage.h"

#include <string>

namespace
{

using namespace shellscenes;

constexpr const char* GOLDEN_FOLDER = "tests/game/shell/scenes/golden";

class ShellScenesGolden : public ShellDataTest
{
protected:
    // Milliseconds of frames.
    void run(int milliseconds) { frames(milliseconds / scriptfuzz::HeadlessGame::FRAME_MS); }

    bool enter(const std::string& name)
    {
        scenes().setTransition("defaultTransition");
        Tovan2::Scene* made = scenes().createScene(name, "");
        if (!made)
            return false;
        scenes().setNextScene(made);
        return reach(name);
    }

    std::string matches(const std::string& name)
    {
        return renderscenes::checkGoldenFile(GOLDEN_FOLDER, name, game->picture());
    }
};

TEST_F(ShellScenesGolden, TheSplashPlaysTheStudiosLarkThenShowsItsCard)
{
    ASSERT_TRUE(reach("splash", 2000));
    // The lark has landed over the studio's name, which has faded in.
    run(1700);
    EXPECT_EQ(matches("splash_maker"), "");
    // The maker's time (the branding's 2000 ms + 400), the fade to black (500), the card's fade in
    // (500), and into its hold.
    run(2400 + 500 + 500 + 300 - 1700);
    EXPECT_EQ(matches("splash_studio_card"), "");
}

TEST_F(ShellScenesGolden, TheLoadingSceneHasTheNurseWalkToWork)
{
    playerWhoWon("Ann", 2, 1);
    ASSERT_TRUE(enter("load"));
    run(1600);
    EXPECT_EQ(matches("load"), "");
}

TEST_F(ShellScenesGolden, TheFloorPlanWithTheDetailsOfTheRoomThePlayerIsIn)
{
    std::shared_ptr<CarePlayer> ann = playerWhoWon("Ann", 2, 2);
    ann->getShiftStats(2, 1).highestHeartScore = 85;
    ann->getShiftStats(2, 2).highestHeartScore = 120;
    // One shift passed at expert (the star), one passed below it (the tick).
    ann->getShiftStats(2, 1).completedLevel = 1;
    ann->getShiftStats(2, 2).completedLevel = 2;
    ASSERT_TRUE(enter("selection"));
    run(800);
    EXPECT_EQ(matches("selection"), "");
    Tovan2::Scene* selection = current();
    auto* play = dynamic_cast<Tovan2::Sprite*>(selection->findChild("PLAY", true));
    ASSERT_NE(play, nullptr);
    click(play->getScreenX() + play->getWidth() * 0.5f, play->getScreenY() + play->getHeight() * 0.5f);
    ASSERT_TRUE(framesUntil([&] { return selection->findDialog("room_details") != nullptr; }, 1000));
    // Away from the buttons, so that none is lit; the dialog has faded in.
    click(20, 740);
    run(800);
    EXPECT_EQ(matches("selection_room_details"), "");
}

// Room 1's second shift hides the first treat a player meets: a tip points at it once the shift
// is under way, and tells of the hidden things.
TEST_F(ShellScenesGolden, TheFirstHiddenTreatComesWithATip)
{
    std::shared_ptr<CarePlayer> ann = playerWhoWon("Ann", 1, 1);
    ann->setShiftIdAndFile(1, 2);
    ASSERT_TRUE(enter("game"));
    Tovan2::Scene* ward = current();
    DialogHint* tip = nullptr;
    ASSERT_TRUE(framesUntil(
        [&]
        {
            tip = dynamic_cast<DialogHint*>(ward->findDialog("DIALOG_HINT"));
            return tip != nullptr;
        },
        20000));
    EXPECT_EQ(tip->getHintId(), 26);
    EXPECT_TRUE(tip->isNeverShowAgain()) << "the tip is shown once";
    run(800);
    EXPECT_EQ(matches("ward_hidden_treat_tip"), "");
}

TEST_F(ShellScenesGolden, TheTrophyRoomWithSomeTrophiesWon)
{
    std::shared_ptr<CarePlayer> ann = playerWhoWon("Ann", 2, 1);
    for (int shift = 1; shift <= 5; ++shift)
        ann->getShiftStats(1, shift).completedLevel = 2;
    for (int won : {2, 7, 19})
        ann->getTrophyManager()->awardTrophy(won, 1);
    // The first visit sees the new trophies (and sparkles them); the second shows the room at rest,
    // once the popups of the grants have played one after the other (3.6 s each).
    ASSERT_TRUE(enter("trophy"));
    run(3 * 3602 + 500);
    ASSERT_TRUE(enter("trophy"));
    run(800);
    EXPECT_EQ(matches("trophy_room"), "");
}

// The trophies the check-out gives: the golden patients (10), the presents (11), the patients
// healed (19) and the run of check-outs (20), on the first shelf's right and the second's.
TEST_F(ShellScenesGolden, TheTrophyRoomWithTheCheckOutsTrophiesWon)
{
    std::shared_ptr<CarePlayer> ann = playerWhoWon("Ann", 2, 1);
    for (int won : {10, 11, 19, 20})
        ann->getTrophyManager()->awardTrophy(won, 1);
    ASSERT_TRUE(enter("trophy"));
    run(4 * 3602 + 500);
    ASSERT_TRUE(enter("trophy"));
    run(800);
    EXPECT_EQ(matches("trophy_room_checkout"), "");
}

// The five rooms' guests' trophies (21 to 25) on the shelf together: each wears its room's colour,
// so that no two look alike, though 21 and 24, 22 and 25 share their shape and metal.
TEST_F(ShellScenesGolden, TheTrophyRoomWithTheGuestsTrophiesWon)
{
    std::shared_ptr<CarePlayer> ann = playerWhoWon("Ann", 2, 1);
    for (int won = 21; won <= 25; ++won)
        ann->getTrophyManager()->awardTrophy(won, 1);
    ASSERT_TRUE(enter("trophy"));
    run(5 * 3602 + 500);
    ASSERT_TRUE(enter("trophy"));
    run(800);
    EXPECT_EQ(matches("trophy_room_guests"), "");
}

} // namespace
