// The Lua class "Level": what level scripts read, write and call on the global "level". Members
// that stand for virtual operations call them, so that a subclass's override answers.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "game/level/Level.h"
#include "game/world/events/Event.h"
#include "game/world/objects/Object.h"
#include "game/world/sprite/SpriteExt.h"

namespace
{

using Tovan2::bindGetter;
using Tovan2::bindMethod;
using Tovan2::bindSetter;
using Tovan2::LuaVar;

void bindProperties(const LuaVar& levelClass)
{
    bindGetter(levelClass, "getGameLayer", "gameLayer", [](Level* self) { return self->getGameLayer(); });
    bindGetter(levelClass, "getDragLayer", "dragLayer", [](Level* self) { return self->getDragLayer(); });
    bindGetter(levelClass, "getTopLayer", "topLayer", [](Level* self) { return self->getTopLayer(); });
    bindGetter(levelClass, "getEvent", "event", [](Level* self) { return self->getEvent().get(); });
    bindGetter(levelClass, "getIsGamePlayLevel", "isGamePlayLevel", [](Level* self) { return self->isGamePlayLevel(); });
    bindSetter(levelClass, "setIsGamePlayLevel", "isGamePlayLevel",
               [](Level* self, bool gamePlay) { self->setGamePlayLevel(gamePlay); });
    bindGetter(levelClass, "getSelectedObject", "selectedObject", [](Level* self) { return self->getSelectedObject(); });
    bindSetter(levelClass, "setSelectedObject", "selectedObject",
               [](Level* self, Object* object) { self->setSelectedObject(object); });
    bindGetter(levelClass, "getElapsedTime", "elapsedTime", [](Level* self) { return self->getElapsedTime(); });
    bindGetter(levelClass, "getStoryFadeAlpha", "storyFadeAlpha", [](Level* self) { return self->getStoryFadeAlpha(); });
    // One closure for the method and the property; read as a property it has no type and lists nothing.
    bindGetter(levelClass, "getCurrentObjectNamesByType", "currentObjectNamesByType",
               [](Level* self, std::string type) { return self->getCurrentObjectNamesByType(type); });
}

void bindHooks(const LuaVar& levelClass)
{
    bindMethod(levelClass, "onMouseDown", [](Level* self, Object* object) { return self->onMouseDown(object); });
    bindMethod(levelClass, "onMouseUp", [](Level* self, Object* object) { return self->onMouseUp(object); });
    bindMethod(levelClass, "onClick", [](Level* self, Object* object) { return self->onClick(object); });
    bindMethod(levelClass, "onObjectDrop",
               [](Level* self, Object* object, Object* target) { return self->onObjectDrop(object, target); });
    bindMethod(levelClass, "onMessageClick", [](Level* self, std::string message, std::string button, Object* object)
               { return self->onMessageClick(message, button, object); });
    bindMethod(levelClass, "handleTrigger",
               [](Level* self, std::string name, LuaVar value) { return self->handleTrigger(name, value); });
    bindMethod(levelClass, "heartsToBar", [](Level* self, int hearts, float x, float y, bool golden)
               { self->heartsToBar(hearts, x, y, golden); });
    bindMethod(levelClass, "addHeartsWithFloater", [](Level* self, int hearts, float x, float y, bool golden)
               { self->addHeartsWithFloater(hearts, x, y, golden); });
}

void bindObjects(const LuaVar& levelClass)
{
    bindMethod(levelClass, "resetSelectedObject", [](Level* self) { self->resetSelectedObject(); });
    bindMethod(levelClass, "cancelSelectedObject", [](Level* self) { self->cancelSelectedObject(); });
    bindMethod(levelClass, "getObject", [](Level* self, std::string name) { return self->findObject(name); });
    bindMethod(levelClass, "getSpriteExt", [](Level* self, std::string name) { return self->findSpriteExt(name); });
    bindMethod(levelClass, "add", [](Level* self, LuaVar description) { return self->add(description); });
}

void bindValues(const LuaVar& levelClass)
{
    bindMethod(levelClass, "calcValue", [](Level* self, std::string name, float defaultValue, SpriteExt* object)
               { return self->calcValue(name, defaultValue, object); });
    bindMethod(levelClass, "calcValueI", [](Level* self, std::string name, int defaultValue, SpriteExt* object)
               { return self->calcValueI(name, defaultValue, object); });
}

} // namespace

void Level::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, "Sprite"))
        Sprite::registerLuaClass(host);
    LuaVar levelClass = Tovan2::createCppClass(host, "Level", "Sprite");
    if (!levelClass.isTable())
        return;
    bindProperties(levelClass);
    bindHooks(levelClass);
    bindObjects(levelClass);
    bindValues(levelClass);
}

std::shared_ptr<Tovan2::Factory> Level::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<Level>>();
}
