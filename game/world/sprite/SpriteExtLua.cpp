// The Lua class "SpriteExt": its properties. The methods are in SpriteExtLuaMethods.cpp.
#include "game/world/sprite/SpriteExtLua.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/ScriptTimeCheck.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/media/particles/ParticleEffect.h"
#include "game/world/sprite/SpriteExt.h"

namespace
{

// Returns by value, so the binding gets a string of its own whatever the sprite's getter hands
// out. The other text getters do the same.
std::string getCurrentAnimation(SpriteExt* self)
{
    return self->getCurrentAnimation();
}

std::string getBaseAnimation(SpriteExt* self)
{
    return self->getBaseAnimation();
}

std::string getDefaultAnimation(SpriteExt* self)
{
    return self->getDefaultAnimation();
}

// Scripts see this as "defaultSection": reading goes through getLookupSection, writing through
// setDefaultSection.
std::string getLookupSection(SpriteExt* self)
{
    return self->getLookupSection();
}

SpriteExt* getOverhead(SpriteExt* self)
{
    return self->getOverhead();
}

// Typed as the base node, so the binding sees a scene node and not a particle effect.
Tovan2::GameNode* getEffect(SpriteExt* self)
{
    return self->getEffect();
}

void setDefaultAnimation(SpriteExt* self, std::string name)
{
    self->setDefaultAnimation(name);
}

void setDefaultSection(SpriteExt* self, std::string section)
{
    self->setDefaultSection(section);
}

// Starts from the current position, so a coordinate that readPoint does not fill is written back
// unchanged.
void setOverheadPosition(SpriteExt* self, Tovan2::LuaVar value)
{
    Tovan2::Point_t<float> point(self->getOverheadPositionX(), self->getOverheadPositionY());
    value.readPoint(point);
    self->setOverheadPositionX(point.x);
    self->setOverheadPositionY(point.y);
}

void setFloaterPosition(SpriteExt* self, Tovan2::LuaVar value)
{
    Tovan2::Point_t<float> point(self->getFloaterPositionX(), self->getFloaterPositionY());
    value.readPoint(point);
    self->setFloaterPositionX(point.x);
    self->setFloaterPositionY(point.y);
}

// Replaces the current effect, and leaves reportMissing at its default. A nil value just drops the
// effect, because setEffectFrom clears the old one before it reads.
void setEffect(SpriteExt* self, Tovan2::LuaVar value)
{
    self->setEffectFrom(value);
}

void setLocationByTarget(SpriteExt* self, Tovan2::LuaVar value)
{
    self->setLocationByTarget(value);
}

// The first name is for the method form, as with "getNext" and "next" among the methods; it is
// left empty here, so these are plain properties.
void registerGetters(const Tovan2::LuaVar& spriteClass)
{
    using Tovan2::bindGetter;
    bindGetter(spriteClass, "", "floor", &SpriteExt::getFloor);
    bindGetter(spriteClass, "", "currentAnimation", &getCurrentAnimation);
    bindGetter(spriteClass, "", "baseAnimation", &getBaseAnimation);
    bindGetter(spriteClass, "", "defaultAnimation", &getDefaultAnimation);
    bindGetter(spriteClass, "", "defaultSection", &getLookupSection);
    bindGetter(spriteClass, "", "defaultFrameTime", &SpriteExt::getDefaultFrameTime);
    bindGetter(spriteClass, "", "currentFrameTime", &SpriteExt::getCurrentFrameTime);
    bindGetter(spriteClass, "", "overhead", &getOverhead);
    // The value that sorts siblings in floor-sorted layers: floor + world y - anchor y + height.
    // Floor 5, world y 100, anchor y 40 and height 50 give 115.
    bindGetter(spriteClass, "", "worldFloor", &SpriteExt::getWorldFloor);
    // World coordinates add up through parent sprites until the game layer: a child at x 20 in a
    // sprite at x 100 reads 120. They have no setters here.
    bindGetter(spriteClass, "", "worldX", &SpriteExt::getWorldX);
    bindGetter(spriteClass, "", "worldY", &SpriteExt::getWorldY);
    bindGetter(spriteClass, "", "worldZ", &SpriteExt::getWorldZ);
    bindGetter(spriteClass, "", "isPlayingAnimation", &SpriteExt::isPlayingAnimation);
    bindGetter(spriteClass, "", "isInfiniteAnimation", &SpriteExt::isInfiniteAnimation);
    bindGetter(spriteClass, "", "isCyclingAnimation", &SpriteExt::isCyclingAnimation);
    // Reading gives the effect node, while assigning takes an id or a table, so a script does not
    // read back what it wrote.
    bindGetter(spriteClass, "", "effect", &getEffect);
    bindGetter(spriteClass, "", "shadowResource", &SpriteExt::getShadowResource);
}

// Several of these names, such as "levelId", "effectEnabled" and "floaterPosition", have no getter
// registered beside them.
void registerSetters(const Tovan2::LuaVar& spriteClass)
{
    using Tovan2::bindSetter;
    bindSetter(spriteClass, "", "baseAnimation", &SpriteExt::setBaseAnimation);
    bindSetter(spriteClass, "", "defaultAnimation", &setDefaultAnimation);
    bindSetter(spriteClass, "", "defaultSection", &setDefaultSection);
    // The time arrives as a double so that acceptScriptTime judges the script's number before the
    // cast cuts it to whole milliseconds: an accepted 33.7 is stored as 33. A refused time leaves
    // the old one in place. The other two frame times follow the same rule.
    bindSetter(spriteClass, "", "defaultFrameTime",
               [](SpriteExt* self, double ms)
               {
                   if (Tovan2::acceptScriptTime(ms, Tovan2::ScriptTimeKind::Span,
                                                "SpriteExt: its default frame time is set to"))
                       self->setDefaultFrameTime(static_cast<int>(ms));
               });
    // Besides storing the value, this moves the sprite among its siblings when its parent is a
    // floor-sorted layer, and updates the anchor.
    bindSetter(spriteClass, "", "floor", &SpriteExt::setFloor);
    bindSetter(spriteClass, "", "currentFrameTime",
               [](SpriteExt* self, double ms)
               {
                   if (Tovan2::acceptScriptTime(ms, Tovan2::ScriptTimeKind::Span,
                                                "SpriteExt: its current frame time is set to"))
                       self->setCurrentFrameTime(static_cast<int>(ms));
               });
    bindSetter(spriteClass, "", "overheadPosition", &setOverheadPosition);
    bindSetter(spriteClass, "", "overheadPositionX", &SpriteExt::setOverheadPositionX);
    bindSetter(spriteClass, "", "overheadPositionY", &SpriteExt::setOverheadPositionY);
    bindSetter(spriteClass, "", "overheadParent", &SpriteExt::setOverheadParent);
    bindSetter(spriteClass, "", "overheadFrameTime",
               [](SpriteExt* self, double ms)
               {
                   if (Tovan2::acceptScriptTime(ms, Tovan2::ScriptTimeKind::Span,
                                                "SpriteExt: its overhead frame time is set to"))
                       self->setOverheadFrameTime(static_cast<int>(ms));
               });
    bindSetter(spriteClass, "", "floaterPosition", &setFloaterPosition);
    bindSetter(spriteClass, "", "floaterPositionX", &SpriteExt::setFloaterPositionX);
    bindSetter(spriteClass, "", "floaterPositionY", &SpriteExt::setFloaterPositionY);
    // Works as a command in the form of an assignment: the sprite moves once, to where the target
    // is now, and does not follow it afterwards.
    bindSetter(spriteClass, "", "locationByTarget", &setLocationByTarget);
    bindSetter(spriteClass, "", "levelId", &SpriteExt::setLevelId);
    bindSetter(spriteClass, "", "effectEnabled", &SpriteExt::setEffectEnabled);
    bindSetter(spriteClass, "", "effect", &setEffect);
}

} // namespace

void SpriteExt::registerLuaClass(Tovan2::LuaState& host)
{
    // "Sprite" is named as the base class below, so it has to exist first; the check keeps it from
    // being registered again when another class has already done so.
    if (!Tovan2::hasLuaClass(host, "Sprite"))
        Sprite::registerLuaClass(host);
    Tovan2::LuaVar spriteClass = Tovan2::createCppClass(host, "SpriteExt", "Sprite");
    // Without a class table there is nothing to bind to, so neither properties nor methods are
    // registered.
    if (!spriteClass.isTable())
        return;
    registerGetters(spriteClass);
    registerSetters(spriteClass);
    // The methods go into the same table as the properties, so this too has to come after the
    // class is created.
    spriteextlua::registerMethods(spriteClass);
}
