// The script errors of the nodes' per-frame callbacks: one traceback, then a count line at least
// once a minute of the frames' time and when the node goes; the nearest owner above counts instead.
#include "tests/core/node/NodeTestSupport.h"

#include "engine/core/lua/LuaErrorCount.h"
#include "engine/core/node/TickErrorOwner.h"
#include "engine/core/system/LogCapture.h"

#include <ostream>
#include <string>
#include <vector>

namespace
{

using NodeTesting::NodeTest;
using NodeTesting::TrackedNode;
using Tovan2::GameNode;
using Tovan2::SmartPtr;

// A node that owns the errors of the callbacks below it, as a minigame does.
class OwnerNode : public TrackedNode, public Tovan2::iTickErrorOwner
{
public:
    Tovan2::LuaErrorCount& getTickErrorCount() override { return errors; }
    Tovan2::LuaErrorCount errors;
};

class GameNodeTickErrorsTest : public NodeTest
{
protected:
    // The lines logged since the last call, each shortened to what the rows compare: a traceback
    // to "traceback", a count line to its number.
    std::vector<std::string> takeLines()
    {
        std::vector<std::string> shown;
        for (const std::string& line : capture.takeLines())
        {
            const std::string countMark = "Error: NodeTesting::TrackedNode \"ticker\": ";
            if (line.rfind("Error: a Lua error:", 0) == 0 && line.find("boom") != std::string::npos)
                shown.push_back("traceback");
            else if (line.rfind(countMark, 0) == 0 &&
                     line.find(" of its \"onTick\", their tracebacks not written") != std::string::npos)
                shown.push_back(
                    line.substr(countMark.size(), line.find(' ', countMark.size()) - countMark.size()));
            else
                shown.push_back(line);
        }
        return shown;
    }

    // Calls the node's callback frame after frame, the standard output (the tracebacks) dropped.
    void tick(GameNode* node, int frames, int ms)
    {
        testing::internal::CaptureStdout();
        for (int frame = 0; frame < frames; ++frame)
            node->callOnTick(ms);
        testing::internal::GetCapturedStdout();
    }

    Tovan2::LogCapture capture;
};

struct CountRow
{
    const char* name;
    int frames;
    int ms;
    // Taken out of the tree after its frames, then destroyed.
    bool removed;
    std::vector<std::string> whileTicking;
    std::vector<std::string> whenGone;
};

void PrintTo(const CountRow& row, std::ostream* out)
{
    *out << row.name;
}

class GameNodeTickErrorCounts : public GameNodeTickErrorsTest, public testing::WithParamInterface<CountRow>
{
};

// 12,000 frames of 16 ms are 192 s: counts at 60, 120 and 180 s (frames 3751, 7501 and 11251,
// each told before its frame's call), the rest when the node goes.
const CountRow kCountRows[] = {
    {"TwelveThousandFrames", 12000, 16, false, {"traceback", "3749", "3750", "3750"}, {"750"}},
    {"RemovedAfterTenFrames", 10, 16, true, {"traceback"}, {"9"}},
    {"OneFrameLeavesOnlyItsTraceback", 1, 16, false, {"traceback"}, {}},
    // A frame longer than a minute makes every later frame tell its count.
    {"FramesLongerThanAMinute", 3, 100000, false, {"traceback", "1"}, {"1"}},
};

TEST_P(GameNodeTickErrorCounts, OneTracebackThenCounts)
{
    const CountRow& row = GetParam();
    root = new GameNode("root");
    TrackedNode* node = addNode(root.get(), "ticker");
    setGlobal("node", node->getLuaTable());
    run("node.onTick = function() error('boom') end");
    takeLines();
    tick(node, row.frames, row.ms);
    EXPECT_EQ(takeLines(), row.whileTicking);
    if (row.removed)
        node->setObsolete(true);
    Tovan2::ChildList::purgeObsolete(root.get());
    root.reset();
    EXPECT_EQ(takeLines(), row.whenGone);
}

INSTANTIATE_TEST_SUITE_P(Rows, GameNodeTickErrorCounts, testing::ValuesIn(kCountRows),
                         [](const testing::TestParamInfo<CountRow>& info)
                         { return std::string(info.param.name); });

// The errors of a callback below an owner go to the owner's count, the nearest owner winning; the
// node itself tells nothing.
TEST_F(GameNodeTickErrorsTest, ANodeBelowAnOwnerCountsWithTheNearestOwner)
{
    root = new GameNode("root");
    auto* outer = new OwnerNode();
    root->addChild(outer);
    auto* inner = new OwnerNode();
    outer->addChild(inner);
    GameNode* between = addNode(inner, "between");
    TrackedNode* node = addNode(between, "ticker");
    setGlobal("node", node->getLuaTable());
    run("node.onTick = function() error('boom') end");
    takeLines();
    tick(node, 500, 1000);
    EXPECT_EQ(takeLines(), std::vector<std::string>{"traceback"});
    EXPECT_EQ(inner->errors.errors(), 500);
    EXPECT_EQ(inner->errors.lastFailedCall(), std::string("onTick"));
    EXPECT_EQ(outer->errors.errors(), 0);
    root.reset();
    EXPECT_EQ(takeLines(), std::vector<std::string>{});
}

// A node nothing holds yet (its maker ticks it) counts the same.
TEST_F(GameNodeTickErrorsTest, AnUnheldNodeCountsToo)
{
    {
        TrackedNode unheld("ticker");
        setGlobal("node", unheld.getLuaTable());
        run("node.onTick = function() error('boom') end");
        takeLines();
        tick(&unheld, 4, 16);
        EXPECT_EQ(takeLines(), std::vector<std::string>{"traceback"});
        run("node = nil");
    }
    EXPECT_EQ(takeLines(), std::vector<std::string>{"3"});
}

// A callback that takes its own node out of the tree: the count so far is told at the removal,
// the error after it when the purge ends the node.
TEST_F(GameNodeTickErrorsTest, ANodeRemovedByItsOwnCallbackTellsBothCounts)
{
    root = new GameNode("root");
    TrackedNode* node = addNode(root.get(), "ticker");
    setGlobal("node", node->getLuaTable());
    run("frames = 0\n"
        "node.onTick = function(self) frames = frames + 1; if frames == 6 then self:removeFromParent() end; "
        "error('boom') end; node = nil");
    takeLines();
    tick(node, 6, 16);
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"traceback", "4"}));
    Tovan2::ChildList::purgeObsolete(root.get());
    EXPECT_EQ(TrackedNode::alive(), 0);
    EXPECT_EQ(takeLines(), std::vector<std::string>{"1"});
}

} // namespace
