// The chart minigame on the base: its configuration and the descriptions it refuses, the result
// boxes and curves it builds, picks by synthetic mouse input (right and wrong, the penalty, the
// marks and their copies on the board), the end by picks, the first-play tutorial, and the log
// lines a player outside the program follows.
#include "tests/game/minigames/MiniGameTest.h"

#include "engine/core/geometry/Color.h"
#include "game/care/characters/Patient.h"
#include "game/minigames/chart/Chart.h"
#include "game/minigames/chart/ChartLayout.h"
#include "game/world/objects/Object.h"
#include "tests/support/InputRouting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

namespace
{

using testsupport::Mouse;

// Plays the chart game inside a test ward: a Lua function describes the chart, the fixture creates
// it as a dialog and attaches it to a station with a patient, and the tests steer it with
// synthetic mouse events and stepped time. Results are read back from the game's getters, from the
// sprites, from the calls the Lua side records and from the lines written to stderr. Curves are
// random, so tests ask the game which bucket is highest or lowest instead of naming one. Unless a
// test calls seenTutorial before openChart, a sound chart starts with its tutorial.
class ChartTest : public minigametest::MiniGameTest
{
protected:
    // The Chart class has to be known to the factory before a description with class 'Chart' can
    // become a dialog. The base's classes are registered first and stay available.
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        MiniGameTest::registerClasses(objectFactory);
        objectFactory.addFactory(Chart::LUA_CLASS, Chart::createFactory());
    }

