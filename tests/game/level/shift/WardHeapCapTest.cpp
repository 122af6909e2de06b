// A shift of the game's own ward with the shipped display, and a script of its own that keeps small
// tables, more every frame, until the scripts' memory meets its cap. The calls refused there name
// the hoarder, not the function that happened to ask; the full collections the cap calls for stay
// one a frame at most; and the shift goes on to its results.
#include "game/level/ShiftEnd.h"
#include "tests/game/level/shift/WardRefereeTest.h"

#include <string>
#include <vector>

namespace gametest
{
namespace
{

class WardHeapCap : public WardRefereeTest
{
protected:
    // Each frame begins with the call budget told, as the game's tick task tells it.
    void playerMoves() override
    {
        host->callBudget().frameBegins();
        ++frames;
    }

    int frames = 0;
};

TEST_F(WardHeapCap, AHoarderIsNamedInEveryRefusalAndTheShiftGoesOnToItsResults)
{
    CareLevel* shift = startWithDisplay();
    ASSERT_NE(shift, nullptr);
    host->heap().setCapBytes(size_t(32) << 20);
    run("hoarder = shift:newChild{ class = 'GameNode', name = 'HOARDER' }\n"
        "hoarder.onTick = assert(loadstring([[hoard = {} return function(self, ms) self:tick(ms)\n"
        "for i = 1, 20000 do hoard[#hoard + 1] = { i } end end]], '@script/hoarder.lua'))()");
    ASSERT_TRUE(stepUntil([&] { return host->callBudget().capCollections() > 0; }, 60000)) << takeLog();

    Tovan2::LogCapture capture;
    const uint64_t collectionsBefore = host->callBudget().capCollections();
    frames = 0;
    const bool ended = playToResults(*shift, kUsualTail + ShiftEnd::kDialogWaitMs);
    const std::vector<std::string> lines = capture.takeLines();
    EXPECT_TRUE(ended) << "state " << shift->flow().getShiftState() << "\n" << takeLog();
    EXPECT_LE(host->callBudget().capCollections() - collectionsBefore, static_cast<uint64_t>(frames));

    int refused = 0;
    int shipped = 0;
    for (const std::string& line : lines)
    {
        if (line.find("not enough memory") == std::string::npos)
            continue;
        ++refused;
        EXPECT_NE(line.find("script/hoarder.lua holds the most of it"), std::string::npos) << line;
        shipped += line.find("script/ward/") != std::string::npos;
    }
    EXPECT_GT(refused, 0) << testing::PrintToString(lines);
    // The ward's own scripts met the cap too, and named the hoarder.
    EXPECT_GT(shipped, 0) << testing::PrintToString(lines);
}

} // namespace
} // namespace gametest
