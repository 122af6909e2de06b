// The germ game on the base: its configuration checks, the target, the bad germs and the decoys it
// builds, the click rule (the nearest bad germ under the pointer, the lower index on a tie; decoys
// alone cost time), the first-play tutorial page by page, the log lines a player can follow, and
// whole games played to their end by synthetic mouse input with a stepped clock.
#include "tests/game/minigames/MiniGameTest.h"

#include "engine/core/containers/Random.h"
#include "engine/core/geometry/Color.h"
#include "game/minigames/MiniGameSupport.h"
#include "game/minigames/germmatch/GermMatch.h"
#include "game/minigames/germmatch/GermMatchLayout.h"
#include "game/world/objects/Object.h"
#include "game/world/sprite/SpriteExt.h"
#include "tests/game/minigames/germmatch/GermMatchPlayer.h"
#include "tests/support/InputRouting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace
{

using testsupport::Mouse;

// Fixture that feeds the game small made-up pictures and a Lua layout. makeGermMatch builds a
// configured game that has not been shown, openGermMatch also puts it in the ward and steps it
// into play, and mouse and click then reach it through the scene tree. Level numbers count from 0,
// and a game at level n has n + 1 bad germs.
class GermMatchTest : public minigametest::MiniGameTest
{
protected:
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        // The base's classes are kept and the game's is added, so that class = 'GermMatch' in the
        // Lua layout can become a GermMatch, which makeGermMatch's cast depends on.
        MiniGameTest::registerClasses(objectFactory);
        objectFactory.addFactory(GermMatch::LUA_CLASS, GermMatch::createFactory());
    }

    void SetUp() override
    {
        MiniGameTest::SetUp();
        // A fatal assertion inside the base's SetUp returns from that function alone, so without
        // this check the rest would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        // A fixed seed makes each test start from the same draws. Tests that need several fields
        // call reseed again before they open a game.
        reseed(7);
        // Germs of 40 × 40 in a dish of 720 × 520 at the minigame's corner: the play area is the
        // circle of 280 round (360, 260) within (50, 50) … (670, 470), outside the box.
        for (int n = 1; n <= 3; ++n)
        {
            // The twelve frames are four edges in three variants: frame / 3 is the edge and frame
            // % 3 the variant, so frame 7 is edge 2, variant 1. The picture's number is the germ's
            // colour plus one.
            addImage("minigames", "GERMMATCH_COLOR" + std::to_string(n), 40, 40, 12);
            // The whole name is compared, so leaving out GERMMATCH_HIT2 drops that one picture and
            // keeps the colour picture with the same number.
            if ("GERMMATCH_HIT" + std::to_string(n) != leftOut)
                addImage("minigames", "GERMMATCH_HIT" + std::to_string(n), 40, 40, 4);
        }
        // Nine frames are three colours in three variants, so a core of colour 2 and variant 1 is
        // frame 7.
        addImage("minigames", "GERMMATCH_CORES", 8, 8, 9);
        addImage("minigames", "GERMMATCH_BACKGROUND", 720, 520, 1);
        addImage("minigames", "PANEL", 100, 80, 1);
        // COLOR and EDGE both show this picture, with the target's colour or edge as the frame. It
        // needs four frames because an edge goes up to 3.
        addImage("minigames", "WELL", 20, 20, 4);
        // The Lua function germmatch builds the layout from the given fields and drops the panel
        // component named by leave. Its two resident callbacks write "kind:id" to residentCalls
        // and mark the id in the global table shown, which the resident's methods replaced in
        // makeGermMatch read back.
        run(R"(
            residentCalls = {}
            function germmatch(fields, leave)
                local d = layout(fields)
                d.class = 'GermMatch'
                d.minigameID = 'GERMMATCH'
                local panel = {
                    { class = 'Sprite', name = 'BOX', x = 60, y = 60, image = 'PANEL', section = 'minigames' },
                    { class = 'Label', name = 'CORES', x = 70, y = 70 },
                    { class = 'Sprite', name = 'COLOR', x = 100, y = 70, image = 'WELL', section = 'minigames' },
                    { class = 'Sprite', name = 'EDGE', x = 130, y = 70, image = 'WELL', section = 'minigames' },
                    { class = 'Sprite', name = 'BAR', x = 70, y = 110 },
                    { class = 'Sprite', name = 'FLUID1', x = 80, y = 120 },
                    { class = 'Sprite', name = 'FLUID2', x = 120, y = 120 },
                }
                for _, c in ipairs(panel) do
                    if c.name ~= leave then table.insert(d.components, c) end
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

    void TearDown() override
    {
        // The games are members of this class and would otherwise live on until its destructor,
        // after the base has already torn down.
        germGames.clear();
        MiniGameTest::TearDown();
    }

    // The generator is replaced as a whole, so this must come before the game is opened: germs
    // already placed keep what the old one drew.
    void reseed(uint64_t seed) { context->random = std::make_shared<Tovan2::Random>(seed); }
    // Must be called before the game opens. Without this entry the game starts in tutorial mode,
    // with its own decoys and with play held until the pages are confirmed.
    void seenTutorial() { profile->getMgTutStat().insert("GERMMATCH"); }

    // Returns a plain pointer whose game is owned by germGames, so it is valid until that list is
    // cleared. It is null when the layout did not give a GermMatch; a refused configuration still
    // gives a game, with isBroken() set.
    GermMatch* makeGermMatch(const std::string& fields, int level, const std::string& leave = "")
    {
        // The fields are pasted into a Lua table constructor as source text, so "minExtraGerms =
        // 3" with leave "BOX" runs germmatch({minExtraGerms = 3}, 'BOX'). An expression such as
        // 0/0 is therefore evaluated by Lua.
        Tovan2::SmartPtr<Tovan2::Dialog> made(
            scene->createDialog(run("return germmatch({" + fields + "}, '" + leave + "')")));
        auto* game = dynamic_cast<GermMatch*>(made.get());
        if (!game)
            return nullptr;
        // This copy keeps the game alive once made goes out of scope, and makes it the last in the
        // list, the one that mouse() aims at.
        germGames.push_back(made);
        game->setLevel(level);
        // The resident's dialog methods are replaced by ones that work on the shown table. A page
        // counts as open from the moment speak marks it until removeMessageDialog clears its id.
        if (Object* resident = game->getResident())
        {
            Tovan2::LuaVar& table = resident->getLuaTable();
            table["findMessageDialog"] =
                run("return function(self, id) return shown ~= nil and shown[id] end");
            table["removeMessageDialog"] =
                run("return function(self, id) if shown then shown[id] = nil end end");
        }
        return game;
    }

    // Shown as the station shows it, for a patient, and stepped into play.
    GermMatch* openGermMatch(const std::string& fields = "", int level = 0, const std::string& leave = "",
                             bool stepIn = true)
    {
        // The game is played for a patient at a station, so both must exist before it is built. A
        // null here becomes a failed ASSERT_NE in the test instead of a crash.
        WorkStation* at = stationWithPatient();
        if (!at || !patient)
            return nullptr;
        GermMatch* game = makeGermMatch(fields, level, leave);
        if (!game)
            return nullptr;
        game->setStation(at);
        DialogCare::animateShow(game);
        scene->addChild(game);
        game->show();
        if (Layer* layer = ward->layers().getLayer(Level::MINI_GAME_LAYER))
            Tovan2::GameTree::appendChild(game, layer);
        // One frame brings the game from shown into play. With stepIn false the germs are still
        // exactly where they were placed, before any drift.
        if (stepIn)
            step(kFrame);
        return game;
    }

    void mouse(Mouse kind, const Tovan2::Point_t<float>& at)
    {
        // The event enters at the topmost ancestor of the newest game, not at the game itself, so
        // it has to find its way down the tree as a player's click would.
        Tovan2::GameNode* root = germGames.empty() ? nullptr : germGames.back().get();
        while (root && root->getParent())
            root = root->getParent();
        testsupport::sendMouse(root, kind, at.x, at.y);
    }

    void click(const Tovan2::Point_t<float>& at)
    {
        // A click is a press and a release on the same point with no time stepped between them, so
        // a drifting germ cannot move away halfway through.
        mouse(Mouse::LeftDown, at);
        mouse(Mouse::LeftUp, at);
    }

    // Joins the calls in the order they were made, for example
    // "ok:MINIGAME_GERM_TUT1,ok:MINIGAME_GERM_TUT2", so a comparison checks the order as well as
    // the pages.
    std::string residentCalls() { return text("table.concat(residentCalls, ',')"); }

    // How many of the target's features the germ shares.
    static int sharedFeatures(SpriteExt* germ, const GermLook& target)
    {
        const GermLook look = GermMatch::featuresOf(germ);
        // Each comparison counts as 0 or 1, so the sum runs from 0 to 3: a germ with the target's
        // cores and colour but another edge gives 2.
        return (look.cores == target.cores) + (look.color == target.color) + (look.edge == target.edge);
    }

    std::vector<Tovan2::SmartPtr<Tovan2::Dialog>> germGames;
    // A germ picture the data lacks.
    std::string leftOut;
};

// The same fixture with one picture of the data missing, to show that pictures are checked along
// with the configuration keys.
class GermMatchWithoutAHitPictureTest : public GermMatchTest
{
protected:
    // Set in the constructor because SetUp, which reads it while adding the pictures, runs after
    // construction.
    GermMatchWithoutAHitPictureTest() { leftOut = "GERMMATCH_HIT2"; }
};

TEST_F(GermMatchTest, ItsKeysAreReadAndTheClassReachesTheBase)
{
    GermMatch* game =
        makeGermMatch("penaltyTime = 1500, minExtraGerms = 3, maxExtraGerms = 5, numMatchingFeatures = 2", 0);
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->isBroken());
    EXPECT_EQ(game->getPenaltyStep(), 1500);
    EXPECT_EQ(game->getMinExtraGerms(), 3);
    EXPECT_EQ(game->getMaxExtraGerms(), 5);
    EXPECT_EQ(game->getNumMatchingFeatures(), 2);
    EXPECT_TRUE(truth("getClass('GermMatch') ~= nil"));
    // The level is 0 in C++ and 1 in the Lua table, so scripts count levels from 1.
    EXPECT_EQ(Tovan2::LuaVar(game->getLuaTable()["level"]).toNumber(), 1.0);
}

TEST_F(GermMatchTest, HostileConfigurationsAreRefusedWithALogLine)
{
    struct Case
    {
        const char* fields;
        const char* leave;
        const char* logged;
    };
    // Each row spoils one thing. In the first, both numbers are within 0 … 40 and the fault is
    // their order, 5 above 2. NaN has a row of its own because it compares false with both bounds,
    // so a plain "below or above" test would let it through.
    for (const Case& c : {
             Case{"minExtraGerms = 5, maxExtraGerms = 2", "", "\"maxExtraGerms\" 2"},
             Case{"minExtraGerms = -1", "", "\"minExtraGerms\" is -1, not a number within 0 … 40"},
             Case{"maxExtraGerms = 100000", "", "\"maxExtraGerms\" is 100000, not a number within 0 … 40"},
             Case{"numMatchingFeatures = 4", "", "\"numMatchingFeatures\" is 4, not a number within 0 … 3"},
             Case{"numMatchingFeatures = -1", "", "\"numMatchingFeatures\" is -1, not a number within 0 … 3"},
             Case{"penaltyTime = -5", "", "\"penaltyTime\" is -5, not a number within 0 … 3600000"},
             Case{"penaltyTime = 'long'", "",
                  "\"penaltyTime\" is the string \"long\", not a number within 0 … 3600000"},
             Case{"minExtraGerms = 1e300", "", "\"minExtraGerms\" is 1e+300, not a number within 0 … 40"},
             Case{"maxExtraGerms = 0/0", "", "\"maxExtraGerms\" is NaN, not a number within 0 … 40"},
             Case{"", "BOX", "no sprite \"BOX\""},
             Case{"", "FLUID2", "no sprite \"FLUID2\""},
             Case{"", "CORES", "no label \"CORES\""},
         })
    {
        // The checks run while the game is being made, before it is shown, so the capture has to
        // start first. It is ended before the first ASSERT because gtest allows one stderr capture
        // at a time, and an early return would leave it open.
        testing::internal::CaptureStderr();
        GermMatch* game = makeGermMatch(c.fields, 0, c.leave);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(game, nullptr) << c.fields << c.leave;
        EXPECT_TRUE(game->isBroken()) << c.fields << c.leave;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_NE(log.find("it closes as failed"), std::string::npos) << log;
    }
}

TEST_F(GermMatchWithoutAHitPictureTest, AMissingGermPictureIsRefused)
{
    testing::internal::CaptureStderr();
    GermMatch* game = makeGermMatch("", 0);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->isBroken());
    // Pictures are looked up as "name:section", and the log names the missing one in that form.
    EXPECT_NE(log.find("no image \"GERMMATCH_HIT2:minigames\""), std::string::npos) << log;
}

