// Tunable values: a base from the object or the level, times the multipliers, plus the adders; and
// the modifiers that bought upgrade levels put in place.
#include "game/world/characters/Character.h"
#include "tests/support/game/LevelTest.h"

namespace gametest
{
namespace
{

// Each test starts from a fresh standard level and a sprite published to scripts as "lamp". Tests
// fill the value tables of the level or the sprite by script, then ask for the combined result,
// from C++ or through a script call, and compare it with the arithmetic worked out by hand.
class LevelValuesTest : public LevelTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, since making the level and running scripts depend on
        // it. A fatal assertion in SetUp makes GoogleTest skip the test body, so the tests use
        // both pointers without checking them again.
        LevelTest::SetUp();
        made = makeStandardLevel();
        ASSERT_NE(made, nullptr);
        // The x of 10 matters: a later test reads it back as the base of a value named "x".
        lamp = made->add(run("return {class = 'SpriteExt', name = 'lamp', x = 10}"));
        ASSERT_NE(lamp, nullptr);
        publish("lamp", lamp);
    }

    Level* made = nullptr;
    SpriteExt* lamp = nullptr;
};

TEST_F(LevelValuesTest, ObjectAndLevelTablesCombine)
{
    // "withObject" decides whether the lamp is passed along. Without it the lamp's own tables play
    // no part, which is why the second row stays at 5 although the lamp has a multiplier of 3.
    struct Case
    {
        const char* setup;
        bool withObject;
        float expected;
    };
    // The first row is 2 * 1.5 * 2 + 1 = 7: the object's 2 wins over the level's 5, and a
    // multiplier may be a plain number or a table with a "value". With no base anywhere, or one
    // that is no number, the caller's 1.5 stands. In the row giving 21, 2 * 10 + 1 is expected;
    // adding first would give 30.
    const Case cases[] = {
        // The object's value, its multiplier, the level's multiplier as a table, the object's adder.
        {"lamp.values = {speed = 2}; level.values = {speed = 5}; lamp.valueMultipliers = {speed = 1.5};"
         "level.valueMultipliers = {speed = {value = 2}}; lamp.valueAdders = {speed = 1}",
         true, 7},
        {"level.values = {speed = 5}; lamp.valueMultipliers = {speed = 3}", false, 5},
        {"level.values = {speed = 5}", true, 5},
        {"", true, 1.5f},
        {"level.values = {speed = 'fast'}", true, 1.5f},
        // Multipliers before adders, the object's before the level's.
        {"level.values = {speed = 2}; level.valueAdders = {speed = 1}; level.valueMultipliers = {speed = 10}",
         false, 21},
        // A multiplier of false is skipped, one of 0 zeroes the result before the adders.
        {"level.values = {speed = 4}; level.valueMultipliers = {speed = false}", false, 4},
        {"level.values = {speed = 4}; level.valueMultipliers = {speed = 0}; level.valueAdders = {speed = 3}",
         false, 3},
        // Texts that read as numbers count; other texts are 0.
        {"level.values = {speed = 4}; level.valueMultipliers = {speed = '2.5'}", false, 10},
        {"level.values = {speed = 4}; level.valueAdders = {speed = 'much'}", false, 4},
        {"level.values = {speed = 4}; level.valueMultipliers = {speed = {value = 'x'}}", false, 0},
    };
    for (const Case& c : cases)
    {
        // All rows share one level and one lamp, so all six tables are cleared before each setup;
        // otherwise a multiplier left by one row would change the next.
        run("lamp.values = nil; lamp.valueMultipliers = nil; lamp.valueAdders = nil;"
            "level.values = nil; level.valueMultipliers = nil; level.valueAdders = nil");
        run(c.setup);
        EXPECT_FLOAT_EQ(made->values().calcValue("speed", 1.5f, c.withObject ? lamp : nullptr), c.expected)
            << c.setup;
    }
}

TEST_F(LevelValuesTest, AnObjectPropertyOfTheNameIsTheBase)
{
    // The lamp's own x of 10 beats the level's 99, and an entry in the lamp's "values" then beats
    // the property. The base is thus sought in the object's table, the object's property, the
    // level's table and last the caller's default.
    run("level.values = {x = 99}");
    EXPECT_FLOAT_EQ(made->values().calcValue("x", 0, lamp), 10);
    run("lamp.values = {x = 4}");
    EXPECT_FLOAT_EQ(made->values().calcValue("x", 0, lamp), 4);
}

