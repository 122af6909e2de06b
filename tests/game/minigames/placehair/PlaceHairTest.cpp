// The hair planting game on the base: its configuration checks and the patients it cannot be
// played for, the spots it places on the head mask, the loose hairs in the tray and the decoys
// among them, picking a hair of the right colour, planting it at the nearest free point within the
// radius, a finished spot fading and paying, the first play, the log lines a player can follow,
// and whole games played to their end with a stepped clock.
#include "tests/game/minigames/MiniGameTest.h"

#include "engine/core/containers/Random.h"
#include "engine/core/geometry/Quad.h"
#include "game/care/characters/Patient.h"
#include "game/minigames/placehair/BaldSpot.h"
#include "game/minigames/placehair/PlaceHair.h"
#include "game/minigames/placehair/PlaceHairLayout.h"
#include "game/world/sprite/SpriteExt.h"
#include "tests/game/minigames/placehair/PlaceHairPlayer.h"
#include "tests/support/InputRouting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

namespace
{

using testsupport::Mouse;

// The head lies at (100, 50) of the minigame; its mask marks the square (40, 40) … (120, 80).
constexpr float kHeadX = 100.0f;
constexpr float kHeadY = 50.0f;

// Fixture for whole games: SetUp registers pictures and masks whose sizes decide which patient can
// be played for, and a script function that builds the dialog's description. A test then makes a
// game with makePlaceHair, which only configures it, or with openPlaceHair, which also gives it a
// patient, shows it and steps the clock one frame. Clicks enter at the root of the node tree, so
// they reach the game by the normal input routing.
class PlaceHairTest : public minigametest::MiniGameTest
{
protected:
    // The game's factory is added to the base's own, so that a script description with class
    // 'PlaceHair' can be turned into the C++ dialog by createDialog.
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        MiniGameTest::registerClasses(objectFactory);
        objectFactory.addFactory(PlaceHair::LUA_CLASS, PlaceHair::createFactory());
    }

    void SetUp() override
    {
        MiniGameTest::SetUp();
        // A failed ASSERT in the base's SetUp only returns from that function, so the failure has
        // to be asked for here before the context is used.
        if (HasFatalFailure())
            return;
        // A fixed start makes the draws of each test repeatable; tests that depend on particular
        // layouts reseed again before they open a game.
        reseed(5);
        // Brown-haired women: the game's own patient. A red-haired one has a head but no hairs.
        for (const char* key :
             {"_brown_female", "_red_female", "_brown_male", "_brown_none", "_brown_wide", "_brown_tall"})
            addImage("minigames", std::string("PLACEHAIR_HEAD") + key, 200, 200);
        // At 40 x 30 the picture's corner lies 20 left of and 15 above the spot's centre; the
        // expected point positions and the overlap distances in the tests follow from this size.
        addImage("minigames", "PLACEHAIR_BALD1_brown_female", 40, 30);
        // The tray takes pictures up to 596 x 135. At 20 x 30 the women's and men's hairs fit, 700
        // is too wide and 200 too tall, so those two patients each fail on one side alone. No red
        // hair is added, which makes the red-haired woman fail at the hair picture.
        for (const char* color : {"blond", "brown", "black"})
        {
            addImage("minigames", std::string("PLACEHAIR_HAIR_") + color + "_female", 20, 30);
            addImage("minigames", std::string("PLACEHAIR_HAIR_") + color + "_male", 20, 30);
            addImage("minigames", std::string("PLACEHAIR_HAIR_") + color + "_wide", 700, 30);
            addImage("minigames", std::string("PLACEHAIR_HAIR_") + color + "_tall", 20, 200);
        }
        // The set pixels run from 40 to 119 across and 40 to 79 down, an area of 80 x 40: room for
        // several 40 x 30 spots, but not for every order of draws.
        addMask("minigames", "PLACEHAIR_HEAD_MASK_female", 200, 200,
                [](int x, int y) { return x >= 40 && x < 120 && y >= 40 && y < 80; });
        // These masks are set everywhere, so that the wide and tall patients get past the mask
        // check and fail on the size of their hair picture.
        for (const char* gender : {"wide", "tall"})
            addMask("minigames", std::string("PLACEHAIR_HEAD_MASK_") + gender, 200, 200,
                    [](int, int) { return true; });
        // The men's mask is of the kind that only counts alpha: it answers no pixel.
        addMask("minigames", "PLACEHAIR_HEAD_MASK_male", 200, 200, [](int, int) { return true; })
            ->setKind(Tovan2::Mask::KIND_ALPHA);
        // The dots are read from the global at the time of the call, so a test can replace
        // spotDots before it opens a game, and spotCalls counts how often a spot was asked for.
        // Brown gives its anchor by named keys and the other colours by position, so both forms
        // get read. The default chooseSpot is filled in only for nil: a test that passes false
        // keeps it and reaches the game's own check.
        run(R"(
            spotCalls = 0
            spotDots = { { 10, 10 }, { 30, 20 } }
            function placehair(fields)
                local d = layout(fields)
                d.class = 'PlaceHair'
                d.minigameID = 'PLACEHAIR'
                table.insert(d.components, { class = 'Sprite', name = 'HEAD', x = 100, y = 50 })
                d.hairDescs = {}
                for _, gender in ipairs({ 'female', 'male', 'wide', 'tall', 'none' }) do
                    d.hairDescs[gender] = { blond = { anchor = { 10, 28 } }, brown = { anchor = { x = 10, y = 28 } },
                                            black = { anchor = { 10, 28 } }, red = { anchor = { 10, 28 } } }
                end
                if d.chooseSpot == nil then
                    d.chooseSpot = function(self, gender)
                        spotCalls = spotCalls + 1
                        return { num = 1, dots = spotDots }
                    end
                end
                return d
            end
        )");
    }

