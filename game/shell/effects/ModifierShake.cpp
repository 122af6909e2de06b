/*
 * Shakes a node by adding a fresh random offset to one remembered position on each tick and
 * writing that position back at the end. Ticking and finishing both go through the same origin
 * step, so whichever runs first with a client fixes the origin.
 */
#include "game/shell/effects/ModifierShake.h"

#include "engine/core/containers/Random.h"
#include "engine/core/node/GameNode.h"

#include <cmath>

namespace
{

// A random whole offset in [0, trunc(2 × amplitude)); 0 when that range is empty.
float randomOffset(Tovan2::Random& random, float amplitude)
{
    const double span = std::trunc(2.0 * double(amplitude));
    // Written as a negated test so that NaN also gives 0. An amplitude of 2.7 gives a span of 5.
    if (!(span >= 1.0))
        return 0.0f;
    const int32_t top = span > double(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(span);
    return static_cast<float>(random.nextInt(0, top));
}

} // namespace

ModifierShake::ModifierShake(int durationMs, float amplitudeX, float amplitudeY)
    : ModifierFraction(durationMs, 1, Tovan2::linearEasing()), m_amplitudeX(amplitudeX),
      m_amplitudeY(amplitudeY)
{
}

ModifierShake::~ModifierShake() = default;

void ModifierShake::takeOrigin()
{
    // Read once only: a later reading would take a shaken position for the origin and the node
    // would drift.
    if (m_originTaken)
        return;
    Tovan2::SmartPtr<Tovan2::GameNode> client = getClient();
    if (!client)
        return;
    m_originX = client->getX();
    m_originY = client->getY();
    m_originTaken = true;
}

int ModifierShake::tick(int ms)
{
    const int left = ModifierFraction::tick(ms);
    takeOrigin();
    // A jump written after the end would leave the node off its origin.
    if (isDoneBitSet())
        return left;
    Tovan2::SmartPtr<Tovan2::GameNode> client = getClient();
    if (!client)
        return left;
    std::shared_ptr<Tovan2::Random> random = Tovan2::getRandom();
    const float offsetX = randomOffset(*random, m_amplitudeX);
    const float offsetY = randomOffset(*random, m_amplitudeY);
    client->setX(m_originX + offsetX - m_amplitudeX);
    client->setY(m_originY + offsetY - m_amplitudeY);
    return left;
}

void ModifierShake::finish()
{
    ModifierFraction::finish();
    // Finished before its first tick: the node has not moved yet, so where it stands is the origin.
    takeOrigin();
    if (!m_originTaken)
        return;
    if (Tovan2::SmartPtr<Tovan2::GameNode> client = getClient())
    {
        client->setX(m_originX);
        client->setY(m_originY);
    }
}
