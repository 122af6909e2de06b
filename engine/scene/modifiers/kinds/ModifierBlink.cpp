#include "engine/scene/modifiers/kinds/ModifierBlink.h"

#include "engine/core/node/GameNode.h"
#include "engine/render/graphics/GraphicsSettings.h"

#include <algorithm>
#include <cstdint>

namespace Tovan2
{

ModifierBlinkBase::ModifierBlinkBase(int timeAToB, int timeBToA, int timeAtB, int timeAtA, int cycleLimit)
    : m_timeAToB(timeAToB), m_timeBToA(timeBToA), m_timeAtB(timeAtB), m_timeAtA(timeAtA),
      m_cycleLimit(cycleLimit)
{
}

void ModifierBlinkBase::addClient(GameNode* node)
{
    if (!dynamic_cast<GraphicsSettings*>(node))
        return;
    for (const ExtraClient& client : m_clients)
    {
        if (client.identity == node && client.node.lock())
            return;
    }
    m_clients.push_back(ExtraClient{WeakRef<GameNode>(node), node});
}

void ModifierBlinkBase::setClient(GameNode* node)
{
    addClient(node);
}

void ModifierBlinkBase::clientDestroyed(GameNode* node)
{
    m_clients.erase(std::remove_if(m_clients.begin(), m_clients.end(),
                                   [node](const ExtraClient& client) { return client.identity == node; }),
                    m_clients.end());
    Modifier::clientDestroyed(node);
}

template <class F> void ModifierBlinkBase::forEachSprite(F&& function)
{
    if (SmartPtr<GameNode> own = getClient())
    {
        if (auto* graphics = dynamic_cast<GraphicsSettings*>(own.get()))
            function(*graphics);
    }
    // A copy: what the sprites do when they change may reach this list.
    const std::vector<ExtraClient> clients = m_clients;
    for (const ExtraClient& client : clients)
    {
        SmartPtr<GameNode> node = client.node.lock();
        if (auto* graphics = dynamic_cast<GraphicsSettings*>(node.get()))
            function(*graphics);
    }
}

uint32_t ModifierBlinkBase::phaseLength(int phase) const
{
    // Negative times read as very long phases, never as a loop.
    switch (phase)
    {
    case HoldA:
        return static_cast<uint32_t>(m_timeAtA);
    case ToB:
        return static_cast<uint32_t>(m_timeAToB);
    case HoldB:
        return static_cast<uint32_t>(m_timeAtB);
    default:
        return static_cast<uint32_t>(m_timeBToA);
    }
}

void ModifierBlinkBase::setHoldTimes(int timeAtB, int timeAtA)
{
    m_timeAtB = timeAtB;
    m_timeAtA = timeAtA;
    // Before the first tick the phase has no length yet; the machine sets it then.
    if ((m_phase == HoldA || m_phase == HoldB) && m_phaseLength != 0)
        m_phaseLength = phaseLength(m_phase);
}

int ModifierBlinkBase::tick(int ms)
{
    ms = std::max(ms, 0);
    // With no time in any phase the machine would turn for ever.
    if (m_timeAToB == 0 && m_timeBToA == 0 && m_timeAtB == 0 && m_timeAtA == 0)
    {
        finish();
        return ms;
    }
    m_phaseElapsed += static_cast<uint32_t>(ms);
    // Whole cycles are passed in one step, never turned phase by phase: each passes the hold at A
    // once. With a cycle limit the last cycle or two are turned as below, to end where they end.
    const uint64_t cycle =
        static_cast<uint64_t>(phaseLength(HoldA)) + phaseLength(ToB) + phaseLength(HoldB) + phaseLength(ToA);
    uint64_t wholeCycles = m_phaseElapsed / cycle;
    if (m_cycleLimit >= 1)
        wholeCycles =
            std::min<uint64_t>(wholeCycles, static_cast<uint64_t>(std::max(m_cycleLimit - m_cycles - 1, 0)));
    if (wholeCycles > 0)
    {
        m_phaseElapsed -= static_cast<uint32_t>(wholeCycles * cycle);
        m_cycles =
            static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(m_cycles) + wholeCycles, INT32_MAX));
    }
    while (m_phaseElapsed >= m_phaseLength)
    {
        m_phaseElapsed -= m_phaseLength;
        m_phase = (m_phase + 1) % 4;
        m_phaseLength = phaseLength(m_phase);
        if (m_phase == HoldA)
            ++m_cycles;
        // The last cycle ends it: the time past that is not turned through.
        if (m_cycleLimit >= 1 && m_cycles >= m_cycleLimit)
            break;
    }
    if (m_cycleLimit >= 1 && m_cycles >= m_cycleLimit)
    {
        finish();
        return static_cast<int>(std::min<uint32_t>(m_phaseElapsed, static_cast<uint32_t>(ms)));
    }
    const float fraction = static_cast<float>(m_phaseElapsed) / static_cast<float>(m_phaseLength);
    switch (m_phase)
    {
    case HoldA:
        applyWeight(0.0f);
        break;
    case ToB:
        applyWeight(fraction);
        break;
    case HoldB:
        applyWeight(1.0f);
        break;
    default:
        applyWeight(1.0f - fraction);
        break;
    }
    return -1;
}

void ModifierBlinkBase::finish()
{
    Modifier::finish();
    applyWeight(0.0f);
}

ModifierBlink::ModifierBlink(float alphaA, float alphaB, int timeAToB, int timeBToA, int timeAtB, int timeAtA,
                             int cycleLimit)
    : ModifierBlinkBase(timeAToB, timeBToA, timeAtB, timeAtA, cycleLimit), m_alphaA(alphaA), m_alphaB(alphaB),
      m_currentAlpha(alphaA)
{
}

void ModifierBlink::applyWeight(float weight)
{
    // The ends are the values themselves, not a sum that could round away from them.
    if (weight <= 0.0f)
        m_currentAlpha = m_alphaA;
    else if (weight >= 1.0f)
        m_currentAlpha = m_alphaB;
    else
        m_currentAlpha = m_alphaA + weight * (m_alphaB - m_alphaA);
    const float alpha = m_currentAlpha;
    forEachSprite([alpha](GraphicsSettings& graphics) { graphics.setAlpha(alpha); });
}

ModifierBlinkColor::ModifierBlinkColor(const Color& blinkColor, const Color& baseColor, int timeAToB,
                                       int timeBToA)
    : ModifierBlinkBase(timeAToB, timeBToA, 0, 0, 3), m_colorA(baseColor), m_colorB(blinkColor)
{
}

void ModifierBlinkColor::applyWeight(float weight)
{
    Color color = m_colorA;
    color.red += (m_colorB.red - m_colorA.red) * weight;
    color.green += (m_colorB.green - m_colorA.green) * weight;
    color.blue += (m_colorB.blue - m_colorA.blue) * weight;
    color.alpha += (m_colorB.alpha - m_colorA.alpha) * weight;
    color.updateColor32();
    forEachSprite([&color](GraphicsSettings& graphics) { graphics.setColor(color); });
}

} // namespace Tovan2