TEST_F(LevelValuesTest, APropertyWhoseGetterAsksTheSameValueIsNotAskedAgainWithinIt)
{
    // A character's "walkSpeed" property is its calculated speed: reading it as the base of that
    // same calculation would ask again and again until the Lua stack overflows.
    auto* walker = static_cast<Character*>(made->add(run("return {class = 'Character', name = 'walker'}")));
    ASSERT_NE(walker, nullptr);
    walker->setWalkSpeed(150.0f);
    // 150 * 2 = 300 shows that the base is the speed set above and that the multiplier is applied
    // once; taking the already calculated property as base would double it again.
    run("level.valueMultipliers = {walkSpeed = 2}");
    testing::internal::CaptureStdout();
    EXPECT_FLOAT_EQ(walker->getWalkSpeed(), 300.0f);
    // The printed output is checked as well as the number, because an overflow caught and reported
    // on the way need not show in the result.
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("overflow"), std::string::npos);
    // Scripts read the same value through the property.
    EXPECT_DOUBLE_EQ(number("level:getObject('walker').walkSpeed"), 300.0);
}

TEST_F(LevelValuesTest, WholeValuesTruncateTowardZero)
{
    struct Case
    {
        float value;
        int expected;
    };
    // Rounding down would turn -2.9 into -3, and rounding to nearest would turn 2.9 into 3. A
    // value too large for an int, such as 1e20, is held at the largest int instead of going
    // through an undefined conversion.
    const Case cases[] = {{2.9f, 2}, {-2.9f, -2}, {0.5f, 0}, {7, 7}, {1e20f, 2147483647}};
    for (const Case& c : cases)
    {
        run("level.values = {closeDelay = " + std::to_string(c.value) + "}");
        EXPECT_EQ(made->values().calcValueI("closeDelay", 0, nullptr), c.expected) << c.value;
    }
    run("level.values = nil");
    // The form that takes no default falls back to 0 when no base is found.
    EXPECT_EQ(made->values().calcValueI("closeDelay", nullptr), 0);
}

TEST_F(LevelValuesTest, ScriptsAskTheLevelAndTheWorldAsksThroughTheContext)
{
    run("level.values = {speed = 5}; lamp.valueMultipliers = {speed = 2}");
    EXPECT_DOUBLE_EQ(number("level:calcValue('speed', 1)"), 5);
    EXPECT_DOUBLE_EQ(number("level:calcValue('speed', 1, lamp)"), 10);
    EXPECT_DOUBLE_EQ(number("level:calcValue('other', 1.5)"), 1.5);
    // Only the level's base changes here. The lamp's multiplier of 2 stays in force, so the last
    // check expects 2.9 * 2 = 5.8, while the whole-number calls, made without the lamp, cut 2.9 to
    // 2.
    run("level.values = {speed = 2.9}");
    EXPECT_DOUBLE_EQ(number("level:calcValueI('speed', 0)"), 2);
    EXPECT_DOUBLE_EQ(number("level:calcValueI('speed')"), 2);
    EXPECT_TRUE(truth("level:onClick() == false and level:handleTrigger('go') == false"));
    // The world sprite's own operation reaches the current level through the installed context.
    EXPECT_FLOAT_EQ(lamp->calcValue("speed", 1), 5.8f);
}

class LevelUpgradesTest : public LevelTest
{
protected:
    // A level whose bed upgrade has levels 0, 1 and 2, each doubling "rest" on itself and
    // adding 1 to the level's "speed"; the chair's levels start at 1.
    Level* makeUpgradedLevel(const std::string& extra = "")
    {
        run("upgrades = {ups = {"
            "  {ojectId = 'bed', levels = {"
            "    {level = 0, price = 0, text = 'T0', header = 'H0', image = 'I0',"
            "     valueMultipliers = {{object = 'self', id = 'rest', value = 2}},"
            "     valueAdders = {{id = 'speed', value = 1}}},"
            "    {level = 1, price = 100, text = 'T1',"
            "     valueMultipliers = {{object = 'self', id = 'rest', value = 2}},"
            "     valueAdders = {{id = 'speed', value = 1}}},"
            "    {level = 2, price = 250, text = 'T2',"
            "     valueMultipliers = {{object = 'self', id = 'rest', value = 2}},"
            "     valueAdders = {{id = 'speed', value = 1}}}}},"
            "  {ojectId = 'chair', levels = {{level = 1, price = 10}, {level = 2, price = 20}}}}}");
        // "extra" is pasted inside the table literal, so it has to begin with a comma. The
        // layoutId of 2 is the room whose purchases count, so tests that want a purchase to apply
        // pass 2 as the last argument of buy.
        Level* made = makeStandardLevel("{class = 'Level', layoutId = 2, upgrades = upgrades" + extra + "}");
        // The modifiers marked "self" need an object with the upgrade's id to land on. The chair
        // gets none, as its levels carry no modifiers.
        if (made)
            made->add(run("return {class = 'Object', name = 'bed'}"));
        return made;
    }
};