TEST_F(GermMatchTest, ARefusedGameClosesAsFailedWithoutGerms)
{
    seenTutorial();
    GermMatch* game = openGermMatch("minExtraGerms = 9, maxExtraGerms = 3");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getBadGerm(0), nullptr);
    EXPECT_EQ(game->getGoodGermCount(), 0);
    // A broken game still has to run to its end by itself, so that the ward's pause count comes
    // back to 0 and the level can go on.
    EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000));
    EXPECT_EQ(ward->getPausedForMinigame(), 0);
}

TEST_F(GermMatchTest, AGameNeverConfiguredBuildsNothingAndTakesNoClicks)
{
    // Built directly, without createDialog, so no configuration was ever read. It is not in
    // germGames, so mouse() would not find it and the click is passed straight to clickAt.
    Tovan2::SmartPtr<GermMatch> game(new GermMatch());
    scene->addChild(game.get());
    game->show();
    step(kFrame);
    game->clickAt(100.0f, 100.0f);
    EXPECT_EQ(game->getBadGerm(0), nullptr);
    EXPECT_EQ(game->getGoodGermCount(), 0);
    game->setObsolete(true);
}

TEST_F(GermMatchTest, BadGermsHaveTheTargetsFeaturesAndVariantsThatDifferInThrees)
{
    seenTutorial();
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u})
    {
        reseed(seed);
        GermMatch* game = openGermMatch("minExtraGerms = 4, maxExtraGerms = 4", 4);
        ASSERT_NE(game, nullptr);
        const GermLook target = game->getTarget();
        EXPECT_GE(target.cores, 1);
        EXPECT_LE(target.cores, 3);
        EXPECT_EQ(game->findChild("CORES", true)->getLuaTable().isTable(), true);
        auto* colour = dynamic_cast<Tovan2::Sprite*>(game->findChild("COLOR", true));
        auto* edge = dynamic_cast<Tovan2::Sprite*>(game->findChild("EDGE", true));
        EXPECT_EQ(colour->getFrame(), target.color);
        EXPECT_EQ(edge->getFrame(), target.edge);
        std::vector<int> variants;
        for (int i = 0; i < 5; ++i)
        {
            SpriteExt* germ = game->getBadGerm(i);
            ASSERT_NE(germ, nullptr) << i;
            EXPECT_EQ(germ->getName(), "Bad germ " + std::to_string(i));
            // Colour and edge are checked again below through the tag and the frame, since those
            // two carry them: the tag is the colour, frame / 3 the edge.
            EXPECT_TRUE(GermMatch::featuresOf(germ).sameFeatures(target));
            EXPECT_EQ(germ->getTag(), target.color);
            EXPECT_EQ(germ->getFrame() / 3, target.edge);
            EXPECT_EQ(germ->getParent(), game->findChild("GAME", true));
            variants.push_back(germ->getFrame() % 3);
            // One core per core of the target, each of the germ's colour and a variant of its own.
            std::set<int> coreVariants;
            // The germ's cores are its child sprites. Their positions are relative to the germ, so
            // the hypotenuse is the distance from its centre, 10 for each, whatever place the germ
            // stands at.
            int cores = 0;
            for (Tovan2::GameNode* child = germ->firstChild(); child; child = child->getSibling())
                if (auto* core = dynamic_cast<Tovan2::Sprite*>(child))
                {
                    ++cores;
                    EXPECT_EQ(core->getFrame() / 3, target.color);
                    coreVariants.insert(core->getFrame() % 3);
                    EXPECT_NEAR(std::hypot(core->getX(), core->getY()), 10.0f, 0.01f);
                }
            EXPECT_EQ(cores, target.cores);
            EXPECT_EQ(static_cast<int>(coreVariants.size()), target.cores);
        }
        // Three variants are dealt out before any comes again. Germs 0 to 2 therefore use all
        // three, and germs 3 and 4 begin a second round, in which they repeat earlier ones but
        // differ from each other.
        EXPECT_EQ(std::set<int>(variants.begin(), variants.begin() + 3).size(), 3u);
        EXPECT_NE(variants[3], variants[4]);
        germGames.clear();
    }
}

