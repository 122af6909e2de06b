// The world sprite's services to the scripts and the game's classes: its particle effect, sound
// samples, hearts and values through the current level, and placing it at a target.
#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/media/particles/ParticleEffect.h"
#include "engine/media/particles/ParticleLibrary.h"
#include "engine/media/sound/Sound.h"
#include "game/world/context/LevelServices.h"
#include "game/world/sound/WorldSound.h"
#include "game/world/sprite/SpriteExt.h"

namespace
{

// Null when there is no engine context, so callers treat missing resources as an ordinary outcome
// and not as an error.
Tovan2::ResourceManagerBase* resourceManager()
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    return context ? context->getResources() : nullptr;
}

// A sound's volume, pan and pitch from the table's names or positions, each kept when absent.
struct SampleSettings
{
    float volume = 1.0f;
    float pan = 0.0f;
    float pitch = 1.0f;

    // firstIndex is the position of the volume, with pan and pitch at the next two. Samples pass
    // 2, after the sound, and loops pass 3, after sound and loop name: {"id", "loop", 0.5, -1}
    // gives volume 0.5 and pan -1 and leaves the pitch at 1.
    void read(const Tovan2::LuaVar& table, int firstIndex)
    {
        if (!table.readNumber("vol|volume", volume))
            table.readNumberAt(firstIndex, volume);
        if (!table.readNumber("pan", pan))
            table.readNumberAt(firstIndex + 1, pan);
        if (!table.readNumber("pitch", pitch))
            table.readNumberAt(firstIndex + 2, pitch);
    }
};

// The named key wins; the position is tried only when the name gives no string.
bool readText(const Tovan2::LuaVar& table, const char* name, int index, std::string& out)
{
    return table.readString(name, out) || table.readStringAt(index, out);
}

// The sound and loop name of a loop table; false when either is missing.
bool readLoop(const Tovan2::LuaVar& value, std::shared_ptr<Tovan2::Sound>& sound, std::string& loop)
{
    std::string id;
    if (!value.isTable() || !readText(value, "sound", 1, id) || !readText(value, "loop", 2, loop))
        return false;
    // By now the loop name is already filled in, so the outputs count only when the result is
    // true.
    Tovan2::ResourceManagerBase* resources = resourceManager();
    sound = resources ? resources->getContentAs<Tovan2::Sound>(id) : nullptr;
    return sound != nullptr;
}

} // namespace

// ---- particle effect ----

void SpriteExt::dropEffect()
{
    if (!m_effect)
        return;
    // The effect may still be a child in the tree, so it is marked obsolete before the reference
    // goes; clearing the pointer alone would leave it there unmarked.
    m_effect->setObsolete(true);
    m_effect = nullptr;
}

// Accepts a library id, or a table whose "effectId" is either such an id or a nested description.
// The old effect is dropped before anything is read, so a value that yields no effect leaves the
// sprite without one.
void SpriteExt::setEffectFrom(const Tovan2::LuaVar& value, bool reportMissing)
{
    dropEffect();
    const bool isTable = value.isTable();
    Tovan2::LuaVar effect = isTable ? Tovan2::LuaVar(value["effectId"]) : value;
    if (effect.isString())
    {
        std::string id = effect.toString();
        std::string section;
        // An "effectId" of "fire" with the section "small" looks up "fire:small".
        if (isTable && value.readString("section", section))
            id += ":" + section;
        Tovan2::ResourceManagerBase* resources = resourceManager();
        std::shared_ptr<Tovan2::ParticleLibrary> library =
            resources ? resources->getContentAs<Tovan2::ParticleLibrary>(id) : nullptr;
        if (!library)
        {
            if (reportMissing)
                Tovan2::logFault("SpriteExt \"%s\": no particle library \"%s\"\n",
                                 Tovan2::logName(getName()).c_str(), Tovan2::logName(id).c_str());
            return;
        }
        int index = 0;
        std::string name;
        // With both keys present the index is used and the name ignored. An empty name counts as
        // absent and leads to the constructor that takes the library alone.
        if (isTable && value.readInt("effectIdx", index))
            m_effect = Tovan2::SmartPtr<Tovan2::ParticleEffect>(new Tovan2::ParticleEffect(library, index));
        else if (isTable && value.readString("effectName", name) && !name.empty())
            m_effect = Tovan2::SmartPtr<Tovan2::ParticleEffect>(new Tovan2::ParticleEffect(library, name));
        else
            m_effect = Tovan2::SmartPtr<Tovan2::ParticleEffect>(new Tovan2::ParticleEffect(library));
    }
    else if (effect.isTable())
    {
        Tovan2::iEngineContext* context = Tovan2::getEngineContext();
        Tovan2::ObjectFactory* factory = context ? context->getObjectFactory() : nullptr;
        Tovan2::SmartPtr<Tovan2::FactoryNode> made = factory ? factory->createFromLua(effect) : nullptr;
        // The cast gives null when the factory made some other kind of node, or nothing; the check
        // below then ends the call with no effect set.
        m_effect =
            Tovan2::SmartPtr<Tovan2::ParticleEffect>(dynamic_cast<Tovan2::ParticleEffect*>(made.get()));
    }
    if (!m_effect)
        return;
    bool autoPlay = true;
    bool removeOnFinish = false;
    int initialTime = 0;
    bool hasInitialTime = false;
    if (isTable)
    {
        value.readBool("autoPlayEffect", autoPlay);
        value.readBool("removeEffectOnFinish", removeOnFinish);
        hasInitialTime = value.readInt("initialTime", initialTime);
        Tovan2::LuaVar position = value["effectPos"];
        if (position.isTable())
        {
            // Starts from the effect's own location, so a coordinate that readPoint leaves alone
            // stays as it was.
            Tovan2::Point_t<float> point(m_effect->getX(), m_effect->getY());
            position.readPoint(point);
            m_effect->setLocation(point.x, point.y);
        }
    }
    // With "autoPlayEffect" false the effect is still attached below, and startEffect can start it
    // later.
    if (autoPlay || !isTable)
        m_effect->start();
    // After the start, which would begin the effect's time anew.
    if (hasInitialTime)
        m_effect->addInitialTime(initialTime);
    m_effect->setRemoveWhenFinished(removeOnFinish);
    addChild(m_effect.get());
}

