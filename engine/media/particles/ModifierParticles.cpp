/*
 * Starts a new particle effect whenever a cycle ends and hangs it in the node tree. The emitter
 * name is fixed at construction; each effect looks it up in the shared library again.
 */
#include "engine/media/particles/ModifierParticles.h"

#include "engine/core/node/ChildList.h"
#include "engine/media/particles/ParticleEffect.h"
#include "engine/media/particles/ParticleLibrary.h"

namespace Tovan2
{

// m_emitterName reads m_library, not the moved-from parameter, which needs m_library to be
// declared before it.
ModifierParticles::ModifierParticles(int repeatCount, int durationMs, float x, float y,
                                     std::shared_ptr<ParticleLibrary> library)
    : ModifierFraction(durationMs, repeatCount, linearEasing()), m_x(x), m_y(y),
      m_library(std::move(library)), m_emitterName(m_library ? m_library->getEmitterName(0) : std::string())
{
}

void ModifierParticles::onCycle(bool /*final*/)
{
    SmartPtr<GameNode> client = getClient();
    if (!client && !m_coordinateNode)
        return;
    SmartPtr<GameNode> effect(new ParticleEffect(m_library, m_emitterName));
    effect->setLocation(m_x, m_y);
    static_cast<ParticleEffect*>(effect.get())->setVariation(m_variation);
    static_cast<ParticleEffect*>(effect.get())->start();
    if (m_coordinateNode)
    {
        // Appended here first so that its location counts in the coordinate node's space; without
        // a client it stays there.
        ChildList::append(effect.get(), m_coordinateNode.get());
        if (client)
            ChildList::reparentKeepingPosition(effect.get(), client.get());
    }
    else
        ChildList::append(effect.get(), client.get());
}

std::string ModifierParticles::toString() const
{
    return ModifierFraction::toString() +
           "Lib: " + (m_library ? m_library->toString() : std::string("NULL")) + " Emitter: " + m_emitterName;
}

} // namespace Tovan2