TEST_F(GermMatchTest, DecoysShareExactlyTheFeaturesTheLevelAsks)
{
    seenTutorial();
    // At 3 a decoy has the very features of the target. It is still a decoy, because the game
    // keeps it among the good germs and does not judge by its look.
    for (int matching = 0; matching <= 3; ++matching)
    {
        GermMatch* game = openGermMatch(
            "minExtraGerms = 6, maxExtraGerms = 6, numMatchingFeatures = " + std::to_string(matching), 1);
        ASSERT_NE(game, nullptr);
        ASSERT_EQ(game->getGoodGermCount(), 6) << matching;
        for (int j = 0; j < 6; ++j)
        {
            SpriteExt* decoy = game->getGoodGerm(j);
            EXPECT_EQ(decoy->getName(), "Good germ " + std::to_string(j));
            EXPECT_EQ(sharedFeatures(decoy, game->getTarget()), matching) << j;
            EXPECT_EQ(decoy->getTag(), GermMatch::featuresOf(decoy).color);
        }
        germGames.clear();
    }
}

TEST_F(GermMatchTest, TheDecoyCountStaysWithinTheLevelsRange)
{
    seenTutorial();
    std::set<int> counts;
    for (uint64_t seed = 1; seed <= 12; ++seed)
    {
        reseed(seed);
        GermMatch* game = openGermMatch("minExtraGerms = 2, maxExtraGerms = 5", 0);
        ASSERT_NE(game, nullptr);
        counts.insert(game->getGoodGermCount());
        germGames.clear();
    }
    EXPECT_GE(*counts.begin(), 2);
    // The upper bound is not reached when it lies above the lower one: 2 and 5 give 2, 3 or 4
    // decoys. Equal bounds give exactly that number, as the tests with 6 and 6 show.
    EXPECT_LE(*counts.rbegin(), 4);
    // More than one count over the twelve seeds shows that the number is drawn and not fixed at
    // one end of the range.
    EXPECT_GT(counts.size(), 1u);
}

