// The bandage minigame on the base: its configuration checks, the board it lays out, taking,
// carrying and laying pieces by synthetic mouse input, the mistakes, the rewards of the last
// pieces, the first-play tutorial, and whole games played to their end with a stepped clock.
#include "tests/game/minigames/MiniGameTest.h"

#include "engine/core/geometry/Color.h"
#include "game/care/characters/Patient.h"
#include "game/minigames/bandaid/Bandaid.h"
#include "game/minigames/bandaid/BandaidLayout.h"
#include "game/world/objects/Object.h"
#include "tests/support/InputRouting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

namespace
{

using testsupport::Mouse;

// Fixture that builds a Bandaid dialog from a Lua layout, hangs it in the ward and plays it by
// mouse events and stepped time. A test that wants plain play calls seenTutorial() before
// openBandaid(); without it the game opens in its tutorial. Tests of the configuration alone stop
// at makeBandaid(), which never shows the game. The mouse helpers act on the game made last, and
// the Lua globals residentCalls and shown record which resident balloons were asked for and which
// are still up.
class BandaidTest : public minigametest::MiniGameTest
{
protected:
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        // The base's classes stay registered; the layout's class = 'Bandaid' can then be created
        // by the scene as well.
        MiniGameTest::registerClasses(objectFactory);
        objectFactory.addFactory(Bandaid::LUA_CLASS, Bandaid::createFactory());
    }

