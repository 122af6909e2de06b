// A whole shift headless on a small ward with real patients: the begin card, patients treated
// and paid while the clock runs, time-up with a patient still in the ward, the pending finish,
// the results in the profile and on the card, the shop, and the next shift built after it.
#include "tests/game/level/shift/ShiftTest.h"
#include "tests/support/game/WardScenario.h"

#include <string>

namespace gametest
{
namespace
{

class WholeShiftTest : public ShiftTest
{
protected:
    void SetUp() override
    {
        ShiftTest::SetUp();
        for (const char* icon : {"ICON_XRAY", "ICON_PLASTER", "ICON_CHECKOUT"})
            addImage("icons", icon, 24, 24);
        addImage("icons", "TREATMENT_COUNT", 12, 12, 3);
        run(wardDescriptionScript());
        run(wardRulesScript());
        // The shift's own fields: a clock of 30 s, targets, the room; each treated patient pays
        // two hearts to the score.
        run(R"(
            wardDesc.areaId = 1
            wardDesc.targetScore = 4
            wardDesc.expertScore = 8
            wardDesc.values = { closeDelay = 30000 }
            wardDesc.difficultySettings = { { timeSpeedMultiplier = 1 }, { timeSpeedMultiplier = 1 } }
            local send = ward.sendTreatedPatients
            function ward.sendTreatedPatients()
                local before = ward.treated
                send()
                if ward.treated > before then
                    level:addHeartScoreWithFloater(2 * (ward.treated - before), 100, 100, false)
                end
            end
        )");
    }

    CareLevel* startWard()
    {
        CareLevel* level = buildWard(*factory, root.get(), run("return wardDesc"), false);
        if (!level)
            return nullptr;
        // The test ward's patients pay no hearts of their own: what they bring stands in for play,
        // against which the script's two hearts a patient are a bonus.
        level->score().countPlayHearts(1000);
        level->flow().startGame(run("return {}"));
        return level;
    }

    // The player's part for one frame.
    void play() { run("ward.treatNext() ward.sendTreatedPatients()"); }
};

TEST_F(WholeShiftTest, AShiftRunsFromItsBeginCardToTheShopAndTheNextShiftFollows)
{
    TestShopBuilder shops;
    CareLevel* level = startWard();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->flow().getShiftState(), CareLevel::STARTING);
    ASSERT_NE(openDialog<Tovan2::Dialog>("DIALOG_SHIFTBEGIN"), nullptr);
    // The begin card is over.
    scene->removeAllDialogs();
    run("level:shiftStartEnd()");
    ASSERT_EQ(level->flow().getShiftState(), CareLevel::RUNNING);

    // Three patients early on, all treated; one more arrives just before time-up.
    for (int n = 0; n < 3; ++n)
        run("ward.admitPatient({'xray'})");
    ASSERT_TRUE(stepUntil(
        [&]
        {
            play();
            return number("ward.treated") == 3 && level->collectPatients(false).empty();
        },
        28000));
    EXPECT_EQ(level->flow().getShiftState(), CareLevel::RUNNING);
    ASSERT_TRUE(stepUntil([&] { return level->clock().getElapsedTime() >= 29000.0f; }, 30000));
    run("ward.admitPatient({'plaster'})");
    ASSERT_TRUE(stepUntil([&] { return level->flow().isTimeUp(); }, 2000));

    // The ward empties under the pending finish; then the shift finishes with the results.
    ASSERT_TRUE(stepUntil([&] { return level->flow().getShiftState() == CareLevel::PENDING_FINISH; }, 2000));
    ASSERT_TRUE(stepUntil(
        [&]
        {
            play();
            return level->flow().getShiftState() == CareLevel::FINISHING;
        },
        60000));
    EXPECT_EQ(number("ward.treated"), 4);
    auto* card = openDialog<TestShiftEndCard>("DIALOG_SHIFTEND");
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->results.size(), 1u);
    EXPECT_EQ(card->results[0].score, 8);
    EXPECT_EQ(card->results[0].targetScore, 4);
    EXPECT_EQ(profile->getMoney(), 8);
    EXPECT_EQ(profile->getShiftStats(2, 3).completedLevel, 2);
    EXPECT_EQ(players->saves, 1);

    // Continue: shift 3 of room 2 leads to the shop.
    run("level:onShiftFinishEnd()");
    scene->removeAllDialogs();
    level->flow().showUnlockOrContinue();
    EXPECT_EQ(shops.builds, 1);
    EXPECT_TRUE(level->flow().isExiting());
    EXPECT_NE(level->flow().getShopLevel(), nullptr);

    // The next shift of the room: a fresh ward, current in place of the last.
    profile->setShiftIdAndFile(2, 4);
    CareLevel* next = startWard();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(levels->context.getCurrent(), next);
    EXPECT_EQ(next->flow().getShiftState(), CareLevel::STARTING);
    EXPECT_EQ(next->heartScore().getScore().getTarget(), 0);
}

} // namespace
} // namespace gametest