TEST_F(GermMatchTest, TheTutorialsDecoysNarrowDownFeatureByFeature)
{
    GermMatch* game = openGermMatch("minExtraGerms = 9, maxExtraGerms = 9", 0);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->isTutorialMode());
    // The tutorial sets its own five decoys and ignores the configured nine.
    ASSERT_EQ(game->getGoodGermCount(), 5);
    const GermLook target = game->getTarget();
    for (int k = 0; k < 5; ++k)
    {
        const GermLook look = GermMatch::featuresOf(game->getGoodGerm(k));
        // Decoys 0 and 1 share nothing with the target, 2 and 3 share its cores, and 4 shares
        // cores and colour. None has its edge, so each page of the tutorial rules out some more
        // until the bad germ is left.
        EXPECT_EQ(look.cores == target.cores, k >= 2) << k;
        EXPECT_EQ(look.color == target.color, k == 4) << k;
        EXPECT_NE(look.edge, target.edge) << k;
    }
}

TEST_F(GermMatchTest, EveryGermStandsInThePlayArea)
{
    seenTutorial();
    // Where they stand before they start to drift.
    GermMatch* game = openGermMatch("minExtraGerms = 20, maxExtraGerms = 20", 4, "", false);
    ASSERT_NE(game, nullptr);
    const GermField& field = game->getField();
    EXPECT_FLOAT_EQ(field.centre.x, 360.0f);
    EXPECT_FLOAT_EQ(field.centre.y, 260.0f);
    std::vector<SpriteExt*> germs;
    for (int i = 0; i < 5; ++i)
        germs.push_back(game->getBadGerm(i));
    // With five bad germs and twenty decoys the field is crowded, which makes a badly placed germ
    // more likely to show.
    for (int j = 0; j < game->getGoodGermCount(); ++j)
        germs.push_back(game->getGoodGerm(j));
    for (SpriteExt* germ : germs)
    {
        EXPECT_TRUE(GermMatchLayout::isValidPosition(field, germ->getLocation()))
            << germ->getName() << " at " << germ->getX() << "," << germ->getY();
        EXPECT_TRUE(field.placeArea.contains(germ->getX(), germ->getY())) << germ->getName();
    }
}

