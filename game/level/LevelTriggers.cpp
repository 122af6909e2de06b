/*
 * Builds the timeline node from a Lua description, hangs it in the system layer and passes fired
 * triggers back to Lua. createTriggerSystem retires the old node before making the new one, then
 * joins it to the tree through attachTriggerSystem, which does nothing while there is no system
 * layer and can be called again later.
 */
#include "game/level/LevelTriggers.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/system/LogFault.h"
#include "game/level/DescribedNode.h"
#include "game/level/Layer.h"
#include "game/level/LevelLayers.h"
#include "game/world/events/TriggerSystem.h"

#include <utility>

LevelTriggers::LevelTriggers(const LevelLayers& layers, ScriptQuery script)
    : m_layers(layers), m_script(std::move(script))
{
}

LevelTriggers::~LevelTriggers() = default;

TriggerSystem* LevelTriggers::createTriggerSystem(const Tovan2::LuaVar& description)
{
    // Two timelines would fire side by side: the old one leaves the tree.
    if (m_triggerSystem)
    {
        m_triggerSystem->setObsolete(true);
        m_triggerSystem = nullptr;
    }
    Tovan2::SmartPtr<Tovan2::FactoryNode> made = createFromDescription(description);
    // A failed creation and a node of another type both give null here. The local "made" keeps the
    // node alive until the member takes its own reference.
    m_triggerSystem = dynamic_cast<TriggerSystem*>(made.get());
    if (!m_triggerSystem)
    {
        Tovan2::logFault(
            "Level: the trigger description makes no TriggerSystem; the level has no timeline\n");
        return nullptr;
    }
    attachTriggerSystem();
    return m_triggerSystem.get();
}

void LevelTriggers::attachTriggerSystem()
{
    if (m_triggerSystem && m_layers.getSystemLayer())
        m_layers.getSystemLayer()->addChild(m_triggerSystem.get());
}

void LevelTriggers::fireTrigger(const std::string& name, const Tovan2::LuaVar& data)
{
    // Copies: the script may replace the level's table or let the level (and this part) go.
    const Tovan2::LuaVar self = m_script ? m_script() : Tovan2::LuaVar();
    if (!self.isTable())
        return;
    // Looked up at each firing, so a handler the script replaces takes effect with the next
    // trigger. The table goes in as the first argument, as in a Lua method call.
    const Tovan2::LuaVar fire = self["fireTrigger"];
    if (fire.toBool())
        fire.call(self, name, data);
}