    void SetUp() override
    {
        MiniGameTest::SetUp();
        // A fatal failure inside the base's SetUp leaves only that function, so it has to be asked
        // for here before anything is built on a half-made scene.
        if (HasFatalFailure())
            return;
        // Pieces of 40 × 40: cells of 38.
        addImage("minigames", "BANDAID_BANDAIDS1_female", 40, 40, 5);
        addImage("minigames", "BANDAID_SCRATCHES_female", 40, 40, 5);
        addImage("minigames", "BANDAID_SHADOWS_female", 40, 40, 5);
        addImage("minigames", "BANDAID_KNEE_light_female", 300, 300, 1);
        addImage("minigames", "BANDAID_BACKGROUND_female", 800, 600, 1);
        addImage("minigames", "TRAY", 60, 60, 1);
        // Defines the Lua function that makeBandaid() calls. The defaults use "or", which in Lua
        // replaces nil but not 0, so numPieces = 0 and acceptRadius = 0 reach the game unchanged
        // and can be refused; likewise spots = 0 builds no SPOT at all. Spots stand 80 apart from
        // x = 580. Each balloon function logs "kind:id", for example
        // "message:MINIGAME_BANDAID_TUT1", marks the id in shown and returns a new child sprite
        // named after it.
        run(R"(
            residentCalls = {}
            function bandaid(fields, spots)
                local d = layout(fields)
                d.class = 'Bandaid'
                d.minigameID = 'BANDAID'
                d.numPieces = d.numPieces or 4
                d.acceptRadius = d.acceptRadius or 20
                table.insert(d.components, { class = 'Sprite', name = 'BODY', x = 100, y = 100 })
                for i = 1, spots or 2 do
                    table.insert(d.components, { class = 'Sprite', name = 'SPOT' .. i, x = 500 + 80 * i, y = 400,
                                                 image = 'TRAY', section = 'minigames', anchor = 'center' })
                end
                local function speak(kind)
                    return function(self, id, value, x, y)
                        residentCalls[#residentCalls + 1] = kind .. ':' .. id
                        shown = shown or {}
                        shown[id] = true
                        return self:newChild({ class = 'Sprite', name = id })
                    end
                end
                d.showResidentMessage = speak('message')
                d.showResidentOk = speak('ok')
                return d
            end
        )");
    }

    // Has to run before the game is opened, since the tests read the tutorial mode as soon as
    // openBandaid() returns.
    void seenTutorial() { profile->getMgTutStat().insert("BANDAID"); }

    void TearDown() override
    {
        // The references go before the base takes down its own set-up, so this vector keeps no
        // game alive past that point.
        bandaids.clear();
        MiniGameTest::TearDown();
    }

    // A bandage game made in the scene from the layout with the fields changed (a Lua table body).
    Bandaid* makeBandaid(const std::string& fields = "", int level = 0, int spots = 2)
    {
        // The fields are pasted as they are between the braces of a table constructor: "numPieces
        // = 6" gives bandaid({numPieces = 6}, 2), and an empty string gives an empty table.
        Tovan2::SmartPtr<Tovan2::Dialog> made(
            scene->createDialog(run("return bandaid({" + fields + "}, " + std::to_string(spots) + ")")));
        auto* game = dynamic_cast<Bandaid*>(made.get());
        if (!game)
            return nullptr;
        // Callers get a raw pointer, so the reference kept here is what lets them use it for the
        // rest of the test. The last entry is also where mouse() starts.
        bandaids.push_back(made);
        game->setLevel(level);
        // The resident finds and removes the balloons the minigame's table showed.
        if (Object* resident = game->getResident())
        {
            Tovan2::LuaVar& table = resident->getLuaTable();
            // Both functions work on the shown table that the layout's balloon functions fill. It
            // does not exist until the first balloon, hence the nil checks; an id that is not up
            // gives a false or nil result.
            table["findMessageDialog"] =
                run("return function(self, id) return shown ~= nil and shown[id] end");
            table["removeMessageDialog"] =
                run("return function(self, id) if shown then shown[id] = nil end end");
        }
        return game;
    }

    // Shown as the station shows it, for a patient, and stepped into play.
    Bandaid* openBandaid(const std::string& fields = "", int level = 0, int spots = 2)
    {
        // Returns null when there is no station or patient or the dialog is not a Bandaid, so
        // tests assert the result before using it.
        WorkStation* at = stationWithPatient();
        if (!at || !patient)
            return nullptr;
        // Set before the game is made, to agree with the "female" and "light" in the image names
        // that SetUp() adds.
        patient->editProfile().gender = "female";
        patient->editProfile().skinColor = "light";
        Bandaid* game = makeBandaid(fields, level, spots);
        if (!game)
            return nullptr;
        game->setStation(at);
        DialogCare::animateShow(game);
        scene->addChild(game);
        game->show();
        if (Layer* layer = ward->layers().getLayer(Level::MINI_GAME_LAYER))
            Tovan2::GameTree::appendChild(game, layer);
        // Tests look at the board and at isActive() straight after this returns, so this one frame
        // has to bring the game into play.
        step(kFrame);
        return game;
    }

    // Offered to the listeners of the whole tree the minigame stands in, front-most first.
    void mouse(Mouse kind, const Tovan2::Point_t<float>& at)
    {
        // Climbs from the game made last to the top of its tree, so an event meets the other
        // nodes' listeners too and not just the game's own.
        Tovan2::GameNode* root = bandaids.empty() ? nullptr : bandaids.back().get();
        while (root && root->getParent())
            root = root->getParent();
        testsupport::sendMouse(root, kind, at.x, at.y);
    }

    // The top piece of the first pile that still has one; null when every pile is empty.
    static Tovan2::Sprite* topPiece(Bandaid* game)
    {
        for (int s = 0; s < game->getSpotCount(); ++s)
        {
            Tovan2::Sprite* top = nullptr;
            // No break here: a later sibling overwrites an earlier one, so the last child with a
            // tag other than 0 is taken as the top of the pile.
            for (Tovan2::GameNode* child = game->getSpot(s)->firstChild(); child; child = child->getSibling())
                if (child->getTag() != 0)
                    top = dynamic_cast<Tovan2::Sprite*>(child);
            if (top)
                return top;
        }
        return nullptr;
    }

    // The open scratch the piece fits; null when none.
    static Tovan2::Sprite* scratchFor(Bandaid* game, Tovan2::Sprite* piece)
    {
        // The first match in index order wins. Two scratches may share a shape, so the result need
        // not be the one with the piece's own index; a covered scratch has tag 0 and is passed
        // over.
        for (int i = 0; i < game->getPieceCount(); ++i)
        {
            Tovan2::Sprite* scratch = game->getScratch(i);
            if (scratch->getTag() != 0 &&
                BandaidLayout::shapesMatch(piece->getFrame(), piece->getRotation(), scratch->getFrame(),
                                           scratch->getRotation()))
                return scratch;
        }
        return nullptr;
    }

    // Takes the top piece by a press, carries it to its scratch and lets go there.
    Tovan2::Sprite* layNextPiece(Bandaid* game)
    {
        Tovan2::Sprite* piece = topPiece(game);
        if (!piece)
            return nullptr;
        mouse(Mouse::LeftDown, piece->getScreenPoint());
        // Letting go over the pile leaves the piece in hand, because a release away from a fitting
        // scratch does not drop it.
        mouse(Mouse::LeftUp, piece->getScreenPoint());
        Tovan2::Sprite* scratch = scratchFor(game, piece);
        if (!scratch)
            return nullptr;
        mouse(Mouse::Move, scratch->getScreenPoint());
        mouse(Mouse::LeftDown, scratch->getScreenPoint());
        mouse(Mouse::LeftUp, scratch->getScreenPoint());
        step(kFrame);
        // A non-null result tells that a piece and a fitting scratch were found, not that the
        // piece was laid; callers check the placed count, rewards or tutorial step for that.
        return piece;
    }

    std::string residentCalls() { return text("table.concat(residentCalls, ',')"); }

    // Owning references to the games made in this test, in order of creation.
    std::vector<Tovan2::SmartPtr<Tovan2::Dialog>> bandaids;
};

TEST_F(BandaidTest, ItsKeysAreReadAndAnAbsentKeyKeepsTheDefault)
{
    Bandaid* game = makeBandaid("numPieces = 6, acceptRadius = 25.5");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getNumPieces(), 6);
    EXPECT_FLOAT_EQ(game->getAcceptRadius(), 25.5f);
    EXPECT_EQ(game->getSpotCount(), 2);
    EXPECT_FALSE(game->isBroken());
    // The class "Bandaid" reaches the getters of "MiniGame".
    EXPECT_TRUE(truth("getClass('Bandaid') ~= nil"));
    // The Lua side counts levels from one: level 0 set in C++ reads as 1 there.
    EXPECT_EQ(Tovan2::LuaVar(game->getLuaTable()["level"]).toNumber(), 1.0);
}

