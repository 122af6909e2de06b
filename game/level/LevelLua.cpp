// The Lua class "Level": what level scripts read, write and call on the global "level". Members
// that stand for virtual operations call them, so that a subclass's override answers.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "game/level/Level.h"
#include "game/level/LevelLuaTime.h"
#include "game/world/characters/Character.h"
#include "game/world/events/Event.h"
#include "game/world/objects/Object.h"
#include "game/world/sprite/SpriteExt.h"
#include "game/world/stations/Desk.h"
#include "game/world/target/Target.h"

#include <lua.hpp>

#include <utility>

namespace
{

// A bound call reads nothing when it is given fewer values than it takes; scripts leave trailing
// arguments out ("calcValue" without an object), so these closures first fill the missing ones
// with nil. No C++ object lives in this frame: a Lua error may pass through it.
int callWithEveryValue(lua_State* state)
{
    // The closure carries two upvalues: the bound function first, then the number of values it
    // takes, self included.
    const int count = static_cast<int>(lua_tointeger(state, lua_upvalueindex(2)));
    // Fills up with nil, and also cuts what is beyond the count. level:calcValue("x", 2) arrives
    // as self, name and default, three values; with a count of 4 a nil is added for the object.
    lua_settop(state, count);
    lua_pushvalue(state, lua_upvalueindex(1));
    // The function was pushed on top of its arguments, but lua_call expects it below them, so it
    // moves to the bottom.
    lua_insert(state, 1);
    lua_call(state, count, LUA_MULTRET);
    // The call has consumed the function and its arguments, so what is left on the stack is
    // exactly its results, however many there are.
    return lua_gettop(state);
}

// Replaces the class's bound method of the name by one that is always given count values.
void padMissingValues(const Tovan2::LuaVar& levelClass, const char* name, int count)
{
    lua_State* state = levelClass.getInterpreter();
    // Four slots cover the deepest point below: the class, the key, the function and the count.
    // Without an interpreter or the room, the method stays as it was bound.
    if (!state || !lua_checkstack(state, 4))
        return;
    levelClass.push();
    lua_pushstring(state, name);
    // The name is needed twice: the upper copy is replaced by the function that lua_rawget finds,
    // the lower one stays as the key for lua_rawset.
    lua_pushstring(state, name);
    // Raw access sees only the class's own table and skips metamethods, so a method inherited from
    // the base class is not found here. The name must already be bound on this class.
    lua_rawget(state, -3);
    lua_pushinteger(state, count);
    // Takes the function and the count off the stack as upvalues 1 and 2, in the order
    // callWithEveryValue reads them.
    lua_pushcclosure(state, callWithEveryValue, 2);
    lua_rawset(state, -3);
    lua_pop(state, 1);
}

using Tovan2::bindGetter;
using Tovan2::bindMethod;
using Tovan2::bindSetter;
using Tovan2::LuaVar;

// Each closure goes through the level to the part that holds the value when the script asks, so
// nothing is copied at registration. A property with only a getter here gets no setter from this
// function.
void bindLevelProperties(const LuaVar& levelClass)
{
    bindGetter(levelClass, "getGameLayer", "gameLayer",
               [](Level* self) { return self->layers().getGameLayer(); });
    bindGetter(levelClass, "getDragLayer", "dragLayer",
               [](Level* self) { return self->layers().getDragLayer(); });
    bindGetter(levelClass, "getTopLayer", "topLayer",
               [](Level* self) { return self->layers().getTopLayer(); });
    // Hands out the bare pointer; the closure keeps no share in the event's ownership.
    bindGetter(levelClass, "getEvent", "event",
               [](Level* self) { return self->presentation().getEvent().get(); });
    bindGetter(levelClass, "getIsGamePlayLevel", "isGamePlayLevel",
               [](Level* self) { return self->isGamePlayLevel(); });
    // Uses the same property name as the getter above, which makes isGamePlayLevel both readable
    // and writable.
    bindSetter(levelClass, "setIsGamePlayLevel", "isGamePlayLevel",
               [](Level* self, bool gamePlay) { self->setGamePlayLevel(gamePlay); });
    bindGetter(levelClass, "getSelectedObject", "selectedObject",
               [](Level* self) { return self->selection().getSelectedObject(); });
    bindSetter(levelClass, "setSelectedObject", "selectedObject",
               [](Level* self, Object* object) { self->selection().setSelectedObject(object); });
    bindGetter(levelClass, "getElapsedTime", "elapsedTime",
               [](Level* self) { return self->clock().getElapsedTime(); });
    bindGetter(levelClass, "getStoryFadeAlpha", "storyFadeAlpha",
               [](Level* self) { return self->getStoryFadeAlpha(); });
    // One closure for the method and the property; read as a property it has no type and lists nothing.
    bindGetter(levelClass, "getCurrentObjectNamesByType", "currentObjectNamesByType",
               [](Level* self, std::string type)
               { return self->objects().getCurrentObjectNamesByType(self->getLuaTable().getHost(), type); });
}

// The names onMouseDown, onMouseUp and onClick are also the ones LevelInput looks up in the
// level's table, so a rename has to be made in both places.
void bindHooks(const LuaVar& levelClass)
{
    // The object may be missing: LevelInput passes null for a press or release over no object.
    bindMethod(levelClass, "onMouseDown",
               [](Level* self, Object* object) { return self->onMouseDown(object); });
    bindMethod(levelClass, "onMouseUp", [](Level* self, Object* object) { return self->onMouseUp(object); });
    bindMethod(levelClass, "onClick", [](Level* self, Object* object) { return self->onClick(object); });
    bindMethod(levelClass, "onObjectDrop",
               [](Level* self, Object* object, Object* target)
               { return self->onObjectDrop(object, target); });
    bindMethod(levelClass, "onMessageClick",
               [](Level* self, std::string message, std::string button, Object* object)
               { return self->onMessageClick(message, button, object); });
    // The value stays a LuaVar, so a trigger can carry any Lua type, or nil when the script gives
    // none.
    bindMethod(levelClass, "handleTrigger",
               [](Level* self, std::string name, LuaVar value) { return self->handleTrigger(name, value); });
    // Shares addBonusHearts with addHeartsWithFloater below; the two differ in how the hearts are
    // shown and in the name of the script call passed along.
    bindMethod(levelClass, "heartsToBar",
               [](Level* self, int hearts, float x, float y, bool golden)
               { self->addBonusHearts(hearts, x, y, golden, Level::HeartsShow::FLY, "level:heartsToBar"); });
    bindMethod(levelClass, "addHeartsWithFloater",
               [](Level* self, int hearts, float x, float y, bool golden) {
                   self->addBonusHearts(hearts, x, y, golden, Level::HeartsShow::FLOAT,
                                        "level:addHeartsWithFloater");
               });
}

void bindObjects(const LuaVar& levelClass)
{
    bindMethod(levelClass, "resetSelectedObject",
               [](Level* self) { self->selection().resetSelectedObject(); });
    bindMethod(levelClass, "cancelSelectedObject",
               [](Level* self) { self->selection().cancelSelectedObject(); });
    bindMethod(levelClass, "getObject",
               [](Level* self, std::string name) { return self->objects().findObject(name); });
    bindMethod(levelClass, "getStation",
               [](Level* self, std::string name) { return self->objects().findStation(name); });
    bindMethod(levelClass, "getSpriteExt",
               [](Level* self, std::string name) { return self->objects().findSpriteExt(name); });
    bindMethod(levelClass, "getCharacter",
               [](Level* self, std::string name) { return self->objects().findCharacter(name); });
    bindMethod(levelClass, "getDesk",
               [](Level* self, std::string name) { return self->objects().findDesk(name); });
    bindMethod(levelClass, "add", [](Level* self, LuaVar description) { return self->add(description); });
    bindMethod(levelClass, "getCharacters",
               [](Level* self) { return self->objects().getCharacters(self->getLuaTable().getHost()); });
    // Both ends come in as plain Lua values and become targets here. An argument left out arrives
    // as nil, and an end that names nothing makes the answer false.
    bindMethod(levelClass, "canWalkFromTo",
               [](Level* self, LuaVar from, LuaVar to)
               { return self->grid().canWalkFromTo(Target(from), Target(to)); });
    // From the target the level's Lua field "validPosition" names.
    bindMethod(levelClass, "canWalkTo",
               [](Level* self, LuaVar to) {
                   // Read from the level's table on each call, so a script that changes
                   // validPosition moves the start of the next query.
                   return self->grid().canWalkFromTo(Target(LuaVar(self->getLuaTable()["validPosition"])),
                                                     Target(to));
               });
}

// The two methods differ in the type of the default. Both may be called without the object, which
// is why they are in the padding list below.
void bindValues(const LuaVar& levelClass)
{
    bindMethod(levelClass, "calcValue",
               [](Level* self, std::string name, float defaultValue, SpriteExt* object)
               { return self->values().calcValue(name, defaultValue, object); });
    bindMethod(levelClass, "calcValueI",
               [](Level* self, std::string name, int defaultValue, SpriteExt* object)
               { return self->values().calcValueI(name, defaultValue, object); });
}

// The members whose trailing arguments scripts may leave out, with the number of values each takes.
void padOptionalArguments(const LuaVar& levelClass)
{
    // Each count is the closure's parameters with self among them: calcValue has self, name,
    // default and object, so 4; canWalkTo has self and target, so 2. A closure that gains a
    // parameter needs its count raised too, or callWithEveryValue cuts the new value off.
    const std::pair<const char*, int> members[] = {
        {"calcValue", 4},     {"calcValueI", 4},    {"onMouseDown", 2},    {"onMouseUp", 2},
        {"onClick", 2},       {"onObjectDrop", 3},  {"onMessageClick", 4}, {"handleTrigger", 3},
        {"addHeartScore", 3}, {"canWalkFromTo", 3}, {"canWalkTo", 2},
    };
    for (const auto& member : members)
        padMissingValues(levelClass, member.first, member.second);
}

} // namespace

void Level::registerLuaClass(Tovan2::LuaState& host)
{
    // The base class has to exist before Level is created on it; it is registered only if the host
    // does not have it yet.
    if (!Tovan2::hasLuaClass(host, "Sprite"))
        Sprite::registerLuaClass(host);
    LuaVar levelClass = Tovan2::createCppClass(host, "Level", "Sprite");
    // If no class table came back, nothing is bound.
    if (!levelClass.isTable())
        return;
    bindLevelProperties(levelClass);
    bindHooks(levelClass);
    bindObjects(levelClass);
    bindValues(levelClass);
    bindLevelTimeMembers(levelClass);
    // Must stay last: padding wraps the functions already in the class table, and binding a method
    // again afterwards would put the unpadded one back.
    padOptionalArguments(levelClass);
}

std::shared_ptr<Tovan2::Factory> Level::createFactory()
{
    // Each call makes a new factory, owned by whoever holds the returned pointer.
    return std::make_shared<Tovan2::NodeFactory<Level>>();
}