    // The references to the games go first, while the scene and context that the base takes down
    // still exist.
    void TearDown() override
    {
        hairGames.clear();
        MiniGameTest::TearDown();
    }

    // Replaces the shared generator, so it affects draws made from then on. Call it before a game
    // is opened, since the field is laid out while opening.
    void reseed(uint64_t seed) { context->random = std::make_shared<Tovan2::Random>(seed); }
    // Marks the game as already played, so that a test does not run as the patient's first play.
    void seenTutorial() { profile->getMgTutStat().insert("PLACEHAIR"); }

    // Makes the game from extra script fields without showing it. The returned pointer is
    // borrowed: hairGames holds the reference. Levels count from 0 here, and level n asks for n +
    // 1 bald spots, so level 2 asks for three.
    PlaceHair* makePlaceHair(const std::string& fields, int level)
    {
        Tovan2::SmartPtr<Tovan2::Dialog> made(scene->createDialog(run("return placehair({" + fields + "})")));
        auto* game = dynamic_cast<PlaceHair*>(made.get());
        if (!game)
            return nullptr;
        hairGames.push_back(made);
        game->setLevel(level);
        return game;
    }

    // Shown as the station shows it, for a patient of that gender and hair colour, and stepped in.
    PlaceHair* openPlaceHair(const std::string& fields = "", int level = 0,
                             const std::string& gender = "female", const std::string& hairColor = "brown")
    {
        // Without a station and a patient there is nobody to play for, so the caller gets null and
        // its ASSERT_NE stops the test.
        WorkStation* at = stationWithPatient();
        if (!at || !patient)
            return nullptr;
        // Gender and colour have to be in the profile before the game is shown, because the names
        // of the head, mask and hair pictures are put together from them, as in
        // PLACEHAIR_HAIR_brown_female.
        patient->editProfile().gender = gender;
        patient->editProfile().hairColor = hairColor;
        PlaceHair* game = makePlaceHair(fields, level);
        if (!game)
            return nullptr;
        game->setStation(at);
        DialogCare::animateShow(game);
        scene->addChild(game);
        game->show();
        // The game is shown as a child of the scene and then moved into the ward's minigame layer,
        // so afterwards its root is found through its parents and not assumed to be the scene.
        if (Layer* layer = ward->layers().getLayer(Level::MINI_GAME_LAYER))
            Tovan2::GameTree::appendChild(game, layer);
        step(kFrame);
        return game;
    }

    // Sends one mouse event for the newest game. It climbs to the topmost parent first, because
    // the event has to travel down the whole tree as a real one does; handing it to the game
    // directly would skip that routing.
    void mouse(Mouse kind, const Tovan2::Point_t<float>& at)
    {
        Tovan2::GameNode* root = hairGames.empty() ? nullptr : hairGames.back().get();
        while (root && root->getParent())
            root = root->getParent();
        testsupport::sendMouse(root, kind, at.x, at.y);
    }

