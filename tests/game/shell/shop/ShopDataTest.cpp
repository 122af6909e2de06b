// The shop built from the game's data folder: every room's furniture, panel and pictures are there,
// the bubble and the purchase card find their texts, a purchase spends the points, and what was
// bought changes the values the ward asks for; the first purchase (and no cancelled card) gives
// the "Big Spender" trophy.
#include "tests/game/shell/shop/ShopDataTest.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/scene/sprite/ImageByName.h"
#include "engine/text/labels/Label.h"
#include "engine/widgets/buttons/Button.h"
#include "game/level/CareLevel.h"
#include "game/progress/trophies/CareTrophyManager.h"
#include "game/world/objects/Object.h"
#include "tests/support/InputRouting.h"

#include <cmath>

namespace shoptest
{
namespace
{

// The first test holds the shop's item count against the length of this list, so a piece of
// furniture added to or taken from the data folder's rooms must be changed here too. Several tests
// also walk it to set or reset a whole room.
const char* const kFurniture[] = {"plant",         "picture",   "waiting_sofa",
                                  "coffee_corner", "shoe_rack", "supply_trolley"};

// Walks five rooms with one profile, building a ward and its shop afresh for each. The shop is
// read as it was built with nothing bought, while the profile's level is moved underneath it to
// reach the later upgrade records.
TEST_F(ShopDataTest, EveryRoomsShopHasItsFurniturePanelAndTexts)
{
    for (int room = 1; room <= 5; ++room)
    {
        SCOPED_TRACE("room " + std::to_string(room));
        // 20 lies between the plant's price (15) and the sofa's (35), so one shop shows both kinds
        // of arrow further down. The same number is the text expected in the points label.
        profile->setMoney(20);
        CareLevel* level = makeRoomOf(room);
        ASSERT_NE(level, nullptr);
        ASSERT_NE(leaveForShop(level), nullptr);
        // Fatal, because the checks below rely on the room holding exactly the listed furniture.
        ASSERT_EQ(shop->getItems().size(), std::size(kFurniture));
        for (const char* name : kFurniture)
        {
            UpgradeObject* furniture = item(name);
            ASSERT_NE(furniture, nullptr) << name;
            // Stage 0 (not bought) and the three stages, each with its picture; nothing bought yet.
            ASSERT_EQ(furniture->stageCount(), 4) << name;
            // Stage 0 is included: the shop has a picture even for a piece that has not been
            // bought yet.
            for (int stage = 0; stage < furniture->stageCount(); ++stage)
                EXPECT_NE(furniture->getStage(stage)->getImage(), nullptr) << name << " stage " << stage;
            EXPECT_EQ(shownStage(furniture), 0) << name;
            // Each record the shop and its dialogs read names texts and a picture that exist.
            for (int bought = 0; bought < 3; ++bought)
            {
                // Changing the profile is enough to get another record; the shop is not rebuilt. A
                // record's level is the number of stages already bought, so levels 0, 1 and 2
                // carry the prices of stages 1, 2 and 3.
                profile->setUpgradeLevel(name, room, bought);
                const UpgradeLevel* record = upgradeRecord(name);
                ASSERT_NE(record, nullptr) << name;
                EXPECT_EQ(record->level, bought) << name;
                EXPECT_GT(record->price, 0) << name;
                // The short text is found by adding _SHORT to the id of the long one, so renaming
                // a text in the data means renaming both.
                for (const std::string& id : {record->header, record->text, record->text + "_SHORT"})
                    EXPECT_FALSE(texts[id].empty()) << name << ": " << id;
                EXPECT_NE(Tovan2::findImageByName(record->image, "shop"), nullptr) << record->image;
            }
            // Back to nothing bought, the state the shop was built from, before the panel and
            // arrows are checked.
            profile->setUpgradeLevel(name, room, 0);
            EXPECT_EQ(level->upgrades().getMaxUpgradeLevel(name), 3) << name;
        }
        ASSERT_NE(shop->getMoneyLabel(), nullptr);
        ASSERT_NE(shop->getMoneyValueLabel(), nullptr);
        ASSERT_NE(shop->getMenuButton(), nullptr);
        ASSERT_NE(shop->getDoneButton(), nullptr);
        EXPECT_NE(shop->findChild("BUTTON_TROPHIES", true), nullptr);
        EXPECT_NE(shop->findChild("TOP", true), nullptr);
        EXPECT_EQ(shop->getMoneyLabel()->getText().str(), "Points:");
        EXPECT_EQ(shop->getMoneyValueLabel()->getText().str(), "20");
        // The panel's commands are the game scene's.
        EXPECT_EQ(shop->getMenuButton()->getCommand(), "menu");
        EXPECT_EQ(shop->getDoneButton()->getCommand(), "next_level");
        // Every item can still be bought: an arrow each, the plant (15) affordable, the sofa (35) not.
        ASSERT_NE(arrowNamed("plant_ARROW"), nullptr);
        EXPECT_EQ(arrowNamed("plant_ARROW")->getFrame(), 0);
        ASSERT_NE(arrowNamed("waiting_sofa_ARROW"), nullptr);
        EXPECT_EQ(arrowNamed("waiting_sofa_ARROW")->getFrame(), 1);
        EXPECT_FALSE(shop->isFullyDecorated());
        // The old room has to go before the next pass makes its own: the level is marked, the
        // fixture's hold on the shop is dropped, and a step of zero time lets the marked nodes be
        // cleared without advancing any animation.
        level->setObsolete(true);
        shop = nullptr;
        step(0);
    }
}

// Follows one purchase from hover to card to payment. 50 points cover the first stage (35) and
// leave 15, which is too little for the second (60), so the arrow must change from frame 0 to
// frame 1.
TEST_F(ShopDataTest, HoveringAndBuyingTheWaitingSofa)
{
    UpgradeObject* sofa = nullptr;
    // A failed ASSERT inside the helper returns from the helper alone. This wrapper ends the test
    // as well, so the lines below do not run with a null sofa.
    ASSERT_NO_FATAL_FAILURE(restOnTheSofaOfRoomOne(50, sofa));
    // The profile still says 0 here; hovering changes the picture shown, not what is owned.
    EXPECT_EQ(shownStage(sofa), 1) << "the next stage is previewed";
    DialogShopInfo* bubble = shop->getInfoDialog();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->getHeader()->getText().str(), "Waiting bench");
    EXPECT_EQ(bubble->getMessage()->getText().str(), "Patients wait more patiently.");
    EXPECT_EQ(bubble->getPoints()->getText().str(), "35 points");
    EXPECT_EQ(bubble->getArrow()->getFrame(), 0);

