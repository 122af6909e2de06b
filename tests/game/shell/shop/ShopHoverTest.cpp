// The item under the pointer: its preview, its bubble, and the click that opens the purchase.
#include "game/level/CareLevel.h"
#include "game/level/Layer.h"
#include "tests/game/shell/shop/ShopTest.h"

namespace shoptest
{
namespace
{

using ShopHover = ShopTest;

// The middle of a stage of 40 × 60 at (x, y).
Tovan2::Point_t<float> over(float x, float y)
{
    return Tovan2::Point_t<float>(x + 20.0f, y + 30.0f);
}

TEST_F(ShopHover, TheHoveredItemPreviewsItsNextStageWithABubbleAndNoArrow)
{
    ASSERT_NE(openShop(makeRoom()), nullptr);
    UpgradeObject* plant = item("plant");
    pointer = over(100, 200);
    step(16);
    EXPECT_EQ(shop->getHovered(), plant);
    EXPECT_TRUE(plant->isHighlighted());
    EXPECT_EQ(shownStage(plant), 1);
    EXPECT_EQ(arrowNamed("plant_ARROW"), nullptr);
    EXPECT_EQ(arrowNamed("plant_ARROW_HL"), nullptr);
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
    EXPECT_TRUE(bubble->isObsolete() || bubble->getParent() == nullptr);
    ASSERT_NE(shop->getInfoDialog(), nullptr);
    EXPECT_EQ(shop->getInfoDialog()->getItem().get(), item("lamp"));

    pointer = Tovan2::Point_t<float>(780.0f, 580.0f);
    step(16);
    EXPECT_EQ(shop->getHovered(), nullptr);
    EXPECT_EQ(shop->getInfoDialog(), nullptr);
    EXPECT_NE(arrowNamed("lamp_ARROW"), nullptr);
}

TEST_F(ShopHover, NothingIsHoveredWhileADialogIsOpen)
{
    ASSERT_NE(openShop(makeRoom()), nullptr);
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
    auto* stray = create<SpriteExt>("{ class = 'SpriteExt', name = 'plant', image = 'PLANT_1', section = 'objects',"
                                    " x = 700, y = 400 }");
    ASSERT_NE(stray, nullptr);
    level->getShopLayer()->addChild(stray);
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
    EXPECT_EQ(buy->getParent(), scene.get());
    EXPECT_EQ(buy->getShopLevel(), shop.get());
    EXPECT_EQ(buy->getItem().get(), item("lamp"));
    EXPECT_EQ(shop->getInfoDialog(), nullptr);
    // The dialog is open: the hover ends and the lamp shows its own stage and arrow.
    step(16);
    EXPECT_EQ(shop->getHovered(), nullptr);
    EXPECT_EQ(shownStage(item("lamp")), 1);
    EXPECT_NE(arrowNamed("lamp_ARROW"), nullptr);

    // A second click opens a new dialog in place of the first.
    scene->removeDialog(buy);
    step(16);
    pointer = over(100, 200);
    step(16);
    ASSERT_TRUE(shop->onMouseLeftUp(&up));
    ASSERT_EQ(scene->getDialogs().size(), 1u);
    EXPECT_EQ(dynamic_cast<DialogShopBuy*>(scene->getDialogs()[0].get())->getItem().get(), item("plant"));
}

} // namespace
} // namespace shoptest
