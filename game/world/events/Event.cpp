/*
 * Runs a level event whose behaviour lives in a Lua table. Ticks and pointer calls go through
 * callIfSet to callbacks of the same name, while handleTrigger deals with "startEvent" and "step"
 * itself. A start request sets m_startPending, and startNow clears it once the preconditions hold;
 * until then onTick asks again. As a callback may release the event, calls into Lua hold the
 * table, and the paths that touch members afterwards hold the event too.
 */
#include "game/world/events/Event.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/scene/modifiers/Modifier.h"
#include "engine/scene/modifiers/kinds/ModifierLuaFunction.h"

namespace
{

Tovan2::LuaState* contextLuaState()
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    return context ? context->getLuaState() : nullptr;
}

} // namespace

Event::Event()
{
    createLuaTable();
    setLuaClass("Event");
}

Event::~Event()
{
    detachFromLua();
}

void Event::createLuaTable()
{
    m_luaTable = makeLuaTable(contextLuaState());
}

void Event::loadFromProperties(const Tovan2::PropertyNode*) {}

void Event::set(const Tovan2::LuaVar& description)
{
    if (!description.isTable())
        return;
    callSetup(description);
    copySetupTable(description);
}

// The lookup comes first, so a callback the script leaves out costs no failed call and reads as
// nil, which the pointer methods turn into false: not taken.
template <class... Args> Tovan2::LuaVar Event::callIfSet(const char* name, const Args&... args)
{
    if (!m_luaTable.isTable())
        return Tovan2::LuaVar();
    const Tovan2::LuaVar callback = m_luaTable[name];
    if (!callback.toBool())
        return Tovan2::LuaVar();
    // Held here: the callback may drop the event.
    const Tovan2::LuaVar self = m_luaTable;
    return callback.callFirst(self, args...);
}

void Event::onTick(int ms)
{
    // Held: the script may let the level drop its event.
    const std::shared_ptr<Event> keep = sharedAs<Event>();
    callIfSet("onTick", ms);
    // Tested after the script's onTick, so a precondition that callback has just met lets the
    // event start in the same tick.
    if (m_startPending)
        handleTrigger("startEvent", Tovan2::LuaVar());
}

bool Event::onMouseMoved(float x, float y, bool buttonDown)
{
    return callIfSet("onMouseMoved", x, y, buttonDown).toBool();
}

bool Event::onMouseDown(float x, float y)
{
    return callIfSet("onMouseDown", x, y).toBool();
}

bool Event::onMouseUp(float x, float y)
{
    return callIfSet("onMouseUp", x, y).toBool();
}

bool Event::onClick(Tovan2::LuaObject* object)
{
    return callIfSet("onClick", object).toBool();
}

bool Event::handleTrigger(const std::string& name, const Tovan2::LuaVar&)
{
    if (name == "startEvent")
    {
        const std::shared_ptr<Event> keep = sharedAs<Event>();
        // Set before the attempt: when startNow returns false the flag stays up, and that alone
        // makes onTick retry.
        m_startPending = true;
        return startNow();
    }
    if (name == "step")
    {
        if (m_luaTable.isTable())
        {
            const Tovan2::LuaVar self = m_luaTable;
            Tovan2::LuaVar(m_luaTable["onStep"]).call(self);
        }
        return true;
    }
    return false;
}

bool Event::startNow()
{
    if (!m_luaTable.isTable())
        return false;
    const Tovan2::LuaVar self = m_luaTable;
    // An event without a callable checkPreconditions starts at the first attempt.
    const Tovan2::LuaVar check = self["checkPreconditions"];
    if (check.isCallable() && !check.callFirst(self).toBool())
        return false;
    const Tovan2::LuaVar onStart = self["onStart"];
    // Most events have no start animation: looked for first, so that its absence is not reported.
    const Tovan2::LuaVar startAnimation = self["onStartAnimation"];
    const Tovan2::LuaVar animation =
        startAnimation.isCallable() ? startAnimation.callFirst(self) : Tovan2::LuaVar();
    // Only a result that is a native Modifier delays the start; with anything else onStart runs at
    // once.
    auto* waitFor = dynamic_cast<Tovan2::Modifier*>(animation.toInterface());
    std::shared_ptr<Tovan2::Modifier> modifier = waitFor ? waitFor->sharedAs<Tovan2::Modifier>() : nullptr;
    // Cleared before onStart runs, so that a new request made inside it is not wiped out, and also
    // while an animation still plays, so that the next tick does not start the event twice.
    m_startPending = false;
    if (onStart.isCallable())
    {
        if (modifier)
            modifier->atEnd(std::make_shared<Tovan2::ModifierLuaFunction>(self, onStart));
        else
            onStart.call(self);
    }
    return true;
}
