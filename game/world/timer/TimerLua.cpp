// The Lua class "Timer": its readings as read-only properties, "duration" and "active" as writable
// ones, and the factory that makes free-standing timers for scripts.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/ScriptTimeCheck.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/Factory.h"
#include "engine/core/property/PropertyNode.h"
#include "game/world/timer/Timer.h"

#include <cmath>
#include <string>

namespace
{

// Makes timers from a Lua description or from a property node. Both start with duration 0 and time
// 0, which already counts as expired, so updating such a timer returns false until it gets a
// longer duration.
class TimerFactory : public Tovan2::SharedFactory
{
public:
    void registerLuaClass(Tovan2::LuaState& host) override { Timer::registerLuaClass(host); }

    std::shared_ptr<Tovan2::BaseObject> createFromLua(const Tovan2::LuaVar& description) override
    {
        auto timer = std::make_shared<Timer>(0, 0);
        timer->set(description);
        return timer;
    }

    std::shared_ptr<Tovan2::BaseObject>
    createFromProperties(const std::shared_ptr<Tovan2::AbstractProperty>& node) override
    {
        auto timer = std::make_shared<Timer>(0, 0);
        // The cast gives null for a node of another type. Timer ignores the argument, but a loader
        // that starts to read it must check for null first.
        timer->loadFromProperties(dynamic_cast<const Tovan2::PropertyNode*>(node.get()));
        return timer;
    }
};

} // namespace

void Timer::registerLuaClass(Tovan2::LuaState& host)
{
    using Tovan2::bindGetter;
    using Tovan2::bindInvalidSetter;
    using Tovan2::bindMethod;
    using Tovan2::bindSetter;

    // The base goes first because the new class names it as its parent; the check keeps a base
    // that is already there from being registered again.
    if (!Tovan2::hasLuaClass(host, "LuaObject"))
        Tovan2::LuaObject::registerLuaClass(host);
    Tovan2::LuaVar timerClass = Tovan2::createCppClass(host, "Timer", "LuaObject");
    if (!timerClass.isTable())
        return;

    bindGetter(timerClass, "getDuration", "duration", &Timer::getDuration);
    // The sign is tested before the cast because the cast drops the fraction: -0.5 would become 0,
    // a timer that is expired at once, instead of an endless one. NaN and the infinities are not
    // finite, so they go to acceptScriptTime, and the cast runs just for what it accepts.
    bindSetter(timerClass, "setDuration", "duration",
               [](Timer* self, double duration)
               {
                   // A negative duration is an endless one, as setInfinite makes it.
                   if (std::isfinite(duration) && duration < 0.0)
                       self->setDuration(-1);
                   else if (Tovan2::acceptScriptTime(duration, Tovan2::ScriptTimeKind::Span,
                                                     "Timer: its duration is set to"))
                       self->setDuration(static_cast<int32_t>(duration));
               });
    bindGetter(timerClass, "getActive", "active", &Timer::isActive);
    bindSetter(timerClass, "setActive", "active", &Timer::setActive);

    // The readings: a script that assigns one is told so, and the reading stays.
    bindGetter(timerClass, "getTime", "time", &Timer::getTime);
    bindGetter(timerClass, "getExpired", "expired", &Timer::isExpired);
    // With duration 200 and time 300 this reads 1.5, while clampedFraction reads 1.
    bindGetter(timerClass, "getFraction", "fraction", &Timer::getFraction);
    bindGetter(timerClass, "getClampedFraction", "clampedFraction", &Timer::getClampedFraction);
    bindGetter(timerClass, "getClampedTime", "clampedTime", &Timer::getClampedTime);
    bindGetter(timerClass, "getTimeLeft", "timeLeft", &Timer::getTimeLeft);
    bindGetter(timerClass, "getClampedTimeLeft", "clampedTimeLeft", &Timer::getClampedTimeLeft);
    bindGetter(timerClass, "getRunning", "running", &Timer::isRunning);
    bindGetter(timerClass, "getInfinite", "infinite", &Timer::isInfinite);
    // A new reading needs its name in this list as well as its getter above.
    for (const char* property : {"time", "expired", "fraction", "clampedFraction", "clampedTime", "timeLeft",
                                 "clampedTimeLeft", "running", "infinite"})
        bindInvalidSetter(timerClass, std::string(), property);

    // A step that is no number of ms from 0 to a long hitch is refused: the timer stays.
    bindMethod(timerClass, "update",
               [](Timer* self, double step)
               {
                   // The cast drops fractions, so an accepted 16.6 counts 16 ms. A refused step
                   // returns false, just like one that does not reach the end.
                   if (Tovan2::acceptScriptTime(step, Tovan2::ScriptTimeKind::Tick, "Timer: updated by"))
                       return self->update(static_cast<int32_t>(step));
                   return false;
               });
    bindMethod(timerClass, "reset", &Timer::reset);
    // This overwrites the duration with -1 and leaves the time, so a script that wants the
    // countdown back must set the duration again.
    bindMethod(timerClass, "setInfinite", &Timer::setInfinite);
}

std::shared_ptr<Tovan2::SharedFactory> Timer::createFactory()
{
    return std::make_shared<TimerFactory>();
}
