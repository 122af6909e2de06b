// Many scripts' onTicks, each well within a call's budget, together past the frame's bound, on the
// real game and data with the shipped input routing: once a frame was slow, each frame's scripts
// take about the bound a single call has, the rest of the calls wait for the next frames with every
// object called in its turn, one line names the heaviest sources, and Escape, Restart and its Yes
// leave the shift at the first try. The scripts' processor time is a clock the budget reads, moved
// on by the scripts themselves (tovan.spend), so nothing is timed.
#include "engine/core/lua/LuaCallBudget.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/system/LogCapture.h"
#include "engine/core/tasks/iTaskClock.h"
#include "tests/game/shell/scenes/ShellShiftTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace shellscenes;

// The scripts' processor time: moved on only by what they spend.
class SpendingClock : public Tovan2::iTaskClock
{
public:
    uint64_t timeMs() override { return now; }
    void sleepMs(uint32_t ms) override { now += ms; }
    uint64_t now = 1000;
};

struct HeavyRow
{
    const char* name;
    int objects;
    // Each object's onTick spends this much, a millisecond at a time as a loop spends it.
    int callMs;
};

void PrintTo(const HeavyRow& row, std::ostream* out)
{
    *out << row.name;
}

const HeavyRow kHeavyRows[] = {
    {"FiveHundredOf59Ms", 500, 59},
    {"AHundredOf16Ms", 100, 16},
    {"AHundredOf3Ms", 100, 3},
};

class ScriptFrameBoundData : public ShellShiftTest, public testing::WithParamInterface<HeavyRow>
{
protected:
    void TearDown() override
    {
        if (game && game->getLuaState())
            game->getLuaState()->callBudget().setClock(nullptr);
        ShellShiftTest::TearDown();
    }

    // One frame; the scripts' processor time it took.
    uint64_t spentInFrame()
    {
        const uint64_t before = spending.now;
        frames(1);
        return spending.now - before;
    }

    // How many times each heavy object's onTick was called so far.
    std::vector<int> callsOfEach(int objects)
    {
        std::vector<int> calls;
        for (int i = 1; i <= objects; ++i)
            calls.push_back(static_cast<int>(lua("heavyCalls[" + std::to_string(i) + "]").toNumber()));
        return calls;
    }

    SpendingClock spending;
};

int linesWith(const std::vector<std::string>& lines, const std::string& part)
{
    int count = 0;
    for (const std::string& line : lines)
        count += line.find(part) != std::string::npos ? 1 : 0;
    return count;
}

TEST_P(ScriptFrameBoundData, TheFramesScriptsShareOneBoundNoneIsStarvedAndTheMenuLeaves)
{
    const HeavyRow& row = GetParam();
    SceneGame* scene = startShift("Pat");
    ASSERT_NE(scene, nullptr);
    // Held, so that the scene a restart makes is a new one.
    const Tovan2::SmartPtr<Tovan2::Scene> held(scene);
    Tovan2::LuaState& host = *game->getLuaState();
    host.callBudget().setClock(&spending);
    Tovan2::bindFunction(host.getEngineTable(), "spend", [this](int ms) { spending.now += ms; });
    luaRun("assert(loadstring([==[heavyCalls = {}\n"
           "for i = 1, " +
           std::to_string(row.objects) +
           " do\n"
           "  heavyCalls[i] = 0\n"
           "  local node = level:newChild{ class = 'GameNode', name = 'HEAVY' .. i }\n"
           "  node.onTick = function(self, ms)\n"
           "    self:tick(ms)\n"
           "    heavyCalls[i] = heavyCalls[i] + 1\n"
           "    for k = 1, " +
           std::to_string(row.callMs) +
           " do tovan.spend(1) end\n"
           "  end\n"
           "end]==], '@script/heavy.lua'))()");
    ASSERT_EQ(lua("#heavyCalls").toNumber(), row.objects);

    Tovan2::LogCapture capture;
    testing::internal::CaptureStderr();
    // A turn of every object takes this many frames at the bound, and a few more for the round's end.
    const int perFrame = Tovan2::LuaCallBudget::kFrameBoundMs / row.callMs + 1;
    const int round = row.objects / perFrame + 4;
    std::vector<uint64_t> spent;
    for (int frame = 0; frame < round; ++frame)
        spent.push_back(spentInFrame());
    // The first frame is slow as a whole; from the next one each frame's scripts take about the
    // bound: at most one call past it.
    for (size_t frame = 1; frame < spent.size(); ++frame)
        EXPECT_LE(spent[frame], uint64_t(Tovan2::LuaCallBudget::kFrameBoundMs + row.callMs))
            << "frame " << frame;
    EXPECT_TRUE(host.callBudget().isRationing());
    EXPECT_GT(host.callBudget().waitedTurns(), 0u);
    // Every object had its turn, and has it again round after round.
    const std::vector<int> afterFirst = callsOfEach(row.objects);
    uint64_t total = 0;
    for (int frame = 0; frame < 2 * round; ++frame)
        total += spentInFrame();
    const std::vector<int> afterMore = callsOfEach(row.objects);
    for (int i = 0; i < row.objects; ++i)
    {
        EXPECT_GE(afterFirst[i], 1) << "object " << i + 1 << " never called";
        EXPECT_GE(afterMore[i], afterFirst[i] + 1) << "object " << i + 1 << " starved";
    }
    EXPECT_LE(total, uint64_t(2 * round) * uint64_t(Tovan2::LuaCallBudget::kFrameBoundMs + row.callMs));

    // The player's Escape opens the menu in front at the first press, and Restart's Yes leaves.
    pressEscape();
    ASSERT_TRUE(menuOpensInFront(*scene)) << "by Escape";
    leaveByMenu(*scene, true);
    testing::internal::GetCapturedStderr();
    // One line a minute of the scripts' time names the heaviest sources.
    const std::vector<std::string> lines = capture.takeLines();
    const int named = linesWith(lines, "together are past the frame's bound of 250 ms");
    EXPECT_GE(named, 1);
    EXPECT_LE(uint64_t(named), 1 + (spending.now - 1000) / Tovan2::LuaCallBudget::kWaitLineMs);
    EXPECT_GE(
        linesWith(lines, "the calls that took the most were of the functions defined at script/heavy.lua:"),
        1);
}

INSTANTIATE_TEST_SUITE_P(Rows, ScriptFrameBoundData, testing::ValuesIn(kHeavyRows),
                         [](const testing::TestParamInfo<HeavyRow>& info)
                         { return std::string(info.param.name); });

} // namespace