    void SetUp() override
    {
        MiniGameTest::SetUp();
        // A fatal assertion in the base's SetUp only leaves that function, so this one must stop
        // by itself before it uses a half-built scene.
        if (HasFatalFailure())
            return;
        // Curve art for three buckets only: a fourth bucket has none.
        for (int b = 1; b <= 3; ++b)
        {
            const std::string name = "CHART_VIT_" + std::to_string(b);
            addImage("minigames", name + "_TOP", 12, 8);
            addImage("minigames", name + "_BOTTOM", 12, 8);
            addImage("minigames", name + "_UP", 12, 10);
            addImage("minigames", name + "_DOWN", 12, 10);
        }
        // The boxes, marks and buckets get several frames because the tests read the state from
        // them: open or closed, check or cross, and normal, hovered or pressed.
        addImage("minigames", "CHART_BOX", 40, 40, 2);
        addImage("minigames", "CHART_LINECHECK", 30, 30, 2);
        addImage("minigames", "BUCKET", 60, 40, 3);
        addImage("minigames", "PAPER", 400, 300);
        // The Lua function chart builds a complete, valid description and copies the given fields
        // over it last, so a test names only what it changes. Bucket i stands at x 100 + 80 * i
        // and board position i at y 100 + 50 * i, which later tests compute again. The two speak
        // functions stand in for the resident's balloons: each notes its kind, page and place in
        // residentCalls and marks the page as shown.
        run(R"(
            residentCalls = {}
            function chart(fields, buckets)
                local d = layout()
                d.class = 'Chart'
                d.minigameID = 'CHART'
                d.paper = { class = 'Sprite', name = 'PAPER', image = 'PAPER', section = 'minigames', x = 100, y = 50 }
                d.chartOffset = { x = 20, y = 10 }
                d.chartWidth = 360
                d.chartHeight = 240
                d.penaltyTime = 1500
                d.buckets, d.bucketsshadows, d.offsets, d.boardPositions = {}, {}, {}, {}
                for i = 1, buckets or 3 do
                    d.buckets[i] = { class = 'Sprite', name = 'B' .. i, image = 'BUCKET', section = 'minigames',
                                     x = 100 + 80 * i, y = 400, anchor = 'center' }
                    d.bucketsshadows[i] = { class = 'Sprite', name = 'B' .. i .. '_shadow', x = 104 + 80 * i, y = 406 }
                    d.offsets[i] = 12
                    d.boardPositions[i] = { x = 500, y = 100 + 50 * i }
                end
                for k, v in pairs(fields) do d[k] = v end
                local function speak(kind)
                    return function(self, id, value, x, y)
                        residentCalls[#residentCalls + 1] = kind .. ':' .. id .. '@' .. tostring(x) .. ',' .. tostring(y)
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

    // Records the chart's tutorial as already played. It has to run before the chart is opened,
    // because the game decides on its tutorial when it starts.
    void seenTutorial() { profile->getMgTutStat().insert("CHART"); }

    void TearDown() override
    {
        // The references held here are let go before the base takes down the world that the charts
        // live in.
        charts.clear();
        MiniGameTest::TearDown();
    }

    // Creates a chart without showing it; fields is Lua text placed inside a table, such as
    // "chartWidth = 300". The level counts from 0. The result is null when the description did not
    // yield a Chart, and otherwise a plain pointer that lives as long as the reference kept in
    // charts.
    Chart* makeChart(const std::string& fields = "", int level = 0, int buckets = 3)
    {
        Tovan2::SmartPtr<Tovan2::Dialog> made(
            scene->createDialog(run("return chart({" + fields + "}, " + std::to_string(buckets) + ")")));
        auto* game = dynamic_cast<Chart*>(made.get());
        if (!game)
            return nullptr;
        charts.push_back(made);
        game->setLevel(level);
        if (Object* resident = game->getResident())
        {
            // The resident's lookup and removal of balloons are replaced by functions on the table
            // named shown, which the speak functions fill. The game thus finds the pages it has
            // opened without real balloons.
            Tovan2::LuaVar& table = resident->getLuaTable();
            table["findMessageDialog"] =
                run("return function(self, id) return shown ~= nil and shown[id] end");
            table["removeMessageDialog"] =
                run("return function(self, id) if shown then shown[id] = nil end end");
        }
        return game;
    }

    // Shown as the station shows it, for a patient, and stepped into play.
    Chart* openChart(const std::string& fields = "", int level = 0, int buckets = 3)
    {
        // The station comes first, since a chart without a patient cannot be opened as in play;
        // the caller then gets null.
        WorkStation* at = stationWithPatient();
        if (!at || !patient)
            return nullptr;
        Chart* game = makeChart(fields, level, buckets);
        if (!game)
            return nullptr;
        // The station is set before the game is shown, so that it is known once play begins.
        game->setStation(at);
        DialogCare::animateShow(game);
        scene->addChild(game);
        game->show();
        // After it is shown, the game moves into the ward's minigame layer if there is one, the
        // place where mouse events sent from the root can reach it.
        if (Layer* layer = ward->layers().getLayer(Level::MINI_GAME_LAYER))
            Tovan2::GameTree::appendChild(game, layer);
        // One frame passes so that what the game starts on its first step has happened before a
        // test looks at it.
        step(kFrame);
        return game;
    }

    // Events enter at the top of the tree and find their own way down, as real input does. The
    // root is reached by climbing from the chart opened last, so the helper needs at least one
    // chart.
    void mouse(Mouse kind, const Tovan2::Point_t<float>& at)
    {
        Tovan2::GameNode* root = charts.empty() ? nullptr : charts.back().get();
        while (root && root->getParent())
            root = root->getParent();
        testsupport::sendMouse(root, kind, at.x, at.y);
    }

    // A click on the bucket as a player makes it: over it, press, release.
    void click(Chart* game, int bucket)
    {
        // The point is taken once, before the first event, so all three events land on the same
        // spot. The move is needed because a pick goes to the hovered bucket, and the release is
        // what makes the pick.
        const Tovan2::Point_t<float> at = game->getBucket(bucket)->getScreenPoint();
        mouse(Mouse::Move, at);
        mouse(Mouse::LeftDown, at);
        mouse(Mouse::LeftUp, at);
    }

    // The open bucket whose curve peaks lowest.
    static int lowestOpenBucket(Chart* game)
    {
        // Looks only at buckets with a tag of 0 or more, as a picked one has -1. The larger y is
        // the lower peak, the first bucket wins a tie, and -1 comes back when none is open.
        int worst = -1;
        for (int i = 0; i < game->getBucketCount(); ++i)
            if (game->getBucket(i)->getTag() >= 0 &&
                (worst < 0 || game->getCurvePoints().at(i).y > game->getCurvePoints().at(worst).y))
                worst = i;
        return worst;
    }

    std::string residentCalls() { return text("table.concat(residentCalls, ',')"); }

    // Owning references to the charts made in a test. They keep the plain pointers handed out
    // valid, and the last one is the chart that receives the mouse.
    std::vector<Tovan2::SmartPtr<Tovan2::Dialog>> charts;
};

TEST_F(ChartTest, ItsKeysAreRead)
{
    // The chart is only created here, not shown: reading the keys does not depend on play having
    // started.
    Chart* game = makeChart("penaltyTime = 2500, chartWidth = 300, chartHeight = 200");
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->isBroken());
    EXPECT_EQ(game->getPickPenalty(), 2500);
    EXPECT_EQ(game->getChartWidth(), 300);
    EXPECT_EQ(game->getChartHeight(), 200);
    EXPECT_FLOAT_EQ(game->getChartOffset().x, 20.0f);
    EXPECT_FLOAT_EQ(game->getChartOffset().y, 10.0f);
    ASSERT_EQ(game->getBucketCount(), 3);
    // An open bucket carries its own index as its tag, which is how a sprite leads back to its
    // curve.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(game->getBucket(k)->getTag(), k);
    ASSERT_NE(game->getPaper(), nullptr);
    // The paper hangs under the node GAME, while the result boxes are looked for under BACK in a
    // later test.
    EXPECT_EQ(game->getPaper()->getParent(), game->findChild("GAME", true));
    // The lists are the minigame's own too, and the class reaches the getters of "MiniGame".
    EXPECT_EQ(Tovan2::LuaVar(game->getLuaTable()["offsets"]).length(), 3);
    EXPECT_EQ(Tovan2::LuaVar(game->getLuaTable()["boardPositions"]).length(), 3);
    EXPECT_TRUE(truth("getClass('Chart') ~= nil"));
    // Level 0 in code is level 1 to the Lua side.
    EXPECT_EQ(Tovan2::LuaVar(game->getLuaTable()["level"]).toNumber(), 1.0);
}

TEST_F(ChartTest, DescriptionsThatCannotMakeAChartAreRefusedAndCloseAsFailed)
{
    struct Case
    {
        const char* fields;
        int level;
        int buckets;
    };
    // Each case breaks one rule of an otherwise valid description. A height of 3 leaves three
    // curves no band of a full pixel, a fourth bucket has no curve art, and level 3 asks for four
    // picks from three buckets.
    for (const Case& c :
         {Case{"chartWidth = 59", 0, 3}, Case{"chartWidth = -100", 0, 3}, Case{"chartHeight = 0", 0, 3},
          Case{"chartHeight = 3", 0, 3}, Case{"offsets = { 12, 0, 12 }", 0, 3},
          Case{"offsets = { 12, 12 }", 0, 3}, Case{"offsets = { 12, 'wide', 12 }", 0, 3},
          Case{"boardPositions = { {1, 2} }", 0, 3}, Case{"paper = false", 0, 3},
          Case{"penaltyTime = -5", 0, 3}, Case{"", 0, 4}, Case{"", 3, 3}, Case{"", 0, 0}})
    {
        // Names the case in any failure below, since all of them run through the same lines.
        SCOPED_TRACE(std::string(c.fields) + " at level " + std::to_string(c.level) + " with " +
                     std::to_string(c.buckets) + " buckets");
        // The capture surrounds only the opening, where the refusal is logged.
        testing::internal::CaptureStderr();
        Chart* game = openChart(c.fields, c.level, c.buckets);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(game, nullptr);
        EXPECT_TRUE(game->isBroken());
        EXPECT_NE(log.find("CHART"), std::string::npos) << log;
        // A refused chart draws no curves, yet it must still close by itself, or the player would
        // be left in front of a game that cannot be played.
        EXPECT_TRUE(game->getCurvePoints().empty());
        EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000));
    }
    // Opening a minigame pauses the ward. After all these refusals the count has to be back at
    // zero, or the ward would stay paused.
    EXPECT_EQ(ward->getPausedForMinigame(), 0);
}

