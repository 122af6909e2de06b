#pragma once
// The level's areas (rooms, halls, waiting zones): made from their descriptions, kept by id, found
// by id, order or name, and stamped into the walk grid's cells so a position knows its area. An
// area whose description the ward could not be played with (no id, a rectangle that is not finite
// or lies beyond the grid) is kept and reported as a fault of the description.
#include "engine/core/containers/SmartPtr.h"

#include <functional>
#include <map>
#include <string>

namespace Tovan2
{
class LuaVar;
} // namespace Tovan2

class Area;
class Grid;
class LevelDescriptionFaults;

class LevelAreas
{
public:
    // The level's walk grid as it is at the time of asking; null while it has none.
    using GridQuery = std::function<Grid*()>;

    // The faults outlive this part. Both out of line: the areas' type is complete only there.
    LevelAreas(GridQuery grid, LevelDescriptionFaults& faults);
    ~LevelAreas();
    LevelAreas(const LevelAreas&) = delete;
    LevelAreas& operator=(const LevelAreas&) = delete;

    // Every grid cell back to no area (-1), every area marked obsolete and forgotten.
    void clearAreas();
    // One createArea per entry, in the table's order, then linkAreasToGrid.
    void createAreas(const Tovan2::LuaVar& list);
    // Every area stamps its id into the grid cells it covers; nothing without a grid.
    void linkAreasToGrid();
    // The factory's area for the description, under its id (replacing an earlier one); none, with
    // a log line, when the description makes no area.
    Area* createArea(const Tovan2::LuaVar& description);
    Area* getAreaById(int id) const;
    // The n-th area in id order; null when n is outside.
    Area* getAreaByIndex(int n) const;
    Area* findAreaByName(const std::string& name) const;
    int getAreaCount() const { return static_cast<int>(m_areas.size()); }

private:
    void checkArea(const Tovan2::LuaVar& description, const Area& area);

    GridQuery m_grid;
    LevelDescriptionFaults& m_faults;
    std::map<int, Tovan2::SmartPtr<Area>> m_areas;
};
