// A fault of a level description that leaves a ward that builds but cannot be played: a view that
// is not finite. It is reported while the level is built.
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/system/Log.h"
#include "game/level/Level.h"
#include "game/level/View.h"

#include <cmath>

namespace
{

bool isFinite(const Tovan2::Rectangle_t<float>& rect)
{
    return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
           std::isfinite(rect.height);
}

} // namespace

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
