#pragma once
// The record of one shift of one profile: guinea pig found, best heart score, best minigame grade,
// how often it ended and how well it was passed. The profile holds 25, one per room and shift;
// the shift's end fills them, the trophies and the room completion read them.
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/classes/LuaObject.h"
#include "engine/core/object/BaseObject.h"
#include "engine/core/object/Factory.h"
#include "game/progress/SaturatedCount.h"

#include <cstdint>
#include <memory>

namespace Tovan2
{
class LuaState;
class PropertyNode;
} // namespace Tovan2

class ShiftStatistics : public Tovan2::LuaObject, public Tovan2::BaseObject
{
public:
    static constexpr int32_t MAX_GRADE = 6;

    ShiftStatistics();
    ~ShiftStatistics() override;
    // A copy is a record of its own with a Lua face of its own.
    ShiftStatistics(const ShiftStatistics& other);
    ShiftStatistics& operator=(const ShiftStatistics& other);

    // Writes the five values into the shift's "Data" node, in the saved order.
    void save(Tovan2::PropertyNode& node) const;
    // Reads the five values; a missing key is reported and keeps the field's value. Each number must
    // be whole and in its range (a score -1 (none) or more, a grade -1..MAX_GRADE, a passed level
    // 0..2, a count 0 or more); one that is not is logged. The count of such values.
    int32_t load(const Tovan2::PropertyNode& node);

    // The shift's end, step by step (the trophy checks between them are the caller's):
    // keeps the lower grade of the play; the counter is clamped to 0..6 first, and the clamped
    // value is returned.
    int32_t recordGrade(int32_t gradeCounter);
    // Keeps the higher heart score; true when the score is a new best.
    bool recordHeartScore(int32_t score);
    // A passed shift: 2 when at expert, else 1; never lowered.
    void recordPassed(bool expert);
    // One more end of the shift, passed or not; the count stops at INT32_MAX.
    void recordFinished() { numTimedShiftFinished = countedOnce(numTimedShiftFinished); }

    // The object factory's hooks; the record takes nothing from either.
    void loadFromProperties(const Tovan2::PropertyNode& /*node*/) {}
    void loadFromLua(const Tovan2::LuaVar& /*description*/) {}

    // LuaObject.
    Tovan2::LuaVar& getLuaTable() override { return m_luaTable; }
    void createLuaTable() override;

    // Declares the Lua class "ShiftStatistics" (no base) with its read-only properties.
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::SharedFactory> createFactory();

    bool foundGuineaPig = false;
    // -1 = the shift never ended.
    int32_t highestHeartScore = -1;
    // The lowest grade the shift ended with (0 best); -1 = never ended.
    int32_t minigameGrade = -1;
    int32_t numTimedShiftFinished = 0;
    // 0 never passed, 1 passed, 2 passed at expert.
    int32_t completedLevel = 0;

private:
    static void registerLuaMembers(const Tovan2::LuaVar& luaClass);

    Tovan2::LuaVar m_luaTable;
};
