// The Lua class "ThresholdSprite": the progress and the reveal's flags; and the factory that makes
// threshold sprites by class name.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "game/world/sprite/ThresholdSprite.h"

void ThresholdSprite::registerLuaClass(Tovan2::LuaState& host)
{
    // createCppClass names "Sprite" as the parent, so that class has to exist first.
    if (!Tovan2::hasLuaClass(host, "Sprite"))
        Sprite::registerLuaClass(host);
    Tovan2::LuaVar spriteClass = Tovan2::createCppClass(host, "ThresholdSprite", "Sprite");
    if (spriteClass.isTable())
        registerLuaMembers(spriteClass);
}

// Getter and setter of a value share one property name, so scripts can use either the methods or
// the property, and an assigned progress goes through the clamp in setProgress.
void ThresholdSprite::registerLuaMembers(const Tovan2::LuaVar& spriteClass)
{
    using Tovan2::bindGetter;
    using Tovan2::bindSetter;

    bindGetter(spriteClass, "getProgress", "progress", &ThresholdSprite::getProgress);
    bindSetter(spriteClass, "setProgress", "progress", &ThresholdSprite::setProgress);
    bindGetter(spriteClass, "isInverse", "inverse", &ThresholdSprite::isInverse);
    bindSetter(spriteClass, "setInverse", "inverse", &ThresholdSprite::setInverse);
    bindGetter(spriteClass, "getMinProgress", "minProgress", &ThresholdSprite::getMinProgress);
    // setMinProgress is deliberately not bound: a script can read the lower level, but its
    // assignment does not reach that method.
    Tovan2::bindInvalidSetter(spriteClass, std::string(), "minProgress");
    // These two flags have setters only, as the class offers no getter for them.
    bindSetter(spriteClass, "setCanShowWhite", "canShowWhite", &ThresholdSprite::setCanShowWhite);
    bindSetter(spriteClass, "setCanShowBlack", "canShowBlack", &ThresholdSprite::setCanShowBlack);
}

std::shared_ptr<Tovan2::Factory> ThresholdSprite::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<ThresholdSprite>>();
}