void SpriteExt::setEffectEnabled(bool enabled)
{
    if (!m_effect)
        return;
    // An effect without an emitter has to be started before it can be told to emit. The parent
    // check after it runs for disabling too, so an effect that has left the tree is attached again
    // in both cases.
    if (enabled && !m_effect->getEmitter())
        m_effect->start();
    if (!m_effect->getParent())
        addChild(m_effect.get());
    m_effect->setEmitting(enabled);
}

// Unlike setEffectEnabled, this does not attach an effect that has no parent.
void SpriteExt::startEffect()
{
    if (m_effect)
        m_effect->start();
}

void SpriteExt::stopEffect()
{
    if (m_effect)
        m_effect->stop();
}

// ---- sound samples ----

void SpriteExt::playSample(const Tovan2::LuaVar& value)
{
    std::string id;
    if (value.isString())
        id = value.toString();
    else if (value.isTable())
        readText(value, "sound", 1, id);
    // Values that are neither string nor table, and tables without a sound, end here silently.
    if (id.empty())
        return;
    SampleSettings settings;
    // The pan follows the sprite's place on the screen unless the table names one, so it has to be
    // set before the table is read.
    settings.pan = calcSoundPan(getScreenX());
    if (value.isTable())
        settings.read(value, 2);
    playSoundById(id, settings.volume, settings.pan, settings.pitch);
}

void SpriteExt::loopSample(const Tovan2::LuaVar& value)
{
    std::shared_ptr<Tovan2::Sound> sound;
    std::string loop;
    if (!readLoop(value, sound, loop))
        return;
    SampleSettings settings;
    settings.pan = calcSoundPan(getScreenX());
    settings.read(value, 3);
    // Stopping the loop that runs under this name first makes a repeated call replace it instead
    // of layering a second one over it.
    sound->stopNamed(loop);
    sound->setNamedChannel(loop, sound->play(settings.volume, settings.pan, settings.pitch, true));
}

// The channel is kept by name in the sound itself, so the table must give both the sound and the
// loop name used to start it.
void SpriteExt::stopLoopSample(const Tovan2::LuaVar& value)
{
    std::shared_ptr<Tovan2::Sound> sound;
    std::string loop;
    if (readLoop(value, sound, loop))
        sound->stopNamed(loop);
}

// ---- level services ----

void SpriteExt::heartsToBar(int count, bool gold)
{
    // Without a current level no hearts are added. The twin below differs only in the flag after
    // gold and in the label.
    if (iLevelServices* level = currentLevelServices())
    {
        const Tovan2::Point_t<float> point = getScreenPoint();
        level->addBonusHearts(count, point.x, point.y, gold, false, "SpriteExt:heartsToBar");
    }
}

void SpriteExt::addHeartsWithFloater(int count, bool gold)
{
    if (iLevelServices* level = currentLevelServices())
    {
        const Tovan2::Point_t<float> point = getScreenPoint();
        level->addBonusHearts(count, point.x, point.y, gold, true, "SpriteExt:addHeartsWithFloater");
    }
}

float SpriteExt::calcValue(const std::string& name, float defaultValue)
{
    iLevelServices* level = currentLevelServices();
    return level ? level->calcValue(name, defaultValue, this) : defaultValue;
}

void SpriteExt::setLocationByTarget(const Tovan2::LuaVar& value)
{
    // A node's x and y are copied as they are, without converting between parents. Any value that
    // is neither a node nor a table leaves the sprite in place.
    Tovan2::Point_t<float> position(getX(), getY());
    if (Tovan2::GameNode* node = dynamic_cast<Tovan2::GameNode*>(value.toInterface()))
        position = Tovan2::Point_t<float>(node->getX(), node->getY());
    else if (value.isTable())
        value.readPoint(position);
    else
        return;
    setX(position.x);
    // setY takes the drawn y and adds the sprite's height itself: at height 10, a target y of 50
    // is stored as world y 60 and drawn at 50.
    setY(position.y);
}
