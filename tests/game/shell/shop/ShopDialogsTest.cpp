// The purchase dialog and the information bubble.
#include "game/level/CareLevel.h"
#include "game/level/Upgrade.h"
#include "tests/game/shell/shop/ShopTest.h"
#include "tests/support/CaseName.h"

namespace shoptest
{
namespace
{

using testsupport::operator<<;
using ShopDialogs = ShopTest;

// The purchase dialog for the item, as the shop opens it.
DialogShopBuy* openPurchase(ShopTest& test, Tovan2::Scene* scene, ShopLevel* shop, UpgradeObject* upgrade)
{
    // The dialog is given a share of the item, as the shop does, but does not keep it alive once
    // the shop is gone; a later test relies on that.
    Tovan2::SmartPtr<DialogShopBuy> dialog = DialogShopBuy::open(scene, shop->shareItem(upgrade));
    if (!dialog)
        return nullptr;
    dialog->setShopLevel(shop);
    // The scene's hold is what keeps the dialog alive after the local smart pointer ends, so the
    // raw pointer returned is good only while the scene has the dialog.
    scene->addChild(dialog.get());
    dialog->show();
    (void)test;
    return dialog.get();
}

// The lamp starts at level 1 in room 2 and its next stage costs 200, so 250 points leave 50. The
// level, the picture, the save, the recommendation, the arrows and the sound are all checked after
// one click.
TEST_F(ShopDialogs, BuyingSpendsThePointsRaisesTheLevelAndSavesOnce)
{
    profile->setMoney(250);
    ASSERT_NE(openShop(makeRoom()), nullptr);
    UpgradeObject* lamp = item("lamp");
    DialogShopBuy* dialog = openPurchase(*this, scene.get(), shop.get(), lamp);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getHeader()->getText().str(), "Lamp");
    EXPECT_EQ(dialog->getMessage()->getText().str(), "A warm light");
    EXPECT_EQ(dialog->getPoints()->getText().str(), "200 points");
    EXPECT_TRUE(dialog->getBuyButton()->isEnabled());
    // Fetched before the purchase and kept, because the mark to be cleared is on the record of the
    // stage being sold, not on that of the stage after it.
    const UpgradeLevel* record = upgradeRecord("lamp");
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->recommended);
    ASSERT_NE(arrowNamed("lamp_ARROW"), nullptr);
    // Reset right before the click, so saves made while setting up are not counted.
    players->saves = 0;

    click(dialog->getBuyButton());
    EXPECT_EQ(profile->getMoney(), 50);
    EXPECT_EQ(profile->upgradeLevel("lamp", 2), 2);
    EXPECT_EQ(shownStage(lamp), 2);
    EXPECT_EQ(players->saves, 1);
    EXPECT_FALSE(record->recommended);
    // The arrows again: the lamp's next stage (400) is now too dear.
    ASSERT_NE(arrowNamed("lamp_ARROW"), nullptr);
    EXPECT_EQ(arrowNamed("lamp_ARROW")->getFrame(), 1);
    // Comparing the whole list also rules out any other sound playing.
    EXPECT_EQ(playing(), std::vector<std::string>{"SND_UPGRADE_BOUGHT:sound"});
    EXPECT_TRUE(dialog->isHiding());

    // A second click during the fade buys nothing more.
    click(dialog->getBuyButton());
    EXPECT_EQ(profile->getMoney(), 50);
    EXPECT_EQ(profile->upgradeLevel("lamp", 2), 2);
    EXPECT_EQ(players->saves, 1);
}

