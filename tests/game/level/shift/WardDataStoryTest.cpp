// The ward's story moments and its special event, from the data folder: the first shift of rooms
// 2 to 5 opens with the resident's welcome in story mode (bars, balloons, click to continue, the
// skip button) and starts once it is over; the walk-in clinic's first shifts start at once; the
// guest, treated, thanks the nurse before it goes home; the rush hour brings its group, opens the
// event bar, counts the group's patients and pays its bonus once all of them have paid.
#include "engine/widgets/buttons/Button.h"
#include "game/level/hud/EventBar.h"
#include "tests/game/level/shift/WardDataTest.h"
#include "tests/support/game/WardPlayerScript.h"

#include <string>
#include <vector>

namespace gametest
{
namespace
{

class WardDataStory : public WardDataTest
{
protected:
    void SetUp() override
    {
        WardDataTest::SetUp();
        if (HasFatalFailure())
            return;
        // The screen the story bars slide over, and the display's pictures (the event bar's
        // curtain slides by its own height).
        context->viewWidth = 1024;
        context->viewHeight = 768;
        ASSERT_TRUE(art->load("hud", 2000));
        DataSections::handOn(art->section("hud"), resources, level, true);
    }

    void TearDown() override
    {
        context->viewWidth = 0;
        context->viewHeight = 0;
        WardDataTest::TearDown();
    }

    // The balloons that stand in the shift's balloon layer now.
    std::vector<BalloonDialog*> shownBalloons(CareLevel* shift)
    {
        std::vector<BalloonDialog*> found;
        Tovan2::GameNode* layer = shift->layers().getBalloonLayer();
        for (Tovan2::GameNode* child = layer ? layer->firstChild() : nullptr; child;
             child = child->getSibling())
            if (auto* balloon = dynamic_cast<BalloonDialog*>(child); balloon && !balloon->isObsolete())
                found.push_back(balloon);
        return found;
    }

    // The shift with a heads-up display of the event bar alone (the rest of the display is its
    // own tests' business): the story bars, the prompt and the skip button come with any display.
    CareLevel* buildWithDisplay(const std::string& script)
    {
        run("include('script/ward/hud.lua')");
        scene->getLuaTable()["gui"] =
            run("for _, child in ipairs(hudDesc.children) do\n"
                "  if child.name == 'EVENTBAR' then\n"
                "    return { class = 'Sprite', name = 'HUD', children = { child } }\n"
                "  end\n"
                "end");
        run("levelDesc = nil");
        host->doFile(script, 0);
        Tovan2::SmartPtr<Tovan2::FactoryNode> made = factory->createFromLua(run("return levelDesc"));
        auto* shift = dynamic_cast<CareLevel*>(made.get());
        if (shift)
            root->addChild(shift);
        return shift;
    }

    int countInLog(const std::string& line) { return countOf(takeLog(), line); }

    static int countOf(const std::string& text, const std::string& line)
    {
        int count = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++count;
        return count;
    }

