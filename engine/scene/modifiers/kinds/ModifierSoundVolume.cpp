/*
 * Writes the target volume to a sound node on a tick and again at finish, while ModifierFraction
 * keeps the time. A node must be given through setSoundNode before the start, because onStart
 * reads the volume that a relative target builds on. Without a sound node the time still runs and
 * no volume changes.
 */
#include "engine/scene/modifiers/kinds/ModifierSoundVolume.h"

#include "engine/core/node/GameNode.h"
#include "engine/scene/modifiers/kinds/KindSupport.h"
#include "engine/scene/modifiers/kinds/iSoundVolume.h"

namespace Tovan2
{

ModifierSoundVolume::ModifierSoundVolume(int durationMs, float endVolume, bool stopAtEnd, bool relative)
    : ModifierFraction(durationMs, 1, linearEasing()), m_endVolume(endVolume), m_stopAtEnd(stopAtEnd)
{
    addKindFlags(relative ? KindFromCurrent | KindRelative : KindFromCurrent);
}

ModifierSoundVolume::~ModifierSoundVolume() = default;

void ModifierSoundVolume::setSoundNode(GameNode* node)
{
    m_soundNode = node;
    Modifier::setClient(node);
}

iSoundVolume* ModifierSoundVolume::sound() const
{
    // Null for no node and for a node that is no sound, so each caller checks the result.
    return dynamic_cast<iSoundVolume*>(m_soundNode.get());
}

void ModifierSoundVolume::onStart()
{
    if (!hasKindFlag(KindFromCurrent))
        return;
    if (iSoundVolume* node = sound())
        m_startVolume = node->getVolume();
}

float ModifierSoundVolume::getTargetVolume() const
{
    // Relative with m_endVolume -0.25 and a start volume of 0.75 gives 0.5; otherwise the target
    // is m_endVolume itself.
    return hasKindFlag(KindRelative) ? m_endVolume + m_startVolume : m_endVolume;
}

int ModifierSoundVolume::tick(int ms)
{
    const int result = ModifierFraction::tick(ms);
    if (endedInTick(*this))
        return result;
    if (iSoundVolume* node = sound())
        node->setVolume(getTargetVolume());
    return result;
}

void ModifierSoundVolume::finish()
{
    // A second finish would drop a user of the sound that this modifier never took.
    const bool again = isDoneBitSet();
    ModifierFraction::finish();
    if (again)
        return;
    iSoundVolume* node = sound();
    if (!node)
        return;
    node->setVolume(getTargetVolume());
    if (m_stopAtEnd)
        node->stopOnce();
}

} // namespace Tovan2