TEST_F(ChartTest, TheBoardHasABoxPerRankAndOnlyThoseInPlayOpen)
{
    seenTutorial();
    // Level 1 asks for two picks, so boxes 1 and 2 show the open frame 0 and box 3 the closed
    // frame 1.
    Chart* game = openChart("", 1, 3);
    ASSERT_NE(game, nullptr);
    for (int rank = 1; rank <= 3; ++rank)
    {
        Tovan2::Sprite* box = game->getBox(rank);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getParent(), game->findChild("BACK", true));
        EXPECT_FLOAT_EQ(box->getX(), 500.0f);
        // Ranks count from 1 like the Lua list, which puts the boxes at 150, 200 and 250.
        EXPECT_FLOAT_EQ(box->getY(), 100.0f + 50.0f * rank);
        EXPECT_EQ(box->getFrame(), rank <= 2 ? 0 : 1) << rank;
    }
    // Every curve is drawn on the paper, the top band's first.
    ASSERT_EQ(game->getCurvePoints().size(), 3u);
    EXPECT_EQ(game->highestOpenBucket(), game->getFirstBucket());
    int pieces = 0;
    for (Tovan2::GameNode* child = game->getPaper()->firstChild(); child; child = child->getSibling())
        ++pieces;
    // The three peaks alone would make three children, so more than that proves that slopes were
    // drawn as well.
    EXPECT_GT(pieces, 3);
}

