// The shop of the game's data folder after a shift, with the purchase card of the waiting sofa open
// over it, drawn through the Direct3D back end over the software device and held against
// tests/game/shell/shop/golden/shop_data_purchase.png. Only the room behind the furniture is drawn
// here (a plain wall and floor); everything else is the data folder's.
// LARKSPUR_UPDATE_GOLDEN=1 writes the reference instead (look at it before committing it).
#include "engine/core/message/InputMessageData.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/scene/sprite/ImageByName.h"
#include "game/shell/shop/DialogShopInfo.h"
#include "tests/game/shell/shop/ShopDataTest.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/render/scenes/GoldenImage.h"
#include "tests/render/scenes/NodeWalk.h"
#include "tests/support/game/WorldGoldenFrame.h"

#include <algorithm>

namespace shoptest
{
namespace
{

// A warm wall with a skirting board over a wooden floor.
uint32_t shopDataRoomPixel(int x, int y)
{
    if (y < 300)
        return (x / 32) % 2 ? 0xFFF6DCC4u : 0xFFF2D4BAu;
    if (y < 310)
        return 0xFFFFFFFFu;
    const int plank = (y - 310) / 28;
    const bool seam = (y - 310) % 28 == 0 || (x + plank * 97) % 180 == 0;
    return seam ? 0xFF8A5A34u : (plank % 2 ? 0xFFD8A878u : 0xFFD0A070u);
}

class ShopDataGolden : public ShopDataTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(setup.init(), Tovan2::Renderer::ERROR_NONE);
        ShopDataTest::SetUp();
        if (HasFatalFailure())
            return;
        context->sceneRenderer = setup.renderer.get();
        gametest::addGoldenPicture(setup.renderer.get(), resources, level, folder, "test", "ROOM",
                                   kScreenWidth, kScreenHeight, 1, &shopDataRoomPixel);
    }

    void TearDown() override
    {
        context->sceneRenderer = nullptr;
        ShopDataTest::TearDown();
    }

    Tovan2::Renderer* pictureRenderer() override { return setup.renderer.get(); }

    d3dtest::D3DSetup setup{kScreenWidth, kScreenHeight};
};

TEST_F(ShopDataGolden, ThePurchaseOfTheWaitingSofaOverTheRoom)
{
    profile->setMoney(80);
    profile->setUpgradeLevel("plant", 1, 2);
    profile->setUpgradeLevel("picture", 1, 1);
    profile->setUpgradeLevel("coffee_corner", 1, 3);
    CareLevel* room = makeRoomOf(1);
    ASSERT_NE(room, nullptr);
    Tovan2::SmartPtr<Tovan2::Sprite> backdrop(
        new Tovan2::Sprite(0.0f, 0.0f, Tovan2::findImageByName("ROOM", "test")));
    room->layers().getShopLayer()->addChild(backdrop.get());
    ASSERT_NE(leaveForShop(room), nullptr);
    // The curtain rises and the banner-free room shows its arrows.
    for (int ms = 0; ms < 1200; ms += kFrame)
        step(kFrame);

    pointer = middleOf(item("waiting_sofa"));
    step(kFrame);
    ASSERT_EQ(shop->getHovered(), item("waiting_sofa"));
    Tovan2::MouseMessageData up(Tovan2::PointF(pointer.x, pointer.y), 0, false);
    ASSERT_TRUE(shop->onMouseLeftUp(&up));
    for (int ms = 0; ms < 600; ms += kFrame)
        step(kFrame);
    ASSERT_NE(scene->findDialog("DIALOG_SHOP_BUY"), nullptr);

    Tovan2::Graphics& g = *setup.renderer->getMainContext();
    ASSERT_TRUE(g.beginFrame());
    renderscenes::clearTo(g, Tovan2::Color(0.2f, 0.2f, 0.25f));
    renderscenes::drawNodeTree(*room->layers().getShopLayer(), g);
    renderscenes::drawNodeTree(*scene, g);
    ASSERT_TRUE(g.endFrame());
    setup.renderer->present();
    EXPECT_EQ(renderscenes::checkGoldenFile("tests/game/shell/shop/golden", "shop_data_purchase",
                                            setup.readBackBuffer()),
              "");
}

// The hovered sofa's bubble over the room, the next stage previewed.
TEST_F(ShopDataGolden, TheBubbleOverTheHoveredSofa)
{
    profile->setMoney(40);
    CareLevel* room = makeRoomOf(1);
    ASSERT_NE(room, nullptr);
    Tovan2::SmartPtr<Tovan2::Sprite> backdrop(
        new Tovan2::Sprite(0.0f, 0.0f, Tovan2::findImageByName("ROOM", "test")));
    room->layers().getShopLayer()->addChild(backdrop.get());
    ASSERT_NE(leaveForShop(room), nullptr);
    for (int ms = 0; ms < 1200; ms += kFrame)
        step(kFrame);
    pointer = middleOf(item("waiting_sofa"));
    step(kFrame);
    ASSERT_NE(shop->getInfoDialog(), nullptr);
    for (int ms = 0; ms < 500; ms += kFrame)
        step(kFrame);
    gametest::expectWorldFrame(setup, *room->layers().getShopLayer(), "tests/game/shell/shop/golden",
                               "shop_data_bubble");
}

// The wall picture hangs right under the shop's heading: its bubble and its bobbing arrow stay
// below the heading bar, and the heading stays readable.
TEST_F(ShopDataGolden, TheBubbleOverTheWallPictureStaysBelowTheHeading)
{
    profile->setMoney(40);
    CareLevel* room = makeRoomOf(1);
    ASSERT_NE(room, nullptr);
    Tovan2::SmartPtr<Tovan2::Sprite> backdrop(
        new Tovan2::Sprite(0.0f, 0.0f, Tovan2::findImageByName("ROOM", "test")));
    room->layers().getShopLayer()->addChild(backdrop.get());
    ASSERT_NE(leaveForShop(room), nullptr);
    for (int ms = 0; ms < 1200; ms += kFrame)
        step(kFrame);
    pointer = middleOf(item("picture"));
    step(kFrame);
    DialogShopInfo* bubble = shop->getInfoDialog();
    ASSERT_NE(bubble, nullptr);
    auto* heading = dynamic_cast<Tovan2::Sprite*>(shop->findChild("TITLE_PLAQUE", true));
    ASSERT_NE(heading, nullptr);
    const float headingBottom = heading->getScreenY() + heading->getHeight();
    EXPECT_GE(bubble->findBackground()->getScreenY(), headingBottom);
    // The arrow's highest point of its bob, over a whole period.
    float arrowTop = bubble->getArrow()->getScreenY();
    for (int ms = 0; ms < 500; ms += kFrame)
    {
        step(kFrame);
        arrowTop = std::min(arrowTop, bubble->getArrow()->getScreenY());
    }
    EXPECT_GE(arrowTop, headingBottom);
    gametest::expectWorldFrame(setup, *room->layers().getShopLayer(), "tests/game/shell/shop/golden",
                               "shop_data_bubble_picture");
}

} // namespace
} // namespace shoptest
