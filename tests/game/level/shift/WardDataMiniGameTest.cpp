// The bandage game in the game's own ward: a patient whose treatment is the bandage game is sent to
// the bandage station, the game opens over the paused ward, is played through by the mouse (the
// first time with the resident's tutorial) to its end screen, and the ward goes on with the level
// remembered in the profile.
#include "game/care/characters/Patient.h"
#include "tests/game/level/shift/WardDataTest.h"
#include "tests/support/InputRouting.h"

#include <string>

namespace gametest
{
namespace
{

using testsupport::Mouse;

// Sends the first waiting patient whose next station can take it there.
const char* kSender = R"(
function sendOne()
    for _, patient in ipairs(level.patients) do
        if ward.canPick(patient) then
            local station = level:getObject(patient.curStepValue)
            if station and not station.workOrdered and (patient.station == station or station:canPlace(patient)) then
                if level:onClick(patient) and level:getSelectedObject() == patient then
                    station:onClick()
                end
                return
            end
        end
    end
end
)";

class WardDataMiniGameTest : public WardDataTest
{
protected:
    void mouse(Mouse kind, const Tovan2::Point_t<float>& at) { testsupport::sendMouse(root.get(), kind, at.x, at.y); }

    // A press and release at the node's centre on the screen.
    void click(Tovan2::GameNode* node)
    {
        const Tovan2::Point_t<float> at = node->getScreenPoint();
        mouse(Mouse::Move, at);
        mouse(Mouse::LeftDown, at);
        mouse(Mouse::LeftUp, at);
    }

    // One move by the mouse: the OK of the tutorial's last page, or a piece carried from the top of a
    // pile to a scratch it fits.
    void playByMouse(Bandaid& game)
    {
        if (game.isTutorialMode() && game.findMessageDialog(Bandaid::LAST_TUTORIAL_TEXT))
        {
            if (Tovan2::GameNode* ok = game.findChild("ok", true))
            {
                // The button's centre: its picture is drawn from its top-left corner.
                const Tovan2::Point_t<float> corner = ok->getScreenPoint();
                const Tovan2::Point_t<float> at(corner.x + 20.0f, corner.y + 15.0f);
                mouse(Mouse::Move, at);
                mouse(Mouse::LeftDown, at);
                mouse(Mouse::LeftUp, at);
            }
            return;
        }
        if (!game.isActive())
            return;
        Tovan2::Sprite* piece = bandaidtest::topPiece(game);
        if (!piece)
            return;
        Tovan2::Sprite* scratch = bandaidtest::scratchFor(game, piece);
        click(piece);
        if (scratch && game.getHeldPiece())
        {
            mouse(Mouse::Move, scratch->getScreenPoint());
            click(scratch);
        }
    }
};

TEST_F(WardDataMiniGameTest, TheBandageGameOpensAtItsStationIsPlayedByMouseAndTheWardGoesOn)
{
    playsMiniGames = false;
    profile->setShiftIdAndFile(1, 5);
    CareLevel* shift = buildShift("script/shifts/shift1_5.lua");
    ASSERT_NE(shift, nullptr) << takeLog();
    endBeginCard(shift);
    run(kSender);

    Tovan2::GameNode* layer = shift->getLayer(Level::MINI_GAME_LAYER);
    ASSERT_NE(layer, nullptr);
    Bandaid* game = nullptr;
    ASSERT_TRUE(stepUntil(
        [&]
        {
            run("sendOne()");
            game = bandaidtest::openBandaid(layer);
            return game != nullptr;
        },
        120000))
        << takeLog();
    Tovan2::SmartPtr<Tovan2::Dialog> held(game);
    EXPECT_FALSE(game->isBroken()) << takeLog();
    EXPECT_EQ(shift->getPausedForMinigame(), 1);
    EXPECT_EQ(game->getMiniGameId(), "BANDAID");
    EXPECT_GE(game->getSpotCount(), 1);
    EXPECT_GE(game->getPieceCount(), 2);

    // Played by the mouse until the end screen comes.
    ASSERT_TRUE(stepUntil(
        [&]
        {
            playByMouse(*game);
            return game->hasFinishRun();
        },
        120000))
        << "placed " << game->getPlacedCount() << " of " << game->getPieceCount() << takeLog();
    EXPECT_EQ(game->getPlacedCount(), game->getPieceCount());
    EXPECT_EQ(game->getRewards(), game->getGoal());
    EXPECT_TRUE(profile->getMgTutStat().count("BANDAID") > 0);
    EXPECT_EQ(profile->getGameStats().getNumMinigamesPlayed(), 1);
    // Won at level 1: the next game is played at level 2.
    EXPECT_EQ(number("ward.getMiniGameLevel(level, 'Bandaid')"), 2);

    // The end screen goes by itself, and the ward runs again.
    ASSERT_TRUE(stepUntil([&] { return shift->getPausedForMinigame() == 0; }, 30000)) << takeLog();
    EXPECT_TRUE(game->isObsolete() || !game->getParent());
    // A won game leaves the shift's quick care perfect.
    EXPECT_EQ(shift->getMiniGameGrade(), 0);
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

TEST_F(WardDataMiniGameTest, ABandageGameLeftToRunOutLowersTheShiftsQuickCareGrade)
{
    playsMiniGames = false;
    profile->getMgTutStat().insert("BANDAID");
    profile->setShiftIdAndFile(1, 5);
    CareLevel* shift = buildShift("script/shifts/shift1_5.lua");
    ASSERT_NE(shift, nullptr) << takeLog();
    endBeginCard(shift);
    run(kSender);
    Tovan2::GameNode* layer = shift->getLayer(Level::MINI_GAME_LAYER);
    ASSERT_NE(layer, nullptr);
    Bandaid* game = nullptr;
    ASSERT_TRUE(stepUntil(
        [&]
        {
            run("sendOne()");
            game = bandaidtest::openBandaid(layer);
            return game != nullptr;
        },
        120000))
        << takeLog();
    Tovan2::SmartPtr<Tovan2::Dialog> held(game);
    // Nobody touches it: the clock runs out and the end screen says so.
    ASSERT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 120000)) << takeLog();
    EXPECT_EQ(game->getRewards(), 0);
    ASSERT_TRUE(stepUntil([&] { return shift->getPausedForMinigame() == 0; }, 30000)) << takeLog();
    EXPECT_EQ(shift->getMiniGameGrade(), 1);
    EXPECT_EQ(number("ward.getMiniGameLevel(level, 'Bandaid')"), 1);
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

} // namespace
} // namespace gametest