    // The move comes first, so that the pointer already lies at the place when the button goes
    // down, and a held hair has followed it there.
    void click(const Tovan2::Point_t<float>& at)
    {
        mouse(Mouse::Move, at);
        mouse(Mouse::LeftDown, at);
        mouse(Mouse::LeftUp, at);
    }

    // The picture's box of a sprite, where it lies in its parent.
    static Tovan2::Rectangle_t<float> placedBox(SpriteExt* sprite)
    {
        // A sprite's position is that of its anchor, so the picture's corner is the position minus
        // the anchor: a hair at (110, 428) with anchor (10, 28) has its corner at (100, 400).
        const Tovan2::Rectangle_t<float> bounds = sprite->getQuad()->getBounds();
        return {sprite->getX() - sprite->getAnchor().x, sprite->getY() - sprite->getAnchor().y, bounds.width,
                bounds.height};
    }

    // Keeps the games alive while tests use plain pointers to them. The last entry is the one that
    // mouse events go to, so a test clears the list only when it no longer needs its pointers.
    std::vector<Tovan2::SmartPtr<Tovan2::Dialog>> hairGames;
};

// Neither game is shown: the keys are read and checked by the time createDialog returns, so
// isBroken is already meaningful here.
TEST_F(PlaceHairTest, ItsKeysAreReadAndAnAbsentKeyKeepsTheDefault)
{
    PlaceHair* game = makePlaceHair("placeRadius = 12.5, minExtraHairs = 2, maxExtraHairs = 5", 0);
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->isBroken());
    EXPECT_FLOAT_EQ(game->getPlaceRadius(), 12.5f);
    EXPECT_EQ(game->getMinExtraHairs(), 2);
    EXPECT_EQ(game->getMaxExtraHairs(), 5);
    PlaceHair* plain = makePlaceHair("", 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_FLOAT_EQ(plain->getPlaceRadius(), 1.0f);
    EXPECT_EQ(plain->getMinExtraHairs(), 0);
    EXPECT_TRUE(truth("getClass('PlaceHair') ~= nil"));
}

// A bad value does not stop the dialog from being made. The game exists, is marked broken and logs
// the key, the value and the allowed range, so a script author can find the mistake.
TEST_F(PlaceHairTest, HostileConfigurationsAreRefusedWithALogLine)
{
    struct Case
    {
        const char* fields;
        const char* logged;
    };
    // The values cover wrong types, both ends of the ranges and the numbers that slip through
    // plain comparisons: 1/0 is infinity and 0/0 is NaN in Lua. The string '12' is refused too,
    // although Lua would turn it into a number in arithmetic.
    for (const Case& c : {
             Case{"placeRadius = 'near'",
                  "\"placeRadius\" is the string \"near\", not a number within 0 … 99999"},
             Case{"placeRadius = -1", "\"placeRadius\" is -1, not a number within 0 … 99999"},
             Case{"placeRadius = 1/0", "\"placeRadius\" is infinity, not a number within 0 … 99999"},
             Case{"minExtraHairs = -1", "\"minExtraHairs\" is -1, not a number within 0 … 60"},
             Case{"maxExtraHairs = 100000", "\"maxExtraHairs\" is 100000, not a number within 0 … 60"},
             Case{"maxExtraHairs = 0/0", "\"maxExtraHairs\" is NaN, not a number within 0 … 60"},
             Case{"maxExtraHairs = '12'",
                  "\"maxExtraHairs\" is the string \"12\", not a number within 0 … 60"},
             Case{"chooseSpot = false", "no method \"chooseSpot\""},
         })
    {
        // The capture spans only the making of the game, so the line found must come from the
        // configuration checks and not from showing it.
        testing::internal::CaptureStderr();
        PlaceHair* game = makePlaceHair(c.fields, 0);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(game, nullptr) << c.fields;
        EXPECT_TRUE(game->isBroken()) << c.fields;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_NE(log.find("it closes as failed"), std::string::npos) << log;
    }
}

