/*
 * Drives a pair of values on the client's drawing settings from start to end. tick interpolates
 * both axes with the base's fraction and finish writes the targets; both go through apply, which
 * skips undriven axes and does nothing without a client. Subclasses supply the reading, the
 * writing and the relative rule.
 */
#include "engine/scene/modifiers/kinds/AxisPairModifier.h"

#include "engine/scene/modifiers/kinds/KindSupport.h"

namespace Tovan2
{

AxisPairModifier::AxisPairModifier(const EasingFunctions& easing, int durationMs, float startX, float startY,
                                   float endX, float endY)
    : GraphicsClientModifier<ModifierFraction>(durationMs, 1, easing), m_startX(startX), m_startY(startY),
      m_endX(endX), m_endY(endY)
{
}

void AxisPairModifier::onStart()
{
    if (!hasKindFlag(KindFromCurrent))
        return;
    // Without a client the start values given to the constructor remain.
    if (GraphicsSettings* graphics = getGraphics())
    {
        m_startX = readX(*graphics);
        m_startY = readY(*graphics);
    }
}

int AxisPairModifier::tick(int ms)
{
    const int result = ModifierFraction::tick(ms);
    // A tick that ended the modifier must not write an interpolated value over the target.
    if (endedInTick(*this))
        return result;
    const float fraction = getFraction();
    // From 1 to 3, a fraction of 0.25 gives 1.5.
    apply(m_startX + (getTargetX() - m_startX) * fraction, m_startY + (getTargetY() - m_startY) * fraction);
    return result;
}

void AxisPairModifier::finish()
{
    ModifierFraction::finish();
    apply(getTargetX(), getTargetY());
}

void AxisPairModifier::apply(float x, float y)
{
    GraphicsSettings* graphics = getGraphics();
    if (!graphics)
        return;
    if (m_applyX)
        writeX(*graphics, x);
    if (m_applyY)
        writeY(*graphics, y);
}

std::string AxisPairModifier::toString() const
{
    // With only x driven from 1 to 2 the text is "[1.00, -> 2.00,] ".
    const auto axis = [](bool applied, float value) { return applied ? twoDecimals(value) : std::string(); };
    return ModifierFraction::toString() + "[" + axis(m_applyX, m_startX) + "," + axis(m_applyY, m_startY) +
           " -> " + axis(m_applyX, getTargetX()) + "," + axis(m_applyY, getTargetY()) + "] ";
}

} // namespace Tovan2
