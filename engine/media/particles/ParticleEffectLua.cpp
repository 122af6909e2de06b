// The Lua class "ParticleEffect" and the factory that makes effects from descriptions.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/ScriptTimeCheck.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/media/particles/ParticleEffect.h"

namespace Tovan2
{

void ParticleEffect::registerLuaClass(LuaState& host)
{
    // The base class has to exist before createCppClass names it.
    if (!hasLuaClass(host, "Sprite"))
        Sprite::registerLuaClass(host);
    LuaVar effectClass = createCppClass(host, "ParticleEffect", "Sprite");
    // Without a class table there is nothing to bind to, and the effect's methods stay
    // unregistered.
    if (!effectClass.isTable())
        return;
    bindMethod(effectClass, "addInitialTime",
               [](ParticleEffect* self, double ms)
               {
                   // The number arrives as a double, and casting one outside the int range is
                   // undefined, so the check comes before the cast. A refused time runs no pre-run
                   // at all; an accepted one is still capped by addInitialTime.
                   if (acceptScriptTime(ms, ScriptTimeKind::Span, "ParticleEffect: a pre-run of"))
                       self->addInitialTime(static_cast<int>(ms));
               });
    bindMethod(effectClass, "start", [](ParticleEffect* self) { self->start(); });
    // "play" is the same function as "start".
    effectClass["play"] = LuaVar(effectClass["start"]);
    bindMethod(effectClass, "stop", [](ParticleEffect* self) { self->stop(); });
}

// Each call makes a new factory, owned by whoever holds the result.
std::shared_ptr<Factory> ParticleEffect::createFactory()
{
    return std::make_shared<NodeFactory<ParticleEffect>>();
}

} // namespace Tovan2