TEST_F(ChartTest, PickingFromTheHighestPeakDownGivesChecksInTheBoxesInOrderAndWins)
{
    seenTutorial();
    // Level 2 needs three right picks, which here means every bucket on the board.
    Chart* game = openChart("duration = 60000", 2, 3);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->isActive());
    for (int pick = 1; pick <= 3; ++pick)
    {
        const int bucket = game->highestOpenBucket();
        ASSERT_GE(bucket, 0);
        // The peak is copied before the click, to be compared with the mark that the pick leaves
        // on the paper.
        const Tovan2::Point_t<float> peak = game->getCurvePoints().at(bucket);
        click(game, bucket);
        EXPECT_EQ(game->getRewards(), pick);
        EXPECT_EQ(game->getBucket(bucket)->getTag(), -1);
        // The mouse still rests on the bucket, but a picked one must not stay hovered, or a second
        // click could pick it again.
        EXPECT_EQ(game->getHovered(), nullptr);
        ASSERT_EQ(game->getBoardMarkCount(), pick);
        Tovan2::Sprite* copy = game->getBoardMark(pick - 1);
        EXPECT_EQ(copy->getFrame(), Chart::MARK_CHECK);
        // Copies on the board are counted from 0 and boxes from 1. With the highest curve picked
        // first each time, the order of picks equals the ranks, so pick 1 fills box 1.
        EXPECT_FLOAT_EQ(copy->getX(), game->getBox(pick)->getX());
        EXPECT_FLOAT_EQ(copy->getY(), game->getBox(pick)->getY());
        // The mark itself sits on the curve's peak.
        Tovan2::GameNode* mark = game->getPaper()->lastChild();
        ASSERT_NE(mark, nullptr);
        EXPECT_FLOAT_EQ(mark->getX(), peak.x);
        EXPECT_FLOAT_EQ(mark->getY(), peak.y);
        step(kFrame);
    }
    EXPECT_EQ(game->getPenaltyTime(), 0);
    // Time for the picked buckets to fade. The shadow is a separate sprite and has to disappear
    // together with its bucket.
    step(400);
    EXPECT_FALSE(game->getBucket(0)->isVisible());
    Tovan2::GameNode* shadow = game->findChild("B1_shadow", true);
    ASSERT_NE(shadow, nullptr);
    EXPECT_FALSE(shadow->isVisible());
    EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000));
    // A win is reported as one inc call and nothing else.
    EXPECT_EQ(calls(), "inc:CHART");
}

