#pragma once
// Fixture of the tests that hold the game's own ward to where its patients are and to its shift's
// end, in shift 1_5 (the walk-in clinic's busiest): the level built from the shift's script, its
// description edited first when a test wants, and the clock set to run out.
#include "tests/game/level/shift/WardDataMiniGameTest.h"

#include <string>

namespace gametest
{

// Game time the shift may take to end once its clock has run out: the ward's usual tail in shift
// 1_5 (125-131 s with no script at work), with room to spare.
constexpr int kUsualTail = 150000;

// How often the text occurs in the log.
inline int countOf(const std::string& log, const std::string& text)
{
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
        ++count;
    return count;
}

class WardPatientsTest : public WardDataMiniGameTest
{
protected:
    void SetUp() override
    {
        WardDataMiniGameTest::SetUp();
        if (HasFatalFailure())
            return;
        profile->getMgTutStat().insert("BANDAID");
        profile->setShiftIdAndFile(1, 5);
    }

    bool truthOf(const std::string& expression) { return run("return " + expression).toBool(); }

    // The shift 1_5 built from its script, the Lua edit run on its description first.
    CareLevel* buildEdited(const std::string& edit) { return buildShift("script/shifts/shift1_5.lua", edit); }

    // The shift 1_5 running, the Lua helpers given run; the player's "sendOne" is defined.
    CareLevel* runShift(const std::string& edit, const char* helpers)
    {
        CareLevel* shift = buildEdited(edit);
        if (!shift)
            return nullptr;
        endBeginCard(shift);
        run(helpers);
        defineSender();
        return shift;
    }

    // No new patients come: true when the shift ends within the time.
    bool endsWithin(CareLevel& shift, int ms, const char* sender = "sendOne()")
    {
        shift.clock().setLevelDuration(0);
        return stepUntil(
            [&]
            {
                run(sender);
                if (shift.story().isInStoryMode())
                    clickStory(&shift);
                return shift.flow().getShiftState() >= CareLevel::FINISHING;
            },
            ms);
    }
};

} // namespace gametest