TEST_F(GermMatchTest, ClickingKillsTheNearestBadGermUnderThePointerAndTheLowerIndexOnATie)
{
    seenTutorial();
    GermMatch* game = openGermMatch("minExtraGerms = 0, maxExtraGerms = 0, duration = 60000", 2);
    ASSERT_NE(game, nullptr);
    SpriteExt* first = game->getBadGerm(0);
    SpriteExt* second = game->getBadGerm(1);
    SpriteExt* third = game->getBadGerm(2);
    // Two germs on one spot: the lower index goes first.
    first->setLocation(200.0f, 300.0f);
    // No time is stepped between placing and clicking in this test, so the germs cannot drift from
    // the places set here.
    second->setLocation(200.0f, 300.0f);
    third->setLocation(500.0f, 300.0f);
    click(first->getScreenPoint());
    EXPECT_EQ(game->getBadGerm(0), nullptr);
    EXPECT_EQ(game->getBadGerm(1), second);
    EXPECT_EQ(game->getKilled(), 1);
    // Of two germs under the pointer the nearer goes, whatever its index.
    third->setLocation(215.0f, 300.0f);
    // The pointer is 3 from the third germ and 12 from the second. Both are within the 20 of half
    // a germ's width, so distance decides and index 2 goes before index 1.
    click({212.0f, 300.0f});
    EXPECT_EQ(game->getBadGerm(2), nullptr);
    EXPECT_EQ(game->getBadGerm(1), second);
    // The dying germ is not hit again; the click reaches the one still alive.
    click({212.0f, 300.0f});
    EXPECT_EQ(game->getBadGerm(1), nullptr);
    EXPECT_EQ(game->getKilled(), 3);
    EXPECT_EQ(game->getPenaltyTime(), 0);
}