TEST_F(ChartTest, AWrongPickCostsPenaltyTimeMarksACrossInItsRankAndPlayGoesOn)
{
    seenTutorial();
    Chart* game = openChart("duration = 60000", 1, 3);
    ASSERT_NE(game, nullptr);
    // The lowest of three curves is wrong as a first pick and has rank 3.
    const int lowest = lowestOpenBucket(game);
    click(game, lowest);
    EXPECT_EQ(game->getPenaltyTime(), 1500);
    EXPECT_EQ(game->getRewards(), 0);
    EXPECT_EQ(game->getPicks(), 1);
    ASSERT_EQ(game->getBoardMarkCount(), 1);
    EXPECT_EQ(game->getBoardMark(0)->getFrame(), Chart::MARK_CROSS);
    // The cross goes to the box of the curve's own rank, not to that of the first pick. Box 3 is
    // used although level 1 leaves it closed.
    EXPECT_FLOAT_EQ(game->getBoardMark(0)->getY(), game->getBox(3)->getY());
    EXPECT_EQ(game->getBucket(lowest)->getTag(), -1);
    // It flashes red and back to white while it fades.
    step(150);
    // Red has no green in it and white has all of it, so this one channel tells the flash after
    // 150 from the return to white after 300.
    EXPECT_FLOAT_EQ(game->getBucket(lowest)->getColor().green, 0.0f);
    step(150);
    EXPECT_FLOAT_EQ(game->getBucket(lowest)->getColor().green, 1.0f);
    EXPECT_TRUE(game->isActive());
    // The last pick is right but the play is lost: it ends a second later.
    click(game, game->highestOpenBucket());
    // Level 1 allows two picks and the wrong one counted as the first. The second still earns its
    // reward, but one reward of two is no win.
    EXPECT_EQ(game->getRewards(), 1);
    EXPECT_FALSE(game->isActive());
    // The end closes the bucket that was not picked too, so no further click can score.
    for (int i = 0; i < game->getBucketCount(); ++i)
        EXPECT_EQ(game->getBucket(i)->getTag(), -1);
    EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000));
    EXPECT_EQ(calls(), "reset:CHART");
}

TEST_F(ChartTest, AtTheFirstLevelOnePickEndsThePlay)
{
    struct Case
    {
        bool right;
        const char* call;
    };
    for (const Case& c : {Case{true, "inc:CHART"}, Case{false, "reset:CHART"}})
    {
        seenTutorial();
        Chart* game = openChart("duration = 60000", 0, 3);
        ASSERT_NE(game, nullptr);
        // Both cases share one Lua state, so the calls of the first must be cleared before the
        // second is judged.
        run("calls = {}");
        click(game, c.right ? game->highestOpenBucket() : lowestOpenBucket(game));
        EXPECT_EQ(game->getRewards(), c.right ? 1 : 0);
        if (!c.right)
        {
            // The lost play waits a second before it finishes.
            step(900);
            // At 900 the finish has not begun and 200 later it has, which encloses the wait of one
            // second.
            EXPECT_FALSE(game->hasFinishRun());
            step(200);
            EXPECT_TRUE(game->hasFinishRun());
        }
        EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000));
        EXPECT_EQ(calls(), c.call);
    }
}