TEST_F(LevelUpgradesTest, TheDescriptionListsTheUpgrades)
{
    Level* made = makeUpgradedLevel();
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->upgrades().getUpgrades().size(), 2u);
    const Upgrade& bed = made->upgrades().getUpgrades()[0];
    EXPECT_EQ(bed.objectId, "bed");
    ASSERT_EQ(bed.levels.size(), 3u);
    EXPECT_EQ(bed.levels[1].level, 1);
    EXPECT_EQ(bed.levels[1].price, 100);
    EXPECT_EQ(bed.levels[1].text, "T1");
    EXPECT_EQ(bed.levels[0].header, "H0");
    EXPECT_EQ(bed.levels[0].image, "I0");
    // Level 2 has no header in the description, and a missing text reads as empty.
    EXPECT_EQ(bed.levels[2].header, "");
    EXPECT_FALSE(bed.levels[0].recommended);
}

TEST_F(LevelUpgradesTest, QueriesByObjectId)
{
    Level* made = makeUpgradedLevel();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->upgrades().hasUpgrade("bed"));
    // Being listed is not enough: the chair's levels start at 1, not 0, so with nothing bought it
    // answers false just like the unknown table.
    EXPECT_FALSE(made->upgrades().hasUpgrade("chair"));
    EXPECT_FALSE(made->upgrades().hasUpgrade("table"));
    // The maximum is the highest level number, not the number of entries: the bed has three levels
    // and the chair two, yet both answer 2. An unknown id gives 0.
    EXPECT_EQ(made->upgrades().getMaxUpgradeLevel("bed"), 2);
    EXPECT_EQ(made->upgrades().getMaxUpgradeLevel("chair"), 2);
    EXPECT_EQ(made->upgrades().getMaxUpgradeLevel("table"), 0);
}

TEST_F(LevelUpgradesTest, TheBoughtLevelIsFoundInTheLevelsRoom)
{
    Level* made = makeUpgradedLevel();
    ASSERT_NE(made, nullptr);
    // The count bought in room 2 picks the level with that same number, here level 1 at 100. Were
    // the purchase in room 3 used, the price would be 250.
    player->buy("bed", 1, 2);
    player->buy("bed", 2, 3);
    ASSERT_NE(made->upgrades().findUpgradeLevel("bed"), nullptr);
    EXPECT_EQ(made->upgrades().findUpgradeLevel("bed")->price, 100);
    // A bought level the list lacks gives the first level.
    player->buy("chair", 5, 2);
    EXPECT_EQ(made->upgrades().findUpgradeLevel("chair")->price, 10);
    // An unknown id: the first upgrade's level 0.
    EXPECT_EQ(made->upgrades().findUpgradeLevel("table")->text, "T0");
}

TEST_F(LevelUpgradesTest, NoUpgradesGiveNoLevel)
{
    Level* made = makeStandardLevel();
    ASSERT_NE(made, nullptr);
    // The fallback to the first upgrade needs a list with something in it. Without one the result
    // is null, so callers have to check it.
    EXPECT_EQ(made->upgrades().findUpgradeLevel("bed"), nullptr);
    EXPECT_FALSE(made->upgrades().hasUpgrade("bed"));
}

