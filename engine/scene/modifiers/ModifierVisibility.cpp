/*
 * Moves a room's visibility linearly between two values. The timed base advances the clock, and
 * tick then turns its fraction into a value for the room, while finish writes the end value
 * itself. onStart has to run before the first tick when the start comes from the room. Without a
 * room the timing still runs and the writes are skipped.
 */
#include "engine/scene/modifiers/ModifierVisibility.h"

#include "engine/core/node/GameNode.h"

#include <cstdio>

using namespace Tovan2;

ModifierVisibility::ModifierVisibility(int durationMs, GameNode* room, float endVisibility)
    : ModifierFraction(durationMs, 1, linearEasing()), m_room(dynamic_cast<iRoomVisibility*>(room)),
      m_roomNode(m_room ? room : nullptr), m_end(endVisibility)
{
    addKindFlags(KindFromCurrent);
    setLuaClass("ModifierVisibility");
}

void ModifierVisibility::loadFromLua(const LuaVar& description)
{
    ModifierFraction::loadFromLua(description);
    float value = 0.0f;
    // Without an end value nothing more is read, so the start value and its flag keep their
    // earlier state.
    if (!description.readNumber("endVisibility|visibility", value))
        return;
    m_end = value;
    if (description.readNumber("startVisibility", value))
    {
        m_start = value;
        clearKindFlags(KindFromCurrent);
    }
    else
    {
        addKindFlags(KindFromCurrent);
    }
}

void ModifierVisibility::onStart()
{
    Modifier::onStart();
    if (hasKindFlag(KindFromCurrent) && m_room)
        m_start = m_room->getVisibility();
}

float ModifierVisibility::getEffectiveEnd() const
{
    // Under the relative flag a start of 0.5 and an end of 0.3 give 0.8.
    return hasKindFlag(KindRelative) ? m_end + m_start : m_end;
}

void ModifierVisibility::show(float visibility)
{
    if (m_room)
        m_room->setVisibility(visibility);
}

int ModifierVisibility::tick(int ms)
{
    const int left = ModifierFraction::tick(ms);
    // After the last run nothing is interpolated, so the end value is not overwritten; a negative
    // repeat count never leaves here.
    if (getRepeatCount() >= 0 && getElapsed() >= getDuration())
        return left;
    show(m_start + (getEffectiveEnd() - m_start) * getFraction());
    return left;
}

void ModifierVisibility::finish()
{
    ModifierFraction::finish();
    show(getEffectiveEnd());
}

void ModifierVisibility::clientDestroyed(GameNode* node)
{
    // Forgotten even when removed: "finish" from a script can still reach a removed modifier.
    if (node && node == m_roomNode)
    {
        m_room = nullptr;
        m_roomNode = nullptr;
    }
    ModifierFraction::clientDestroyed(node);
}

std::string ModifierVisibility::toString() const
{
    char range[64];
    std::snprintf(range, sizeof(range), "[%.2f -> %.2f] ", static_cast<double>(m_start),
                  static_cast<double>(getEffectiveEnd()));
    return ModifierFraction::toString() + range;
}