TEST_F(ChartTest, TheHoveredBucketShowsItsFramesAndOnlyWhilePlayRuns)
{
    seenTutorial();
    Chart* game = openChart("duration = 60000", 1, 3);
    ASSERT_NE(game, nullptr);
    // A fixed bucket will do, as hovering does not depend on whose peak is highest.
    Tovan2::Sprite* bucket = game->getBucket(1);
    mouse(Mouse::Move, bucket->getScreenPoint());
    EXPECT_EQ(game->getHovered(), bucket);
    EXPECT_EQ(bucket->getFrame(), Chart::BUCKET_HOVERED);
    mouse(Mouse::LeftDown, bucket->getScreenPoint());
    EXPECT_EQ(bucket->getFrame(), Chart::BUCKET_PRESSED);
    // Leaving with the button still down drops the hover and the pressed frame together.
    mouse(Mouse::Move, {20.0f, 20.0f});
    EXPECT_EQ(game->getHovered(), nullptr);
    EXPECT_EQ(bucket->getFrame(), Chart::BUCKET_NORMAL);
    // A release away picks nothing.
    mouse(Mouse::LeftUp, {20.0f, 20.0f});
    EXPECT_EQ(game->getPicks(), 0);
}

TEST_F(ChartTest, TheFirstPlayTutorialLeadsThroughOneRightPickAndEndsWithItsReward)
{
    // With no tutorial recorded in the profile, the chart opens on its first page and play waits.
    Chart* game = openChart("", 0, 3);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->isTutorialMode());
    EXPECT_FALSE(game->isActive());
    EXPECT_EQ(game->getTutorialStep(), 0);
    // The first page is an ok balloon, which is confirmed with a button. The numbers after the
    // sign are the place the game asked for.
    EXPECT_EQ(residentCalls(), "ok:MINIGAME_CHART_TUT1@711,214");
    // A page out of turn changes nothing.
    game->showTutorialStep(2);
    EXPECT_EQ(game->getTutorialStep(), 0);

    // Stands for the balloon's OK being clicked: the game's own handler receives the answer and
    // the page's name.
    game->getLuaTable().callMethodField("_onResidentClick", "ok", "MINIGAME_CHART_TUT1");
    EXPECT_EQ(game->getTutorialStep(), 1);
    EXPECT_FALSE(game->isActive());
    game->getLuaTable().callMethodField("_onResidentClick", "ok", "MINIGAME_CHART_TUT2");
    EXPECT_EQ(game->getTutorialStep(), 2);
    EXPECT_TRUE(game->isActive());
    // The third page is a plain message without an OK, because the pick itself is what leads on
    // from it. Play is active from here.
    EXPECT_EQ(residentCalls(), "ok:MINIGAME_CHART_TUT1@711,214,ok:MINIGAME_CHART_TUT2@711,214,"
                               "message:MINIGAME_CHART_TUT3@711,214");

    // A wrong pick only flashes: the bucket stays and costs nothing.
    const int lowest = lowestOpenBucket(game);
    click(game, lowest);
    // The tag still equals the index, so the bucket stays open and can be clicked again after a
    // mistake.
    EXPECT_EQ(game->getBucket(lowest)->getTag(), lowest);
    EXPECT_EQ(game->getPenaltyTime(), 0);
    EXPECT_EQ(game->getBoardMarkCount(), 0);
    step(150);
    EXPECT_EQ(game->getBucket(lowest)->getColor(), Tovan2::Color::RED);

    // The first bucket belongs to the top band, the one right answer at this point.
    click(game, game->getFirstBucket());
    EXPECT_EQ(game->getTutorialStep(), 3);
    EXPECT_FALSE(game->isActive());
    EXPECT_EQ(game->getBoardMarkCount(), 1);
    EXPECT_NE(residentCalls().find("ok:MINIGAME_CHART_TUT4@711,214"), std::string::npos);
    // The pick has left its mark, but the reward waits for the closing page to be confirmed. The
    // time spent in the tutorial is not counted either.
    EXPECT_EQ(game->getRewards(), 0);
    EXPECT_EQ(game->getElapsed(), 0);

    game->getLuaTable().callMethodField("_onResidentClick", "ok", "MINIGAME_CHART_TUT4");
    EXPECT_FALSE(game->isTutorialMode());
    // One reward is all that level 0 asks for, so confirming the last page also wins the play.
    EXPECT_EQ(game->getRewards(), 1);
    EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000));
    // The finished tutorial is now in the profile, the same entry that seenTutorial makes by hand.
    EXPECT_EQ(profile->getMgTutStat().count("CHART"), 1u);
}