// Here the configuration is valid and the patient is the problem, which shows only once the game
// is opened. It must end by itself as failed and let the ward go on.
TEST_F(PlaceHairTest, AGameThatCannotBePlayedForItsPatientClosesAsFailedWithoutHairs)
{
    seenTutorial();
    struct Case
    {
        const char* gender;
        const char* hairColor;
        const char* logged;
    };
    // Each patient has what the checks before the failing one need: the red-haired woman has a
    // head and a mask but no hair, the grey-haired one not even a head, and the patient of gender
    // none has a head but no mask.
    for (const Case& c : {
             Case{"female", "red", "no loose hair \"PLACEHAIR_HAIR_red_female:minigames\""},
             Case{"female", "grey", "no head picture \"PLACEHAIR_HEAD_grey_female\""},
             Case{"male", "brown", "\"PLACEHAIR_HEAD_MASK_male\" is no bit mask"},
             Case{"none", "brown", "no head mask \"PLACEHAIR_HEAD_MASK_none\""},
             Case{"wide", "brown", "\"PLACEHAIR_HAIR_brown_wide:minigames\" does not fit the tray"},
             Case{"tall", "brown", "\"PLACEHAIR_HAIR_brown_tall:minigames\" does not fit the tray"},
         })
    {
        testing::internal::CaptureStderr();
        // Decoys are asked for on purpose, so that a count of zero below shows that a broken game
        // lays out neither right hairs nor decoys.
        PlaceHair* game = openPlaceHair("minExtraHairs = 2, maxExtraHairs = 4", 1, c.gender, c.hairColor);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(game, nullptr) << c.gender;
        EXPECT_TRUE(game->isBroken()) << c.gender;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(game->getSpotCount(), 0);
        EXPECT_EQ(game->getHairCount() + game->getDecoyCount(), 0);
        EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000)) << c.gender;
        // The ward counts its pauses for minigames; zero means that the failed game gave its pause
        // back and the level is not left standing still.
        EXPECT_EQ(ward->getPausedForMinigame(), 0) << c.gender;
        hairGames.clear();
    }
}

TEST_F(PlaceHairTest, SpotsLieInTheMaskWithoutOverlapEachWithAHairPerPointInTheTray)
{
    seenTutorial();
    // Seeds whose draws leave the small mask room for all three spots.
    for (uint64_t seed : {2u, 3u, 4u, 5u})
    {
        reseed(seed);
        PlaceHair* game = openPlaceHair("minExtraHairs = 3, maxExtraHairs = 6", 2);
        ASSERT_NE(game, nullptr);
        ASSERT_FALSE(game->isBroken());
        ASSERT_EQ(game->getSpotCount(), 3) << seed;
        // Three spots with two dots each give six points, and each point gets one loose hair of
        // the right colour.
        EXPECT_EQ(game->getHairCount(), 6);
        EXPECT_EQ(game->getPointCount(), 6);
        for (int s = 0; s < game->getSpotCount(); ++s)
        {
            BaldSpot* spot = game->getSpot(s);
            // The centre on a set pixel of the mask, counted from the head's corner.
            EXPECT_GE(spot->getX(), kHeadX + 40.0f);
            // The mask's last set column is 119, so the centre's x is at most 219 and its y at
            // most 129; both upper bounds are therefore exclusive.
            EXPECT_LT(spot->getX(), kHeadX + 120.0f);
            EXPECT_GE(spot->getY(), kHeadY + 40.0f);
            EXPECT_LT(spot->getY(), kHeadY + 80.0f);
            // The points: the script's dots from the picture's corner (centre minus 20, 15).
            ASSERT_EQ(spot->freePoints.size(), 2);
            // With the centre at (160, 100) the picture's corner is (140, 85), so the dots (10,
            // 10) and (30, 20) land at (150, 95) and (170, 105).
            EXPECT_EQ(spot->freePoints[0], Tovan2::Point_t<float>(spot->getX() - 10.0f, spot->getY() - 5.0f));
            EXPECT_EQ(spot->freePoints[1], Tovan2::Point_t<float>(spot->getX() + 10.0f, spot->getY() + 5.0f));
            for (int t = 0; t < s; ++t)
            {
                BaldSpot* other = game->getSpot(t);
                // Two boxes of 40 x 30 are apart as soon as their centres differ by 40 across or
                // by 30 down. Touching edges are allowed, as in the collision rule of the layout.
                EXPECT_TRUE(std::fabs(spot->getX() - other->getX()) >= 40.0f ||
                            std::fabs(spot->getY() - other->getY()) >= 30.0f)
                    << "seed " << seed << " spots " << t << " and " << s;
            }
        }
        const Tovan2::Rectangle_t<float> tray(PlaceHairLayout::TRAY_LEFT, PlaceHairLayout::TRAY_TOP,
                                              PlaceHairLayout::TRAY_WIDTH, PlaceHairLayout::TRAY_HEIGHT);
        // The maximum is exclusive: 3 and 6 give three to five decoys. Only equal bounds give
        // exactly that number.
        EXPECT_GE(game->getDecoyCount(), 3);
        EXPECT_LT(game->getDecoyCount(), 6);
        for (int i = 0; i < game->getHairCount() + game->getDecoyCount(); ++i)
        {
            // One index runs over both lists, the right hairs first and then the decoys, so the
            // tray and anchor checks hold for all of them.
            const bool right = i < game->getHairCount();
            SpriteExt* hair = right ? game->getHair(i) : game->getDecoy(i - game->getHairCount());
            // The root is the anchor, and the whole picture lies in the tray.
            EXPECT_EQ(hair->getAnchor().x, 10.0f);
            EXPECT_EQ(hair->getAnchor().y, 28.0f);
            const Tovan2::Rectangle_t<float> box = placedBox(hair);
            EXPECT_GE(box.x, tray.x);
            EXPECT_GE(box.y, tray.y);
            EXPECT_LE(box.x + box.width, tray.x + tray.width);
            EXPECT_LE(box.y + box.height, tray.y + tray.height);
            // For a decoy the expected name depends on the name it has, so blond and black both
            // pass, while a decoy in the patient's own brown fails.
            EXPECT_EQ(hair->getName(), right                             ? "hair brown"
                                       : hair->getName() == "hair blond" ? "hair blond"
                                                                         : "hair black");
            if (!right)
            {
                // Each decoy lies just above a loose hair of the right colour.
                bool afterARightHair = false;
                // Earlier siblings lie below. The walk passes over other decoys put on the same
                // right hair and gives up at the first node that is no hair.
                for (Tovan2::GameNode* below = hair->getPreviousSibling(); below && !afterARightHair;
                     below = below->getPreviousSibling())
                {
                    if (below->getName() != "hair brown" && below->getName() != "hair blond" &&
                        below->getName() != "hair black")
                        break;
                    afterARightHair = below->getName() == "hair brown";
                }
                EXPECT_TRUE(afterARightHair) << "seed " << seed << " decoy " << i;
            }
        }
        hairGames.clear();
    }
}

