// The faults of a level description that leave a ward that builds but cannot be played: a grid
// without cells, a view that is not finite. Each is reported while the level is built.
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/system/Log.h"
#include "game/level/Level.h"
#include "game/level/LevelValueText.h"
#include "game/level/View.h"

#include <cmath>

namespace
{

constexpr const char* kGridSizeKeys[] = {"gridWidth", "gridHeight", "cellWidth", "cellHeight"};

bool isFinite(const Tovan2::Rectangle_t<float>& rect)
{
    return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
           std::isfinite(rect.height);
}

} // namespace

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
            m_descriptionFaults.report(
                "the grid's \"%s\" is %s, no size of at least 1: the grid has no cells", key,
                luaValueText(value).c_str());
            named = true;
        }
    }
    if (!named)
        m_descriptionFaults.report(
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
        m_descriptionFaults.report(
            "the view's \"viewport\" {%g, %g, %g, %g} is no finite rectangle with a size: "
            "the ward would be moved out of sight",
            static_cast<double>(viewport.x), static_cast<double>(viewport.y),
            static_cast<double>(viewport.width), static_cast<double>(viewport.height));
}
