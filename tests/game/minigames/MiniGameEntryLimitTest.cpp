// A minigame whose description lists far more entries than any layout, counted at every depth and
// once for every reference (a sprite listing the one below it twice, seventeen levels deep; 200,000
// children below one entry), is refused before a single one of them is made and closes as failed;
// one of an unknown class shows no more of such a list than its log line holds.
#include "tests/game/minigames/MiniGameDataTest.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using minigametest::kMiniGames;
using minigametest::MiniGameDataTest;

// The nodes below a node, itself included.
int nodesBelow(Tovan2::GameNode* node)
{
    int count = 1;
    for (Tovan2::GameNode* child = node->firstChild(); child; child = child->getSibling())
        count += nodesBelow(child);
    return count;
}

TEST_F(MiniGameDataTest, ListsOverTheLimitOfEntriesAtAnyDepthAreRefused)
{
    run(R"(
        function shared(k)
            local t = { class = 'Sprite' }
            for i = 1, k do t = { class = 'Sprite', children = { t, t } } end
            return t
        end
        function crowd(n)
            local below = {}
            for i = 1, n do below[i] = { class = 'Sprite' } end
            return { { class = 'Sprite', children = below } }
        end
    )");
    struct Case
    {
        const char* key;
        const char* change; // of the bandage game's own table, which the next case reads afresh
    };
    const Case cases[] = {
        {"components", "Bandaid.components = { shared(17) }"},
        // Its layouts give each level's own sprites.
        {"gameSprites", "Bandaid.layouts = nil; Bandaid.gameSprites = crowd(200000)"},
        // A list of the minigame's own.
        {"pieces", "Bandaid.pieces = { shared(9), shared(9) }"},
    };
    const auto& bandaid = kMiniGames[0];
    for (const Case& c : cases)
    {
        const std::string what = c.change;
        run(c.change);
        testing::internal::CaptureStderr();
        MiniGame* made = openFromData(bandaid);
        for (int ms = 0; made && !made->isFinished() && ms < 3000; ms += kFrame)
            step(kFrame);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(made, nullptr) << what << "\n" << log;
        EXPECT_TRUE(made->isBroken()) << what;
        EXPECT_TRUE(made->isFinished()) << what;
        EXPECT_NE(log.find("MiniGame \"BANDAID\": the description has more than 1000 entries below \"" +
                           std::string(c.key) + "\"; it closes as failed"),
                  std::string::npos)
            << what << "\n"
            << log.substr(0, 2000);
        // Not one entry of the list was made: the dialog holds its own few nodes.
        EXPECT_LT(nodesBelow(made), 100) << what;
        releaseOpened();
        step(kFrame);
        host->doFile("script/minigames/bandaid.lua", 0);
    }
}

// A minigame described under a class nobody defines names the class and shows the beginning of its
// description, however long its lists: the log line of each of the game's minigames with a list of
// 200,000 entries stays as short as a small description's.
TEST_F(MiniGameDataTest, AnUnknownClassShowsOnlyTheBeginningOfItsDescription)
{
    run("huge = {} for i = 1, 200000 do huge[i] = i end");
    for (const auto& name : kMiniGames)
    {
        const std::string table = name.table;
        run("saved = " + table + ".class " + table + ".class = 'NoSuchMiniGame' " + table + ".huge = huge");
        testing::internal::CaptureStderr();
        MiniGame* made = openFromData(name);
        const std::string log = testing::internal::GetCapturedStderr();
        run(table + ".class = saved " + table + ".huge = nil");
        EXPECT_EQ(made, nullptr) << table;
        EXPECT_NE(log.find("Type not found: NoSuchMiniGame in Lua {\n"), std::string::npos)
            << table << "\n"
            << log.substr(0, 500);
        EXPECT_NE(log.find(" entries left out]\n"), std::string::npos) << table << "\n" << log.substr(0, 500);
        EXPECT_LT(log.size(), 4096u) << table << "\n" << log.substr(0, 500);
    }
}

} // namespace