    // The release is handed straight to the shop, without a press before it and without the input
    // routing, which the next test covers.
    Tovan2::MouseMessageData up(Tovan2::PointF(pointer.x, pointer.y), 0, false);
    ASSERT_TRUE(shop->onMouseLeftUp(&up));
    // The cast gives null both when no dialog of that name is open and when it is of another type,
    // so the one check below covers both.
    auto* card = dynamic_cast<DialogShopBuy*>(scene->findDialog("DIALOG_SHOP_BUY"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getHeader()->getText().str(), "Waiting bench");
    EXPECT_EQ(card->getMessage()->getText().str(),
              "Somewhere to sit while waiting. Patients keep their hearts a little longer.");
    EXPECT_EQ(card->getPoints()->getText().str(), "35 points");
    ASSERT_NE(card->getObjectSprite()->getImage(), nullptr);
    EXPECT_LE(card->getObjectSprite()->getHeight(), 220.0f) << "a taller picture is reported to the player";
    ASSERT_TRUE(card->getBuyButton()->isEnabled());

    click(card->getBuyButton());
    EXPECT_EQ(profile->getMoney(), 15);
    // The shown stage was already 1 as a preview, so it is this level in the profile that proves
    // the purchase.
    EXPECT_EQ(profile->upgradeLevel("waiting_sofa", 1), 1);
    EXPECT_EQ(shownStage(sofa), 1);
    // Points and level go out in a single save.
    EXPECT_EQ(players->saves, 1);
    // Its next stage (60) is too dear now.
    ASSERT_NE(arrowNamed("waiting_sofa_ARROW"), nullptr);
    EXPECT_EQ(arrowNamed("waiting_sofa_ARROW")->getFrame(), 1);
}

// A quick player: the pointer rests on one item, then a move to another and the click there come
// in one frame, through the input routing, before the shop's next tick: the purchase opens for the
// item under the click, never for the one hovered a frame ago.
TEST_F(ShopDataTest, AMoveAndAClickInOneFrameOpenTheItemUnderTheClick)
{
    UpgradeObject* sofa = nullptr;
    ASSERT_NO_FATAL_FAILURE(restOnTheSofaOfRoomOne(50, sofa));
    // Another item with a stage to sell, whose middle lies outside the sofa.
    UpgradeObject* other = nullptr;
    // Looks for a second item instead of naming one, so the test does not depend on how the room
    // is laid out.
    for (const std::shared_ptr<UpgradeObject>& candidate : shop->getItems())
    {
        const Tovan2::Point_t<float> at = middleOf(candidate.get());
        // The middle must lie outside the sofa's shown stage, otherwise the sofa could take the
        // click and the test would prove nothing.
        if (candidate.get() != sofa && candidate->hasNextStage() && candidate->isLeader() &&
            !sofa->displayedStage()->isInside(at.x, at.y))
        {
            // A trial hover: another item may cover the candidate's middle, so it counts only if
            // the shop itself picks it there.
            shop->updateHover(at);
            if (shop->getHovered() == candidate.get())
                other = candidate.get();
            // The pointer variable still holds the sofa's middle, so this puts the hover back
            // before the next candidate or the real move.
            shop->updateHover(pointer);
        }
        if (other)
            break;
    }
    ASSERT_NE(other, nullptr) << "room 1's shop has a second item to click";
    ASSERT_EQ(shop->getHovered(), sofa);
    // Events are sent from the topmost node, so they pass through the tree on their way to the
    // shop.
    Tovan2::GameNode* root = shop.get();
    while (root->getParent())
        root = root->getParent();
    // No step may come between here and the release: a tick would let the shop refresh its hover
    // and hide the case being tested.
    pointer = middleOf(other);
    testsupport::sendMouse(root, testsupport::Mouse::Move, pointer.x, pointer.y);
    testsupport::sendMouse(root, testsupport::Mouse::LeftDown, pointer.x, pointer.y);
    EXPECT_TRUE(testsupport::sendMouse(root, testsupport::Mouse::LeftUp, pointer.x, pointer.y));
    auto* card = dynamic_cast<DialogShopBuy*>(scene->findDialog("DIALOG_SHOP_BUY"));
    ASSERT_NE(card, nullptr);
    EXPECT_NE(card->getHeader()->getText().str(), "Waiting bench") << "the item hovered a frame ago opened";
    ASSERT_NE(card->getItem(), nullptr);
    // Names are compared because two items could share a header text.
    EXPECT_EQ(card->getItem()->getName(), other->getName());
}

// The rows build on each other, since points and trophy stay in the profile. The cancelled card
// comes first, while the trophy is still missing; then 400 - 35 = 365 and 365 - 15 = 350.
TEST_F(ShopDataTest, OnlyAPurchaseGivesTheBigSpenderTrophy)
{
    constexpr int kBigSpender = 28;
    profile->setMoney(400);
    ASSERT_NE(leaveForShop(makeRoomOf(1)), nullptr);
    const CareTrophyManager* trophies = profile->getTrophyManager();
    ASSERT_NE(trophies, nullptr);
    const struct
    {
        const char* item;
        bool buy;
        int pointsAfter;
        bool awarded;
    } cases[] = {{"plant", false, 400, false}, {"waiting_sofa", true, 365, true}, {"plant", true, 350, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.item) + (c.buy ? " bought" : " left"));
        // The smart pointer keeps the card alive through the whole pass, even if the scene lets go
        // of it after the fade.
        Tovan2::SmartPtr<DialogShopBuy> card =
            DialogShopBuy::open(scene.get(), shop->shareItem(item(c.item)));
        ASSERT_NE(card, nullptr);
        card->setShopLevel(shop.get());
        scene->addChild(card.get());
        card->show();
        // The card as the game runs it: faded in, clicked, faded out.
        for (int ms = 0; ms < 600; ms += kFrame)
        {
            step(kFrame);
        }
        click(c.buy ? card->getBuyButton() : card->getCancelButton());
        // The fade-out is run to its end so that the next row opens its card in a scene without
        // this one.
        for (int ms = 0; ms < 600; ms += kFrame)
        {
            step(kFrame);
        }
        EXPECT_EQ(profile->getMoney(), c.pointsAfter);
        EXPECT_EQ(trophies->isAwarded(kBigSpender), c.awarded);
    }
}

// Opening the card is enough to settle its button and message, so it is neither added to the scene
// nor shown. 10 points fall short of the plant's 15.
TEST_F(ShopDataTest, TooFewPointsShowTheNoticeAndDisableBuying)
{
    profile->setMoney(10);
    ASSERT_NE(leaveForShop(makeRoomOf(1)), nullptr);
    UpgradeObject* plant = item("plant");
    Tovan2::SmartPtr<DialogShopBuy> card = DialogShopBuy::open(scene.get(), shop->shareItem(plant));
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->getBuyButton()->isEnabled());
    EXPECT_EQ(card->getMessage()->getText().str(), texts["TEXT_BUY_DIALOG_NO_MONEY"]);
    EXPECT_EQ(arrowNamed("plant_ARROW")->getFrame(), 1);
}