TEST_F(BandaidTest, NumbersThatCannotMakeAWinnableBoardAreRefusedAtConfiguration)
{
    struct Case
    {
        const char* fields;
        int level;
        int spots;
    };
    // The last case depends on the level: level L pays for the last L + 1 pieces, so level 3 needs
    // four pieces and three are too few. The zero-spot case has nowhere to pile its pieces.
    for (const Case& c :
         {Case{"numPieces = 1", 0, 2}, Case{"numPieces = 31", 0, 2}, Case{"numPieces = 0", 0, 2},
          Case{"numPieces = 4", 0, 0}, Case{"acceptRadius = 0", 0, 2}, Case{"acceptRadius = -3", 0, 2},
          Case{"numPieces = 3", 3, 2}})
    {
        Bandaid* game = makeBandaid(c.fields, c.level, c.spots);
        ASSERT_NE(game, nullptr) << c.fields;
        EXPECT_TRUE(game->isBroken())
            << c.fields << " at level " << c.level << " with " << c.spots << " spots";
    }
}

// A refused configuration still yields a game that can be shown. It must then close by itself and
// release the ward's pause, or the shift would stand still behind an empty board.
TEST_F(BandaidTest, ARefusedBoardClosesAsFailedWithoutPieces)
{
    seenTutorial();
    Bandaid* game = openBandaid("numPieces = 40");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getPieceCount(), 0);
    EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000));
    EXPECT_EQ(ward->getPausedForMinigame(), 0);
}

