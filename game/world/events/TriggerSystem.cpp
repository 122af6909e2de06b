/*
 * Builds a level's timeline from a Lua list and fires its entries as level time passes. set passes
 * each entry to appendTrigger, which turns its relative delay into an absolute time after the
 * entry before, so the list is sorted by time. tick then needs only m_next, the index of the first
 * trigger not yet fired, and stops at the first one that is not due. The clock and the receiver of
 * the triggers are both the level service.
 */
#include "game/world/events/TriggerSystem.h"

#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/system/FloatToInt.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "game/world/context/LevelServices.h"

#include <algorithm>
#include <limits>

TriggerSystem::TriggerSystem() : SpriteExt("TRIGGERSYSTEM")
{
    setLuaClass("TriggerSystem");
}

TriggerSystem::~TriggerSystem() = default;

void TriggerSystem::set(const Tovan2::LuaVar& description)
{
    SpriteExt::set(description);
    if (!description.isTable())
        return;
    const Tovan2::LuaVar list = description["triggers"];
    if (list.isNil())
        return;
    if (!list.isTable())
    {
        Tovan2::logFault("TriggerSystem: \"triggers\" is a %s, not a table; the timeline stays empty\n",
                         list.typeName());
        return;
    }
    // Lua lists count from 1. Entries are appended to what is there already, so a second call of
    // set continues the timeline from its last time and leaves m_next alone.
    const int count = list.length();
    for (int index = 1; index <= count; ++index)
        appendTrigger(index, list.getAt(index));
}

// Every entry yields a trigger, even a malformed one, so a bad entry does not shift the positions
// of those after it. The index serves the fault messages only.
void TriggerSystem::appendTrigger(int index, const Tovan2::LuaVar& entry)
{
    std::string name;
    int32_t delay = 0;
    if (entry.isTable())
    {
        const Tovan2::LuaVar nameValue = entry["trigger"];
        if (nameValue.isString())
            name = nameValue.toString();
        else if (!nameValue.isNil())
            Tovan2::logFault("TriggerSystem: the name of trigger %d is a %s; it fires with the empty name\n",
                             index, nameValue.typeName());
        const Tovan2::LuaVar delayValue = entry["delay"];
        if (delayValue.isNumber())
            delay = Tovan2::checkedFloatToInt<int32_t>(delayValue.toNumber(), 0);
        else if (!delayValue.isNil())
            Tovan2::logFault("TriggerSystem: the delay of trigger %d is a %s; it takes the least delay\n",
                             index, delayValue.typeName());
    }
    else
    {
        Tovan2::logFault("TriggerSystem: trigger %d is a %s, not a table; it fires nameless after the least "
                         "delay\n",
                         index, entry.typeName());
    }
    // A missing, negative or too short delay becomes the minimum. Delays of 500, 3000 and none
    // give the times 1000, 4000 and 5000.
    delay = std::max(delay, MIN_DELAY_MS);
    // Added in 64 bits, since a late time plus a large delay would overflow 32 before the cap
    // applies.
    const int64_t previous = m_triggers.empty() ? 0 : m_triggers.back()->getTime();
    // A timeline longer than the clock can count ends at its last millisecond.
    const int64_t time = std::min<int64_t>(previous + delay, std::numeric_limits<int32_t>::max());
    m_triggers.push_back(std::make_shared<Trigger>(std::move(name), static_cast<int32_t>(time), entry));
}

void TriggerSystem::tick(int ms)
{
    SpriteExt::tick(ms);
    if (m_next >= getTriggerCount())
        return;
    // Looked up on every tick, so no pointer to a level is kept between ticks. With no level
    // nothing fires and m_next stays, leaving the triggers to a later tick.
    iLevelServices* level = Tovan2::findService<iLevelServices>();
    if (!level || !level->hasCurrentLevel())
        return;
    // Read once for the whole loop. After a long frame several triggers can fire in one tick: with
    // times 1000, 4000 and 5000 and a clock at 4200, the first two fire in order and the third
    // waits.
    const double now = level->getElapsedTime();
    // A timeline replaced by a trigger's script stops at once.
    while (m_next < getTriggerCount() && !isObsolete())
    {
        // Held: the script may let the level, and with it this system, go.
        const std::shared_ptr<Trigger> due = m_triggers[static_cast<size_t>(m_next)];
        // Written so that an unreadable time is never due.
        if (!(now >= static_cast<double>(due->getTime())))
            return;
        // Counted before the call: a failing script does not get the trigger again.
        ++m_next;
        level->fireTrigger(due->getName(), due->getData());
    }
}

int TriggerSystem::getLastTriggerDelay() const
{
    // The times never decrease along the list, so the last entry has the greatest. It is an
    // absolute time, despite the name.
    return m_triggers.empty() ? -1 : m_triggers.back()->getTime();
}

const Trigger* TriggerSystem::getTrigger(int index) const
{
    if (index < 0 || index >= getTriggerCount())
        return nullptr;
    return m_triggers[static_cast<size_t>(index)].get();
}

void TriggerSystem::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, "SpriteExt"))
        SpriteExt::registerLuaClass(host);
    Tovan2::createCppClass(host, "TriggerSystem", "SpriteExt");
}

std::shared_ptr<Tovan2::Factory> TriggerSystem::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<TriggerSystem>>();
}
