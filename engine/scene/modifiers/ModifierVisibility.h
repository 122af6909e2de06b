#pragma once
// Fades a room's visibility value from a start value to an end value. The start is the room's
// value when the modifier starts (kind flag 4) unless a description gives "startVisibility"; with
// kind flag 8 the end value is an offset from the start.
#include "engine/scene/modifiers/ModifierFraction.h"
#include "engine/scene/modifiers/iRoomVisibility.h"

#include <string>

class ModifierVisibility : public Tovan2::ModifierFraction
{
public:
    // Once, linearly, from the room's value at start. A room node that has no visibility value
    // leaves the modifier without a room.
    ModifierVisibility(int durationMs, Tovan2::GameNode* room, float endVisibility);

    // The timed keys, then "endVisibility|visibility"; only with it, "startVisibility" (without
    // which the start is taken from the room at start).
    void loadFromLua(const Tovan2::LuaVar& description) override;
    void onStart() override;
    int tick(int ms) override;
    // The room ends at the end value.
    void finish() override;
    // A dying room is forgotten.
    void clientDestroyed(Tovan2::GameNode* node) override;
    // The timed text, then "[<start> -> <end>] ".
    std::string toString() const override;

    float getStartVisibility() const { return m_start; }
    float getEndVisibility() const { return m_end; }
    // The end value with the relative flag applied.
    float getEffectiveEnd() const;
    bool hasRoom() const { return m_room != nullptr; }

    // The class "ModifierVisibility" (base "ModifierFraction").
    static void registerLuaClass(Tovan2::LuaState& host);

private:
    void show(float visibility);

    // Not counted: the room is told about nothing but its value, and forgotten when it dies.
    iRoomVisibility* m_room;
    const Tovan2::GameNode* m_roomNode;
    float m_start = 1.0f;
    float m_end;
};