TEST_F(GermMatchTest, ADecoyUnderTheBadGermCostsNothingAndDecoysAloneCostThePenalty)
{
    seenTutorial();
    GermMatch* game = openGermMatch(
        "minExtraGerms = 2, maxExtraGerms = 2, numMatchingFeatures = 1, penaltyTime = 1500, duration = 60000",
        1);
    ASSERT_NE(game, nullptr);
    SpriteExt* bad = game->getBadGerm(0);
    SpriteExt* decoy = game->getGoodGerm(0);
    SpriteExt* other = game->getGoodGerm(1);
    bad->setLocation(200.0f, 300.0f);
    decoy->setLocation(205.0f, 300.0f);
    other->setLocation(500.0f, 200.0f);
    game->getBadGerm(1)->setLocation(500.0f, 400.0f);
    // The pointer is 1 from the decoy and 4 from the bad germ. The bad germ is hit although the
    // decoy is nearer, because decoys count when no bad germ is under the pointer.
    click({204.0f, 300.0f});
    EXPECT_EQ(game->getBadGerm(0), nullptr);
    EXPECT_EQ(game->getPenaltyTime(), 0);
    EXPECT_EQ(decoy->getColor(), Tovan2::Color::WHITE);

    click(other->getScreenPoint());
    EXPECT_EQ(game->getPenaltyTime(), 1500);
    EXPECT_EQ(game->getKilled(), 1);
    // The wrongly clicked decoy fades to red and back: fully red after 300 ms and white again
    // after 600.
    step(300);
    EXPECT_EQ(other->getColor(), Tovan2::Color::RED);
    step(300);
    EXPECT_EQ(other->getColor(), Tovan2::Color::WHITE);
    // Empty space costs nothing.
    click({1000.0f, 20.0f});
    EXPECT_EQ(game->getPenaltyTime(), 1500);
}

TEST_F(GermMatchTest, ClicksDoNothingWhileThePlayIsNotActive)
{
    // The tutorial has not been seen, so the first page is open and play is held until its OK.
    GermMatch* game = openGermMatch("", 0);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->isTutorialMode());
    ASSERT_FALSE(game->isActive());
    click(game->getBadGerm(0)->getScreenPoint());
    EXPECT_NE(game->getBadGerm(0), nullptr);
    EXPECT_EQ(game->getKilled(), 0);
}

TEST_F(GermMatchTest, AKilledGermTwitchesPopsAndLeavesTheScene)
{
    seenTutorial();
    GermMatch* game = openGermMatch("minExtraGerms = 0, maxExtraGerms = 0, duration = 60000", 1);
    ASSERT_NE(game, nullptr);
    // The game forgets a germ as soon as it is hit and getBadGerm(0) turns null, so the test holds
    // its own reference to watch it die.
    Tovan2::SmartPtr<SpriteExt> germ(game->getBadGerm(0));
    click(germ->getScreenPoint());
    step(120);
    EXPECT_NEAR(germ->getScaleX(), 1.2f, 0.05f);
    step(420);
    // The hit picture of its colour, turning while it plays once.
    EXPECT_EQ(germ->getImage(),
              minigame::findImage("GERMMATCH_HIT" + std::to_string(germ->getTag() + 1) + ":minigames"));
    EXPECT_TRUE(stepUntil([&] { return germ->isObsolete() || germ->getParent() == nullptr; }, 1000));
    EXPECT_NE(germ->getRotation(), 0.0f);
}

TEST_F(GermMatchTest, AWrongClickInTheTutorialCostsNoTime)
{
    GermMatch* game = openGermMatch("penaltyTime = 2000", 0);
    ASSERT_NE(game, nullptr);
    // Confirming the first five pages makes the game active while it is still in tutorial mode,
    // the one state in which a decoy can be clicked without cost.
    for (int page = 1; page <= 5; ++page)
        game->getLuaTable().callMethodField("_onResidentClick", "ok",
                                            "MINIGAME_GERM_TUT" + std::to_string(page));
    ASSERT_TRUE(game->isActive());
    SpriteExt* decoy = game->getGoodGerm(0);
    decoy->setLocation(600.0f, 300.0f);
    game->getBadGerm(0)->setLocation(200.0f, 300.0f);
    testing::internal::CaptureStderr();
    click(decoy->getScreenPoint());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(game->getPenaltyTime(), 0);
    EXPECT_NE(game->getBadGerm(0), nullptr);
}

