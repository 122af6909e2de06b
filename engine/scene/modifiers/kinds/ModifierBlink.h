#pragma once
// Pulses sprites between two values: hold at A, change to B, hold at B, change back, over and over
// until a number of cycles has run. ModifierBlink pulses alpha, ModifierBlinkColor colour (red,
// green and blue; alpha stays). The sprites that blink are the extra clients: setting the client
// of a blink modifier adds the node to them.
#include "engine/core/containers/WeakRef.h"
#include "engine/core/geometry/Color.h"
#include "engine/scene/modifiers/Modifier.h"

#include <cstdint>
#include <vector>

namespace Tovan2
{

class GraphicsSettings;

// The phase machine and the extra clients the two blink modifiers share.
class ModifierBlinkBase : public Modifier
{
public:
    enum ePhase
    {
        HoldA = 0,
        ToB = 1,
        HoldB = 2,
        ToA = 3,
    };

    // Appends the node unless it is there already or has no drawing settings.
    void addClient(GameNode* node);
    // Adds the node to the extra clients; the modifier's own client stays as it is.
    void setClient(GameNode* node) override;
    // Every entry for the node leaves the extra clients.
    void clientDestroyed(GameNode* node) override;
    // A blink whose four times are all 0 ends at once, showing A.
    int tick(int ms) override;
    // Shows A.
    void finish() override;

    // New hold times (at B, at A), taking effect at once: a running hold gets its new length.
    void setHoldTimes(int timeAtB, int timeAtA);

    int getPhase() const { return m_phase; }
    int getCycles() const { return m_cycles; }
    int getCycleLimit() const { return m_cycleLimit; }
    int getClientCount() const { return static_cast<int>(m_clients.size()); }

protected:
    // Times in ms of the change to B, the change back, the hold at B and the hold at A.
    ModifierBlinkBase(int timeAToB, int timeBToA, int timeAtB, int timeAtA, int cycleLimit);

    // Shows the value at weight w between A (0) and B (1).
    virtual void applyWeight(float weight) = 0;
    // Calls the function with the drawing settings of the own client and of every live extra client.
    template <class F> void forEachSprite(F&& function);

private:
    uint32_t phaseLength(int phase) const;

    struct ExtraClient
    {
        WeakRef<GameNode> node;
        const GameNode* identity;
    };

    uint32_t m_phaseElapsed = 0;
    uint32_t m_phaseLength = 0;
    int m_phase = HoldA;
    int m_timeAToB;
    int m_timeBToA;
    int m_timeAtB;
    int m_timeAtA;
    int m_cycles = 0;
    int m_cycleLimit;
    std::vector<ExtraClient> m_clients;
};

class ModifierBlink : public ModifierBlinkBase
{
public:
    // A cycle limit of 0 or less blinks for ever.
    ModifierBlink(float alphaA, float alphaB, int timeAToB, int timeBToA, int timeAtB, int timeAtA,
                  int cycleLimit);

    float getCurrentAlpha() const { return m_currentAlpha; }

protected:
    void applyWeight(float weight) override;

private:
    float m_alphaA;
    float m_alphaB;
    float m_currentAlpha;
};

class ModifierBlinkColor : public ModifierBlinkBase
{
public:
    // No holds, three cycles.
    ModifierBlinkColor(const Color& blinkColor, const Color& baseColor, int timeAToB, int timeBToA);

protected:
    void applyWeight(float weight) override;

private:
    Color m_colorA;
    Color m_colorB;
};

} // namespace Tovan2
