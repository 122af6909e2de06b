// The level's life: construction as the current level and the current level's release.
#include "game/level/Level.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/Log.h"
#include "engine/render/images/Image.h"
#include "game/level/CurrentLevel.h"
#include "game/world/areas/Area.h"
#include "game/world/objects/Object.h"
#include "game/world/stations/Desk.h"

namespace
{

// The table serves only to reach its Lua state; a null object clears the global to nil.
void setGlobal(Tovan2::LuaVar& anyTable, const char* name, Tovan2::LuaObject* object)
{
    Tovan2::LuaState* host = anyTable.getHost();
    if (!host)
        return;
    Tovan2::LuaVar globals = host->getGlobals();
    if (object)
        globals[name] = object->getLuaTable();
    else
        globals[name].setNil();
}

} // namespace

// The order matters: the Lua class is set before the level becomes current, and the global "level"
// is written last, after the previous level's release, so nothing that release does to the global
// outlasts this. While this constructor runs, virtual calls reach Level's own versions, not a
// subclass's.
Level::Level()
{
    // The resources the level's sprites may play, indexed once: the sections known now.
    if (Tovan2::iEngineContext* engine = Tovan2::getEngineContext())
        if (Tovan2::ResourceManagerBase* resources = engine->getResources())
            for (const Tovan2::ResourceSectionPtr& section : resources->getSections())
            {
                // Sections sharing a name merge into one set, and a section without resources
                // still gets an empty one.
                std::set<std::string>& names = m_resourceIndex[section->getName()];
                for (const auto& resource : section->getResources())
                    names.insert(resource.first);
            }
    setLuaClass("Level");
    if (iCurrentLevel* context = Tovan2::findService<iCurrentLevel>())
        context->makeCurrent(this);
    else
        Tovan2::logPrintf("Level: no level context is installed; the new level is not current\n");
    setGlobal(getLuaTable(), "level", this);
}

Level::~Level() = default;

void Level::createStandardLayers()
{
    // The layers must exist first, because the grid and the trigger system are joined to layers of
    // this stack.
    m_layers.createStandard();
    grid().attachGrid();
    triggers().attachTriggerSystem();
}

bool Level::hasResourceEntry(const std::string& group, const std::string& name) const
{
    // A find instead of operator[], so that asking about an unknown group adds no entry and the
    // method can stay const.
    const auto section = m_resourceIndex.find(group);
    return section != m_resourceIndex.end() && section->second.count(name) != 0;
}

Level* Level::getCurrent()
{
    iCurrentLevel* context = Tovan2::findService<iCurrentLevel>();
    return context ? context->getCurrent() : nullptr;
}

void Level::releaseCurrent()
{
    if (iCurrentLevel* context = Tovan2::findService<iCurrentLevel>())
        context->releaseCurrent();
}

void Level::draw(Tovan2::Graphics& /*graphics*/) {}
