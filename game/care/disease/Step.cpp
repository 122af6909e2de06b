/*
 * Holds the description of one treatment and performs its work on an actor. set overlays a Lua
 * table on the member defaults; after that the other methods only read them. getStations turns the
 * step's value into the level's stations, and applyWork turns animation, cycles and duration into
 * playback and sound. Scripts see part of the same members through getters on the "Step" class, so
 * set has to run before a step is handed out.
 */
#include "game/care/disease/Step.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/Factory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/render/images/Image.h"
#include "game/care/context/CareLevelServices.h"
#include "game/world/objects/SoundPanned.h"
#include "game/world/sprite/SpriteExt.h"

#include <algorithm>

namespace
{

class StepFactory : public Tovan2::SharedFactory
{
public:
    void registerLuaClass(Tovan2::LuaState& host) override { Step::registerLuaClass(host); }

    std::shared_ptr<Tovan2::BaseObject> createFromLua(const Tovan2::LuaVar& description) override
    {
        // With a description that is not a table the step keeps its defaults: a station step with
        // an empty value and a duration of 0.
        auto step = std::make_shared<Step>();
        step->set(description);
        return step;
    }

    std::shared_ptr<Tovan2::BaseObject>
    createFromProperties(const std::shared_ptr<Tovan2::AbstractProperty>& node) override
    {
        auto step = std::make_shared<Step>();
        // Null for a node that is not a PropertyNode; nothing is read from it either way.
        step->loadFromProperties(dynamic_cast<const Tovan2::PropertyNode*>(node.get()));
        return step;
    }
};

} // namespace

Step::Step()
{
    createLuaTable();
}

Step::~Step()
{
    // Without a host no Lua table was ever made, and there is nothing to detach.
    if (m_luaTable.getHost())
        detachFromLua();
}

void Step::loadFromProperties(const Tovan2::PropertyNode*) {}

void Step::set(const Tovan2::LuaVar& description)
{
    if (!description.isTable())
        return;
    // A missing key leaves the member as it was, so a description without "type" describes a step
    // at a station.
    description.readString("type", m_type);
    description.readString("value", m_value);
    description.readString("miniGame", m_miniGame);
    description.readString("workIcon", m_workIcon);
    description.readString("workSound", m_workSound);
    description.readString("animation", m_animation);
    description.readInt("animationCycles", m_animationCycles);
    description.readInt("animationFrameTime", m_animationFrameTime);
    description.readBool("allowDetour", m_allowDetour);
    // Has to be read before the minigame rule at the end of this method, which replaces whatever
    // was given here with -1.
    description.readInt("duration", m_duration);
    description.readInt("cureDuration", m_cureDuration);
    description.readBool("showWorkClock", m_showWorkClock);
    description.readBool("showCureClock", m_showCureClock);
    // The name is looked up in the sprite's own list of names. A negative result means no match,
    // and the member keeps its -1.
    const int whenFinished = description.readEnum("animationWhenFinished", SpriteExt::whenFinishedNames);
    if (whenFinished >= 0)
        m_animationWhenFinished = whenFinished;
    // A minigame lasts as long as the player plays it.
    if (!m_miniGame.empty())
        m_duration = -1;
}

std::vector<Station*> Step::getStations(const Step* step)
{
    // Null is accepted so that a disease can pass its current step on unchecked, also when none is
    // due.
    if (!step || !step->isStationStep())
        return {};
    iCareLevelServices* level = Tovan2::findService<iCareLevelServices>();
    return level ? level->collectStations(step->getValue()) : std::vector<Station*>();
}

