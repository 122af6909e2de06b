#pragma once
// A level's timeline: named triggers, each due at a moment of the level's elapsed time, handed one
// by one to the level's script ("fireTrigger") as that time passes. The time and the script come
// from the current level through iLevelServices, so a paused level fires nothing.
#include "engine/core/lua/LuaVar.h"
#include "engine/core/object/BaseObject.h"
#include "game/world/sprite/SpriteExt.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tovan2
{
class Factory;
class LuaState;
} // namespace Tovan2

// One entry of the timeline; no Lua face of its own.
class Trigger : public Tovan2::BaseObject
{
public:
    Trigger(std::string name, int32_t time, Tovan2::LuaVar data)
        : m_name(std::move(name)), m_time(time), m_data(std::move(data))
    {
    }

    const std::string& getName() const { return m_name; }
    // Level time in milliseconds at which the trigger is due.
    int32_t getTime() const { return m_time; }
    // The trigger's own description, handed to the script when it fires.
    const Tovan2::LuaVar& getData() const { return m_data; }

private:
    std::string m_name;
    int32_t m_time;
    Tovan2::LuaVar m_data;
};

class TriggerSystem : public SpriteExt
{
public:
    // Triggers are at least this far apart, and the first this far from the level's start.
    static constexpr int32_t MIN_DELAY_MS = 1000;

    // Named "TRIGGERSYSTEM", with an empty timeline.
    TriggerSystem();
    TriggerSystem(const TriggerSystem&) = delete;
    TriggerSystem& operator=(const TriggerSystem&) = delete;
    ~TriggerSystem() override;

    // The world sprite's keys, then "triggers": each entry's "trigger" (its name) and "delay" (ms
    // after the entry before) appended in order.
    void set(const Tovan2::LuaVar& description) override;
    // Fires, in order, every trigger the level's elapsed time has reached; each fires once.
    void tick(int ms) override;

    // The level time at which the last trigger is due; -1 for an empty timeline.
    int getLastTriggerDelay() const;
    int getTriggerCount() const { return static_cast<int>(m_triggers.size()); }
    // Null outside the list.
    const Trigger* getTrigger(int index) const;
    // The index of the next trigger to fire.
    int getNext() const { return m_next; }

    // The class "TriggerSystem" on "SpriteExt" (registered first when missing); no members of its own.
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    void appendTrigger(int index, const Tovan2::LuaVar& entry);

    std::vector<std::shared_ptr<Trigger>> m_triggers;
    int m_next = 0;
};