TEST_F(LevelUpgradesTest, EveryLevelBelowTheBoughtOneApplies)
{
    struct Case
    {
        int bought;
        float rest;
        float speed;
    };
    // Levels 0, 1 and 2 each double "rest" on the bed and add 1 to the level's "speed".
    const Case cases[] = {{1, 2, 1}, {2, 4, 2}, {3, 8, 3}};
    for (const Case& c : cases)
    {
        player->buy("bed", c.bought, 2);
        // Every row builds a new level after its purchase, so modifiers put in place for one row
        // do not pile up in the next.
        Level* made = makeUpgradedLevel();
        ASSERT_NE(made, nullptr);
        made->values().applyUpgrades(made->getLuaTable());
        Object* bed = made->objects().findObject("bed");
        ASSERT_NE(bed, nullptr);
        EXPECT_FLOAT_EQ(made->values().calcValue("rest", 1, bed), c.rest) << c.bought;
        EXPECT_FLOAT_EQ(made->values().calcValue("speed", 0, nullptr), c.speed) << c.bought;
        // The "self" modifiers went to the bed, not the level.
        EXPECT_FLOAT_EQ(made->values().calcValue("rest", 1, nullptr), 1) << c.bought;
    }
}

TEST_F(LevelUpgradesTest, ABoughtCountTheItemCannotHaveCountsAsNothingBought)
{
    Level* fresh = makeUpgradedLevel();
    ASSERT_NE(fresh, nullptr);
    fresh->values().applyUpgrades(fresh->getLuaTable());
    // The result with no purchase is the yardstick for the faulty counts below, so the test does
    // not fix a number of its own.
    const float unbought = fresh->values().calcValue("speed", 0, nullptr);
    // The bed's three levels allow counts from 0 to 3. These are one below zero, the first one too
    // many and the largest int; none may apply a level, and each has to be logged with the item's
    // name.
    for (int bought : {-7, 4, INT32_MAX})
    {
        player->buy("bed", bought, 2);
        Level* made = makeUpgradedLevel();
        ASSERT_NE(made, nullptr);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        made->values().applyUpgrades(made->getLuaTable());
        // Both streams are joined, so the check holds whichever of them the message is written to.
        const std::string log =
            testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_FLOAT_EQ(made->values().calcValue("speed", 0, nullptr), unbought) << bought;
        EXPECT_NE(log.find("bed"), std::string::npos) << log;
    }
}

TEST_F(LevelUpgradesTest, AnotherRoomsPurchaseDoesNotApply)
{
    Level* made = makeUpgradedLevel();
    ASSERT_NE(made, nullptr);
    // Three levels would add 3 to "speed" if this counted, but the purchase is in room 4 and the
    // level is in room 2.
    player->buy("bed", 3, 4);
    made->values().applyUpgrades(made->getLuaTable());
    EXPECT_FLOAT_EQ(made->values().calcValue("speed", 0, nullptr), 0);
}

TEST_F(LevelUpgradesTest, ObjectValuesApplyToTheLevelOrANamedObject)
{
    player->buy("bed", 1, 2);
    Level* made = makeUpgradedLevel(", objectValues = {valueMultipliers = {{id = 'heat', value = 3},"
                                    " {id = 'heat', value = 2}, {object = 'bed', id = 'soft', value = 5},"
                                    " {object = 'nobody', id = 'loud', value = 4}},"
                                    " valueAdders = {{id = 'heat', value = 1}}}");
    ASSERT_NE(made, nullptr);
    made->values().applyUpgrades(made->getLuaTable());
    Object* bed = made->objects().findObject("bed");
    ASSERT_NE(bed, nullptr);
    // Two multipliers of one id multiply together.
    EXPECT_FLOAT_EQ(made->values().calcValue("heat", 1, nullptr), 7);
    EXPECT_FLOAT_EQ(made->values().calcValue("soft", 1, bed), 5);
    EXPECT_FLOAT_EQ(made->values().calcValue("soft", 1, nullptr), 1);
    // A name no object has falls back to the level.
    EXPECT_FLOAT_EQ(made->values().calcValue("loud", 1, nullptr), 4);
}

TEST_F(LevelUpgradesTest, RecommendedObjectsAreMarked)
{
    // Shift 2 takes the second list, counted from 1 as in Lua. Its number 7 is returned as the
    // text "7" although no upgrade has that id, and the chair, named only for shift 1, stays
    // unmarked.
    player->shiftId = 2;
    Level* made = makeUpgradedLevel(", recommendedUpgrades = {{'chair'}, {'bed', 7}}");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->upgrades().getRecommendedUpgrades(), (std::vector<std::string>{"bed", "7"}));
    EXPECT_TRUE(made->upgrades().getUpgrades()[0].levels[1].recommended);
    EXPECT_FALSE(made->upgrades().getUpgrades()[1].levels[0].recommended);
}

} // namespace
} // namespace gametest