TEST_F(BandaidTest, TheBoardLaysScratchesOnTheKneeAndPilesPieceKOnSpotKModS)
{
    seenTutorial();
    Bandaid* game = openBandaid("numPieces = 7", 0, 3);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->getPieceCount(), 7);
    for (int k = 0; k < 7; ++k)
    {
        // Seven pieces on three spots give piles of 3, 2 and 2: pieces 0, 3 and 6 lie on spot 0, 1
        // and 4 on spot 1, 2 and 5 on spot 2.
        EXPECT_EQ(game->getPiece(k)->getParent(), game->getSpot(k % 3)) << k;
        EXPECT_EQ(game->getPiece(k)->getTag(), 1);
        Tovan2::Sprite* scratch = game->getScratch(k);
        EXPECT_EQ(scratch->getParent(), game->getBody());
        EXPECT_EQ(scratch->getTag(), 1);
        EXPECT_EQ(scratch->getFrame(), game->getPiece(k)->getFrame());
        EXPECT_LT(std::fabs(scratch->getRotation() - game->getPiece(k)->getRotation()), 0.1f);
        // Cell centres of 38-pixel cells start at (70, 39).
        const float column = (scratch->getX() - 70.0f) / 38.0f;
        // A scratch on the grid gives whole numbers here: x = 146 is column (146 - 70) / 38 = 2,
        // while x = 150 would give about 2.1 and fail.
        const float row = (scratch->getY() - 39.0f) / 38.0f;
        EXPECT_FLOAT_EQ(column, std::round(column));
        EXPECT_FLOAT_EQ(row, std::round(row));
        EXPECT_LE(std::fabs(game->getPiece(k)->getX()), 4.0f);
    }
    EXPECT_FALSE(game->getShadow()->isVisible());
}

TEST_F(BandaidTest, APressTakesTheTopPieceOfAPileWithItsShadow)
{
    seenTutorial();
    Bandaid* game = openBandaid("numPieces = 6", 0, 2);
    ASSERT_NE(game, nullptr);
    Tovan2::Sprite* top = topPiece(game);
    ASSERT_NE(top, nullptr);
    const Tovan2::Point_t<float> at = top->getScreenPoint();
    mouse(Mouse::LeftDown, at);
    ASSERT_EQ(game->getHeldPiece(), top);
    // The taken piece leaves its spot for the GAME node, so its local coordinates change meaning;
    // the checks on where it follows the mouse therefore use screen coordinates.
    EXPECT_EQ(top->getParent(), game->findChild("GAME", true));
    EXPECT_TRUE(game->getShadow()->isVisible());
    EXPECT_EQ(game->getShadow()->getFrame(), top->getFrame());
    EXPECT_FLOAT_EQ(game->getShadow()->getX(), top->getX());
    mouse(Mouse::Move, {at.x + 30.0f, at.y + 20.0f});
    EXPECT_FLOAT_EQ(top->getScreenX(), at.x + 30.0f);
    EXPECT_FLOAT_EQ(top->getScreenY(), at.y + 20.0f);
    // At the press the shadow shares the piece's x; once the piece is carried it trails by 12 to
    // the left and 12 in y.
    EXPECT_FLOAT_EQ(game->getShadow()->getX(), top->getX() - 12.0f);
    EXPECT_FLOAT_EQ(game->getShadow()->getY(), top->getY() + 12.0f);
}

TEST_F(BandaidTest, ReleasingAwayKeepsThePiecePressingAwayFlashesItAndCountsAMistake)
{
    seenTutorial();
    Bandaid* game = openBandaid("numPieces = 4");
    ASSERT_NE(game, nullptr);
    Tovan2::Sprite* piece = topPiece(game);
    mouse(Mouse::LeftDown, piece->getScreenPoint());
    // A point clear of both the knee and the piles, so nothing there can take or accept a piece.
    const Tovan2::Point_t<float> away{20.0f, 700.0f};
    mouse(Mouse::Move, away);
    mouse(Mouse::LeftUp, away);
    EXPECT_EQ(game->getHeldPiece(), piece);
    EXPECT_EQ(piece->getColor(), Tovan2::Color::WHITE);
    // Unlike the release before it, a press away from any fitting scratch is a mistake: the piece
    // stays in hand, is red after 150 of stepped time and white again after 300.
    mouse(Mouse::LeftDown, away);
    EXPECT_EQ(game->getHeldPiece(), piece);
    step(150);
    EXPECT_EQ(piece->getColor(), Tovan2::Color::RED);
    step(150);
    EXPECT_EQ(piece->getColor(), Tovan2::Color::WHITE);
    EXPECT_EQ(game->getPlacedCount(), 0);
}

