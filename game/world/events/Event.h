#pragma once
// The scripted event of a level: a Lua object through which a shift's script hears about the shift,
// the pointer and the passing time before the ward's objects do. Its description's functions live
// in its own table; the native side offers defaults and the start protocol: on "startEvent" it
// starts once its preconditions hold, retrying every tick until they do.
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/classes/LuaObject.h"
#include "engine/core/object/BaseObject.h"

#include <memory>
#include <string>

namespace Tovan2
{
class LuaState;
class PropertyNode;
class SharedFactory;
} // namespace Tovan2

class Event : public Tovan2::BaseObject, public Tovan2::LuaObject
{
public:
    Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() override;

    // Reads nothing.
    virtual void loadFromProperties(const Tovan2::PropertyNode* node);
    // The description's setup and init, then every field copied into the event's table.
    virtual void set(const Tovan2::LuaVar& description);

    // Every tick of a level in play: the script's "onTick", then a pending start is retried.
    virtual void onTick(int ms);
    // The script's "onMouseMoved" when it has one; true: the move is taken.
    virtual bool onMouseMoved(float x, float y, bool buttonDown);
    // The level's pointer calls: the script's callback when the table holds one; true: taken.
    bool onMouseDown(float x, float y);
    bool onMouseUp(float x, float y);
    bool onClick(Tovan2::LuaObject* object);
    // "startEvent" starts the event (or leaves the start pending); "step" calls "onStep".
    virtual bool handleTrigger(const std::string& name, const Tovan2::LuaVar& data);

    bool isStartPending() const { return m_startPending; }

    // LuaObject.
    Tovan2::LuaVar& getLuaTable() override { return m_luaTable; }
    void createLuaTable() override;

    // The class "Event" on "LuaObject" with its defaults.
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::SharedFactory> createFactory();

private:
    // Starts when the preconditions hold; false (the start stays pending) when they do not.
    bool startNow();
    // The table's callback of the name, called with the event as self, only when the table holds a
    // value other than nil and false there; its result, nil when none ran or it failed.
    template <class... Args> Tovan2::LuaVar callIfSet(const char* name, const Args&... args);

    Tovan2::LuaVar m_luaTable;
    bool m_startPending = false;
};