// Placement by random draws could go on forever on a mask that is too small, so it must stop after
// a bounded number of attempts and leave a game with fewer spots.
TEST_F(PlaceHairTest, AMaskWithRoomForFewerSpotsEndsThePlacementAfterItsAttempts)
{
    seenTutorial();
    struct Case
    {
        int maskSize;
        int solidSize;
        int spots;
    };
    // No pixel set; a single pixel, whose second spot always overlaps the first; a mask far
    // smaller than the head, read only within its own size.
    addImage("minigames", "PLACEHAIR_BALD1_brown_none", 40, 30);
    // With these two pictures and a mask the patient of gender none becomes playable, so the only
    // thing left in short supply is room on the head.
    addImage("minigames", "PLACEHAIR_HAIR_brown_none", 20, 30);
    // Level 4 asks for five spots. With the 3 x 3 mask the centres are at most 2 pixels apart, far
    // less than the 40 or 30 that two spots need, so just one fits.
    for (const Case& c : {Case{200, 0, 0}, Case{2, 1, 1}, Case{3, 3, 1}})
    {
        addMask("minigames", "PLACEHAIR_HEAD_MASK_none", c.maskSize, c.maskSize,
                [&](int x, int y) { return x < c.solidSize && y < c.solidSize; });
        run("spotCalls = 0");
        testing::internal::CaptureStderr();
        PlaceHair* game = openPlaceHair("", 4, "none");
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(game, nullptr);
        EXPECT_FALSE(game->isBroken()) << log;
        EXPECT_EQ(game->getSpotCount(), c.spots) << c.solidSize;
        // Too little room is reported in the log but does not break the game, unlike a missing
        // picture or mask.
        EXPECT_NE(log.find("PlaceHair: only " + std::to_string(c.spots) + " of 5 bald spots found room"),
                  std::string::npos)
            << log;
        // Each failed attempt after the last spot drew a point and asked at most once for a spot.
        EXPECT_LE(number("spotCalls"), 1000.0 + c.spots);
        for (int s = 0; s < game->getSpotCount(); ++s)
        {
            // The set pixels start at 0, so a solid size of 3 allows the centres 100, 101 and 102
            // across.
            EXPECT_LT(game->getSpot(s)->getX(), kHeadX + c.solidSize);
            EXPECT_LT(game->getSpot(s)->getY(), kHeadY + c.solidSize);
        }
        EXPECT_TRUE(game->isActive());
        hairGames.clear();
    }
}