// The order inside the purchase matters here: the decorated flag and the trophy must be set before
// the save goes out, or the saved profile would lack them.
TEST_F(ShopDialogs, BuyingTheRoomsLastUpgradeSavesItAsFullyDecorated)
{
    // The plant is done and the lamp has one stage left (400 points); the other rooms are decorated.
    profile->setUpgradeLevel("plant", 2, 2);
    profile->setUpgradeLevel("lamp", 2, 2);
    profile->setMoney(500);
    // Rooms count from 1 and the flags from 0, so index 1 is room 2, the one this purchase
    // completes.
    for (int room : {1, 3, 4, 5})
        profile->getGameStats().allUpgrades[static_cast<size_t>(room - 1)] = true;
    ASSERT_NE(openShop(makeRoom()), nullptr);
    UpgradeObject* lamp = item("lamp");
    ASSERT_TRUE(lamp->hasNextStage());
    ASSERT_FALSE(shop->isFullyDecorated());
    ASSERT_FALSE(profile->getGameStats().allUpgrades[1]);
    DialogShopBuy* dialog = openPurchase(*this, scene.get(), shop.get(), lamp);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(profile->getTrophyManager(), nullptr);
    // A snapshot of the profile at the moment of saving. Looking at the profile after the click
    // could not tell a value set in time from one set just after the save.
    struct Saved
    {
        int money;
        int lamp;
        bool decorated;
        bool trophy;
    };
    std::vector<Saved> saved;
    players->saves = 0;
    // The callback holds a reference to the local list, so it is cleared after the click and
    // before the list goes away.
    players->onSave = [this, &saved]()
    {
        saved.push_back({profile->getMoney(), profile->upgradeLevel("lamp", 2),
                         profile->getGameStats().allUpgrades[1],
                         profile->getTrophyManager()->getTrophy("TROPHY7")->awarded});
    };

    click(dialog->getBuyButton());
    players->onSave = nullptr;
    EXPECT_TRUE(shop->isFullyDecorated());
    // One save must carry everything: 500 - 400 = 100 points, the lamp's level 3, the flag and the
    // trophy.
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].money, 100);
    EXPECT_EQ(saved[0].lamp, 3);
    EXPECT_TRUE(saved[0].decorated);
    EXPECT_TRUE(saved[0].trophy);
}

// One amount of points and whether it buys the plant; the name labels the case in the test output.
struct MoneyCase
{
    const char* name;
    int money;
    bool canBuy;
};

class ShopMoney : public ShopTest, public testing::WithParamInterface<MoneyCase>
{
};

