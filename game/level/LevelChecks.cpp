// The faults of a level description that leave a ward that builds but cannot be played: a grid
// without cells, a view that is not finite, areas without an id or with rectangles off the grid.
// Each is logged while the level is built and kept for the data check.
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/system/Log.h"
#include "game/level/Level.h"
#include "game/level/LevelValueText.h"
#include "game/level/View.h"
#include "game/world/areas/Area.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace
{

// Without a grid to hold them against, rectangles beyond this many pixels from the origin are
// taken for typing errors: no ward is that large.
constexpr float kLargestCoordinate = 1.0e6f;

constexpr const char* kGridSizeKeys[] = {"gridWidth", "gridHeight", "cellWidth", "cellHeight"};

bool isFinite(const Tovan2::Rectangle_t<float>& rect)
{
    return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
           std::isfinite(rect.height);
}

} // namespace

void Level::reportDescriptionFault(const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    const std::string fault = "shift " + std::to_string(getLevelId()) + " (\"" + getName() + "\"): " + text;
    Tovan2::logPrintf("Level: %s\n", fault.c_str());
    m_descriptionFaults.push_back(fault);
}

void Level::checkGrid(const Tovan2::LuaVar& description)
{
    if (!m_grid || m_grid->getCount() > 0)
        return;
    bool named = false;
    for (const char* key : kGridSizeKeys)
    {
        const Tovan2::LuaVar value = description[key];
        if (!value.isNil() && !(value.isNumber() && value.toNumber() >= 1.0))
        {
            reportDescriptionFault("the grid's \"%s\" is %s, no size of at least 1: the grid has no cells",
                                   key, luaValueText(value).c_str());
            named = true;
        }
    }
    if (!named)
        reportDescriptionFault(
            "the grid has no cells (\"gridWidth\" %s, \"gridHeight\" %s, \"cellWidth\" %s, "
            "\"cellHeight\" %s)",
            luaValueText(description["gridWidth"]).c_str(), luaValueText(description["gridHeight"]).c_str(),
            luaValueText(description["cellWidth"]).c_str(), luaValueText(description["cellHeight"]).c_str());
}

void Level::checkView()
{
    if (!m_view)
        return;
    const Tovan2::Rectangle_t<float>& viewport = m_view->getViewport();
    if (!isFinite(viewport) || !(viewport.width > 0.0f && viewport.height > 0.0f))
        reportDescriptionFault("the view's \"viewport\" {%g, %g, %g, %g} is no finite rectangle with a size: "
                               "the ward would be moved out of sight",
                               static_cast<double>(viewport.x), static_cast<double>(viewport.y),
                               static_cast<double>(viewport.width), static_cast<double>(viewport.height));
}

void Level::checkArea(const Tovan2::LuaVar& description, const Area& area)
{
    const Tovan2::LuaVar id = description["id"];
    if (!id.isNumber())
        reportDescriptionFault("the area \"%s\": its \"id\" is %s, no number: it counts as the area %d",
                               area.getName().c_str(), luaValueText(id).c_str(), area.getId());
    const bool onGrid = m_grid && m_grid->getCount() > 0;
    const auto& rectangles = area.getRectangles();
    for (int32_t i = 0; i < rectangles.size(); ++i)
    {
        const Tovan2::Rectangle_t<float>& rect = rectangles[i];
        const float minX = std::min(rect.x, rect.x + rect.width);
        const float maxX = std::max(rect.x, rect.x + rect.width);
        const float minY = std::min(rect.y, rect.y + rect.height);
        const float maxY = std::max(rect.y, rect.y + rect.height);
        const char* problem = nullptr;
        if (!isFinite(rect))
            problem = "is not finite";
        else if (onGrid && (!m_grid->nodeAt(minX, minY) ||
                            !m_grid->nodeAt(std::max(minX, maxX - 1.0f), std::max(minY, maxY - 1.0f))))
            problem = "reaches beyond the walk grid";
        else if (!onGrid && (std::fabs(minX) > kLargestCoordinate || std::fabs(maxX) > kLargestCoordinate ||
                             std::fabs(minY) > kLargestCoordinate || std::fabs(maxY) > kLargestCoordinate))
            problem = "is larger than any ward";
        if (problem)
            reportDescriptionFault("the area %d (\"%s\"): its \"areas\" rectangle %d {%g, %g, %g, %g} %s",
                                   area.getId(), area.getName().c_str(), i + 1, static_cast<double>(rect.x),
                                   static_cast<double>(rect.y), static_cast<double>(rect.width),
                                   static_cast<double>(rect.height), problem);
    }
}