TEST_F(GermMatchTest, TheFirstPlayTutorialWalksThroughTheFeaturesAndEndsWithItsReward)
{
    GermMatch* game = openGermMatch("", 0);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->isTutorialMode());
    EXPECT_EQ(game->getTutorialStep(), 0);
    EXPECT_EQ(residentCalls(), "ok:MINIGAME_GERM_TUT1");
    auto arrowsNamed = [&](const std::string& name)
    {
        int count = 0;
        for (const auto& arrow : hints->arrows)
            count += arrow.name == name;
        return count;
    };
    EXPECT_EQ(arrowsNamed("GERM_TUT1"), 3);
    const GermLook target = game->getTarget();
    // Counted from the field instead of written as numbers. The tutorial's decoys give 3 with the
    // target's cores and 1 with its cores and colour.
    int sameCores = 0;
    int sameCoresAndColour = 0;
    for (int j = 0; j < game->getGoodGermCount(); ++j)
    {
        const GermLook look = GermMatch::featuresOf(game->getGoodGerm(j));
        sameCores += look.cores == target.cores;
        sameCoresAndColour += look.cores == target.cores && look.color == target.color;
    }

    // Each OK moves the tutorial one step on and opens the next page. The fifth brings page 6 as a
    // plain message without an OK, and play begins.
    for (int page = 1; page <= 5; ++page)
    {
        EXPECT_FALSE(game->isActive()) << page;
        game->getLuaTable().callMethodField("_onResidentClick", "ok",
                                            "MINIGAME_GERM_TUT" + std::to_string(page));
        EXPECT_EQ(game->getTutorialStep(), page);
    }
    EXPECT_EQ(residentCalls(), "ok:MINIGAME_GERM_TUT1,ok:MINIGAME_GERM_TUT2,ok:MINIGAME_GERM_TUT3,"
                               "ok:MINIGAME_GERM_TUT4,ok:MINIGAME_GERM_TUT5,message:MINIGAME_GERM_TUT6");
    // The arrows point at the bad germ and at the decoys that still match, so their number falls
    // from 4 to 2 to 1 over the pages. Arrows of pages already removed stay in the hints' record
    // and can be counted afterwards.
    EXPECT_EQ(arrowsNamed("GERM_TUT2"), 1 + sameCores);
    EXPECT_EQ(arrowsNamed("GERM_TUT3"), 1 + sameCoresAndColour);
    EXPECT_EQ(arrowsNamed("GERM_TUT4"), 1);
    EXPECT_EQ(hints->removed, (std::vector<std::pair<std::string, bool>>{
                                  {"GERM_TUT1", true}, {"GERM_TUT2", false}, {"GERM_TUT3", false}}));
    EXPECT_TRUE(game->isActive());

    // Killing the bad germ moves to step 6 and opens page 7. The tutorial ends, and the reward is
    // given, with the OK of that page.
    click(game->getBadGerm(0)->getScreenPoint());
    EXPECT_EQ(game->getTutorialStep(), 6);
    EXPECT_NE(residentCalls().find("ok:MINIGAME_GERM_TUT7"), std::string::npos);
    EXPECT_EQ(hints->removed.back(), (std::pair<std::string, bool>{"GERM_TUT4", true}));
    // The clock stood all along, and the reward waits for the OK.
    EXPECT_EQ(game->getElapsed(), 0);
    EXPECT_EQ(game->getRewards(), 0);

    game->getLuaTable().callMethodField("_onResidentClick", "ok", "MINIGAME_GERM_TUT7");
    EXPECT_FALSE(game->isTutorialMode());
    EXPECT_EQ(game->getRewards(), 1);
    EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000));
    EXPECT_EQ(profile->getMgTutStat().count("GERMMATCH"), 1u);
    EXPECT_EQ(calls(), "inc:GERMMATCH");
}

TEST_F(GermMatchTest, TheLoggedDriftCentresKillEachBadGermInTurnWhileTheyDrift)
{
    seenTutorial();
    for (uint64_t seed : {11u, 12u, 13u, 14u, 15u, 16u})
    {
        reseed(seed);
        testing::internal::CaptureStderr();
        GermMatch* game = openGermMatch("minExtraGerms = 14, maxExtraGerms = 18, numMatchingFeatures = 2, "
                                        "duration = 60000",
                                        4);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(game, nullptr);
        std::istringstream lines(log);
        std::string line;
        int count = 0;
        while (std::getline(lines, line))
        {
            int number = -1;
            Tovan2::Point_t<float> at;
            // The result is 3 when the number and both coordinates were read, so other log lines
            // are skipped.
            if (std::sscanf(line.c_str(), "GermMatch: bad germ %d drifts around %f,%f", &number, &at.x,
                            &at.y) != 3)
                continue;
            EXPECT_EQ(number, count) << line;
            // Raised before the click, so that it equals the number of kills the log should then
            // report, from 1 to 5.
            ++count;
            // The germs have drifted a while before the player gets there.
            step(700);
            testing::internal::CaptureStderr();
            click(at);
            const std::string killed = testing::internal::GetCapturedStderr();
            EXPECT_EQ(game->getBadGerm(number), nullptr) << "seed " << seed << ": " << line;
            EXPECT_NE(killed.find("GermMatch: bad germ " + std::to_string(number) + " killed, " +
                                  std::to_string(count) + " of 5\n"),
                      std::string::npos)
                << killed;
        }
        EXPECT_EQ(count, 5) << log;
        // Not one click fell on a decoy alone, so each logged centre was still covered by its own
        // germ after the drift.
        EXPECT_EQ(game->getPenaltyTime(), 0);
        EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000));
        germGames.clear();
    }
}