TEST_F(ShopDataTest, TheRoomWithEverythingAtItsLastStageIsFullyDecorated)
{
    // The levels must be in the profile before the ward and shop are built. Stages count from 0,
    // so 3 is the last of four and nothing is left to carry an arrow.
    for (const char* name : kFurniture)
        profile->setUpgradeLevel(name, 1, 3);
    ASSERT_NE(leaveForShop(makeRoomOf(1)), nullptr);
    EXPECT_TRUE(shop->isFullyDecorated());
    EXPECT_TRUE(shop->isBannerShown());
    EXPECT_EQ(arrowCount(), 0);
    for (const char* name : kFurniture)
        EXPECT_EQ(shownStage(item(name)), 3) << name;
}

// Looks at the ward itself, with no shop built. The picture's number follows the level in the
// profile: level 2 gives SHOP_PLANT_2.
TEST_F(ShopDataTest, TheWardShowsTheStageBoughtAndLeavesOutWhatIsNot)
{
    profile->setUpgradeLevel("plant", 1, 2);
    profile->setUpgradeLevel("coffee_corner", 1, 3);
    CareLevel* level = makeRoomOf(1);
    ASSERT_NE(level, nullptr);
    SpriteExt* plant = level->objects().findSpriteExt("plant");
    ASSERT_NE(plant, nullptr);
    EXPECT_EQ(plant->getImage(), Tovan2::findImageByName("SHOP_PLANT_2", "shop"));
    SpriteExt* coffee = level->objects().findSpriteExt("coffee_corner");
    ASSERT_NE(coffee, nullptr);
    EXPECT_EQ(coffee->getImage(), Tovan2::findImageByName("SHOP_COFFEE_3", "shop"));
    // At level 0 the shop has a picture for the sofa, but the ward has no such object at all.
    EXPECT_EQ(level->objects().findSpriteExt("waiting_sofa"), nullptr);
}

