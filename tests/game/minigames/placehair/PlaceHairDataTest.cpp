// The hair planting game opened from the game's own tables and pictures at every level with many
// seeds: the loose hairs in the tray keep apart (no two footprints overlap, every picture lies in the
// tray, every point has its hair and no decoy is left out), and a click on a decoy takes nothing.
#include "tests/game/minigames/MiniGameDataTest.h"

#include "game/minigames/placehair/PlaceHairLayout.h"
#include "game/world/sprite/SpriteExt.h"
#include "tests/support/InputRouting.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using minigametest::MiniGameDataTest;
using testsupport::Mouse;

// The pair openFromData() takes to find the game in the tables.
constexpr minigametest::MiniGameName kPlaceHair = {"PlaceHair", "PLACEHAIR"};
// With five levels this makes 200 openings, each with its own random layout.
constexpr int kSeedsPerLevel = 40;

class PlaceHairDataTest : public MiniGameDataTest
{
protected:
    // Replaces the shared generator. Called before the game is opened, so that the layout draws
    // from it and a failure can be repeated from the level and seed in its message.
    void reseed(uint64_t seed) { context->random = std::make_shared<Tovan2::Random>(seed); }

    // Sends the move, the press and the release to the root of the opened game's tree, so that the
    // hit test decides which hair is meant.
    void click(const Tovan2::Point_t<float>& at)
    {
        Tovan2::GameNode* root = opened.get();
        while (root && root->getParent())
            root = root->getParent();
        testsupport::sendMouse(root, Mouse::Move, at.x, at.y);
        testsupport::sendMouse(root, Mouse::LeftDown, at.x, at.y);
        testsupport::sendMouse(root, Mouse::LeftUp, at.x, at.y);
    }

    // The hairs that belong to points come first, then the decoys. Both lie in the same tray and
    // must keep clear of one another, so they are checked as one list.
    static std::vector<SpriteExt*> looseHairs(const PlaceHair& game)
    {
        std::vector<SpriteExt*> hairs;
        for (int i = 0; i < game.getHairCount(); ++i)
            hairs.push_back(game.getHair(i));
        for (int i = 0; i < game.getDecoyCount(); ++i)
            hairs.push_back(game.getDecoy(i));
        return hairs;
    }

    // The comparisons are strict, so rectangles that only touch do not overlap: one from 0 to 10
    // and one starting at 10 give 10 < 10, which is false.
    static bool overlap(const Tovan2::Rectangle_t<float>& a, const Tovan2::Rectangle_t<float>& b)
    {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }
};

TEST_F(PlaceHairDataTest, AtEveryLevelAndSeedTheLooseHairsKeepApartInTheTray)
{
    const Tovan2::Rectangle_t<float> tray(PlaceHairLayout::TRAY_LEFT, PlaceHairLayout::TRAY_TOP,
                                          PlaceHairLayout::TRAY_WIDTH, PlaceHairLayout::TRAY_HEIGHT);
    for (int gameLevel = 1; gameLevel <= 5; ++gameLevel)
        for (uint64_t seed = 1; seed <= kSeedsPerLevel; ++seed)
        {
            reseed(seed);
            auto* game = dynamic_cast<PlaceHair*>(openFromData(kPlaceHair, gameLevel));
            ASSERT_NE(game, nullptr);
            ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 10000)) << "level " << gameLevel;
            ASSERT_FALSE(game->isBroken());
            EXPECT_EQ(game->getSpotCount(), gameLevel) << "level " << gameLevel << " seed " << seed;
            // One right hair for each point.
            EXPECT_EQ(game->getHairCount(), game->getPointCount());
            EXPECT_GE(game->getDecoyCount(), game->getMinExtraHairs())
                << "level " << gameLevel << " seed " << seed;
            const std::vector<SpriteExt*> hairs = looseHairs(*game);
            std::vector<Tovan2::Rectangle_t<float>> footprints;
            for (SpriteExt* hair : hairs)
            {
                const Tovan2::Rectangle_t<float> footprint = game->footprintOf(*hair);
                const Tovan2::Rectangle_t<float> bounds = hair->getQuad()->getBounds();
                // A hair's position is that of its anchor, so the anchor is subtracted to get the
                // picture's top left corner.
                const Tovan2::Rectangle_t<float> picture(hair->getX() - hair->getAnchor().x,
                                                         hair->getY() - hair->getAnchor().y, bounds.width,
                                                         bounds.height);
                EXPECT_TRUE(tray.containsRect(picture)) << "level " << gameLevel << " seed " << seed;
                EXPECT_TRUE(picture.containsRect(footprint));
                // Compared only with the footprints collected so far; as the list grows, this
                // still meets each pair once.
                for (const Tovan2::Rectangle_t<float>& other : footprints)
                    EXPECT_FALSE(overlap(footprint, other)) << "level " << gameLevel << " seed " << seed;
                footprints.push_back(footprint);
            }
            // The clicks change the game, so they come after the layout checks, and one seed a
            // level is enough for them.
            if (seed == 1)
            {
                // The middle of a decoy's picture is on its strand: a click there takes no hair.
                for (int i = 0; i < game->getDecoyCount(); ++i)
                {
                    // The decoys go first: nothing is held yet, so a null afterwards shows that
                    // the click took nothing.
                    click(game->getHairGrip(game->getDecoy(i)));
                    EXPECT_EQ(game->getHeldHair(), nullptr) << "level " << gameLevel << " decoy " << i;
                }
                // And one on a right hair takes that one.
                SpriteExt* right = game->getHair(game->getHairCount() - 1);
                click(game->getHairGrip(right));
                EXPECT_EQ(game->getHeldHair(), right) << "level " << gameLevel;
            }
            // Closes this game before the next round reseeds and opens another.
            releaseOpened();
        }
}

} // namespace
