// The X-ray puzzle in the game's own ward: in room 3's planned shifts the first X-ray a patient
// needs is given in the puzzle; it opens at the X-ray table over the paused ward (the room's bandage
// and removal games before it are played by their quick players), is played through by the mouse
// (the first time with the resident's tutorial) to its end screen, and the ward goes on with the
// level remembered in the profile. The moves the game logs play it on the real pictures.
#include "tests/game/level/shift/WardDataMiniGameTest.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace gametest
{
namespace
{

class WardDataXRayTest : public WardDataMiniGameTest
{
protected:
    // Room 3's first shift with its X-ray puzzle open.
    XRay* openGame(CareLevel*& shift)
    {
        playsMiniGames = false;
        profile->setShiftIdAndFile(3, 1);
        shift = buildShift("script/shifts/shift3_1.lua");
        if (!shift)
            return nullptr;
        endBeginCard(shift);
        return openXRayGame(*shift);
    }

    // A drag by the mouse: hover, press, past the threshold, to the point, release.
    void dragAt(const Tovan2::Point_t<float>& from, const Tovan2::Point_t<float>& to)
    {
        mouse(Mouse::Move, from);
        mouse(Mouse::LeftDown, from);
        mouse(Mouse::Move, Tovan2::Point_t<float>(from.x + (to.x >= from.x ? 40.0f : -40.0f), from.y));
        mouse(Mouse::Move, to);
        mouse(Mouse::LeftUp, to);
    }

    // One move by the mouse: the OK of the tutorial's last page, or the next piece dragged.
    void playXRayByMouse(XRay& game)
    {
        if (game.isTutorialMode() && game.findMessageDialog(XRay::LAST_TUTORIAL_TEXT))
        {
            clickOk(game);
            return;
        }
        if (!game.isActive())
            return;
        const XRay::Move move = game.nextMove();
        if (move.piece)
            dragAt(move.from, move.to);
    }
};

TEST_F(WardDataXRayTest, ThePuzzleOpensAtTheXRayTableIsPlayedByMouseAndTheWardGoesOn)
{
    CareLevel* shift = nullptr;
    XRay* game = openGame(shift);
    ASSERT_NE(game, nullptr) << takeLog();
    Tovan2::SmartPtr<Tovan2::Dialog> held(game);
    EXPECT_FALSE(game->isBroken()) << takeLog();
    EXPECT_EQ(shift->getPausedForMinigame(), 1);
    EXPECT_EQ(game->getMiniGameId(), "XRAY");
    EXPECT_TRUE(game->isTutorialMode());
    EXPECT_EQ(game->getLoosePieces().size(), 2);
    EXPECT_EQ(game->getPieceCount(), 12);
    ASSERT_TRUE(stepUntil(
        [&]
        {
            playXRayByMouse(*game);
            return game->hasFinishRun();
        },
        120000))
        << takeLog();
    EXPECT_EQ(game->getRewards(), game->getGoal());
    EXPECT_TRUE(profile->getMgTutStat().count("XRAY") > 0);
    EXPECT_EQ(number("ward.getMiniGameLevel(level, 'XRay')"), 2);
    ASSERT_TRUE(stepUntil([&] { return shift->getPausedForMinigame() == 0; }, 30000)) << takeLog();
    EXPECT_EQ(shift->score().getMiniGameGrade(), 0);
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// At the top level, driven only by the log as the whole-program run drives it: each line's piece
// lies under its point, and dragged where the line says, the puzzle is won.
TEST_F(WardDataXRayTest, TheLoggedMovesPlayTheTopLevelOnTheRealPictures)
{
    profile->getMgTutStat().insert("XRAY");
    run("ward.getMiniGameLevel = function() return 5 end");
    CareLevel* shift = nullptr;
    XRay* game = openGame(shift);
    ASSERT_NE(game, nullptr) << takeLog();
    Tovan2::SmartPtr<Tovan2::Dialog> held(game);
    ASSERT_EQ(game->getLevel(), 4);
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000));
    EXPECT_EQ(game->getLoosePieces().size(), 6);
    size_t read = 0;
    int moves = 0;
    ASSERT_TRUE(stepUntil(
        [&]
        {
            const std::string log = takeLog();
            std::istringstream lines(log.substr(read));
            read = log.size();
            std::string line;
            Tovan2::Point_t<float> from(-1.0f, -1.0f);
            Tovan2::Point_t<float> to;
            int number = 0;
            while (std::getline(lines, line))
                if (std::sscanf(line.c_str(), "XRay: piece %d at %f,%f belongs at %f,%f", &number, &from.x,
                                &from.y, &to.x, &to.y) != 5)
                    std::sscanf(line.c_str(), "XRay: piece %d at %f,%f is in the way; it goes to %f,%f",
                                &number, &from.x, &from.y, &to.x, &to.y);
            if (from.x >= 0.0f)
            {
                ++moves;
                EXPECT_EQ(game->pieceAt(from), game->getPiece(number - 1));
                dragAt(from, to);
            }
            return game->hasFinishRun();
        },
        60000))
        << takeLog();
    EXPECT_GE(moves, 6);
    EXPECT_EQ(game->getRewards(), 5);
    ASSERT_TRUE(stepUntil([&] { return shift->getPausedForMinigame() == 0; }, 30000)) << takeLog();
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

} // namespace
} // namespace gametest