// The price of 100 is inclusive: 100 buys and leaves 0, while 99 opens the dialog with its button
// disabled and the notice in place of the description.
TEST_P(ShopMoney, ThePointsDecideWhetherThePlantCanBeBought)
{
    const MoneyCase& c = GetParam();
    profile->setMoney(c.money);
    ASSERT_NE(openShop(makeRoom()), nullptr);
    DialogShopBuy* dialog = openPurchase(*this, scene.get(), shop.get(), item("plant"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getBuyButton()->isEnabled(), c.canBuy);
    EXPECT_EQ(dialog->getMessage()->getText().str(),
              c.canBuy ? "A lovely plant for the corner" : "Not enough points");
    players->saves = 0;
    // Even a click that reaches the script cannot buy without the points.
    dialog->buy();
    // Calling buy directly passes by the disabled button, so a refusal here comes from the
    // purchase itself.
    EXPECT_EQ(profile->getMoney(), c.canBuy ? c.money - 100 : c.money);
    EXPECT_EQ(profile->upgradeLevel("plant", 2), c.canBuy ? 1 : 0);
    EXPECT_EQ(players->saves, c.canBuy ? 1 : 0);
    EXPECT_GE(profile->getMoney(), 0);
}

const MoneyCase kMoney[] = {
    {"MoreThanThePrice", 150, true},
    {"ExactlyThePrice", 100, true},
    {"OneShort", 99, false},
    {"None", 0, false},
};
INSTANTIATE_TEST_SUITE_P(Money, ShopMoney, testing::ValuesIn(kMoney), testsupport::NameField());

// 500 points would pay for the plant, so an unchanged profile is due to the cancel and not to a
// lack of points.
TEST_F(ShopDialogs, CancelHidesWithoutBuying)
{
    profile->setMoney(500);
    ASSERT_NE(openShop(makeRoom()), nullptr);
    DialogShopBuy* dialog = openPurchase(*this, scene.get(), shop.get(), item("plant"));
    ASSERT_NE(dialog, nullptr);
    click(dialog->getCancelButton());
    EXPECT_TRUE(dialog->isHiding());
    EXPECT_EQ(profile->getMoney(), 500);
    EXPECT_EQ(profile->upgradeLevel("plant", 2), 0);
}

// The dialog stays in the scene while the shop and its items are destroyed. Its item then reads as
// null, and buying must do nothing even though 500 points would be enough.
TEST_F(ShopDialogs, ADialogWhoseItemIsGoneBuysNothing)
{
    profile->setMoney(500);
    ASSERT_NE(openShop(makeRoom()), nullptr);
    DialogShopBuy* dialog = openPurchase(*this, scene.get(), shop.get(), item("plant"));
    ASSERT_NE(dialog, nullptr);
    // The shop is marked, the fixture's own hold is dropped, and the step clears it. While the
    // fixture still held the shop, its items would live on.
    shop->setObsolete(true);
    shop = nullptr;
    step(0);
    EXPECT_EQ(dialog->getItem(), nullptr);
    dialog->buy();
    EXPECT_EQ(profile->getMoney(), 500);
}

// A picture height with the vertical place expected for it and whether a complaint is logged.
struct PictureCase
{
    const char* name;
    int height;
    float y;
    bool logged;
};

class ShopPicture : public ShopTest, public testing::WithParamInterface<PictureCase>
{
};

// Heights up to 220 stay where the description puts them. At 221 the excess is 221 - 220 = 1, so
// the picture moves from 20 to 21 and the log names 1 pixel.
TEST_P(ShopPicture, ATallPictureIsMovedDownByItsExcessAndLogged)
{
    const PictureCase& c = GetParam();
    addImage("shop", "PIC_TALL", 80, c.height);
    // Lua lists start at 1, so this is the dialog's first component. It has to be changed before
    // the dialog is opened from the description.
    run("dialogs.DIALOG_SHOP_BUY.components[1].y = 20");
    CareLevel* level = makeRoom();
    ASSERT_NE(openShop(level), nullptr);
    // The dialog takes its picture from the record on opening, so swapping the name after the shop
    // is built still works.
    upgradeRecord("plant")->image = "PIC_TALL";
    testing::internal::CaptureStderr();
    DialogShopBuy* dialog = openPurchase(*this, scene.get(), shop.get(), item("plant"));
    // The capture is ended before the first check on the dialog, so a failed ASSERT cannot leave
    // stderr captured for later tests.
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FLOAT_EQ(dialog->getObjectSprite()->getY(), c.y);
    EXPECT_EQ(log.find("Your image is too high: 1 pixels") != std::string::npos, c.logged) << log;
}

const PictureCase kPictures[] = {
    {"AtTheLimit", 220, 20.0f, false},
    {"OnePixelOver", 221, 21.0f, true},
};
INSTANTIATE_TEST_SUITE_P(Pictures, ShopPicture, testing::ValuesIn(kPictures), testsupport::NameField());

// The plant has a short text and shows it instead of its long one; the lamp has none and falls
// back to its full description.
TEST_F(ShopDialogs, TheBubbleShowsTheShortTextWhenThereIsOne)
{
    profile->setMoney(100);
    ASSERT_NE(openShop(makeRoom()), nullptr);
    Tovan2::SmartPtr<DialogShopInfo> plant = DialogShopInfo::open(shop->shareItem(item("plant")));
    Tovan2::SmartPtr<DialogShopInfo> lamp = DialogShopInfo::open(shop->shareItem(item("lamp")));
    ASSERT_TRUE(plant && lamp);
    EXPECT_EQ(plant->getHeader()->getText().str(), "Plant");
    EXPECT_EQ(plant->getMessage()->getText().str(), "A plant");
    EXPECT_EQ(plant->getPoints()->getText().str(), "100 points");
    EXPECT_EQ(lamp->getMessage()->getText().str(), "A warm light");
    // Equal money affords the plant; the lamp costs more.
    EXPECT_EQ(plant->getArrow()->getFrame(), 0);
    EXPECT_EQ(lamp->getArrow()->getFrame(), 1);
    // The background grows to the message: (20 + 65) / 60.
    Tovan2::Sprite* background = plant->findBackground();
    ASSERT_NE(background, nullptr);
    EXPECT_FLOAT_EQ(background->getScaleY(), 85.0f / 60.0f);
    // The texts are placed from the stretched background: 5 and 30 below its top, and the points
    // 15 above its bottom, at 85 - 15 = 70. If the height changes, the last of these moves too.
    EXPECT_FLOAT_EQ(plant->getHeader()->getY(), background->getY() + 5.0f);
    EXPECT_FLOAT_EQ(plant->getMessage()->getY(), background->getY() + 30.0f);
    EXPECT_FLOAT_EQ(plant->getPoints()->getY(), background->getY() + 85.0f - 15.0f);
}

struct StretchCase
{
    const char* name;
    const char* header;
    float scaleX;
};

class ShopStretch : public ShopTest, public testing::WithParamInterface<StretchCase>
{
};

// The background keeps 16 of its 116 pixels free beside the header. Ten letters of 10 pixels just
// fit; eleven need 110 + 16 = 126, hence the scale of 126 / 116.
TEST_P(ShopStretch, TheBackgroundWidensOnlyForAHeaderWiderThanItLeavesRoomFor)
{
    const StretchCase& c = GetParam();
    texts["H_PLANT0"] = c.header;
    ASSERT_NE(openShop(makeRoom()), nullptr);
    Tovan2::SmartPtr<DialogShopInfo> bubble = DialogShopInfo::open(shop->shareItem(item("plant")));
    ASSERT_NE(bubble, nullptr);
    // The expected scales rest on letters 10 pixels wide, so the test stops here if the fixture's
    // font measures differently.
    ASSERT_FLOAT_EQ(bubble->getHeader()->getWidth(), 10.0f * std::string(c.header).size());
    EXPECT_FLOAT_EQ(bubble->findBackground()->getScaleX(), c.scaleX);
}

// The background is 116 wide: a header of 100 still fits.
const StretchCase kStretches[] = {
    {"Narrower", "Lamp", 1.0f},
    {"ExactlyTheRoom", "ABCDEFGHIJ", 1.0f},
    {"Wider", "ABCDEFGHIJK", 126.0f / 116.0f},
};
INSTANTIATE_TEST_SUITE_P(Stretches, ShopStretch, testing::ValuesIn(kStretches), testsupport::NameField());

// Where the bubble is put and where its background must end up, measured from the bubble's own
// place, which does not move.
struct ScreenCase
{
    const char* name;
    float x;
    float y;
    // The background's place in the bubble afterwards.
    float backgroundX;
    float backgroundY;
    // The bottom of a heading bar the bubble keeps clear of.
    float top = 0.0f;
};

class ShopBubbleOnScreen : public ShopTest, public testing::WithParamInterface<ScreenCase>
{
};

// Half the background is 58 wide. At x 20 it would begin at -38, so it moves right by 38; at 780
// it would reach 838 on an 800 wide screen, so it moves left by 38. Under a heading ending at 100,
// a bubble at y 60 needs 40 more, and it also shifts 88 sideways.
TEST_P(ShopBubbleOnScreen, TheBubbleMovesBackOntoTheScreen)
{
    const ScreenCase& c = GetParam();
    ASSERT_NE(openShop(makeRoom()), nullptr);
    Tovan2::SmartPtr<DialogShopInfo> bubble = DialogShopInfo::open(shop->shareItem(item("lamp")));
    ASSERT_NE(bubble, nullptr);
    // The bubble joins the tree before it is placed, since the checks below read screen positions,
    // which depend on its parents.
    root->addChild(bubble.get());
    bubble->setLocation(c.x, c.y);
    bubble->keepOnScreen(c.top);
    Tovan2::Sprite* background = bubble->findBackground();
    EXPECT_FLOAT_EQ(background->getX(), c.backgroundX);
    EXPECT_FLOAT_EQ(background->getY(), c.backgroundY);
    // When the background moves sideways the three texts must move with it, or they would be left
    // outside their frame.
    if (c.backgroundX != 0.0f)
    {
        for (Tovan2::Label* text : {bubble->getHeader(), bubble->getMessage(), bubble->getPoints()})
            EXPECT_FLOAT_EQ(text->getX(), c.backgroundX);
    }
    // The background's x is its centre, so half the scaled width reaches to each side. The small
    // margins in the checks allow for float rounding.
    const float half = background->getWidth() * background->getScaleX() * 0.5f;
    EXPECT_GE(background->getScreenX() - half, -0.001f);
    EXPECT_LE(background->getScreenX() + half, 800.001f);
    EXPECT_GE(background->getScreenY(), c.top - 0.001f);
    // The arrow's bob reaches 15 pixels above where it stands.
    EXPECT_GE(bubble->getArrow()->getScreenY() - 15.0f, c.top - 0.001f);
}

// The background is 116 wide and centred on the bubble's place.
const ScreenCase kScreens[] = {
    {"Inside", 400.0f, 300.0f, 0.0f, 0.0f},
    {"OverTheLeftEdge", 20.0f, 300.0f, 38.0f, 0.0f},
    {"OverTheRightEdge", 780.0f, 300.0f, -38.0f, 0.0f},
    {"AboveTheTop", 400.0f, -30.0f, 88.0f, 30.0f},
    {"UnderAHeading", 400.0f, 60.0f, 88.0f, 40.0f, 100.0f},
};
INSTANTIATE_TEST_SUITE_P(Screens, ShopBubbleOnScreen, testing::ValuesIn(kScreens), testsupport::NameField());

} // namespace
} // namespace shoptest