TEST_F(PlaceHairTest, AClickPicksTheRightColourOnlyAndTheHairFollowsThePointer)
{
    seenTutorial();
    // Equal bounds give exactly eight decoys for the two right hairs, which makes it likely that
    // one of them can be clicked clear of both.
    PlaceHair* game = openPlaceHair("minExtraHairs = 8, maxExtraHairs = 8, placeRadius = 6", 0);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->isActive());
    ASSERT_EQ(game->getHairCount(), 2);
    // A point of a decoy that no loose hair of the right colour covers: nothing is picked up.
    bool triedADecoy = false;
    for (int d = 0; d < game->getDecoyCount() && !triedADecoy; ++d)
    {
        const Tovan2::Point_t<float> at = game->getHairGrip(game->getDecoy(d));
        // Where a right hair lies under the decoy's grip, the click could pick that hair up
        // instead and the test would prove nothing about decoys.
        if (game->getHair(0)->isInside(at.x, at.y) || game->getHair(1)->isInside(at.x, at.y))
            continue;
        triedADecoy = true;
        click(at);
        EXPECT_EQ(game->getHeldHair(), nullptr);
        EXPECT_EQ(game->getHairCount(), 2);
    }
    EXPECT_TRUE(triedADecoy);

    // The second hair is taken rather than the first, so the pick must go by the place clicked and
    // not by the order of the list.
    SpriteExt* second = game->getHair(1);
    click(game->getHairGrip(second));
    SpriteExt* held = game->getHeldHair();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(game->getHairCount(), 1);
    // Being the last child draws the held hair over everything else in its parent while it is
    // carried around.
    EXPECT_EQ(held->getParent()->lastChild(), held);
    mouse(Mouse::Move, {400.0f, 300.0f});
    step(kFrame);
    // The location is the hair's root, so it is the root and not the picture's corner that sits at
    // the pointer.
    EXPECT_EQ(held->getLocation(), Tovan2::Point_t<float>(400.0f, 300.0f));
    // A click far from every free point plants nothing: the hair stays in hand.
    click({400.0f, 300.0f});
    EXPECT_EQ(game->getHeldHair(), held);
    EXPECT_EQ(game->getPlantedCount(), 0);
}

TEST_F(PlaceHairTest, AHairIsPlantedAtTheNearestFreePointWithinTheRadius)
{
    seenTutorial();
    struct Case
    {
        float radius;
        float dx; // from the second point, towards the first
        int planted;
        int freePointLeft; // the index, in the old list, of the point still free
    };
    // The points lie 22.4 apart: near the second the second is taken, halfway-minus the second,
    // beyond the radius none; the default radius of 1 takes only a click within one pixel.
    for (const Case& c : {Case{6.0f, 2.0f, 1, 0}, Case{15.0f, 10.0f, 1, 0}, Case{15.0f, 12.5f, 1, 1},
                          Case{6.0f, 6.5f, 0, -1}, Case{1.0f, 0.9f, 1, 0}, Case{1.0f, 1.5f, 0, -1}})
    {
        PlaceHair* game = openPlaceHair("placeRadius = " + std::to_string(c.radius), 0);
        ASSERT_NE(game, nullptr);
        ASSERT_EQ(game->getSpotCount(), 1);
        BaldSpot* spot = game->getSpot(0);
        const Tovan2::Point_t<float> first = game->getPointOnScreen(0, 0);
        const Tovan2::Point_t<float> second = game->getPointOnScreen(0, 1);
        const float length = std::hypot(first.x - second.x, first.y - second.y);
        // Walks dx pixels along the line from the second point to the first. At 12.5 of 22.4 the
        // first point is 9.9 away and the second 12.5: both are within a radius of 15, and the
        // nearer one must win.
        const Tovan2::Point_t<float> at(second.x + (first.x - second.x) * c.dx / length,
                                        second.y + (first.y - second.y) * c.dx / length);
        // Copied before the click, because planting takes a point out of the list and shifts the
        // indices. Cases that plant nothing use index 0 just to stay in range.
        const Tovan2::Point_t<float> kept = spot->freePoints[c.freePointLeft < 0 ? 0 : c.freePointLeft];
        click(game->getHairGrip(game->getHair(0)));
        ASSERT_NE(game->getHeldHair(), nullptr);
        // Remembered now, since the hand is empty after planting; the spot must then hold this
        // same sprite and not a new one.
        SpriteExt* hair = game->getHeldHair();
        click(at);
        EXPECT_EQ(game->getPlantedCount(), c.planted) << c.radius << " " << c.dx;
        if (c.planted == 1)
        {
            EXPECT_EQ(game->getHeldHair(), nullptr);
            ASSERT_EQ(spot->freePoints.size(), 1);
            EXPECT_EQ(spot->freePoints[0], kept) << c.radius << " " << c.dx;
            ASSERT_EQ(spot->plantedHairs.size(), 1);
            EXPECT_EQ(spot->plantedHairs[0].get(), hair);
        }
        else
        {
            EXPECT_EQ(game->getHeldHair(), hair);
            EXPECT_EQ(spot->freePoints.size(), 2);
        }
        hairGames.clear();
    }
}

