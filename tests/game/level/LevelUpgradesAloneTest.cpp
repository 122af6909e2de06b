// The shop's upgrades on their own: the stages a player bought are looked up in the room the level
// names, a count the item cannot have counts as nothing bought, and recommendations follow the shift.
#include "game/level/LevelUpgrades.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "tests/support/game/TestPlayerQueries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A bed with stages 0 to 2 (to be bought) and a lamp with stages 1 and 2 (there from the start);
// the shift 2 recommends the lamp.
const char* const kDescription = R"(return {
    recommendedUpgrades = {{}, {'lamp', 7}},
    upgrades = {ups = {
        {ojectId = 'bed', levels = {{level = 0, price = 5}, {level = 1, price = 50}, {level = 2, price = 500}}},
        {ojectId = 'lamp', levels = {{level = 1, price = 10}, {level = 2, price = 20}}},
    }},
})";

class LevelUpgradesAloneTest : public testing::Test
{
protected:
    LevelUpgrades readUpgrades()
    {
        LevelUpgrades upgrades([this] { return room; });
        upgrades.read(host.doString(kDescription));
        return upgrades;
    }

    Tovan2::LuaState host;
    gametest::TestPlayerQueries player;
    int room = 3;
};

TEST_F(LevelUpgradesAloneTest, BoughtStagesAreThoseOfTheLevelsRoom)
{
    player.buy("bed", 2, 3);
    player.buy("bed", 1, 4);
    LevelUpgrades upgrades = readUpgrades();
    EXPECT_EQ(upgrades.boughtUpgradeLevel("bed"), 2);
    ASSERT_NE(upgrades.findUpgradeLevel("bed"), nullptr);
    EXPECT_EQ(upgrades.findUpgradeLevel("bed")->price, 500);
    room = 4;
    EXPECT_EQ(upgrades.boughtUpgradeLevel("bed"), 1);
    EXPECT_EQ(upgrades.findUpgradeLevel("bed")->price, 50);
}

TEST_F(LevelUpgradesAloneTest, CountsTheItemCannotHaveAreNothingBought)
{
    const struct
    {
        const char* item;
        int count;
        int answered;
    } cases[] = {
        // Up to one past the last stage is a real count.
        {"bed", 3, 3},
        {"bed", 4, 0},
        {"bed", -1, 0},
        // An item there from the start has its first stage.
        {"lamp", 9, 1},
        // Items the level does not offer answer what the profile says.
        {"chair", 9, 9},
    };
    for (const auto& c : cases)
    {
        player.bought.clear();
        player.buy(c.item, c.count, 3);
        EXPECT_EQ(readUpgrades().boughtUpgradeLevel(c.item), c.answered) << c.item << " " << c.count;
    }
}

TEST_F(LevelUpgradesAloneTest, WithoutAPlayerNothingIsBoughtOrRecommended)
{
    player.current = false;
    LevelUpgrades upgrades = readUpgrades();
    EXPECT_EQ(upgrades.boughtUpgradeLevel("bed"), 0);
    EXPECT_TRUE(upgrades.getRecommendedUpgrades().empty());
    EXPECT_TRUE(upgrades.hasUpgrade("bed"));
    EXPECT_FALSE(upgrades.hasUpgrade("lamp"));
}

TEST_F(LevelUpgradesAloneTest, TheShiftsRecommendationsMarkTheirStages)
{
    player.shiftId = 2;
    LevelUpgrades upgrades = readUpgrades();
    EXPECT_EQ(upgrades.getRecommendedUpgrades(), (std::vector<std::string>{"lamp", "7"}));
    ASSERT_EQ(upgrades.getUpgrades().size(), 2u);
    EXPECT_FALSE(upgrades.getUpgrades()[0].levels[0].recommended);
    EXPECT_TRUE(upgrades.getUpgrades()[1].levels[1].recommended);
}

} // namespace
