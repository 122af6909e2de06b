/*
 * Keeps a floor region as a list of rectangles and answers which points and grid cells belong to
 * it. set() fills the list from a Lua table and then settles the centre. After that
 * containsPoint() tests positions against the rectangles directly, while markGrid() copies the
 * area's id into the cells of a grid. Since the cells hold a copy, the id and the rectangles must
 * be in place before marking, and a later setId() does not reach them.
 */
#include "game/world/areas/Area.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/system/FloatToInt.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "game/world/grid/Grid.h"

#include <algorithm>
#include <cfloat>

Area::Area()
{
    setLuaClass("Area");
}

Area::~Area() = default;

bool Area::containsPoint(float x, float y)
{
    for (int32_t i = 0; i < m_rectangles.size(); ++i)
    {
        const Tovan2::Rectangle_t<float>& rect = m_rectangles[i];
        // A rectangle at x 100 with width 50 takes 100 up to just below 150, so two rectangles
        // sharing an edge never both claim a point on it.
        const float dx = x - rect.x;
        const float dy = y - rect.y;
        if (dx >= 0.0f && dy >= 0.0f && dx < rect.width && dy < rect.height)
            return true;
    }
    return false;
}

namespace
{

// The cell column (or row) of a level coordinate, in single precision as the walk grid reads it.
int32_t cellOf(float coordinate, int32_t cellSize, int32_t offset)
{
    // The offset counts cells and is added after the division: coordinate 130 with cell size 40
    // and offset 2 gives 5.25, which is cell 5.
    const float cell = coordinate / static_cast<float>(cellSize) + static_cast<float>(offset);
    return Tovan2::checkedFloatToInt<int32_t>(cell, 0);
}

// The cells first … last clamped into 0 … count − 1; false when the span lies wholly outside, which
// clamping alone would turn into a mark on the edge cell.
bool clampSpan(int32_t& first, int32_t& last, int32_t count)
{
    // With count 10, the span -3 to 2 becomes 0 to 2 and 8 to 12 becomes 8 to 9, while 10 to 12 is
    // refused and left unchanged.
    if (last < 0 || first > count - 1)
        return false;
    first = std::max(first, 0);
    last = std::min(last, count - 1);
    return true;
}

} // namespace

void Area::markGrid(Grid& grid)
{
    // Besides skipping an empty grid, this keeps cellOf from dividing by a zero cell size.
    if (grid.getCount() <= 0 || grid.getCellWidth() <= 0 || grid.getCellHeight() <= 0)
        return;
    for (int32_t i = 0; i < m_rectangles.size(); ++i)
    {
        const Tovan2::Rectangle_t<float>& rect = m_rectangles[i];
        // Puts the edges in order when a size is negative: x 200 with width -80 spans 120 to 200.
        const float minX = std::min(rect.x, rect.x + rect.width);
        const float maxX = std::max(rect.x, rect.x + rect.width);
        const float minY = std::min(rect.y, rect.y + rect.height);
        const float maxY = std::max(rect.y, rect.y + rect.height);
        int32_t column0 = cellOf(minX, grid.getCellWidth(), grid.getOffsetX());
        // One unit is taken off so that an end on a border stays in the cell before it: with cell
        // width 40 and offset 0, an end at 80 gives 79 / 40 and so column 1, not 2.
        int32_t column1 = cellOf(maxX - 1.0f, grid.getCellWidth(), grid.getOffsetX());
        int32_t row0 = cellOf(minY, grid.getCellHeight(), grid.getOffsetY());
        int32_t row1 = cellOf(maxY - 1.0f, grid.getCellHeight(), grid.getOffsetY());
        if (!clampSpan(column0, column1, grid.getGridWidth()) || !clampSpan(row0, row1, grid.getGridHeight()))
            continue;
        // Both spans lie inside the grid by now, which is why the node is used without a null
        // check.
        for (int32_t row = row0; row <= row1; ++row)
            for (int32_t column = column0; column <= column1; ++column)
                grid.getNode(column, row)->setAreaId(m_id);
    }
}