    // Frames until the condition holds, the rules' player clicking and story moments clicked on.
    template <class Condition> bool playUntil(CareLevel* shift, const Condition& condition, int limitMs)
    {
        return stepUntil(
            [&]
            {
                run("sendWaitingPatient()");
                if (shift->story().isInStoryMode())
                    clickStory(shift);
                return condition();
            },
            limitMs);
    }
};

TEST_F(WardDataStory, ARoomsFirstShiftOpensWithTheResidentsWelcomeAndThenStarts)
{
    for (int room = 2; room <= 5; ++room)
    {
        SCOPED_TRACE("room " + std::to_string(room));
        profile->setShiftIdAndFile(room, 1);
        CareLevel* shift = buildWithDisplay("script/shifts/shift" + std::to_string(room) + "_1.lua");
        ASSERT_NE(shift, nullptr) << takeLog();
        ASSERT_NE(shift->hud().getStoryBarBottom(), nullptr);
        ASSERT_NE(shift->hud().getClickToContinueLabel(), nullptr);
        const int lines = static_cast<int>(number("#level.storyLines"));
        ASSERT_GE(lines, 2);
        // The story comes first: no begin card yet, the bars slide in, the first balloon speaks.
        EXPECT_EQ(shift->flow().getShiftState(), CareLevel::NOT_STARTED);
        EXPECT_EQ(openDialog<Tovan2::Dialog>("DIALOG_SHIFTBEGIN"), nullptr);
        for (int ms = 0; ms < 1200; ms += kFrame)
            step(kFrame);
        EXPECT_TRUE(shift->story().isInStoryMode());
        EXPECT_EQ(shift->hud().getStoryBarBottom()->getY(), 768.0f - number("storyBarsBottomHeight"));
        EXPECT_EQ(shownBalloons(shift).size(), 1u);
        EXPECT_EQ(countInLog("Ward: a balloon says STORY_WELCOME_" + std::to_string(room) + "_1"), 1);
        EXPECT_FLOAT_EQ(shift->hud().getClickToContinueLabel()->getAlpha(), 1.0f);
        // Each click brings the next line; the shift's clock stands meanwhile.
        for (int line = 2; line <= lines; ++line)
        {
            clickStory(shift);
            step(kFrame);
            EXPECT_EQ(countInLog("Ward: a balloon says STORY_WELCOME_" + std::to_string(room) + "_" +
                                 std::to_string(line)),
                      1);
            EXPECT_EQ(shift->flow().getShiftState(), CareLevel::NOT_STARTED);
        }
        EXPECT_EQ(shift->clock().getElapsedTime(), 0.0f);
        // The last click ends the story: bars out, balloons gone, the shift's begin card.
        clickStory(shift);
        for (int ms = 0; ms < 1000; ms += kFrame)
            step(kFrame);
        EXPECT_FALSE(shift->story().isInStoryMode());
        EXPECT_TRUE(shownBalloons(shift).empty());
        EXPECT_EQ(shift->hud().getStoryBarBottom()->getY(), 768.0f);
        EXPECT_EQ(shift->flow().getShiftState(), CareLevel::STARTING);
        EXPECT_NE(openDialog<Tovan2::Dialog>("DIALOG_SHIFTBEGIN"), nullptr);
        // The shift runs and its patients come.
        endBeginCard(shift);
        EXPECT_EQ(shift->flow().getShiftState(), CareLevel::RUNNING);
        EXPECT_TRUE(stepUntil([&] { return number("ward.admitted") >= 1; }, 10000));
        levels->context.releaseCurrent();
        step(0);
        scene->removeAllDialogs();
    }
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

TEST_F(WardDataStory, TheSkipButtonEndsTheWelcomeAtOnce)
{
    profile->setShiftIdAndFile(3, 1);
    CareLevel* shift = buildWithDisplay("script/shifts/shift3_1.lua");
    ASSERT_NE(shift, nullptr) << takeLog();
    ASSERT_NE(shift->hud().getSkipButton(), nullptr);
    // Not offered at first; once the story has run a second it is.
    step(kFrame);
    ASSERT_TRUE(shift->story().isInStoryMode());
    EXPECT_FALSE(shift->hud().getSkipButton()->isEnabled());
    for (int ms = 0; ms < 1500; ms += kFrame)
        step(kFrame);
    ASSERT_TRUE(shift->hud().getSkipButton()->isEnabled());
    // The button's own click, as the player gives it.
    publish("skip", shift->hud().getSkipButton());
    run("skip:onClick()");
    step(kFrame);
    EXPECT_FALSE(shift->story().isInStoryMode());
    EXPECT_EQ(shift->flow().getShiftState(), CareLevel::STARTING);
    for (int ms = 0; ms < 1000; ms += kFrame)
        step(kFrame);
    EXPECT_TRUE(shownBalloons(shift).empty());
    EXPECT_FALSE(shift->hud().getSkipButton()->isEnabled());
    EXPECT_EQ(countInLog("Ward: a balloon says STORY_WELCOME_3_2"), 0) << "the skipped line is never shown";
    EXPECT_EQ(countInLog("Ward: the story welcome ends"), 1);
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// Only a new room's first shift opens with a story; the walk-in clinic's never does.
TEST_F(WardDataStory, OtherShiftsStartWithoutAStory)
{
    const std::vector<std::pair<int, int>> shifts = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 2}, {5, 3}};
    for (const auto& [room, n] : shifts)
    {
        SCOPED_TRACE("shift " + std::to_string(room) + "_" + std::to_string(n));
        profile->setShiftIdAndFile(room, n);
        CareLevel* shift =
            buildShift("script/shifts/shift" + std::to_string(room) + "_" + std::to_string(n) + ".lua");
        ASSERT_NE(shift, nullptr) << takeLog();
        EXPECT_EQ(shift->flow().getShiftState(), CareLevel::STARTING);
        step(kFrame);
        EXPECT_FALSE(shift->story().isInStoryMode());
        levels->context.releaseCurrent();
        step(0);
        scene->removeAllDialogs();
    }
}

TEST_F(WardDataStory, TheGuestThanksTheNurseBeforeItGoesHome)
{
    profile->setShiftIdAndFile(2, 4);
    CareLevel* shift = buildWithDisplay("script/shifts/shift2_4.lua");
    ASSERT_NE(shift, nullptr) << takeLog();
    endBeginCard(shift);
    run(kWardPlayerScript);
    // The guest pays; the story of its thanks holds it at the check-out.
    ASSERT_TRUE(stepUntil(
        [&]
        {
            run("sendWaitingPatient()");
            return shift->story().isInStoryMode();
        },
        200000))
        << takeLog();
    EXPECT_EQ(countInLog("Ward: a balloon says STORY_GUEST_THANKS_GRANDMA"), 1);
    ASSERT_EQ(shownBalloons(shift).size(), 1u);
    EXPECT_TRUE(truth("level.specialPatients[1].paid and level.specialPatients[1]:getState() ~= 'leaving'"));
    const float clock = shift->clock().getElapsedTime();
    for (int ms = 0; ms < 2000; ms += kFrame)
        step(kFrame);
    EXPECT_EQ(shift->clock().getElapsedTime(), clock) << "the shift's clock stands in a story";
    clickStory(shift);
    step(kFrame);
    EXPECT_FALSE(shift->story().isInStoryMode());
    EXPECT_TRUE(truth("#level.specialPatients == 0 or level.specialPatients[1]:getState() == 'leaving'"));
    EXPECT_TRUE(playUntil(
        shift, [&] { return shift->flow().getShiftState() >= CareLevel::FINISHING; }, 300000));
    EXPECT_EQ(countInLog("Ward: the story thanks begins"), 1);
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// The rush hour's shifts: the last of every room and the third of rooms 2 to 5.
TEST_F(WardDataStory, TheRushHourComesInItsShiftsOnly)
{
    for (int room = 1; room <= 5; ++room)
        for (int n = 1; n <= 5; ++n)
        {
            SCOPED_TRACE("shift " + std::to_string(room) + "_" + std::to_string(n));
            run("levelDesc = nil");
            host->doFile("script/shifts/shift" + std::to_string(room) + "_" + std::to_string(n) + ".lua", 0);
            const bool rush = n == 5 || (n == 3 && room >= 2);
            EXPECT_EQ(truth("ward.events.rush ~= nil"), rush);
            int group = 0;
            run("rushAt = {}; for _, t in ipairs(levelDesc.trigger.triggers) do "
                "if t.event == 'rush' then rushAt[#rushAt + 1] = t end end");
            group = static_cast<int>(number("#rushAt"));
            // Four patients, three in the busiest (last) shift.
            EXPECT_EQ(group, rush ? (n == 5 ? 3 : 4) : 0);
            // Every trigger keeps its time order (each waits at least a second after the one before).
            EXPECT_TRUE(truth("(function() for _, t in ipairs(levelDesc.trigger.triggers) do "
                              "if t.delay < 1000 then return false end end return true end)()"));
        }
}

using WardDataRush = WardDataStory;

TEST_F(WardDataRush, TheRushHourOpensTheEventBarCountsAndPaysItsBonus)
{
    profile->setShiftIdAndFile(2, 3);
    CareLevel* shift = buildWithDisplay("script/shifts/shift2_3.lua");
    ASSERT_NE(shift, nullptr) << takeLog();
    EventBar* bar = shift->hud().getEventBar();
    ASSERT_NE(bar, nullptr);
    const float closedY = bar->getCurtain()->getY();
    endBeginCard(shift);
    run(kWardPlayerScript);
    // Closed until the group comes.
    ASSERT_TRUE(playUntil(
        shift, [&] { return countInLog("Ward: the rush hour begins") == 1; }, 200000))
        << takeLog();
    for (int ms = 0; ms < 1200; ms += kFrame)
        step(kFrame);
    EXPECT_LT(bar->getCurtain()->getY(), closedY - 40.0f) << "the curtain slid up";
    EXPECT_EQ(bar->getValueLabel()->getText().str(), "0/4");
    EXPECT_EQ(text("level.eventBar.icon"), "EVENT_ICON_RUSH:hud");
    EXPECT_EQ(bar->getLabel()->getText().str(), text("tovan.getString('EVENT_RUSH_HOUR')"));
    // The group is treated: the bar counts each, the last pays the bonus, the bar closes.
    int before = 0;
    ASSERT_TRUE(playUntil(
        shift,
        [&]
        {
            if (countInLog("Ward: rush hour patient") < 4)
                before = shift->heartScore().getScore().getTarget();
            return countInLog("Ward: the rush hour is met") == 1;
        },
        200000))
        << takeLog();
    EXPECT_EQ(bar->getValue(), 4.0f);
    EXPECT_EQ(countInLog("Ward: rush hour patient"), 4);
    EXPECT_EQ(countInLog("Ward: the rush hour is missed"), 0);
    // The last group patient's own hearts and the bonus's five.
    EXPECT_GE(shift->heartScore().getScore().getTarget() - before, 5 + 1);
    for (int ms = 0; ms < 1200; ms += kFrame)
        step(kFrame);
    EXPECT_FLOAT_EQ(bar->getCurtain()->getY(), closedY) << "the curtain came down again";
    EXPECT_TRUE(playUntil(
        shift, [&] { return shift->flow().getShiftState() >= CareLevel::FINISHING; }, 300000));
    EXPECT_GE(shift->heartScore().getScore().getTarget(), shift->score().getTargetScore());
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

TEST_F(WardDataRush, ALostGroupPatientEndsTheRushWithoutItsBonus)
{
    profile->setShiftIdAndFile(1, 5);
    CareLevel* shift = buildWithDisplay("script/shifts/shift1_5.lua");
    ASSERT_NE(shift, nullptr) << takeLog();
    EventBar* bar = shift->hud().getEventBar();
    ASSERT_NE(bar, nullptr);
    const float closedY = bar->getCurtain()->getY();
    endBeginCard(shift);
    // Nobody treats anyone: the group runs out of hearts.
    ASSERT_TRUE(stepUntil([&] { return countInLog("Ward: the rush hour is missed") == 1; }, 300000))
        << takeLog();
    EXPECT_EQ(countInLog("Ward: the rush hour is met"), 0);
    for (int ms = 0; ms < 1200; ms += kFrame)
        step(kFrame);
    EXPECT_FLOAT_EQ(bar->getCurtain()->getY(), closedY);
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

} // namespace
} // namespace gametest
