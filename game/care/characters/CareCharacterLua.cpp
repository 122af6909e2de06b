// The Lua class "CareCharacter": its disease and profile as properties, and the scripts' changes
// to its treatment steps, its balloon and its queues as methods.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "game/care/characters/CareCharacter.h"
#include "game/care/disease/Disease.h"
#include "game/world/queue/Queue.h"
#include "game/world/queue/QueuePosition.h"

// Builds the script side of the class on a host. The lambdas forward to the C++ methods, so
// scripts pass through the same checks as C++ callers.
void CareCharacter::registerLuaClass(Tovan2::LuaState& host)
{
    using Tovan2::bindGetter;
    using Tovan2::bindMethod;
    using Tovan2::bindSetter;

    // The parent class must exist before createCppClass names it as the base.
    if (!Tovan2::hasLuaClass(host, "Character"))
        Character::registerLuaClass(host);
    Tovan2::LuaVar careClass = Tovan2::createCppClass(host, "CareCharacter", "Character");
    // Without a class table there is nothing to bind the members to.
    if (!careClass.isTable())
        return;

    // Scripts get a plain pointer, null without a disease; the character's shared pointer remains
    // the owner.
    bindGetter(careClass, "getDisease", "disease",
               [](CareCharacter* self) { return self->getDisease().get(); });
    bindGetter(careClass, "getCurStepValue", "curStepValue",
               [](CareCharacter* self) { return self->getCurStepValue(); });
    bindGetter(careClass, "getHasDiseaseStepsLeft", "hasDiseaseStepsLeft",
               [](CareCharacter* self) { return self->hasDiseaseStepsLeft(); });
    // Reading this may fill the profile: the first access can draw the random name and age, which
    // later reads then repeat.
    bindGetter(careClass, "getProfileName", "profileName",
               [](CareCharacter* self) { return self->getProfile().name; });
    // Goes through getProfile too, so asking for the kind alone can also settle name and age.
    bindGetter(careClass, "getProfileKind", "profileKind",
               [](CareCharacter* self) { return self->getProfile().kind; });
    bindGetter(careClass, "getSpecial", "special", [](CareCharacter* self) { return self->isSpecial(); });
    // The one property here that scripts can assign; the others are bound with a getter alone.
    bindSetter(careClass, "setSpecial", "special",
               [](CareCharacter* self, bool special) { self->setSpecial(special); });

    bindMethod(careClass, "insertStep", [](CareCharacter* self, std::string id) { self->insertStep(id); });
    bindMethod(careClass, "removeCurrentStep", [](CareCharacter* self) { self->removeCurrentStep(); });
    bindMethod(careClass, "createStationOverhead",
               [](CareCharacter* self, bool doPop) { self->createStationOverhead(doPop); });
    bindMethod(careClass, "enterQueue",
               [](CareCharacter* self, Queue* queue) { return self->enterQueue(queue); });
    bindMethod(careClass, "setQueueSpot",
               [](CareCharacter* self, QueuePosition* position)
               {
                   // Only a position a queue holds can be taken.
                   std::shared_ptr<QueuePosition> held =
                       position ? position->sharedAs<QueuePosition>() : nullptr;
                   // A null argument or a position without a shared owner ends here without any
                   // change to the character's queue spot.
                   if (held)
                       self->createQueueSpot(held);
               });
}