// Each stage multiplies the value once more: two sofa stages turn 100 into 100 * 1.12 * 1.12 =
// 125.44. Rows expecting 100 show an upgrade leaving other objects or values alone, such as the
// trolley for medicine.
TEST_F(ShopDataTest, BoughtStagesChangeTheValuesTheWardAsksFor)
{
    struct Case
    {
        const char* item;
        int bought;
        const char* value;
        const char* object; // the object asking; none for the level's own value
        float expected;     // from a base of 100
    } cases[] = {
        {"waiting_sofa", 2, "healthDropTime", nullptr, 100.0f * 1.12f * 1.12f},
        {"coffee_corner", 3, "workDuration", nullptr, 100.0f * 0.94f * 0.94f * 0.94f},
        {"coffee_corner", 1, "workDuration", "bandage", 100.0f * 0.94f},
        {"supply_trolley", 2, "workDuration", "bandage", 100.0f * 0.88f * 0.88f},
        {"supply_trolley", 2, "workDuration", "medicine", 100.0f},
        {"shoe_rack", 3, "walkSpeed", "hero", 100.0f * 1.1f * 1.1f * 1.1f},
        {"shoe_rack", 3, "walkSpeed", "patient", 100.0f},
        {"plant", 3, "walkSpeed", "hero", 100.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.item) + " " + c.value + " " + (c.object ? c.object : "level"));
        // The profile outlives the pass, so stages bought for an earlier row would otherwise
        // multiply into this one.
        for (const char* name : kFurniture)
            profile->setUpgradeLevel(name, 1, 0);
        profile->setUpgradeLevel(c.item, 1, c.bought);
        // Supplies the objects the rows name as askers, so that each can be looked up in the ward.
        CareLevel* level = makeRoomOf(
            1, ", objects = { { class = 'Object', name = 'hero' }, { class = 'Object', name = 'patient' },"
               " { class = 'Object', name = 'bandage' }, { class = 'Object', name = 'medicine' } }");
        ASSERT_NE(level, nullptr);
        level->values().applyUpgrades(level->getLuaTable());
        SpriteExt* asking = c.object ? level->objects().findSpriteExt(c.object) : nullptr;
        // A null asker stands for the level's own value. Without this check a name that is not
        // found would quietly test the level instead of the object.
        ASSERT_TRUE(!c.object || asking);
        EXPECT_NEAR(level->values().calcValue(c.value, 100.0f, asking), c.expected, 0.01f);
        level->setObsolete(true);
        step(0);
    }
}

} // namespace
} // namespace shoptest
