// The walk-in clinic from the data folder with the player's purchases, drawn through the Direct3D
// back end over the software device: the ward of a shift with upgraded stations and bought
// furniture (golden/ward_upgraded.png), and the shop after it with a station hovered, its next
// stage previewed under the bubble (golden/shop_ward_upgraded.png). Everything drawn is the data
// folder's. LARKSPUR_UPDATE_GOLDEN=1 writes the references instead (look at them before committing).
#include "engine/render/graphics/Graphics.h"
#include "tests/game/shell/shop/ShopWardDataTest.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/render/scenes/GoldenImage.h"
#include "tests/render/scenes/NodeWalk.h"
#include "tests/support/game/HeldResource.h"

namespace shoptest
{
namespace
{

class ShopWardDataGolden : public ShopWardDataTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(setup.init(), Tovan2::Renderer::ERROR_NONE);
        ShopWardDataTest::SetUp();
        if (HasFatalFailure())
            return;
        context->sceneRenderer = setup.renderer.get();
        // The ward's own labels (floaters, check marks) in the game's lettering.
        font = gametest::loadDataFont(setup.renderer.get(), "fonts/body.xml");
        if (!font->hasError())
            for (const char* name : {"FONT_HUD", "FONT_SCORE_TEXT", "FONT_NAME"})
                gametest::HeldResource::store(resources, "default", name, font->getFont());
        // What the player bought in the walk-in clinic.
        const std::pair<const char*, int> bought[] = {
            {"bandage", 3},      {"medicine", 2},      {"plant", 2},     {"picture", 3},
            {"waiting_sofa", 1}, {"coffee_corner", 2}, {"shoe_rack", 1}, {"supply_trolley", 3},
        };
        for (const auto& purchase : bought)
            profile->setUpgradeLevel(purchase.first, 1, purchase.second);
        profile->setMoney(400);
    }

    void TearDown() override
    {
        context->sceneRenderer = nullptr;
        ShopWardDataTest::TearDown();
    }

    Tovan2::Renderer* pictureRenderer() override { return setup.renderer.get(); }

    // The first shift of the walk-in clinic, its begin card over.
    CareLevel* runningShift()
    {
        CareLevel* shift = buildShift(1, 1);
        if (!shift)
            return nullptr;
        scene->removeAllDialogs();
        shift->flow().shiftStartEnd();
        return shift;
    }

    void expectFrame(std::initializer_list<Tovan2::GameNode*> trees, const std::string& name)
    {
        Tovan2::Graphics& g = *setup.renderer->getMainContext();
        ASSERT_TRUE(g.beginFrame());
        renderscenes::clearTo(g, Tovan2::Color(0.2f, 0.2f, 0.25f));
        for (Tovan2::GameNode* tree : trees)
            renderscenes::drawNodeTree(*tree, g);
        ASSERT_TRUE(g.endFrame());
        setup.renderer->present();
        EXPECT_EQ(renderscenes::checkGoldenFile("tests/game/shell/shop/golden", name, setup.readBackBuffer()),
                  "");
    }

    std::shared_ptr<Tovan2::ResourceFont> font;
    d3dtest::D3DSetup setup{kScreenWidth, kScreenHeight};
};

TEST_F(ShopWardDataGolden, TheWardWithUpgradedStationsAndBoughtFurniture)
{
    CareLevel* shift = runningShift();
    ASSERT_NE(shift, nullptr);
    for (int ms = 0; ms < 500; ms += kFrame)
        step(kFrame);
    expectFrame({shift}, "ward_upgraded");
}

TEST_F(ShopWardDataGolden, TheShopWithAStationsNextStagePreviewed)
{
    CareLevel* shift = runningShift();
    ASSERT_NE(shift, nullptr);
    ASSERT_NE(leaveForShop(shift), nullptr);
    for (int ms = 0; ms < 1200; ms += kFrame)
        step(kFrame);
    const SpriteExt* medicine = item("medicine") ? item("medicine")->displayedStage() : nullptr;
    ASSERT_NE(medicine, nullptr);
    pointer = Tovan2::Point_t<float>(medicine->getX() + 30.0f, medicine->getY() - 80.0f);
    step(kFrame);
    ASSERT_EQ(shop->getHovered(), item("medicine"));
    for (int ms = 0; ms < 500; ms += kFrame)
        step(kFrame);
    expectFrame({shift->layers().getShopLayer(), scene.get()}, "shop_ward_upgraded");
}

} // namespace
} // namespace shoptest
