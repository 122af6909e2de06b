#include "game/world/tasks/LuaTask.h"

#include "engine/core/lua/LuaStackGuard.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/system/LogName.h"
#include "engine/scene/modifiers/ModifierFactory.h"

#include <lua.hpp>

namespace
{

using Tovan2::LuaVar;

// The functions a description gives a Lua task, read in this order.
const char* const kFunctionKeys[] = {"start", "update", "finish", "cancel", "click"};

// The description's value under the key when it is callable, a text first evaluated as the
// expression it holds; nil otherwise.
LuaVar callableOf(const LuaVar& description, const char* key)
{
    Tovan2::LuaState* host = description.getHost();
    const LuaVar value = description[key];
    if (value.isNil())
        return LuaVar(host);
    // Evaluated in a scratch table, so that a text naming nothing leaves no trace anywhere.
    LuaVar scratch = LuaVar::newTable(host);
    scratch.rawSetField(key, value);
    scratch.resolveCallbackField(key);
    LuaVar resolved = scratch[key];
    return resolved.isCallable() ? resolved : LuaVar(host);
}

// table[key] without the metatable; nil when the table has none of its own.
LuaVar rawField(const LuaVar& table, const char* key)
{
    Tovan2::LuaState* host = table.getHost();
    lua_State* state = table.getInterpreter();
    if (!state || !table.isTable())
        return LuaVar(host);
    Tovan2::LuaStackGuard guard(host);
    table.push();
    lua_pushstring(state, key);
    lua_rawget(state, -2);
    return LuaVar::popFromStack(host);
}

} // namespace

LuaTask::LuaTask()
{
    setLuaClass("LuaTask");
}

LuaTask::~LuaTask()
{
    reportUpdateErrors();
}

void LuaTask::reportUpdateErrors()
{
    m_updateErrors.report("LuaTask \"" + Tovan2::logName(getName()) + "\"", getLuaTable().getHost());
}

void LuaTask::loadFromLua(const LuaVar& description)
{
    Task::loadFromLua(description);
    const LuaVar& table = getLuaTable();
    if (!table.isTable() || !description.isTable())
        return;
    for (const char* key : kFunctionKeys)
    {
        const LuaVar given = description[key];
        const LuaVar function = callableOf(description, key);
        if (function.isCallable())
            table.rawSetField(key, function);
        else if (given.isString())
            // The setup copy put the text there; left in place it would be called every frame.
            table.rawSetField(key, LuaVar(table.getHost()));
    }
}

bool LuaTask::start()
{
    const LuaVar self = getLuaTable();
    const LuaVar function = self["start"];
    if (!function.toBool())
        return true;
    const LuaVar result = function.callFirst(self);
    return result.isNil() || result.toBool();
}

bool LuaTask::step(int ms)
{
    const LuaVar self = getLuaTable();
    // Without one of the task's own, the lookup finds the class's "update": the timer step.
    const LuaVar function = self["update"];
    if (!function.toBool())
        return Task::update(ms);
    // Past the frame's bound the update waits for a later frame, and the task with it.
    if (self.getHost() && !self.getHost()->callBudget().takeTurn(m_updateTurn))
        return false;
    if (m_updateErrors.reportDue(ms))
        reportUpdateErrors();
    // The task outlives the call: its tick holds it.
    Tovan2::LuaErrorCount::Scope scope(self.getHost(), m_updateErrors.count(), "update");
    const LuaVar done = function.callFirst(self, ms);
    // An update that ran past the scripts' call budget is not called again: the task goes on as
    // one without an update of its own, on its timer.
    if (self.getHost() && self.getHost()->lastCallWasStopped())
    {
        self.rawSetField("update", LuaVar());
        return Task::update(ms);
    }
    return done.toBool();
}

void LuaTask::onFinish()
{
    reportUpdateErrors();
    const LuaVar self = getLuaTable();
    // The task's own function only: through the class the lookup would find the modifier's
    // "finish", which would run the whole finish sequence again inside this one.
    const LuaVar function = rawField(self, "finish");
    if (function.toBool())
        function.call(self);
}

bool LuaTask::click()
{
    const LuaVar self = getLuaTable();
    const LuaVar function = self["click"];
    if (!function.toBool())
        return false;
    return function.callFirst(self).toBool();
}

bool LuaTask::skip()
{
    const LuaVar self = getLuaTable();
    const LuaVar function = self["skip"];
    if (!function.toBool())
        return true;
    const LuaVar result = function.callFirst(self);
    return result.isNil() || result.toBool();
}

Target LuaTask::getWorkTarget()
{
    const LuaVar self = getLuaTable();
    const LuaVar function = self["getWorkTarget"];
    if (!function.toBool())
        return Target();
    Target target;
    target.fromLua(function.callFirst(self));
    return target;
}

void LuaTask::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, "Task"))
        Task::registerLuaClass(host);
    Tovan2::createCppClass(host, "LuaTask", "Task");
}

std::shared_ptr<Tovan2::SharedFactory> LuaTask::createFactory()
{
    return Tovan2::makeModifierFactory<LuaTask>();
}