TEST_F(BandaidTest, APieceIsNotLaidOnAScratchOfItsShapeTurnedOtherwise)
{
    seenTutorial();
    Bandaid* game = openBandaid("numPieces = 4");
    ASSERT_NE(game, nullptr);
    Tovan2::Sprite* piece = topPiece(game);
    mouse(Mouse::LeftDown, piece->getScreenPoint());
    Tovan2::Sprite* own = scratchFor(game, piece);
    ASSERT_NE(own, nullptr);
    // Its own scratch a quarter turn off: no scratch fits any more.
    own->setRotation(own->getRotation() + BandaidLayout::QUARTER_TURN);
    mouse(Mouse::Move, own->getScreenPoint());
    mouse(Mouse::LeftUp, own->getScreenPoint());
    EXPECT_EQ(game->getHeldPiece(), piece);
    EXPECT_EQ(game->getPlacedCount(), 0);
    own->setRotation(own->getRotation() - BandaidLayout::QUARTER_TURN);
    // The mouse has not moved since the refused release; only the scratch's rotation differs, so
    // the turn alone decides. Once accepted, the piece takes over the scratch's exact place and
    // rotation, and both tags drop to 0 so that neither is offered again.
    mouse(Mouse::LeftUp, own->getScreenPoint());
    EXPECT_EQ(game->getHeldPiece(), nullptr);
    EXPECT_EQ(piece->getParent(), game->getBody());
    EXPECT_FLOAT_EQ(piece->getRotation(), own->getRotation());
    EXPECT_FLOAT_EQ(piece->getX(), own->getX());
    EXPECT_EQ(piece->getTag(), 0);
    EXPECT_EQ(own->getTag(), 0);
    EXPECT_EQ(game->getPlacedCount(), 1);
}

TEST_F(BandaidTest, TheBoardsLogLinesFollowedInOrderLayEveryPiece)
{
    seenTutorial();
    // Capturing starts before the game opens because the board's lines are written during opening.
    // It must end before the loop starts its own captures, as gtest allows one stderr capture at a
    // time.
    testing::internal::CaptureStderr();
    Bandaid* game = openBandaid("numPieces = 7, duration = 60000", 3, 3);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(game, nullptr);
    std::istringstream lines(log);
    std::string line;
    int count = 0;
    while (std::getline(lines, line))
    {
        int number = 0;
        Tovan2::Point_t<float> piece;
        Tovan2::Point_t<float> scratch;
        // A count of 5 means that all the numbers were read; other log lines give less and are
        // skipped.
        if (std::sscanf(line.c_str(), "Bandaid: piece %d at %f,%f fits the scratch at %f,%f", &number,
                        &piece.x, &piece.y, &scratch.x, &scratch.y) != 5)
            continue;
        EXPECT_EQ(number, ++count) << line;
        // Each line names the piece a player takes next, at the point the press takes it.
        Tovan2::Sprite* top = topPiece(game);
        ASSERT_NE(top, nullptr) << line;
        // Half a pixel of slack covers coordinates that went through printed text.
        EXPECT_LE(std::fabs(top->getScreenX() - piece.x), 0.5f) << line;
        EXPECT_LE(std::fabs(top->getScreenY() - piece.y), 0.5f) << line;
        mouse(Mouse::LeftDown, piece);
        EXPECT_EQ(game->getHeldPiece(), top) << line;
        mouse(Mouse::Move, scratch);
        testing::internal::CaptureStderr();
        mouse(Mouse::LeftUp, scratch);
        const std::string laid = testing::internal::GetCapturedStderr();
        EXPECT_EQ(game->getPlacedCount(), count) << line;
        EXPECT_NE(laid.find("Bandaid: " + std::to_string(count) + " of 7 pieces laid\n"), std::string::npos)
            << laid;
        step(kFrame);
    }
    // Without this check a log with no matching line would skip the whole loop body and still pass
    // it.
    EXPECT_EQ(count, 7) << log;
    EXPECT_EQ(game->getRewards(), 4);
    EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000));
}

