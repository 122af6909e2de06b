// The Lua class "HealthSprite" and the factory that makes heart rows by class name.
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "game/care/context/CareLevelServices.h"
#include "game/care/hearts/HealthSprite.h"

// Adds the members to the class by hand, each through a lambda or a member pointer, so that
// scripts reach only what is bound here. "SpriteExt" has to be registered before createCppClass
// names it as the base.
void HealthSprite::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, "SpriteExt"))
        SpriteExt::registerLuaClass(host);
    Tovan2::LuaVar rowClass = Tovan2::createCppClass(host, "HealthSprite", "SpriteExt");
    // Without a class table there is nothing to bind to, so the row's members stay unregistered.
    if (!rowClass.isTable())
        return;
    using Tovan2::bindGetter;
    using Tovan2::bindMethod;
    using Tovan2::bindSetter;
    bindGetter(rowClass, "", "health", &HealthSprite::getHealth);
    bindSetter(rowClass, "", "health", [](HealthSprite* self, int health) { self->setHealth(health); });
    bindSetter(rowClass, "", "overlayClipFraction",
               [](HealthSprite* self, float fraction) { self->setOverlayClipFraction(fraction); });
    bindMethod(rowClass, "animateWarning", [](HealthSprite* self) { self->animateWarning(); });
    bindMethod(rowClass, "addOneFlyingHeart",
               [](HealthSprite* self, Tovan2::Point_t<float> from)
               {
                   // The scripts give a point of the floater layer; the flight takes screen points.
                   iCareLevelServices* level = Tovan2::findService<iCareLevelServices>();
                   // With no level service or no floater layer the point goes on unconverted and
                   // is taken as a screen point.
                   if (Tovan2::GameNode* layer = level ? level->getFloaterLayer() : nullptr)
                       from = layer->localToGlobal(from.x, from.y);
                   self->addFlyingHearts(from, 0, nullptr);
               });
    bindMethod(rowClass, "animateHealthBackground",
               [](HealthSprite* self) { self->animateHearts(GAIN_BACKGROUND, GAIN_PARTICLES, nullptr); });
}

std::shared_ptr<Tovan2::Factory> HealthSprite::createFactory()
{
    // The factory holds PATIENT_SPACING as the constructor's single float argument, so each row
    // made by class name gets that spacing.
    return std::make_shared<Tovan2::NodeFactory<HealthSprite, float>>(PATIENT_SPACING);
}
