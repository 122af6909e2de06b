#pragma once
// The game's countdown in whole milliseconds: a duration (negative: endless), the time counted so
// far, which runs on past the end, and an active flag. It never advances by itself: its owner adds
// each frame's step, or a script calls "update". The update that reaches the end reports it, once.
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/classes/LuaObject.h"
#include "engine/core/object/BaseObject.h"

#include <cstdint>
#include <memory>

namespace Tovan2
{
class LuaState;
class PropertyNode;
class SharedFactory;
} // namespace Tovan2

class Timer : public Tovan2::BaseObject, public Tovan2::LuaObject
{
public:
    // Active; the Lua table is made only when one is asked for.
    explicit Timer(int32_t duration = 0, int32_t time = 0);
    // Duration, time and the active flag; the copy gets a Lua face of its own.
    Timer(const Timer& other);
    Timer& operator=(const Timer& other);
    ~Timer() override;

    // Reads nothing.
    virtual void loadFromProperties(const Tovan2::PropertyNode* node);
    // Only the description's "setup" and "init"; scripts set the duration themselves.
    virtual void set(const Tovan2::LuaVar& description);

    // Adds the step unless inactive or endless; true only when this step brought the time from
    // below the duration to it or beyond. The time stops at the ends of the 32-bit range.
    bool update(int32_t step);
    // Time back to 0: an expired timer with a positive duration counts again.
    void reset() { m_time = 0; }
    void setInfinite() { m_duration = -1; }

    int32_t getDuration() const { return m_duration; }
    // The time is left as it is.
    void setDuration(int32_t duration) { m_duration = duration; }
    int32_t getTime() const { return m_time; }
    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }

    bool isInfinite() const { return m_duration < 0; }
    bool isExpired() const { return m_duration >= 0 && m_time >= m_duration; }
    // Active and finite: an expired timer still runs.
    bool isRunning() const { return m_active && m_duration >= 0; }
    // time / duration, not clamped; 1 for a duration of 0 or less.
    float getFraction() const;
    // min(time, duration) / duration, with no lower clamp; 1 for a duration of 0 or less.
    float getClampedFraction() const;
    // The time, at most the duration when finite.
    int32_t getClampedTime() const;
    // duration − time, negative once past the end; 0 when endless.
    int32_t getTimeLeft() const;
    // The time left, never negative; 0 when endless.
    int32_t getClampedTimeLeft() const;

    // LuaObject: the table is made on the first request.
    Tovan2::LuaVar& getLuaTable() override;
    void createLuaTable() override;

    // The class "Timer" on "LuaObject" (declared first when missing) with its properties and methods.
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::SharedFactory> createFactory();

private:
    int32_t m_duration;
    int32_t m_time;
    bool m_active = true;
    Tovan2::LuaVar m_luaTable;
};
