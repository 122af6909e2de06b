// The item under the pointer: its preview, its bubble, and the click that opens the purchase.
#include "game/level/CareLevel.h"
#include "game/level/Layer.h"
#include "tests/game/shell/shop/ShopTest.h"
#include "tests/support/CaseName.h"

namespace shoptest
{
namespace
{

using testsupport::operator<<;
using ShopHover = ShopTest;

// The middle of a stage of 40 × 60 at (x, y).
Tovan2::Point_t<float> over(float x, float y)
{
    // Half of 40 and half of 60 are added to the corner, so over(100, 200) is (120, 230).
    return Tovan2::Point_t<float>(x + 20.0f, y + 30.0f);
}

TEST_F(ShopHover, TheHoveredItemPreviewsItsNextStageWithABubbleAndNoArrow)
{
    ASSERT_NE(openShop(makeRoom()), nullptr);
    UpgradeObject* plant = item("plant");
    pointer = over(100, 200);
    // The hover is worked out in the step and not when the pointer is set, so each move in these
    // tests is followed by one.
    step(16);
    EXPECT_EQ(shop->getHovered(), plant);
    EXPECT_TRUE(plant->isHighlighted());
    // The plant is at stage 0, so its preview is stage 1. The profile's level is not touched by
    // this.
    EXPECT_EQ(shownStage(plant), 1);
    EXPECT_EQ(arrowNamed("plant_ARROW"), nullptr);
    EXPECT_EQ(arrowNamed("plant_ARROW_HL"), nullptr);
    // The smart pointer keeps the bubble alive after the shop lets go of it, so that its state can
    // still be read below.
    Tovan2::SmartPtr<DialogShopInfo> bubble(shop->getInfoDialog());
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->getParent(), shop.get());
    EXPECT_FALSE(bubble->isModal());
    EXPECT_EQ(bubble->getItem().get(), plant);
    EXPECT_EQ(bubble->getHeader()->getText().str(), "Plant");
    // At the item's arrow point.
    EXPECT_FLOAT_EQ(bubble->getX(), 120.0f);
    EXPECT_FLOAT_EQ(bubble->getY(), 220.0f);

    // On to the lamp: the plant's preview and bubble go, its arrow comes back.
    pointer = over(400, 200);
    step(16);
    EXPECT_EQ(shop->getHovered(), item("lamp"));
    EXPECT_FALSE(plant->isHighlighted());
    EXPECT_EQ(shownStage(plant), 0);
    EXPECT_NE(arrowNamed("plant_ARROW"), nullptr);
    EXPECT_NE(arrowNamed("plant_ARROW_HL"), nullptr);
    // Either outcome counts as gone: marked for removal, or already taken out of its parent.
    EXPECT_TRUE(bubble->isObsolete() || bubble->getParent() == nullptr);
    ASSERT_NE(shop->getInfoDialog(), nullptr);
    EXPECT_EQ(shop->getInfoDialog()->getItem().get(), item("lamp"));