TEST_F(ChartTest, AfterTheTutorialAHigherLevelPlaysOn)
{
    // At level 3 the tutorial's pick and its closing page give two of the three rewards.
    Chart* game = openChart("duration = 60000", 2, 3);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->isTutorialMode());
    game->getLuaTable().callMethodField("_onResidentClick", "ok", "MINIGAME_CHART_TUT1");
    game->getLuaTable().callMethodField("_onResidentClick", "ok", "MINIGAME_CHART_TUT2");
    click(game, game->getFirstBucket());
    game->getLuaTable().callMethodField("_onResidentClick", "ok", "MINIGAME_CHART_TUT4");
    EXPECT_EQ(game->getRewards(), 2);
    // Two rewards of three do not end the play, so leaving the tutorial hands over to normal
    // picking.
    ASSERT_TRUE(game->isActive());
    // The bucket picked in the tutorial is closed, so this asks for the highest of those still
    // open.
    click(game, game->highestOpenBucket());
    EXPECT_EQ(game->getRewards(), 3);
    EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000));
    EXPECT_EQ(calls(), "inc:CHART");
}

TEST_F(ChartTest, TheLogLinesSortedByPeakAreClickedToAWin)
{
    seenTutorial();
    // The capture starts before the chart is opened, since the bucket lines are written while it
    // opens.
    testing::internal::CaptureStderr();
    Chart* game = openChart("duration = 60000", 2, 3);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(game, nullptr);
    std::istringstream lines(log);
    std::string line;
    struct Bucket
    {
        int number;
        Tovan2::Point_t<float> at;
        int peak;
    };
    std::vector<Bucket> buckets;
    while (std::getline(lines, line))
    {
        Bucket b{};
        // Four values read means that the line is a bucket line. Any other line gives fewer and is
        // passed over.
        if (std::sscanf(line.c_str(), "Chart: bucket %d at %f,%f, its curve peaks at %d", &b.number, &b.at.x,
                        &b.at.y, &b.peak) == 4)
            buckets.push_back(b);
    }
    ASSERT_EQ(buckets.size(), 3u) << log;
    EXPECT_NE(log.find("Chart: 3 buckets, pick 3, highest peak first"), std::string::npos) << log;
    // The logged peak is a height, larger for a higher curve, unlike the y of the curve points.
    // Sorting it downwards therefore gives the winning order.
    std::sort(buckets.begin(), buckets.end(),
              [](const Bucket& a, const Bucket& b) { return a.peak > b.peak; });
    for (const Bucket& b : buckets)
    {
        // The logged position goes to the mouse unchanged, which shows that the log speaks in
        // screen coordinates.
        mouse(Mouse::Move, b.at);
        mouse(Mouse::LeftDown, b.at);
        // Only the release is captured, as that is the event that picks and writes the line.
        testing::internal::CaptureStderr();
        mouse(Mouse::LeftUp, b.at);
        const std::string picked = testing::internal::GetCapturedStderr();
        // The line break is part of the text searched for, so the verdict must end the line.
        EXPECT_NE(picked.find("Chart: bucket " + std::to_string(b.number) + " picked, right\n"),
                  std::string::npos)
            << picked;
        step(kFrame);
    }
    EXPECT_EQ(game->getRewards(), 3);
    EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000));
}

} // namespace
