// The level's own keys of its Lua description. The layers, objects, areas, view and the rest are
// built by the level's owner (the shift controller) through the creation operations.
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/system/Log.h"
#include "game/level/Level.h"
#include "game/level/View.h"
#include "game/progress/PlayerQueries.h"

namespace
{

// The script callbacks a description may give the level, as functions or as expression texts.
constexpr const char* kCallbackKeys[] = {"onMouseDown", "onMouseUp", "onClick", "onObjectDrop",
                                         "handleTrigger"};

// A function is stored as it is; a text is the expression whose value is stored (nil, when it
// fails or gives nil, lets the class's method answer). An absent key leaves the field alone.
void readCallback(const Tovan2::LuaVar& description, const Tovan2::LuaVar& table, const char* key)
{
    Tovan2::LuaVar value = description[key];
    Tovan2::LuaState* host = table.getHost();
    if (value.isString() && host)
        table.rawSetField(key, host->doString("return " + value.toString()));
    else if (!value.isNil())
        table.rawSetField(key, value);
}

} // namespace

void Level::set(const Tovan2::LuaVar& description)
{
    Sprite::set(description);
    Tovan2::LuaVar& table = getLuaTable();
    copySetupTable(description);
    for (const char* key : kCallbackKeys)
        readCallback(description, table, key);

    m_presentation.readMarkImages(description);
    description.readInt("levelId", m_levelId);
    description.readInt("layoutId", m_layoutId);
    if (View* view = m_presentation.getView())
        view->setCenter(0.0f, 0.0f);

    m_upgrades.read(description);
    m_clock.restart();
}