TEST_F(GermMatchTest, AWholeGameIsWonByKillingEveryBadGerm)
{
    seenTutorial();
    GermMatch* game = openGermMatch("minExtraGerms = 6, maxExtraGerms = 8, duration = 60000", 2);
    ASSERT_NE(game, nullptr);
    for (int move = 0; move < 3; ++move)
    {
        ASSERT_TRUE(germmatchtest::playMove(*game)) << move;
        step(kFrame);
    }
    // One reward for each bad germ killed, three at level 2.
    EXPECT_EQ(game->getRewards(), 3);
    EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000));
    EXPECT_EQ(calls(), "inc:GERMMATCH");
    EXPECT_EQ(ward->getPausedForMinigame(), 0);
}

TEST_F(GermMatchTest, TimeRunningOutLosesTheGame)
{
    seenTutorial();
    GermMatch* game = openGermMatch("duration = 2000", 1);
    ASSERT_NE(game, nullptr);
    // One of the two bad germs is killed first, so the loss shows that a part of the work is not
    // enough: the game reports "reset" instead of "inc".
    ASSERT_TRUE(germmatchtest::playMove(*game));
    EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 20000));
    EXPECT_EQ(calls(), "reset:GERMMATCH");
}

TEST_F(GermMatchTest, TheSameSeedBuildsTheSameField)
{
    seenTutorial();
    auto field = [&]
    {
        // The generator must be set back before each build. The two calls of field() then start
        // from the same state, and any draw added, dropped or made in another order between them
        // would show in the text.
        reseed(99);
        GermMatch* game = openGermMatch("minExtraGerms = 5, maxExtraGerms = 9, numMatchingFeatures = 1", 3);
        std::ostringstream out;
        for (int i = 0; i < 4; ++i)
            out << game->getBadGerm(i)->getX() << "," << game->getBadGerm(i)->getY() << ","
                << game->getBadGerm(i)->getFrame() << ";";
        for (int j = 0; j < game->getGoodGermCount(); ++j)
            out << game->getGoodGerm(j)->getX() << "," << game->getGoodGerm(j)->getFrame() << ";";
        germGames.clear();
        return out.str();
    };
    EXPECT_EQ(field(), field());
}

TEST_F(GermMatchTest, ThePositionMethodsAnswerScripts)
{
    seenTutorial();
    GermMatch* game = openGermMatch("minExtraGerms = 3, maxExtraGerms = 3", 0);
    ASSERT_NE(game, nullptr);
    publish("germGame", game);
    // Decoys can be reached from Lua by name under GAME, and "Good germ 1" is the same germ as
    // getGoodGerm(1) below.
    run("germ = germGame:getChild('GAME'):getChild('Good germ 1')");
    ASSERT_TRUE(truth("germ ~= nil"));
    const GermField& field = game->getField();
    Tovan2::LuaVar place = run("return germGame:getAGoodPositionFor(germ)");
    ASSERT_TRUE(place.isTable());
    EXPECT_TRUE(
        GermMatchLayout::isValidPosition(field, {static_cast<float>(Tovan2::LuaVar(place["x"]).toNumber()),
                                                 static_cast<float>(Tovan2::LuaVar(place["y"]).toNumber())}));
    // The border's place does not depend on the germ it is asked for.
    EXPECT_TRUE(truth("germGame:getAGoodPositionOnTheBorder(nil).x ~= nil"));
    // The script gives only the germ and its present place is used, while the C++ method takes the
    // place as a second argument. Both must agree.
    const double distance = run("return germGame:getMinDistanceToOthers(germ)").toNumber();
    EXPECT_NEAR(distance,
                game->getMinDistanceToOthers(game->getGoodGerm(1), game->getGoodGerm(1)->getLocation()),
                0.01);
    // A distance of 0 would mean that the germ had been measured against itself.
    EXPECT_GT(distance, 0.0);
}

} // namespace
