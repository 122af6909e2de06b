// The Lua class "ShiftStatistics": what scripts read of one shift's record.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "game/progress/statistics/ShiftStatistics.h"

void ShiftStatistics::registerLuaClass(Tovan2::LuaState& host)
{
    Tovan2::LuaVar statsClass = Tovan2::createCppClass(host, "ShiftStatistics", std::string());
    // Members are bound only when the class table was really created.
    if (statsClass.isTable())
        registerLuaMembers(statsClass);
}

void ShiftStatistics::registerLuaMembers(const Tovan2::LuaVar& luaClass)
{
    using Tovan2::bindGetter;
    // Each getter reads the field when a script asks, so the script sees the record's present
    // value and not one from the time of binding.
    bindGetter(luaClass, std::string(), "foundGuineaPig",
               [](ShiftStatistics* self) { return self->foundGuineaPig; });
    bindGetter(luaClass, std::string(), "highestHeartScore",
               [](ShiftStatistics* self) { return self->highestHeartScore; });
    // Scripts get the raw grade: lower is better, and -1 must be told apart from the best grade,
    // 0.
    bindGetter(luaClass, std::string(), "minigameGrade",
               [](ShiftStatistics* self) { return self->minigameGrade; });
    // The room details tell a shift passed from one passed at expert.
    bindGetter(luaClass, std::string(), "completedLevel",
               [](ShiftStatistics* self) { return self->completedLevel; });
    // This list must name the same properties as the getters above; a new getter needs its name
    // added here to be read-only in the same way.
    for (const char* property : {"foundGuineaPig", "highestHeartScore", "minigameGrade", "completedLevel"})
        Tovan2::bindInvalidSetter(luaClass, std::string(), property);
}
