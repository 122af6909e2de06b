// The methods of the Lua class "SpriteExt". Arguments of the wrong type fall back to the defaults.
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "game/world/sprite/SpriteExt.h"
#include "game/world/sprite/SpriteExtLua.h"

namespace
{

// One step of a depth-first walk: the first child, else the next sibling, else the next sibling of
// the nearest ancestor that has one. The climb stops at root, and null ends the walk.
Tovan2::GameNode* getNext(SpriteExt* self, Tovan2::GameNode* root)
{
    return self->getNext(root);
}

// A count, or {count, gold}.
void readHearts(const Tovan2::LuaVar& value, int& count, bool& gold)
{
    // {5, true} means five gold hearts, {} one plain heart. The default of 1 serves tables only;
    // for any other value the result of toInt is the count.
    count = 1;
    gold = false;
    if (value.isTable())
    {
        value.readIntAt(1, count);
        value.readBoolAt(2, gold);
    }
    else
        count = value.toInt();
}

void heartsToBar(SpriteExt* self, Tovan2::LuaVar value)
{
    int count = 1;
    bool gold = false;
    readHearts(value, count, gold);
    self->heartsToBar(count, gold);
}

void addHeartsWithFloater(SpriteExt* self, Tovan2::LuaVar value)
{
    int count = 1;
    bool gold = false;
    readHearts(value, count, gold);
    self->addHeartsWithFloater(count, gold);
}

std::string calcImageName(SpriteExt* self, std::string animation)
{
    return self->calcImageName(animation);
}

void playAnimation(SpriteExt* self, Tovan2::LuaVar value)
{
    if (value.isString())
    {
        // -1 marks a setting the script did not give.
        self->playAnimationByName(value.toString(), -1, -1, -1);
        return;
    }
    if (!value.isTable())
        return;
    // Each setting is looked up by name first, then by position. The positions are animation,
    // cycles, action, frame time, so {"walk", 2, action, 40} plays "walk" with 2 cycles and a
    // frame time of 40.
    std::string animation;
    if (!value.readString("animation", animation))
        value.readStringAt(1, animation);
    int cycles = -1;
    if (!value.readInt("cycles", cycles))
        value.readIntAt(2, cycles);
    int frameTime = -1;
    if (!value.readInt("frameTime", frameTime))
        value.readIntAt(4, frameTime);
    // Two names are accepted for the action, and position 3 is used when neither is there. toEnum
    // then matches it against whenFinishedNames.
    Tovan2::LuaVar action = value.getFieldByNames("action|whenFinished");
    if (action.isNil())
        action = value.getAt(3);
    self->playAnimationByName(animation, cycles, action.toEnum(SpriteExt::whenFinishedNames), frameTime);
}

void playDefaultAnimation(SpriteExt* self)
{
    // The cycle count is the sprite's own, while action and frame time are passed as not given.
    self->playAnimationByName(self->getDefaultAnimation(), self->getCycles(), -1, -1);
}

void playSample(SpriteExt* self, Tovan2::LuaVar value)
{
    self->playSample(value);
}

void loopSample(SpriteExt* self, Tovan2::LuaVar value)
{
    self->loopSample(value);
}

void stopLoopSample(SpriteExt* self, Tovan2::LuaVar value)
{
    self->stopLoopSample(value);
}

bool defIsInside(SpriteExt* self, float x, float y)
{
    return self->def_isInside(x, y);
}

// The fallback depends on the form of the call. With no current level, "speed" gives 0, {"speed"}
// gives 1 and {"speed", 5} gives 5.
float calcValue(SpriteExt* self, Tovan2::LuaVar value)
{
    if (value.isString())
        return self->calcValue(value.toString(), 0.0f);
    if (!value.isTable())
        return 0.0f;
    std::string id;
    // A table without an id returns 0 without asking the level, even if it has a default.
    if (!value.readString("id", id) && !value.readStringAt(1, id))
        return 0.0f;
    float defaultValue = 1.0f;
    if (!value.readNumber("default", defaultValue))
        value.readNumberAt(2, defaultValue);
    return self->calcValue(id, defaultValue);
}

void createOverhead(SpriteExt* self, Tovan2::LuaVar value)
{
    if (value.isString())
    {
        self->createOverhead(value.toString(), nullptr, true, true);
        return;
    }
    if (!value.isTable())
        return;
    // A table without an id still reaches createOverhead, with an empty one. Both flags stay true
    // unless the table says otherwise, as in the string form.
    std::string id;
    if (!value.readString("id", id))
        value.readStringAt(1, id);
    bool playSample = true;
    if (!value.readBool("playSample", playSample))
        value.readBoolAt(2, playSample);
    bool doPop = true;
    if (!value.readBool("doPop", doPop))
        value.readBoolAt(3, doPop);
    self->createOverhead(id, nullptr, playSample, doPop);
}

void removeOverhead(SpriteExt* self, Tovan2::LuaVar value)
{
    // Only an explicit false is passed on as false; nil and values of other types act like true.
    self->removeOverhead(value.isBoolean() ? value.toBool() : true);
}

// Takes world sprites only, though the sprite's own method accepts any node. Null and the sprite
// itself are ignored there, and a linked node is marked as not obsolete again.
void linkNodeUnderAtFront(SpriteExt* self, SpriteExt* node)
{
    self->linkNodeUnderAtFront(node);
}

void finishCycleAnimation(SpriteExt* self)
{
    self->finishCycleAnimation();
}

// Does nothing while the sprite has no effect, as does stopEffect, so scripts may call both at any
// time.
void startEffect(SpriteExt* self)
{
    self->startEffect();
}

void stopEffect(SpriteExt* self)
{
    self->stopEffect();
}

} // namespace

namespace spriteextlua
{

// Expects a valid class table; registerLuaClass checks that before calling.
void registerMethods(const Tovan2::LuaVar& spriteClass)
{
    using Tovan2::bindMethod;
    // "next" is the same function read as a property, so without a root.
    Tovan2::bindGetter(spriteClass, "getNext", "next", &getNext);
    bindMethod(spriteClass, "heartsToBar", &heartsToBar);
    bindMethod(spriteClass, "addHeartsWithFloater", &addHeartsWithFloater);
    bindMethod(spriteClass, "calcImageName", &calcImageName);
    bindMethod(spriteClass, "playAnimation", &playAnimation);
    bindMethod(spriteClass, "playDefaultAnimation", &playDefaultAnimation);
    bindMethod(spriteClass, "playSample", &playSample);
    bindMethod(spriteClass, "loopSample", &loopSample);
    bindMethod(spriteClass, "stopLoopSample", &stopLoopSample);
    bindMethod(spriteClass, "def_isInside", &defIsInside);
    bindMethod(spriteClass, "calcValue", &calcValue);
    bindMethod(spriteClass, "createOverhead", &createOverhead);
    bindMethod(spriteClass, "removeOverhead", &removeOverhead);
    bindMethod(spriteClass, "linkNodeUnderAtFront", &linkNodeUnderAtFront);
    bindMethod(spriteClass, "finishCycleAnimation", &finishCycleAnimation);
    bindMethod(spriteClass, "startEffect", &startEffect);
    bindMethod(spriteClass, "stopEffect", &stopEffect);
}

} // namespace spriteextlua
