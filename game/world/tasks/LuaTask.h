#pragma once
// The task written in the scripts: its start, step, finish, click, skip and work target are Lua
// functions in the task's own table, usually given in its description.
#include "game/world/tasks/Task.h"

class LuaTask : public Task
{
public:
    LuaTask();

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
};