    // A point away from both items, so the lamp's hover ends with no other item taking over.
    pointer = Tovan2::Point_t<float>(780.0f, 580.0f);
    step(16);
    EXPECT_EQ(shop->getHovered(), nullptr);
    EXPECT_EQ(shop->getInfoDialog(), nullptr);
    EXPECT_NE(arrowNamed("lamp_ARROW"), nullptr);
}

TEST_F(ShopHover, NothingIsHoveredWhileADialogIsOpen)
{
    ASSERT_NE(openShop(makeRoom()), nullptr);
    // This call puts the dialog into the scene as well as checking it. The pointer then goes where
    // the first test hovers the plant, so the dialog is the only difference.
    ASSERT_NE(scene->getDialog("DIALOG_SHOP_INFO"), nullptr);
    pointer = over(100, 200);
    step(16);
    EXPECT_EQ(shop->getHovered(), nullptr);
    EXPECT_FALSE(item("plant")->isHighlighted());
}

TEST_F(ShopHover, ASpriteNoItemOwnsSelectsNothing)
{
    CareLevel* level = makeRoom();
    ASSERT_NE(openShop(level), nullptr);
    // The stray has the name and the picture of the real plant. A lookup by name alone would find
    // the plant's item here, so the test holds the shop to the sprites that its items own.
    auto* stray =
        create<SpriteExt>("{ class = 'SpriteExt', name = 'plant', image = 'PLANT_1', section = 'objects',"
                          " x = 700, y = 400 }");
    ASSERT_NE(stray, nullptr);
    level->layers().getShopLayer()->addChild(stray);
    pointer = over(700, 400);
    step(16);
    EXPECT_EQ(shop->getHovered(), nullptr);
    EXPECT_EQ(shop->getInfoDialog(), nullptr);
    // A click then buys nothing.
    EXPECT_FALSE(shop->onMouseLeftUp(nullptr));
    EXPECT_EQ(scene->findDialog("DIALOG_SHOP_BUY"), nullptr);
}

TEST_F(ShopHover, AnItemAtItsLastStageIsNotHovered)
{
    // The level is set before the shop opens. The plant's stages are 0 to 2, so at 2 there is no
    // next stage to preview or sell.
    profile->setUpgradeLevel("plant", 2, 2);
    ASSERT_NE(openShop(makeRoom()), nullptr);
    pointer = over(100, 200);
    step(16);
    EXPECT_EQ(shop->getHovered(), nullptr);
    EXPECT_EQ(shownStage(item("plant")), 2);
}

TEST_F(ShopHover, AClickOnTheHoveredItemOpensThePurchaseInTheScene)
{
    ASSERT_NE(openShop(makeRoom()), nullptr);
    pointer = over(400, 200);
    step(16);
    Tovan2::MouseMessageData up(Tovan2::PointF(pointer.x, pointer.y), 0, false);
    EXPECT_TRUE(shop->onMouseLeftUp(&up));
    auto* buy = dynamic_cast<DialogShopBuy*>(scene->findDialog("DIALOG_SHOP_BUY"));
    ASSERT_NE(buy, nullptr);
    // The purchase belongs to the scene, unlike the bubble, whose parent is the shop.
    EXPECT_EQ(buy->getParent(), scene.get());
    EXPECT_EQ(buy->getShopLevel(), shop.get());
    EXPECT_EQ(buy->getItem().get(), item("lamp"));
    // The bubble is gone as soon as the click returns, with no step in between.
    EXPECT_EQ(shop->getInfoDialog(), nullptr);
    // The dialog is open: the hover ends and the lamp shows its own stage and arrow.
    step(16);
    // The pointer has not moved, so it is the open dialog that ends the hover. The lamp falls back
    // from its preview, stage 2, to its own stage 1.
    EXPECT_EQ(shop->getHovered(), nullptr);
    EXPECT_EQ(shownStage(item("lamp")), 1);
    EXPECT_NE(arrowNamed("lamp_ARROW"), nullptr);
}

TEST_F(ShopHover, AClickWhileAPurchaseIsOpenReplacesIt)
{
    ASSERT_NE(openShop(makeRoom()), nullptr);
    pointer = over(100, 200);
    step(16);
    // The hover has to come first: a step with a dialog open would clear it. For the same reason
    // no step runs between opening the lamp's purchase and the click.
    ASSERT_EQ(shop->getHovered(), item("plant"));
    // The lamp's purchase is still open when the click on the plant comes.
    Tovan2::SmartPtr<DialogShopBuy> first = DialogShopBuy::open(scene.get(), shop->shareItem(item("lamp")));
    ASSERT_NE(first, nullptr);
    scene->addChild(first.get());
    first->show();
    ASSERT_EQ(scene->getDialogs().size(), 1u);

    Tovan2::MouseMessageData up(Tovan2::PointF(pointer.x, pointer.y), 0, false);
    ASSERT_TRUE(shop->onMouseLeftUp(&up));
    ASSERT_EQ(scene->getDialogs().size(), 1u);
    auto* open = dynamic_cast<DialogShopBuy*>(scene->getDialogs()[0].get());
    ASSERT_NE(open, nullptr);
    // Holding the first dialog in a smart pointer keeps its address from being used again, so
    // different pointers do mean different dialogs.
    EXPECT_NE(open, first.get());
    EXPECT_EQ(open->getItem().get(), item("plant"));
}

TEST_F(ShopHover, TheArrowBackAfterAClickStandsAtTheCurrentStage)
{
    // The lamp's next stage stands higher, so its arrow point differs from the current one's.
    const std::string description = "{ objects = { { name = 'lamp', " + stage("lamp", "LAMP_1", 400, 200) +
                                    ", " + stage("lamp", "LAMP_2", 400, 180) + ", " +
                                    stage("lamp", "LAMP_3", 400, 200) + " } } }";
    ASSERT_NE(openShop(makeRoom(), description), nullptr);
    UpgradeObject* lamp = item("lamp");
    // Read before the hover, because a hovered item reports the arrow point of the stage it
    // previews.
    const float currentY = lamp->getArrowPosition().y;
    pointer = over(400, 200);
    step(16);
    ASSERT_EQ(shop->getHovered(), lamp);
    // Without this difference the checks on the arrow below would pass for either stage.
    ASSERT_NE(lamp->getArrowPosition().y, currentY);

    Tovan2::MouseMessageData up(Tovan2::PointF(pointer.x, pointer.y), 0, false);
    ASSERT_TRUE(shop->onMouseLeftUp(&up));
    // The click itself ends the preview. The arrow is checked once before the next step and once
    // after it, as both the click and the step's hover work can place it.
    EXPECT_FALSE(lamp->isHighlighted());
    Tovan2::Sprite* arrow = arrowNamed("lamp_ARROW");
    ASSERT_NE(arrow, nullptr);
    EXPECT_FLOAT_EQ(arrow->getY(), currentY);
    step(16);
    arrow = arrowNamed("lamp_ARROW");
    ASSERT_NE(arrow, nullptr);
    EXPECT_FLOAT_EQ(arrow->getY(), currentY);
}

TEST_F(ShopHover, BuyingTheClickedItemLeavesItsArrowForTheNextStage)
{
    profile->setMoney(1000);
    ASSERT_NE(openShop(makeRoom()), nullptr);
    UpgradeObject* lamp = item("lamp");
    pointer = over(400, 200);
    step(16);
    ASSERT_EQ(shop->getHovered(), lamp);
    Tovan2::MouseMessageData up(Tovan2::PointF(pointer.x, pointer.y), 0, false);
    ASSERT_TRUE(shop->onMouseLeftUp(&up));
    auto* buy = dynamic_cast<DialogShopBuy*>(scene->findDialog("DIALOG_SHOP_BUY"));
    ASSERT_NE(buy, nullptr);
    // Bought at once, before the next frame's hover step.
    click(buy->getBuyButton());
    // The lamp starts at level 1, so one purchase takes it to 2 and leaves the third stage for
    // sale.
    EXPECT_EQ(profile->upgradeLevel("lamp", 2), 2);
    ASSERT_NE(arrowNamed("lamp_ARROW"), nullptr) << "the lamp has a third stage to sell";
    step(16);
    // Checked again after a step, since the hover work done there could take the arrow away.
    EXPECT_NE(arrowNamed("lamp_ARROW"), nullptr);
}

// One pointer position and whether it should hover the guinea pig. The name becomes part of the
// test's name, so it must be unique and made of letters and digits.
struct ZoneCase
{
    const char* name;
    Tovan2::Point_t<float> at;
    bool dialogOpen;
    bool hovered;
};

class ShopGuineaPig : public ShopTest, public testing::WithParamInterface<ZoneCase>
{
};

// The guinea pig sits at (300, 400); the level's zones stand for it in the room's corners.
TEST_P(ShopGuineaPig, ItsZonesHoverIt)
{
    const ZoneCase& c = GetParam();
    // The guinea pig has a single upgrade, from level 0 to 1, so it has a next stage and can be
    // hovered.
    CareLevel* level = makeShift(wardDescription(
        "layoutId = 2, upgrades = { ups = { { ojectId = 'guineapig', levels = {"
        " { level = 0, price = 100, text = 'T_PLANT0', header = 'H_PLANT0', image = 'PIC_PLANT' },"
        " { level = 1 } } } } }"));
    ASSERT_NE(level, nullptr);
    // The zones are found by the item's name with _bottom_upgrade or _top_upgrade after it. They
    // are added to the level before the shop opens, and both lie well away from the sprite at
    // (300, 400).
    for (const char* zone :
         {"{ class = 'Sprite', name = 'guineapig_bottom_upgrade', x = 0, y = 500, width = 100, height = 80 }",
          "{ class = 'Sprite', name = 'guineapig_top_upgrade', x = 0, y = 0, width = 100, height = 80 }"})
    {
        auto* made = create<Tovan2::Sprite>(zone);
        ASSERT_NE(made, nullptr);
        level->addChild(made);
    }
    const std::string description = "{ objects = { { name = 'guineapig', " +
                                    stage("guineapig", "PLANT_1", 300, 400) + ", " +
                                    stage("guineapig", "PLANT_2", 300, 400) + " } } }";
    ASSERT_NE(openShop(level, description), nullptr);
    UpgradeObject* guineaPig = item("guineapig");
    ASSERT_NE(guineaPig, nullptr);
    // Only these cases put a dialog in the scene; the others check the zones alone.
    if (c.dialogOpen)
    {
        ASSERT_NE(scene->getDialog("DIALOG_SHOP_INFO"), nullptr);
    }
    pointer = c.at;
    step(16);
    EXPECT_EQ(shop->getHovered(), c.hovered ? guineaPig : nullptr);
    EXPECT_EQ(guineaPig->isHighlighted(), c.hovered);
}

// The first two points are the centres of the zones: 500 + 80 / 2 is 540, and 80 / 2 is 40. The
// third has the top zone's height but lies beyond its width of 100. The last repeats the first
// with a dialog open, which must win over the zone.
const ZoneCase kZones[] = {
    {"BottomZone", {50.0f, 540.0f}, false, true},
    {"TopZone", {50.0f, 40.0f}, false, true},
    {"NeitherZone", {700.0f, 40.0f}, false, false},
    {"BottomZoneBehindADialog", {50.0f, 540.0f}, true, false},
};
INSTANTIATE_TEST_SUITE_P(Zones, ShopGuineaPig, testing::ValuesIn(kZones), testsupport::NameField());

} // namespace
} // namespace shoptest
