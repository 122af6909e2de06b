// Rooms in a level: made from the areas list with the level's grid giving the overlays' margins,
// found by id and by the positions they cover, and the way out that the exit task takes from them.
#include "game/world/areas/Room.h"
#include "game/world/grid/Grid.h"
#include "game/world/objects/Object.h"
#include "game/world/tasks/ExitTask.h"
#include "tests/support/game/LevelTest.h"

namespace gametest
{
namespace
{

class LevelRoomsTest : public LevelTest
{
};

TEST_F(LevelRoomsTest, RoomsOfTheAreasListUseTheLevelsGridAndAreFoundWhereTheyLie)
{
    Level* made = makeStandardLevel();
    ASSERT_NE(made, nullptr);
    run("gridDesc = {class = 'Grid', gridWidth = 20, gridHeight = 20, cellWidth = 32, cellHeight = 16}");
    ASSERT_NE(made->grid().createGrid(host->getGlobal("gridDesc")), nullptr);
    run("areaList = {{class = 'Room', name = 'exam', id = 1, areas = {{0, 0, 100, 50}}, roomHeight = 80,"
        "             exits = {{300, 20}}},"
        "            {class = 'Area', name = 'hall', id = 2, areas = {{200, 0, 100, 50}}}}");
    made->areas().createAreas(host->getGlobal("areaList"));
    auto* exam = dynamic_cast<Room*>(made->areas().getAreaById(1));
    ASSERT_NE(exam, nullptr);
    ASSERT_EQ(exam->getBlackouts().size(), 1);
    EXPECT_FLOAT_EQ(exam->getBlackouts()[0].x, -16.0f);
    EXPECT_FLOAT_EQ(exam->getBlackouts()[0].y, -88.0f);
    EXPECT_FLOAT_EQ(exam->getBlackouts()[0].width, 132.0f);
    EXPECT_FLOAT_EQ(exam->getBlackouts()[0].height, 146.0f);

    // An object working inside the room leaves through its exit; in the hall there is no way out.
    Tovan2::SmartPtr<Object> patient(new Object());
    ExitTask exit;
    exit.setActor(patient.get());
    patient->setWorkPos(Tovan2::Point_t<float>(40.0f, 20.0f));
    EXPECT_EQ(patient->getWorkArea(), exam);
    EXPECT_EQ(exit.getWorkTarget().getKind(), Target::POINT);
    EXPECT_FLOAT_EQ(exit.getWorkTarget().getPosition().x, 300.0f);
    patient->setWorkPos(Tovan2::Point_t<float>(240.0f, 20.0f));
    EXPECT_EQ(patient->getWorkArea(), made->areas().getAreaById(2));
    EXPECT_EQ(exit.getWorkTarget().getKind(), Target::NONE);
}

} // namespace
} // namespace gametest