TEST_F(PlaceHairTest, ASpotPlantedFullFadesWithItsHairsAndPaysOneReward)
{
    seenTutorial();
    // The long duration keeps the time bar from ending the game while the fade is stepped through.
    PlaceHair* game = openPlaceHair("placeRadius = 4, duration = 60000", 1);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->getSpotCount(), 2);
    BaldSpot* spot = game->getSpot(0);
    for (int p = 0; p < 2; ++p)
    {
        // Index 0 serves both rounds: a picked hair leaves the loose list and a planted point
        // leaves the free list, so the next one moves up.
        click(game->getHairGrip(game->getHair(0)));
        click(game->getPointOnScreen(0, 0));
    }
    EXPECT_EQ(spot->freePoints.size(), 0);
    // The reward is not paid at the last click but after the animations, so the clock has to be
    // stepped before it can be seen.
    EXPECT_EQ(game->getRewards(), 0);
    // The pop of the last hair, then the fade of the hairs and the spot, then the reward.
    ASSERT_TRUE(stepUntil([&] { return game->getRewards() == 1; }, 3000));
    EXPECT_FLOAT_EQ(spot->getAlpha(), 0.0f);
    for (const Tovan2::SmartPtr<SpriteExt>& hair : spot->plantedHairs)
        EXPECT_FLOAT_EQ(hair->getAlpha(), 0.0f);
    // The second spot still has its free points, so it stays fully visible and the run is not
    // over.
    EXPECT_FLOAT_EQ(game->getSpot(1)->getAlpha(), 1.0f);
    EXPECT_FALSE(game->hasFinishRun());
}

TEST_F(PlaceHairTest, TheFirstPlayIsOnlyMarkedAsSeenAndItsTimeBarRuns)
{
    // seenTutorial is left out here, so this opens as a first play; the game must set the mark
    // itself without stopping for a tutorial.
    PlaceHair* game = openPlaceHair("duration = 10000", 0);
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->isTutorialMode());
    EXPECT_FALSE(game->isTimeBarFrozen());
    EXPECT_TRUE(profile->getMgTutStat().count("PLACEHAIR") > 0);
    EXPECT_TRUE(game->isActive());
    step(4000);
    EXPECT_GE(game->getElapsed(), 3000);
    // Past the first third of the time: the bar shows its second look.
    EXPECT_EQ(game->getTimeBarFill()->getFrame(), 1);
}

