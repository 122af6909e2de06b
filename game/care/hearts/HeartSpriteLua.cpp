// The Lua class "HeartSprite" and the factory that makes hearts by class name.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "game/care/hearts/HeartSprite.h"

void HeartSprite::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, "SpriteExt"))
        SpriteExt::registerLuaClass(host);
    Tovan2::createCppClass(host, "HeartSprite", "SpriteExt");
}

std::shared_ptr<Tovan2::Factory> HeartSprite::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<HeartSprite, float, float>>(0.0f, 0.0f);
}