void Area::set(const Tovan2::LuaVar& description)
{
    Sprite::set(description);
    // Without a table only the base class has seen the description; rectangles and centre stay as
    // they were.
    if (!description.isTable())
        return;
    const Tovan2::LuaVar areas = description["areas"];
    if (areas.isTable())
    {
        // Rectangles already held are counted in, because a further set() appends to them.
        m_rectangles.reserve(m_rectangles.size() + areas.countElements());
        for (Tovan2::LuaTableIterator it(areas); !it.atEnd(); ++it)
        {
            if (!it.value().isTable())
            {
                Tovan2::logFault("Area '%s': a rectangle of \"areas\" is no table (%s), skipped\n",
                                 Tovan2::logName(getName()).c_str(), it.value().typeName());
                continue;
            }
            Tovan2::Rectangle_t<float> rect;
            addRectangle(it.value().readRectangle(rect));
        }
    }
    // Read after "areas" because the fallback needs the complete list. A "center" that is no table
    // counts as missing.
    const Tovan2::LuaVar center = description["center"];
    if (center.isTable())
        center.readPoint(m_center);
    else
        centerOnBounds();
}

void Area::draw(Tovan2::Graphics&) {}

void Area::addRectangle(const Tovan2::Rectangle_t<float>& rect)
{
    m_rectangles.pushBack(rect);
}

void Area::centerOnBounds()
{
    // Negative sizes count: a rectangle spans from its corner either way. No rectangles give the
    // sums that cancel to (0, 0).
    float minX = FLT_MAX;
    float minY = FLT_MAX;
    // The lowest float is -FLT_MAX; FLT_MIN is the smallest normal positive value and would hide
    // bounds that lie wholly below zero.
    float maxX = -FLT_MAX;
    float maxY = -FLT_MAX;
    for (int32_t i = 0; i < m_rectangles.size(); ++i)
    {
        const Tovan2::Rectangle_t<float>& rect = m_rectangles[i];
        minX = std::min(minX, std::min(rect.x, rect.x + rect.width));
        maxX = std::max(maxX, std::max(rect.x, rect.x + rect.width));
        minY = std::min(minY, std::min(rect.y, rect.y + rect.height));
        maxY = std::max(maxY, std::max(rect.y, rect.y + rect.height));
    }
    // This is the middle of the outer bounds, not an average: spans of 0 to 100 and 300 to 400
    // give 200, a point in neither rectangle.
    m_center = Tovan2::Point_t<float>((minX + maxX) / 2.0f, (minY + maxY) / 2.0f);
}

void Area::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, "Sprite"))
        Sprite::registerLuaClass(host);
    Tovan2::LuaVar areaClass = Tovan2::createCppClass(host, "Area", "Sprite");
    if (!areaClass.isTable())
        return;
    bindGetter(areaClass, "getId", "id", &Area::getId);
    // Lua passes numbers as doubles, so the id goes through a checked conversion with -1 as its
    // fallback.
    bindSetter(areaClass, "setId", "id",
               [](Area* self, double id) { self->setId(Tovan2::checkedFloatToInt<int>(id, -1)); });
    bindGetter(areaClass, "getName", "name", [](Area* self) { return self->getName(); });
    bindSetter(areaClass, "setName", "name", [](Area* self, std::string name) { self->setName(name); });
    bindGetter(areaClass, "getCenter", "center",
               [](Area* self)
               {
                   // Each read builds a new table, so changing its fields in Lua does not move the
                   // area.
                   Tovan2::LuaVar table = Tovan2::LuaVar::newTable(self->getLuaTable().getHost());
                   table.writePoint(self->getCenter());
                   return table;
               });
    bindInvalidSetter(areaClass, "setCenter", "center");
}

std::shared_ptr<Tovan2::Factory> Area::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<Area>>();
}
