// The ward's sounds: the ambient loop, the dispatch announcements and the door.
#include "game/level/WardSounds.h"

#include "engine/core/containers/Random.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/media/sound/Sound.h"
#include "engine/media/sound/SoundNode.h"
#include "engine/media/sound/SoundValues.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierMakers.h"
#include "engine/scene/modifiers/kinds/ModifierSoundVolume.h"
#include "engine/scene/scenes/Scene.h"
#include "game/level/CareLevel.h"
#include "game/world/sound/WorldSound.h"
#include "game/world/sprite/SpriteExt.h"

#include <string>

namespace
{

constexpr int kDispatchMinMs = 20000;
constexpr int kDispatchMaxMs = 40000;
// One length for both fades, so at a shift's start the old loop dies away over the same second in
// which the new one rises.
constexpr int kAmbientFadeMs = 1000;

// A random whole number in [low, high) from the engine's generator; low without one.
int randomInt(int low, int high)
{
    std::shared_ptr<Tovan2::Random> random = Tovan2::getRandom();
    return random ? random->nextInt(low, high) : low;
}

} // namespace

WardSounds::WardSounds(CareLevel& level) : m_level(level) {}

WardSounds::~WardSounds() = default;

void WardSounds::scheduleDispatch()
{
    m_dispatchTimer.setDuration(randomInt(kDispatchMinMs, kDispatchMaxMs));
    m_dispatchTimer.reset();
}

void WardSounds::startShift(const Tovan2::LuaVar& shiftDescription)
{
    // Comes before the new loop is made: startAmbientLoop() overwrites m_ambientSound, and the old
    // node, still a child of the level, would have nothing here left to end it.
    stopAmbientLoop(true);
    if (shiftDescription.isTable())
    {
        shiftDescription.readBool("dispatchEnabled", m_dispatchEnabled);
        // A description without a number for the panning keeps the value of the shift before.
        double panning = m_ambientPanning;
        if (Tovan2::LuaVar value = shiftDescription["ambientPanning"]; value.isNumber())
            panning = value.toNumber();
        m_ambientPanning = static_cast<float>(panning);
    }
    startAmbientLoop();
}

void WardSounds::startAmbientLoop()
{
    Tovan2::LuaVar loop = m_level.getLuaTable()["ambientLoop"];
    // The whole-number division makes three equal ranges: a draw of 9999 gives loop 1, 10000 gives
    // 2 and 29999 gives 3; without a generator it is loop 1.
    const std::string name = loop.isString()
                                 ? loop.toString()
                                 : "SND_HOSPITAL_LOOP" + std::to_string(1 + randomInt(0, 30000) / 10000);
    if (name.empty())
        return;
    Tovan2::iEngineContext* engine = Tovan2::getEngineContext();
    Tovan2::ResourceManagerBase* resources = engine ? engine->getResources() : nullptr;
    std::shared_ptr<Tovan2::Sound> sound = resources ? resources->getContentAs<Tovan2::Sound>(name) : nullptr;
    if (!sound)
        Tovan2::logFault("CareLevel: no ambient sound \"%s\"; the ward stays quiet\n",
                         Tovan2::logName(name).c_str());
    m_ambientSound = Tovan2::SmartPtr<Tovan2::SoundNode>(new Tovan2::SoundNode(sound));
    m_level.addChild(m_ambientSound.get());
    m_ambientSound->play(0.0f, m_ambientPanning, 1.0f, true);
    if (std::shared_ptr<Tovan2::ModifierGroup> group = Tovan2::Scene::addCurrentSceneAnimationGroup(""))
    {
        auto fadeIn = std::make_shared<Tovan2::ModifierSoundVolume>(kAmbientFadeMs, 1.0f, false, false);
        fadeIn->setClient(m_ambientSound.get());
        group->add(fadeIn);
    }
}

void WardSounds::stopAmbientLoop(bool fade)
{
    // The member is emptied first, so a new loop can take its place while this local reference
    // holds the old node until its fade is set up.
    Tovan2::SmartPtr<Tovan2::SoundNode> sound = std::move(m_ambientSound);
    m_ambientSound = nullptr;
    if (!sound)
        return;
    std::shared_ptr<Tovan2::ModifierGroup> group =
        fade ? Tovan2::Scene::addCurrentSceneAnimationGroup("") : nullptr;
    if (!group)
    {
        sound->setObsolete(true);
        return;
    }
    auto fadeOut = std::make_shared<Tovan2::ModifierSoundVolume>(kAmbientFadeMs, 0.0f, true, false);
    fadeOut->setClient(sound.get());
    group->add(fadeOut);
    // The member no longer points to the node, so the end of the fade is what removes it.
    fadeOut->atEnd(Tovan2::makeObsoleteModifier(sound.get()));
}

void WardSounds::updateDispatch(int ms)
{
    // The timer is not fed while the shift is not running or a story plays, so the wait goes on
    // afterwards from where it stopped.
    if (!m_dispatchEnabled || m_level.flow().getShiftState() != CareLevel::RUNNING ||
        m_level.story().isInStoryMode())
        return;
    if (!m_dispatchTimer.update(ms))
        return;
    scheduleDispatch();
    std::shared_ptr<Tovan2::Random> random = Tovan2::getRandom();
    const float pitch = random ? random->nextFloat(0.9f, 1.2f) : 1.0f;
    const std::string name = "SND_DISPATCH" + std::to_string(1 + randomInt(0, 30000) / 10000) + ":sound";
    // The sign puts it opposite the loop: with the loop at 0.4 it sounds at -0.4, and at 0 both
    // are in the middle.
    Tovan2::playSoundById(name, 1.0f, -m_ambientPanning, pitch);
}

void WardSounds::updateDoorTimer(int ms)
{
    if (m_doorSoundTimer.isRunning() && m_doorSoundTimer.getDuration() >= 0)
        m_doorSoundTimer.update(ms);
}

void WardSounds::playDoorSound(SpriteExt* sprite)
{
    // While the duration is negative the door stays silent, and updateDoorTimer() leaves the timer
    // alone.
    if (!sprite || m_doorSoundTimer.getDuration() < 0 || !m_doorSoundTimer.isExpired())
        return;
    playPannedSound("SND_NEW_PATIENT:sound", sprite->getScreenX());
    // Restarted only when a sound was played, so arrivals in between do not lengthen the wait:
    // with patients at 0, 300 and 650 ms, the first and the last are heard.
    m_doorSoundTimer.reset();
}
