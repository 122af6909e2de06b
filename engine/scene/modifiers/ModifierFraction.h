#pragma once
// The base of every modifier that runs for a fixed time: it counts elapsed milliseconds against a
// duration, repeats a given number of times or for ever, and turns the elapsed share of the
// duration into an eased fraction. A Lua "calcFraction" on the modifier's table, when present,
// replaces the native easing. Subclasses only add what one fraction means for their client.
#include "engine/scene/modifiers/Easing.h"
#include "engine/scene/modifiers/Modifier.h"

#include <cstdint>
#include <string>

namespace Tovan2
{

class ModifierFraction : public Modifier
{
public:
    // Duration 0, repeat count 1, the linear pair; class "ModifierFraction".
    ModifierFraction();
    // The constructor subclasses use: elapsed 0, fraction 0.
    ModifierFraction(int durationMs, int repeatCount, const EasingFunctions& easing);

    // The modifier's keys, then "duration", "calcFraction" and "repeatCount".
    void loadFromLua(const LuaVar& description) override;
    // Advances the clock; the leftover when the last cycle ends in this call, else -1. A duration
    // of 0 or less finishes at once with all of ms left over.
    int tick(int ms) override;
    // Done bit, fraction 1, elapsed = duration. Subclasses extend it to show their end value.
    void finish() override;
    // true when the last cycle ends (just before finishing), false at each wrap.
    virtual void onCycle(bool final);

    // Recomputes the fraction from elapsed ÷ duration: the Lua "calcFraction" when there is one,
    // else the native pair.
    void update();

    // The modifier's text, then "in <duration>ms, progress = <elapsed>. ".
    std::string toString() const override;

    int getDuration() const { return m_duration; }
    void setDuration(int durationMs) { m_duration = durationMs; }
    int getElapsed() const { return m_elapsed; }
    void setElapsed(int elapsedMs) { m_elapsed = elapsedMs; }
    // 1 the last cycle, 2 or more that many, 0 or less for ever.
    int getRepeatCount() const { return m_repeatCount; }
    void setRepeatCount(int count) { m_repeatCount = count; }
    float getFraction() const { return m_fraction; }
    const EasingFunctions& getEasing() const { return m_easing; }
    void setEasing(const EasingFunctions& easing) { m_easing = easing; }
    bool isLuaFractionUsed() const { return m_useLuaFraction; }
    // Stores the value as the table's "calcFraction"; nil switches back to the native easing.
    void setCalcFraction(const LuaVar& function);

    // The class "ModifierFraction".
    static void registerLuaClass(LuaState& host);

protected:
    void setFraction(float fraction) { m_fraction = fraction; }
    // The native fraction for x.
    float easedFraction(float x) const;

private:
    int32_t m_duration = 0;
    int32_t m_elapsed = 0;
    int32_t m_repeatCount = 1;
    float m_fraction = 0.0f;
    EasingFunctions m_easing;
    bool m_useLuaFraction = true;
};

} // namespace Tovan2