TEST_F(PlaceHairTest, TheLoggedHairsAndPointsClickedInTurnPlantEveryHairAndWin)
{
    seenTutorial();
    for (uint64_t seed : {21u, 22u, 23u})
    {
        reseed(seed);
        // Five dots on two spots make ten points. The dots of a spot lie at least 14 apart, more
        // than twice the radius of 5, so a click near one cannot take its neighbour, even with the
        // logged places in whole pixels.
        run("spotDots = { { 6, 6 }, { 20, 8 }, { 34, 6 }, { 14, 22 }, { 28, 22 } }");
        testing::internal::CaptureStderr();
        PlaceHair* game =
            openPlaceHair("placeRadius = 5, minExtraHairs = 10, maxExtraHairs = 14, duration = 60000", 1);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(game, nullptr);
        ASSERT_EQ(game->getSpotCount(), 2);
        std::vector<Tovan2::Point_t<float>> hairs;
        std::vector<Tovan2::Point_t<float>> points;
        std::istringstream lines(log);
        std::string line;
        while (std::getline(lines, line))
        {
            int n = 0;
            int p = 0;
            int x = 0;
            int y = 0;
            // sscanf returns the number of fields it filled, so a hair line counts only with all
            // three numbers and a point line only with all four; other lines of the log are passed
            // over.
            if (std::sscanf(line.c_str(), "PlaceHair: right hair %d at %d,%d", &n, &x, &y) == 3)
            {
                EXPECT_EQ(n, static_cast<int>(hairs.size()) + 1) << line;
                hairs.emplace_back(static_cast<float>(x), static_cast<float>(y));
            }
            else if (std::sscanf(line.c_str(), "PlaceHair: spot %d point %d at %d,%d", &n, &p, &x, &y) == 4)
                points.emplace_back(static_cast<float>(x), static_cast<float>(y));
        }
        // The log counts levels from 1, so level 1 of the code is reported as level 2.
        EXPECT_NE(log.find("PlaceHair: ready at level 2 with 2 bald spots, 10 points and "),
                  std::string::npos)
            << log;
        ASSERT_EQ(hairs.size(), 10u) << log;
        ASSERT_EQ(points.size(), 10u) << log;
        for (size_t i = 0; i < hairs.size(); ++i)
        {
            click(hairs[i]);
            ASSERT_NE(game->getHeldHair(), nullptr) << "seed " << seed << " hair " << i + 1;
            // A new capture for each click ties the message to that one planting. The line break
            // in the text searched for keeps "of 10" from matching a larger total.
            testing::internal::CaptureStderr();
            click(points[i]);
            const std::string planted = testing::internal::GetCapturedStderr();
            EXPECT_NE(planted.find("PlaceHair: planted " + std::to_string(i + 1) + " of 10\n"),
                      std::string::npos)
                << planted;
        }
        EXPECT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 5000));
        // Rewards are paid per finished spot and not per hair: ten hairs on two spots give two.
        EXPECT_EQ(game->getRewards(), 2);
        EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000));
        hairGames.clear();
    }
}

TEST_F(PlaceHairTest, AWholeGameIsWonByPlantingEveryHairAndTimeRunningOutLosesIt)
{
    seenTutorial();
    PlaceHair* game =
        openPlaceHair("placeRadius = 3, minExtraHairs = 4, maxExtraHairs = 6, duration = 60000", 1);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->getSpotCount(), 2);
    // Two spots with two points each need four hairs, and each hair takes two moves, one to pick
    // it up and one to plant it: eight in all.
    for (int move = 0; move < 8; ++move)
    {
        ASSERT_TRUE(placehairtest::playMove(*game)) << move;
        step(kFrame);
    }
    // With no loose hair and no free point left the player has nothing to click, whatever decoys
    // still lie in the tray.
    EXPECT_FALSE(placehairtest::playMove(*game));
    EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000));
    EXPECT_EQ(game->getRewards(), 2);
    EXPECT_EQ(calls(), "inc:PLACEHAIR");
    hairGames.clear();

    PlaceHair* slow = openPlaceHair("placeRadius = 3, duration = 2000", 1);
    ASSERT_NE(slow, nullptr);
    // One move leaves a hair in hand, so time also has to end a game that is in the middle of a
    // move.
    ASSERT_TRUE(placehairtest::playMove(*slow));
    EXPECT_TRUE(stepUntil([&] { return slow->isFinished(); }, 20000));
    // The record goes on from the first game: the win added the inc entry and the loss adds the
    // reset entry after it.
    EXPECT_EQ(calls(), "inc:PLACEHAIR,reset:PLACEHAIR");
}

TEST_F(PlaceHairTest, TheSameSeedBuildsTheSameField)
{
    seenTutorial();
    // Builds a fresh field and writes it as text. Reseeding inside makes the two calls independent
    // of each other and of draws made before, so their order does not matter.
    auto field = [&]
    {
        reseed(99);
        PlaceHair* game = openPlaceHair("minExtraHairs = 3, maxExtraHairs = 9", 3);
        std::ostringstream out;
        for (int s = 0; game && s < game->getSpotCount(); ++s)
            out << game->getSpot(s)->getX() << "," << game->getSpot(s)->getY() << ";";
        for (int i = 0; game && i < game->getHairCount(); ++i)
            out << game->getHair(i)->getX() << "," << game->getHair(i)->getY() << ";";
        // Spots and right hairs are compared by position, the decoys by their number, which is
        // drawn from the same generator.
        out << (game ? game->getDecoyCount() : -1);
        hairGames.clear();
        return out.str();
    };
    EXPECT_EQ(field(), field());
}

} // namespace
