#pragma once
// The task written in the scripts: its start, step, finish, click, skip and work target are Lua
// functions in the task's own table, usually given in its description. The errors of its "update",
// called every frame, are counted (LuaTickErrors): one traceback, then a count line at least once a
// minute while they go on, and one when the task finishes or goes. The "update" is a per-frame
// call: while its turn waits (LuaCallBudget::takeTurn) the task waits too, not done.
#include "engine/core/lua/LuaTickErrors.h"
#include "engine/core/lua/ScriptTurn.h"
#include "game/world/tasks/Task.h"

class LuaTask : public Task
{
public:
    LuaTask();
    ~LuaTask() override;

    // The task's keys, then "start", "update", "finish", "cancel" and "click" read as functions
    // (a text is evaluated as the expression it holds) into the task's table.
    void loadFromLua(const Tovan2::LuaVar& description) override;
    bool start() override;
    bool step(int ms) override;
    void onFinish() override;
    bool click() override;
    bool skip() override;
    Target getWorkTarget() override;

    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::SharedFactory> createFactory();

private:
    void reportUpdateErrors();

    Tovan2::LuaTickErrors m_updateErrors;
    Tovan2::ScriptTurn m_updateTurn;
};
