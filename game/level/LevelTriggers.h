#pragma once
// The level's timeline: the trigger system made from the description and kept in the system layer,
// and the hand-over of every trigger the system finds due to the level script's "fireTrigger".
#include "engine/core/containers/SmartPtr.h"

#include <functional>
#include <string>

namespace Tovan2
{
class LuaVar;
} // namespace Tovan2

class LevelLayers;
class TriggerSystem;

class LevelTriggers
{
public:
    // The level's Lua table as it is at the time of asking.
    using ScriptQuery = std::function<Tovan2::LuaVar()>;

    // The layers outlive this part. Both out of line: the trigger system's type is complete only there.
    LevelTriggers(const LevelLayers& layers, ScriptQuery script);
    ~LevelTriggers();
    LevelTriggers(const LevelTriggers&) = delete;
    LevelTriggers& operator=(const LevelTriggers&) = delete;

    // The trigger system made by the object factory from the description, joined to the system
    // layer; the one it replaces is marked obsolete. None, logged, when the description makes no
    // TriggerSystem.
    TriggerSystem* createTriggerSystem(const Tovan2::LuaVar& description);
    // The trigger system becomes a child of the system layer; nothing without either.
    void attachTriggerSystem();
    TriggerSystem* getTriggerSystem() const { return m_triggerSystem.get(); }
    // The level script's "fireTrigger" with the trigger's name and description, when it has one.
    void fireTrigger(const std::string& name, const Tovan2::LuaVar& data);

private:
    const LevelLayers& m_layers;
    ScriptQuery m_script;
    Tovan2::SmartPtr<TriggerSystem> m_triggerSystem;
};
