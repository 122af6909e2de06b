// The shop's items, stages, groups, arrows and the fully decorated state.
#include "game/level/CareLevel.h"
#include "game/level/Upgrade.h"
#include "game/progress/trophies/CareTrophyManager.h"
#include "tests/game/shell/shop/ShopTest.h"
#include "tests/support/CaseName.h"

namespace shoptest
{
namespace
{

using testsupport::operator<<;
using ShopItems = ShopTest;

// One shop description and the names it should offer. The objects text goes between the braces of
// "objects = { }", so a case may hold several items separated by commas.
struct OfferCase
{
    const char* name;
    const char* objects;
    // Level id at which makeRoom introduces "entertain1", the entry the water cooler comes with.
    int coolerFromLevel;
    std::vector<std::string> offered;
};

// The empty class ties the fixture to one case type. WithParamInterface takes a single type, so
// each table in these tests has its own fixture class.
class ShopOffer : public ShopTest, public testing::WithParamInterface<OfferCase>
{
};

TEST_P(ShopOffer, ItemsFollowTheirLevelIdsAndTheLevelsIntroductions)
{
    const OfferCase& c = GetParam();
    CareLevel* level = makeRoom("", c.coolerFromLevel);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(openShop(level, std::string("{ objects = {") + c.objects + "} }"), nullptr);
    // Names are gathered in the shop's own order, so the comparison also fails on a reordered,
    // doubled or surplus item.
    std::vector<std::string> names;
    for (const auto& offered : shop->getItems())
        names.push_back(offered->getName());
    EXPECT_EQ(names, c.offered);
}

// An item is offered when at least one of its stages fits the shift: levelId = 5 does not fit
// here, while -1 or no levelId does. An item left without stages drops out entirely. The two
// cooler rows describe the cooler alike and differ in the introduction, 30 against 20.
const OfferCase kOffers[] = {
    {"EveryStageOfOtherLevels",
     "{ name = 'vase', { class = 'SpriteExt', name = 'vase', levelId = 5 } }",
     30,
     {}},
    {"AStageForEveryLevel",
     "{ name = 'rug', { class = 'SpriteExt', name = 'rug', levelId = 5 },"
     "  { class = 'SpriteExt', name = 'rug', levelId = -1 } }",
     30,
     {"rug"}},
    {"AStageWithoutLevelId",
     "{ name = 'mat', { class = 'SpriteExt', name = 'mat', levelId = 3 },"
     "  { class = 'SpriteExt', name = 'mat' } }",
     30,
     {"mat"}},
    {"NoStages", "{ name = 'ghost' }", 30, {}},
    {"CoolerBeforeItsIntroduction",
     "{ name = 'watercooler', { class = 'SpriteExt', name = 'watercooler' } },"
     "{ name = 'lamp', { class = 'SpriteExt', name = 'lamp' } }",
     30,
     {"lamp"}},
    {"CoolerAfterItsIntroduction",
     "{ name = 'watercooler', { class = 'SpriteExt', name = 'watercooler' } }",
     20,
     {"watercooler"}},
};
INSTANTIATE_TEST_SUITE_P(Offers, ShopOffer, testing::ValuesIn(kOffers), testsupport::NameField());

struct StageCase
{
    const char* name;
    const char* item;
    int stored; // -1: nothing stored
    int shown;
};

class ShopStages : public ShopTest, public testing::WithParamInterface<StageCase>
{
};

TEST_P(ShopStages, TheShownStageIsThePlayersBoughtLevel)
{
    const StageCase& c = GetParam();
    // A stored 0 and nothing stored are different states, so -1 skips the write. The 2 is the room
    // and has to match layoutId = 2 in makeRoom, or the shop would not see the purchase.
    if (c.stored >= 0)
        profile->setUpgradeLevel(c.item, 2, c.stored);
    ASSERT_NE(openShop(makeRoom()), nullptr);
    UpgradeObject* upgrade = item(c.item);
    ASSERT_NE(upgrade, nullptr);
    EXPECT_EQ(upgrade->getCurrent(), c.shown);
    // shownStage gives -2 when several stages are visible and -1 when none is, so this also proves
    // that exactly one shows.
    EXPECT_EQ(shownStage(upgrade), c.shown);
    // Stage 0 is the first stage, half transparent.
    EXPECT_FLOAT_EQ(upgrade->getStage(0)->getAlpha(), 0.5f);
    EXPECT_EQ(upgrade->getStage(0)->getImage(), upgrade->getStage(1)->getImage());
}

// With nothing stored, an item stands at its first upgrade record: the plant's records start at
// level 0, the lamp's at level 1. The last row stores the largest 32-bit int, where even adding
// one would overflow.
const StageCase kStages[] = {
    {"UnboughtWhereTheUpgradeStartsAtZero", "plant", -1, 0},
    {"FirstStageWhereItStartsAtOne", "lamp", -1, 1},
    {"StoredLevel", "plant", 1, 1},
    {"StoredTopLevel", "lamp", 3, 3},
    // An edited profile's count past the item's stages: the item is offered as unbought.
    {"ACountTheItemCannotHaveShowsItUnbought", "plant", 2147483647, 0},
};
INSTANTIATE_TEST_SUITE_P(Stages, ShopStages, testing::ValuesIn(kStages), testsupport::NameField());

TEST_F(ShopItems, StagesGoToTheShopLayerAndTheShopSortsAtItsFloor)
{
    CareLevel* level = makeRoom();
    ASSERT_NE(openShop(level), nullptr);
    // Stages hang in the level's shop layer, not under the shop node, so walking the shop's
    // children does not find them.
    EXPECT_EQ(item("plant")->getStage(2)->getParent(), level->layers().getShopLayer());
    EXPECT_EQ(shop->getName(), "THE SHOP LEVEL");
    EXPECT_FLOAT_EQ(shop->getFloor(), ShopLevel::WORLD_FLOOR);
    EXPECT_EQ(item("nothing"), nullptr);
}

TEST_F(ShopItems, AGroupFollowsItsLeaderAndIsBoughtAsOne)
{
    // On its own the lamp would show this stored stage 2. The plant has nothing stored, so the
    // group has to pull the lamp down to 0.
    profile->setUpgradeLevel("lamp", 2, 2);
    ASSERT_NE(openShop(makeRoom(), shopDescription(", controllers = { { objects = { 'plant', 'lamp' } } }")),
              nullptr);
    UpgradeObject* plant = item("plant");
    UpgradeObject* lamp = item("lamp");
    ASSERT_TRUE(plant && lamp);
    EXPECT_TRUE(plant->isLeader());
    EXPECT_FALSE(lamp->isLeader());
    // The lamp shows the leader's stage; hovering it means its leader.
    EXPECT_EQ(lamp->getCurrent(), 0);
    EXPECT_EQ(shop->findItemBySprite(lamp->getStage(2)), plant);

    // Buying writes the leader's new level to the whole group: the plant goes from 0 to 1, and the
    // lamp's stored 2 is overwritten with 1.
    plant->upgrade();
    EXPECT_EQ(profile->upgradeLevel("plant", 2), 1);
    EXPECT_EQ(profile->upgradeLevel("lamp", 2), 1);
    EXPECT_EQ(shownStage(plant), 1);
    EXPECT_EQ(shownStage(lamp), 1);
    // Only the leader carries an arrow.
    EXPECT_NE(arrowNamed("plant_ARROW"), nullptr);
    EXPECT_EQ(arrowNamed("lamp_ARROW"), nullptr);
}

// One unknown name at the end costs the group its leader, yet the items that do exist are still
// linked to each other.
TEST_F(ShopItems, AGroupWhoseLastNameNamesNoItemHasNoLeader)
{
    ASSERT_NE(openShop(makeRoom(),
                       shopDescription(", controllers = { { objects = { 'plant', 'lamp', 'none' } } }")),
              nullptr);
    EXPECT_FALSE(item("plant")->isLeader());
    EXPECT_FALSE(item("lamp")->isLeader());
    // The size is asserted first because the next line reads element 0.
    ASSERT_EQ(item("plant")->getLinked().size(), 1u);
    EXPECT_EQ(item("plant")->getLinked()[0], item("lamp"));
}

struct ArrowCase
{
    const char* name;
    int money;
    int plantLevel; // -1: nothing stored
    int frame;      // -1: no arrow
};

class ShopArrows : public ShopTest, public testing::WithParamInterface<ArrowCase>
{
};

TEST_P(ShopArrows, TheArrowTellsWhetherThePlayerCanAffordTheNextStage)
{
    const ArrowCase& c = GetParam();
    profile->setMoney(c.money);
    if (c.plantLevel >= 0)
        profile->setUpgradeLevel("plant", 2, c.plantLevel);
    ASSERT_NE(openShop(makeRoom()), nullptr);
    Tovan2::Sprite* arrow = arrowNamed("plant_ARROW");
    if (c.frame < 0)
    {
        // At the last stage nothing is left to sell, so both the arrow and its glow must be
        // absent.
        EXPECT_EQ(arrow, nullptr);
        EXPECT_EQ(arrowNamed("plant_ARROW_HL"), nullptr);
        return;
    }
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getFrame(), c.frame);
    // At the stage's arrow point: half its width, 20 down.
    EXPECT_FLOAT_EQ(arrow->getX(), 120.0f);
    // The plant stands at (100, 200) and its picture is 40 wide, which gives 100 + 40 / 2 = 120
    // and 200 + 20 = 220.
    EXPECT_FLOAT_EQ(arrow->getY(), 220.0f);
}

// An unbought plant costs 100, so 100 is enough (frame 0) and 99 is not (frame 1). From level 1
// the price is 300, so 299 falls short. Level 2 has no price, so even 1000 brings no arrow.
const ArrowCase kArrows[] = {
    {"MoneyEqualToThePrice", 100, -1, 0},
    {"OnePointShort", 99, -1, 1},
    {"NextPriceTooHigh", 299, 1, 1},
    {"AtTheLastStage", 1000, 2, -1},
};
INSTANTIATE_TEST_SUITE_P(Arrows, ShopArrows, testing::ValuesIn(kArrows), testsupport::NameField());

TEST_F(ShopItems, TheGlowBlinksBehindTheArrowAndTheRecommendedItemIsMarked)
{
    ASSERT_NE(openShop(makeRoom()), nullptr);
    Tovan2::Sprite* arrow = arrowNamed("lamp_ARROW");
    Tovan2::Sprite* glow = arrowNamed("lamp_ARROW_HL");
    ASSERT_TRUE(arrow && glow);
    // The glow comes directly before the arrow among the siblings, which is what puts it behind.
    EXPECT_EQ(glow->getSibling(), arrow);
    EXPECT_FLOAT_EQ(glow->getY(), arrow->getY() - 12.0f);
    EXPECT_EQ(glow->getBlendMode(), Tovan2::GraphicsSettings::BlendAdditive);
    EXPECT_FLOAT_EQ(glow->getAlpha(), 0.0f);
    // Twenty steps of 50 make 1000 ms, by which time the glow has risen from 0 to about 0.8.
    for (int ms = 0; ms < 1000; ms += 50)
        step(50);
    EXPECT_NEAR(glow->getAlpha(), 0.8f, 0.05f);
    // Plant and lamp arrows with their glows, and the lamp's marker.
    EXPECT_EQ(arrowCount(), 5);
    EXPECT_FALSE(shop->isFullyDecorated());
    EXPECT_FALSE(shop->isBannerShown());
}

// The water cooler is in the description but not yet introduced at its default level 30, so the
// plant and the lamp alone decide whether the room is complete.
TEST_F(ShopItems, ARoomWithEveryItemAtItsLastStageIsFullyDecoratedOnce)
{
    profile->setUpgradeLevel("plant", 2, 2);
    profile->setUpgradeLevel("lamp", 2, 3);
    // Rooms count from 1 and the array from 0. Room 2 is left out, so opening its shop must set
    // index 1 itself and, with all five set, award the trophy.
    for (int room : {1, 3, 4, 5})
        profile->getGameStats().allUpgrades[static_cast<size_t>(room - 1)] = true;
    ASSERT_NE(openShop(makeRoom()), nullptr);
    EXPECT_TRUE(shop->isFullyDecorated());
    EXPECT_TRUE(profile->getGameStats().allUpgrades[1]);
    ASSERT_NE(profile->getTrophyManager(), nullptr);
    EXPECT_TRUE(profile->getTrophyManager()->getTrophy("TROPHY7")->awarded);
    EXPECT_EQ(arrowCount(), 0);

    // A second refresh of a complete room must not add another banner.
    shop->updateUpgradeArrows();
    int banners = 0;
    // The banner is recognised by its width: FULLY_DECORATED is the only fixture picture 200 wide.
    // The image check passes over sprites without a picture.
    for (Tovan2::GameNode* child = shop->firstChild(); child; child = child->getSibling())
        if (auto* sprite = dynamic_cast<Tovan2::Sprite*>(child))
            banners += sprite->getImage() && sprite->getWidth() == 200.0f ? 1 : 0;
    EXPECT_EQ(banners, 1);
    EXPECT_TRUE(shop->isBannerShown());
}

TEST_F(ShopItems, TheRoomWithAnItemLeftIsNotCountedAsDecorated)
{
    // The plant is at its last stage, but the lamp has nothing stored and so stands at 1 of 3.
    profile->setUpgradeLevel("plant", 2, 2);
    ASSERT_NE(openShop(makeRoom()), nullptr);
    EXPECT_FALSE(shop->isFullyDecorated());
    EXPECT_FALSE(profile->getGameStats().allUpgrades[1]);
    EXPECT_FALSE(shop->isBannerShown());
}

TEST_F(ShopItems, ThePanelShowsTheMoneyAndTheButtonsTellTheScene)
{
    profile->setMoney(1234);
    ASSERT_NE(openShop(makeRoom()), nullptr);
    ASSERT_NE(shop->getMoneyValueLabel(), nullptr);
    EXPECT_EQ(shop->getMoneyValueLabel()->getText().str(), "1234");
    profile->setMoney(77);
    // The label follows the profile on the shop's update, so one step has to pass before the new
    // amount shows.
    step(16);
    EXPECT_EQ(shop->getMoneyValueLabel()->getText().str(), "77");

    shop->setDoneCommand("map");
    Tovan2::Button* done = shop->getDoneButton();
    ASSERT_NE(done, nullptr);
    // This calls the button's native handler directly, so no pointer or click is needed for the
    // command to reach the scene.
    done->invokeNativeIfSet(done);
    ASSERT_FALSE(scene->commands.empty());
    EXPECT_EQ(scene->commands.back(), "map");
}

TEST_F(ShopItems, TheCoverSlidesUpAndTheTrophiesButtonHidesOnTheWayBackToTheMap)
{
    // Set before the shop opens, because the trophies button is checked straight afterwards,
    // without a step in between.
    scene->getLuaTable()["returnToSelection"] = true;
    ASSERT_NE(openShop(makeRoom()), nullptr);
    Tovan2::GameNode* trophies = shop->findChild("BUTTON_TROPHIES", true);
    ASSERT_NE(trophies, nullptr);
    EXPECT_FALSE(trophies->isVisible());
    Tovan2::GameNode* top = shop->findChild("TOP", true);
    ASSERT_NE(top, nullptr);
    // The <= makes 21 steps, 1050 ms in all, so the slide has ended before the exact position is
    // compared.
    for (int ms = 0; ms <= 1000; ms += 50)
        step(50);
    EXPECT_FLOAT_EQ(top->getY(), -770.0f);
    EXPECT_FLOAT_EQ(top->getX(), 0.0f);
}

TEST_F(ShopItems, AShopWithoutItsPanelIsLoggedAndStillSells)
{
    // Drops the "SHOP_GUI" blueprint that SetUp stored; this has to come before the shop is built.
    context->definitions.clear();
    testing::internal::CaptureStderr();
    ASSERT_NE(openShop(makeRoom()), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("SHOP_GUI"), std::string::npos) << log;
    EXPECT_EQ(shop->getDoneButton(), nullptr);
    // With no done button to receive it, the command must be accepted without a crash.
    shop->setDoneCommand("map");
    EXPECT_NE(arrowNamed("plant_ARROW"), nullptr);
}

TEST_F(ShopItems, LeavingTheShiftBuildsTheShopInTheShopLayer)
{
    // Declared before the scoped service, so the builder outlives its registration when the test
    // ends.
    ShopBuilder builder;
    Tovan2::ScopedService<iShopBuilder> installed(&builder);
    scene->getLuaTable()["returnToSelection"] = true;
    CareLevel* level =
        makeRoom(", objects = { { class = 'SpriteExt', name = 'plant', x = 10, y = 10,"
                 " { class = 'SpriteExt', name = 'plant', image = 'PLANT_1', section = 'objects' } } }");
    ASSERT_NE(level, nullptr);
    // The level builds its own shop here instead of openShop. The fixture's shop member stays
    // null, so helpers such as item() would find nothing and the checks go through built.
    level->flow().exitLevel();
    auto* built = dynamic_cast<ShopLevel*>(level->flow().getShopLevel());
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->getParent(), level->layers().getShopLayer());
    ASSERT_NE(built->findItemByName("plant"), nullptr);
    ASSERT_NE(built->getDoneButton(), nullptr);
    EXPECT_EQ(built->getDoneButton()->getCommand(), "map");
}

} // namespace
} // namespace shoptest
