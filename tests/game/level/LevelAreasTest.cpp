// The level's areas as a part of their own: the grid they mark and check against is the one the
// level has at the time, and what their descriptions got wrong goes to the faults they were given.
#include "game/level/LevelAreas.h"
#include "game/level/LevelDescriptionFaults.h"
#include "game/world/grid/Grid.h"
#include "tests/support/game/LevelTest.h"

#include <string>

namespace gametest
{
namespace
{

class LevelAreasTest : public LevelTest
{
protected:
    void TearDown() override
    {
        // The areas go while the Lua state they live in still does.
        areas.clearAreas();
        LevelTest::TearDown();
    }

    Grid* grid = nullptr;
    LevelDescriptionFaults faults{[] { return std::string("ward"); }};
    LevelAreas areas{[this] { return grid; }, faults};

    static int areaOf(const Grid* marked, int column, int row)
    {
        return marked->getNode(column, row)->getAreaId();
    }
};

TEST_F(LevelAreasTest, TheGridMarkedIsTheOneOfTheTime)
{
    run("areaList = {{class = 'Area', id = 4, name = 'hall', areas = {{0, 0, 32, 32}}}}");
    // No grid yet: nothing to mark, nothing fails.
    areas.createAreas(host->getGlobal("areaList"));
    ASSERT_NE(areas.findAreaByName("hall"), nullptr);

    Grid* first =
        create<Grid>("{class = 'Grid', gridWidth = 2, gridHeight = 2, cellWidth = 32, cellHeight = 32}");
    Grid* second =
        create<Grid>("{class = 'Grid', gridWidth = 2, gridHeight = 2, cellWidth = 32, cellHeight = 32}");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    grid = first;
    areas.linkAreasToGrid();
    EXPECT_EQ(areaOf(first, 0, 0), 4);
    grid = second;
    areas.linkAreasToGrid();
    EXPECT_EQ(areaOf(second, 0, 0), 4);
    // Clearing gives back the cells of the grid the level has now, and only those.
    areas.clearAreas();
    EXPECT_EQ(areaOf(second, 0, 0), -1);
    EXPECT_EQ(areaOf(first, 0, 0), 4);
    EXPECT_EQ(areas.getAreaCount(), 0);
    EXPECT_TRUE(faults.getAll().empty());
}

TEST_F(LevelAreasTest, FaultsOfTheDescriptionGoToTheGivenFaults)
{
    const struct
    {
        const char* area;
        bool onGrid;
        const char* fault; // nullptr: none
    } cases[] = {
        {"{class = 'Area', id = 1, areas = {{0, 0, 64, 64}}}", true, nullptr},
        {"{class = 'Area', id = 1, areas = {{0, 0, 65, 64}}}", true, "reaches beyond the walk grid"},
        {"{class = 'Area', id = 1, areas = {{0, 0, 65, 64}}}", false, nullptr},
        {"{class = 'Area', id = 1, areas = {{0, 0, 2e6, 64}}}", false, "is larger than any ward"},
        {"{class = 'Area', id = 1, areas = {{0, 0 / 0, 1, 1}}}", true, "is not finite"},
        {"{class = 'Area', name = 'hall'}", true, "\"id\" is nil"},
    };
    Grid* wardGrid =
        create<Grid>("{class = 'Grid', gridWidth = 2, gridHeight = 2, cellWidth = 32, cellHeight = 32}");
    ASSERT_NE(wardGrid, nullptr);
    for (const auto& c : cases)
    {
        LevelDescriptionFaults found([] { return std::string("ward"); });
        LevelAreas checked([&] { return c.onGrid ? wardGrid : nullptr; }, found);
        testing::internal::CaptureStderr();
        EXPECT_NE(checked.createArea(run("return " + std::string(c.area))), nullptr) << c.area;
        testing::internal::GetCapturedStderr();
        if (!c.fault)
        {
            EXPECT_TRUE(found.getAll().empty()) << c.area;
            continue;
        }
        ASSERT_EQ(found.getAll().size(), 1u) << c.area;
        EXPECT_EQ(found.getAll()[0].rfind("ward: ", 0), 0u) << found.getAll()[0];
        EXPECT_NE(found.getAll()[0].find(c.fault), std::string::npos) << found.getAll()[0];
    }
}

} // namespace
} // namespace gametest
