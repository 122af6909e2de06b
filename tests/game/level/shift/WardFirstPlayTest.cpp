// The first play of the minigames, in the shift that brings it with the shipped
// heads-up display and story bar: the player leaves the game on its tutorial for five minutes (in
// frames of a second, as few as the game allows), then plays it to its end. The game is never cut
// short, it writes no line over and over while nothing changes, and the shift's rules write no line; the
// shift then goes on to its results card.
#include "tests/game/level/shift/WardRowGames.h"

#include "engine/core/system/LogCapture.h"
#include "tests/support/CaseName.h"

#include <string>
#include <vector>

namespace gametest
{
namespace
{

constexpr int kLeftAloneMs = 5 * 60 * 1000;
// The game's opening, whose lines tell where its pieces are.
constexpr int kOpeningMs = 10000;
// The ward's tail once the clock has run out, with room to spare.
constexpr int kFirstPlayTailMs = 300000;

class WardFirstPlay : public WardRowGameTest, public ::testing::WithParamInterface<RowGame>
{
protected:
    void SetUp() override
    {
        WardRowGameTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* name : {"hud", "default"})
        {
            ASSERT_TRUE(art->load(name, 2000)) << name;
            DataSections::handOn(art->section(name), resources, level);
        }
    }
};

// The shift's own lines: what its rules decide.
int shiftLines(const std::vector<std::string>& lines)
{
    return countLines(lines, {"Error: CareLevel:"}) -
           countLines(lines, {"Error: CareLevel: no ambient sound"});
}

TEST_P(WardFirstPlay, LeftAloneOnItsTutorialThenPlayedToItsEnd)
{
    const RowGame& game = GetParam();
    playsMiniGames = false;
    // Every other minigame of the room is known: the row's game is the first play.
    for (const RowGame& other : kRowGames)
        if (std::string(other.id) != game.id)
            profile->getMgTutStat().insert(other.id);
    profile->setShiftIdAndFile(game.room, game.shift);
    CareLevel* shift = buildShiftWithDisplay("script/shifts/shift" + std::to_string(game.room) + "_" +
                                             std::to_string(game.shift) + ".lua");
    ASSERT_NE(shift, nullptr) << takeLog();
    endBeginCard(shift);
    Tovan2::LogCapture reports;
    ASSERT_NE(openStationGame(*shift, game.id), nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return shift->isMiniGameOpen(); }, 10000)) << takeLog();
    const float clock = shift->clock().getElapsedTime();
    // The game's opening lines, then nothing the player does: a line is written when what it says
    // changes, not frame after frame of the five minutes.
    std::vector<std::string> lines;
    std::vector<std::string> idleLines;
    for (int ms = 0; ms < kLeftAloneMs; ms += 1000)
    {
        step(1000);
        if (ms == kOpeningMs)
            lines = reports.takeLines();
    }
    idleLines = reports.takeLines();
    EXPECT_LE(idleLines.size(), 3u) << testing::PrintToString(idleLines);
    lines.insert(lines.end(), idleLines.begin(), idleLines.end());
    EXPECT_EQ(shiftLines(lines), 0) << testing::PrintToString(lines);
    EXPECT_TRUE(shift->isMiniGameOpen()) << "the first play was cut short";
    EXPECT_FLOAT_EQ(shift->clock().getElapsedTime(), clock);
    EXPECT_EQ(shift->flow().getShiftState(), CareLevel::RUNNING);

    // Played to its end, then the shift to its results.
    playsMiniGames = true;
    EXPECT_TRUE(stepUntil([&] { return !shift->isMiniGameOpen(); }, 180000)) << takeLog();
    EXPECT_GT(profile->getMgTutStat().count(game.id), 0u);
    shift->clock().setLevelDuration(static_cast<long long>(shift->clock().getElapsedTime()));
    const bool ended = stepUntil(
        [&]
        {
            run("sendOne()");
            if (shift->story().isInStoryMode())
                clickStory(shift);
            auto* card = openDialog<TestShiftEndCard>("DIALOG_SHIFTEND");
            return card && card->getParent();
        },
        kFirstPlayTailMs);
    lines = reports.takeLines();
    EXPECT_TRUE(ended) << "state " << shift->flow().getShiftState() << "\n" << takeLog();
    EXPECT_EQ(shiftLines(lines), 0) << testing::PrintToString(lines);
}

// The hair planting game has no tutorial: its first play is timed as any other play, so a player who
// leaves it alone loses it to its own time limit, which is the game's rule, not the shift's.
std::vector<RowGame> firstPlayRows()
{
    std::vector<RowGame> rows;
    for (const RowGame& game : kRowGames)
        if (std::string(game.id) != "PLACEHAIR")
            rows.push_back(game);
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Games, WardFirstPlay, ::testing::ValuesIn(firstPlayRows()),
                         [](const ::testing::TestParamInfo<RowGame>& info)
                         { return testsupport::caseName(info.param.id); });

} // namespace
} // namespace gametest
