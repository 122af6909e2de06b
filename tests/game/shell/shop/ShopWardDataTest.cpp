// The stations' bought stages, from the data folder: the ward builds the stage the player bought
// (its look, and the quicker work it brings), and the shop the shift leaves for shows every object
// of the room, with each station's stages to preview and buy, without complaining about any of the
// room's descriptions.
#include "tests/game/shell/shop/ShopWardDataTest.h"
#include "engine/scene/sprite/ImageByName.h"
#include "game/care/stations/WorkStation.h"

#include <string>

namespace shoptest
{
namespace
{

struct StationCase
{
    const char* station;
    int bought; // 0: nothing stored, the plain station every room has
    const char* picture;
    float work; // the work duration asked from a base of 100
};

const StationCase kStations[] = {
    {"bandage", 2, "STATION_BANDAGE_2", 100.0f * 0.9f},
    {"medicine", 3, "STATION_MEDICINE_3", 100.0f * 0.9f * 0.9f},
    {"checkup", 0, "STATION_CHECKUP", 100.0f},
};

TEST_F(ShopWardDataTest, TheWardBuildsTheStageOfEachStationThePlayerBought)
{
    for (const StationCase& c : kStations)
        if (c.bought > 0)
            profile->setUpgradeLevel(c.station, 1, c.bought);
    CareLevel* shift = buildShift(1, 1);
    ASSERT_NE(shift, nullptr);
    for (const StationCase& c : kStations)
    {
        SCOPED_TRACE(c.station);
        auto* station = dynamic_cast<WorkStation*>(shift->objects().findStation(c.station));
        ASSERT_NE(station, nullptr) << "the bought stage is still the room's working station";
        EXPECT_TRUE(station->offersTreatment(c.station));
        EXPECT_EQ(station->getBaseAnimation(), c.picture);
        EXPECT_EQ(station->getImage(), Tovan2::findImageByName(c.picture, "objects"));
        EXPECT_NEAR(shift->values().calcValue("workDuration", 100.0f, station), c.work, 0.01f);
    }
    // One station of each name: the other stages are not built.
    EXPECT_EQ(
        shift->objects().getCurrentObjectNamesByType(shift->getLuaTable().getHost(), "WorkStation").length(),
        3);
}

// The shop's list of each room's stations and the rooms' own stay one: a station without an
// upgrade would show no arrow in the shop and never look better in the ward.
TEST_F(ShopWardDataTest, EveryStationOfEveryRoomIsSoldInThreeStages)
{
    for (int room = 1; room <= 5; ++room)
    {
        SCOPED_TRACE("room " + std::to_string(room));
        CareLevel* shift = buildShift(room, 1);
        ASSERT_NE(shift, nullptr);
        const Tovan2::LuaVar names = run("return ward.stationNames");
        ASSERT_GE(names.length(), 3);
        for (int i = 1; i <= names.length(); ++i)
        {
            const std::string name = Tovan2::LuaVar(names[i]).toString();
            EXPECT_EQ(shift->upgrades().getMaxUpgradeLevel(name), 3) << name;
            EXPECT_FALSE(shift->upgrades().hasUpgrade(name)) << name << " is in every room from the start";
        }
        levels->context.releaseCurrent();
        step(0);
        scene->removeAllDialogs();
    }
}

TEST_F(ShopWardDataTest, TheShopAfterTheFirstShiftShowsTheRoomAndEachStationsStages)
{
    profile->setMoney(1000);
    profile->setUpgradeLevel("bandage", 1, 2);
    CareLevel* shift = buildShift(1, 1);
    ASSERT_NE(shift, nullptr);
    testing::internal::CaptureStderr();
    ShopLevel* opened = leaveForShop(shift);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(log.find("no world sprite"), std::string::npos) << log;
    EXPECT_EQ(log.find("Type not found"), std::string::npos) << log;

    struct
    {
        const char* station;
        const char* plain;
        int shown;
    } stations[] = {{"bandage", "STATION_BANDAGE", 2},
                    {"medicine", "STATION_MEDICINE", 1},
                    {"checkup", "STATION_CHECKUP", 1}};
    for (const auto& c : stations)
    {
        SCOPED_TRACE(c.station);
        UpgradeObject* upgrade = item(c.station);
        ASSERT_NE(upgrade, nullptr);
        // The unbought copy, then the plain, the comfy and the deluxe station.
        ASSERT_EQ(upgrade->stageCount(), 4);
        const std::string plain = c.plain;
        const std::string pictures[] = {plain, plain, plain + "_2", plain + "_3"};
        for (int stage = 0; stage < 4; ++stage)
            EXPECT_EQ(upgrade->getStage(stage)->getBaseAnimation(), pictures[stage]) << stage;
        EXPECT_EQ(shownStage(upgrade), c.shown);
        EXPECT_NE(arrowNamed(std::string(c.station) + "_ARROW"), nullptr);
    }
    // The room itself is shown as it stands, offered for nothing.
    for (const char* fixedPart : {"backdrop", "reception", "checkout", "waiting_chair1"})
    {
        SCOPED_TRACE(fixedPart);
        UpgradeObject* part = item(fixedPart);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(shownStage(part), 1);
        EXPECT_EQ(arrowNamed(std::string(fixedPart) + "_ARROW"), nullptr);
    }
    // The furniture for sale starts unbought.
    ASSERT_NE(item("plant"), nullptr);
    EXPECT_EQ(shownStage(item("plant")), 0);
}

TEST_F(ShopWardDataTest, HoveringAStationPreviewsItsNextStageAndBuyingItKeepsItForTheNextShift)
{
    profile->setMoney(1000);
    CareLevel* shift = buildShift(1, 1);
    ASSERT_NE(shift, nullptr);
    // The begin card is gone long before the shop: no dialog keeps the items from the pointer.
    scene->removeAllDialogs();
    shift->flow().shiftStartEnd();
    ASSERT_NE(leaveForShop(shift), nullptr);
    for (int ms = 0; ms < 1200; ms += kFrame)
        step(kFrame);
    UpgradeObject* medicine = item("medicine");
    ASSERT_NE(medicine, nullptr);
    // The stations stand on their bottom centre: a point on the medicine cabinet, right of it.
    const SpriteExt* shown = medicine->displayedStage();
    ASSERT_NE(shown, nullptr);
    pointer = Tovan2::Point_t<float>(shown->getX() + 30.0f, shown->getY() - 80.0f);
    step(kFrame);
    ASSERT_EQ(shop->getHovered(), medicine);
    EXPECT_EQ(shownStage(medicine), 2);
    UpgradeLevel* record = upgradeRecord("medicine");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->image, "SHOP_STATION_MEDICINE_2");
    EXPECT_NE(Tovan2::findImageByName(record->image, "shop"), nullptr);
    EXPECT_EQ(record->price, 45);

    medicine->upgrade();
    EXPECT_EQ(profile->upgradeLevel("medicine", 1), 2);
    levels->context.releaseCurrent();
    step(0);
    scene->removeAllDialogs();
    CareLevel* next = buildShift(1, 2);
    ASSERT_NE(next, nullptr);
    SpriteExt* built = next->objects().findStation("medicine");
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->getBaseAnimation(), "STATION_MEDICINE_2");
}

} // namespace
} // namespace shoptest