TEST_F(BandaidTest, OnlyTheLastLevelPlusOnePiecesPayAndTheCoveredChainWins)
{
    seenTutorial();
    Bandaid* game = openBandaid("numPieces = 6, duration = 60000", 2, 3);
    ASSERT_NE(game, nullptr);
    std::vector<int> rewards;
    for (int i = 0; i < 6; ++i)
    {
        ASSERT_NE(layNextPiece(game), nullptr) << "piece " << i;
        rewards.push_back(game->getRewards());
    }
    // Level 2 pays for the last three pieces, so with six on the board the first three leave the
    // reward at 0 and the others raise it by one each.
    EXPECT_EQ(rewards, (std::vector<int>{0, 0, 0, 1, 2, 3}));
    EXPECT_EQ(game->getPlacedCount(), 6);
    EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000));
    // The exact match also shows that the win was counted once.
    EXPECT_EQ(calls(), "inc:BANDAID");
    EXPECT_EQ(ward->getPausedForMinigame(), 0);
}

TEST_F(BandaidTest, TheFirstPlayTutorialLeadsThroughOnePieceAndEndsWithItsReward)
{
    Bandaid* game = openBandaid("numPieces = 3", 0, 2);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->isTutorialMode());
    EXPECT_TRUE(game->isActive());
    EXPECT_EQ(residentCalls(), "message:MINIGAME_BANDAID_TUT1");

    Tovan2::Sprite* piece = topPiece(game);
    mouse(Mouse::LeftDown, piece->getScreenPoint());
    EXPECT_EQ(game->getTutorialStep(), 1);
    Tovan2::Sprite* scratch = scratchFor(game, piece);
    ASSERT_NE(scratch, nullptr);
    mouse(Mouse::Move, scratch->getScreenPoint());
    EXPECT_EQ(game->getTutorialStep(), 2);
    // Carrying the piece off the scratch takes the tutorial back a step, which is why pages 2 and
    // 3 appear twice in the log checked below.
    mouse(Mouse::Move, {20.0f, 700.0f});
    EXPECT_EQ(game->getTutorialStep(), 1);
    mouse(Mouse::Move, scratch->getScreenPoint());
    mouse(Mouse::LeftUp, scratch->getScreenPoint());
    EXPECT_EQ(game->getTutorialStep(), 3);
    EXPECT_EQ(residentCalls(), "message:MINIGAME_BANDAID_TUT1,message:MINIGAME_BANDAID_TUT2,"
                               "message:MINIGAME_BANDAID_TUT3,message:MINIGAME_BANDAID_TUT2,"
                               "message:MINIGAME_BANDAID_TUT3,message:MINIGAME_BANDAID_TUT4");

    // With three pieces at level 0 only the last one pays; laying it brings up the closing page.
    ASSERT_NE(layNextPiece(game), nullptr);
    ASSERT_NE(layNextPiece(game), nullptr);
    EXPECT_EQ(game->getTutorialStep(), 4);
    EXPECT_NE(residentCalls().find("ok:MINIGAME_BANDAID_TUT5"), std::string::npos);
    // The clock stood all along, and the last reward waits for the OK.
    EXPECT_EQ(game->getElapsed(), 0);
    EXPECT_EQ(game->getRewards(), 0);

    // Stands for the click on the balloon's OK, entering through the game's Lua method. It ends
    // the tutorial and gives the reward held back until now.
    game->getLuaTable().callMethodField("_onResidentClick", "ok", "MINIGAME_BANDAID_TUT5");
    EXPECT_FALSE(game->isTutorialMode());
    EXPECT_EQ(game->getRewards(), 1);
    EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000));
    EXPECT_EQ(profile->getMgTutStat().count("BANDAID"), 1u);
}

TEST_F(BandaidTest, AFirstPieceThatAlreadyPaysLeavesOnlyTheClosingPageUp)
{
    // Two pieces at level 1: both pay, so the first piece laid ends the tutorial's walk.
    Bandaid* game = openBandaid("numPieces = 2", 1, 2);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->isTutorialMode());
    ASSERT_NE(layNextPiece(game), nullptr);
    EXPECT_EQ(game->getTutorialStep(), 4);
    // Reads which balloons were shown and not removed since, so a tutorial page left behind by the
    // jump to the last step would appear here. The ids are sorted because pairs() gives no fixed
    // order.
    EXPECT_EQ(run("local up = {} for id in pairs(shown or {}) do up[#up + 1] = id end "
                  "table.sort(up) return table.concat(up, ',')")
                  .toString(),
              "MINIGAME_BANDAID_TUT5");
}

} // namespace