void Step::applyWork(const std::string& directionSuffix, SpriteExt* actor) const
{
    if (!actor)
        return;
    if (!m_animation.empty())
    {
        // "chew" with the suffix "left" plays "chew_left"; with no suffix it plays "chew".
        const std::string name = directionSuffix.empty() ? m_animation : m_animation + "_" + directionSuffix;
        actor->playAnimationByName(name, m_animationCycles, m_animationWhenFinished, m_animationFrameTime);
        // Read after the animation was started, from the image the actor has by then; an actor
        // without an image counts 0 frames, which rules out the division below. The fitting needs
        // a negative frame time and a positive number of cycles from the description: the
        // defaults, 100 and -1, never ask for it.
        const int frames = actor->getImage() ? actor->getImage()->getFrameCount() : 0;
        // The cycles fill the step's duration. A step without a positive duration (a minigame)
        // keeps the animation's own time: a frame time of 0 would hold the animation for ever.
        if (m_animationFrameTime < 0 && m_animationCycles > 0 && frames > 0 && m_duration > 0)
        {
            // A duration of 2000 over 8 frames and 5 cycles gives 2000 / 40 = 50 per frame. The
            // division rounds down, so 7 frames and 3 cycles get 95 each and end at 1995, a little
            // early. The product is taken in 64 bits because two large ints could overflow.
            const int64_t perFrame =
                static_cast<int64_t>(m_duration) / (static_cast<int64_t>(frames) * m_animationCycles);
            // More frames than time units would round to 0, as 30 / 40 does, so the result is
            // raised to 1.
            actor->setCurrentFrameTime(static_cast<int>(std::max<int64_t>(perFrame, 1)));
        }
    }
    // Independent of the animation: a step with a sound and no animation is still heard.
    if (!m_workSound.empty())
        playSoundPanned(actor, m_workSound, 1.0f, 1.0f);
}

Tovan2::LuaVar& Step::getLuaTable()
{
    // Tried again at each request until a Lua state exists to make the table in.
    if (!m_luaTable.getHost())
        createLuaTable();
    return m_luaTable;
}

void Step::createLuaTable()
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    m_luaTable = makeLuaTable(context ? context->getLuaState() : nullptr);
    // The class can be set only on a table that lives in a Lua state.
    if (m_luaTable.getHost())
        setLuaClass("Step");
}

void Step::registerLuaClass(Tovan2::LuaState& host)
{
    using Tovan2::bindGetter;
    using Tovan2::bindInvalidSetter;

    // The parent class must be there before "Step" is created on it.
    if (!Tovan2::hasLuaClass(host, "LuaObject"))
        Tovan2::LuaObject::registerLuaClass(host);
    Tovan2::LuaVar stepClass = Tovan2::createCppClass(host, "Step", "LuaObject");
    if (!stepClass.isTable())
        return;

    // The string lambdas return by value, since their deduced type drops the reference, so a
    // script gets a copy and not a view into the step. A property added here also needs its name
    // in the list below, which gives each one its invalid setter. The animation members have no
    // getter for scripts.
    bindGetter(stepClass, "getType", "type", [](Step* self) { return self->getType(); });
    bindGetter(stepClass, "getValue", "value", [](Step* self) { return self->getValue(); });
    bindGetter(stepClass, "getMiniGame", "miniGame", [](Step* self) { return self->getMiniGame(); });
    bindGetter(stepClass, "getWorkIcon", "workIcon", [](Step* self) { return self->getWorkIcon(); });
    bindGetter(stepClass, "getWorkSound", "workSound", [](Step* self) { return self->getWorkSound(); });
    bindGetter(stepClass, "getDuration", "duration", [](Step* self) { return self->getDuration(); });
    bindGetter(stepClass, "getCureDuration", "cureDuration",
               [](Step* self) { return self->getCureDuration(); });
    bindGetter(stepClass, "getAllowDetour", "allowDetour", [](Step* self) { return self->getAllowDetour(); });
    bindGetter(stepClass, "getShowWorkClock", "showWorkClock",
               [](Step* self) { return self->getShowWorkClock(); });
    bindGetter(stepClass, "getShowCureClock", "showCureClock",
               [](Step* self) { return self->getShowCureClock(); });
    // A step never changes after its description.
    for (const char* property : {"type", "value", "miniGame", "workIcon", "workSound", "duration",
                                 "cureDuration", "allowDetour", "showWorkClock", "showCureClock"})
        bindInvalidSetter(stepClass, std::string(), property);
}

std::shared_ptr<Tovan2::SharedFactory> Step::createFactory()
{
    return std::make_shared<StepFactory>();
}
