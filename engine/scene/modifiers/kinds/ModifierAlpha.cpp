/*
 * Moves a drawable's alpha from a start to an end value as time passes. onStart settles the start
 * value, tick lets ModifierFraction advance the time and then writes the blended alpha, and finish
 * writes the target. Each write goes through apply, which does nothing without a client that has
 * drawing settings.
 */
#include "engine/scene/modifiers/kinds/ModifierAlpha.h"

#include "engine/scene/modifiers/kinds/KindSupport.h"

namespace Tovan2
{

ModifierAlpha::ModifierAlpha()
{
    setLuaClass("ModifierAlpha");
}

ModifierAlpha::ModifierAlpha(int durationMs, float startAlpha, float endAlpha)
    : GraphicsClientModifier<ModifierFraction>(durationMs, 1, linearEasing()), m_startAlpha(startAlpha),
      m_endAlpha(endAlpha)
{
    setLuaClass("ModifierAlpha");
}

// The start of 1 is a placeholder that onStart replaces when the client has drawing settings.
ModifierAlpha::ModifierAlpha(int durationMs, float endAlpha) : ModifierAlpha(durationMs, 1.0f, endAlpha)
{
    addKindFlags(KindFromCurrent);
}

void ModifierAlpha::loadFromLua(const LuaVar& description)
{
    ModifierFraction::loadFromLua(description);
    if (!description.readNumber("endAlpha|alpha", m_endAlpha))
        return;
    if (!description.readNumber("startAlpha", m_startAlpha))
        addKindFlags(KindFromCurrent);
}

void ModifierAlpha::onStart()
{
    // The base goes first because it may supply the client whose alpha is read next.
    ModifierFraction::onStart();
    if (hasKindFlag(KindFromCurrent))
    {
        if (GraphicsSettings* graphics = getGraphics())
            m_startAlpha = graphics->getAlpha();
    }
}

float ModifierAlpha::getTargetAlpha() const
{
    // Relative: a start of 0.25 and an end of 0.5 give 0.75.
    return hasKindFlag(KindRelative) ? m_endAlpha + m_startAlpha : m_endAlpha;
}

int ModifierAlpha::tick(int ms)
{
    const int result = ModifierFraction::tick(ms);
    // finish has already written the target, so no blended value may follow it.
    if (endedInTick(*this))
        return result;
    apply(m_startAlpha + (getTargetAlpha() - m_startAlpha) * getFraction());
    return result;
}

void ModifierAlpha::finish()
{
    ModifierFraction::finish();
    apply(getTargetAlpha());
}

void ModifierAlpha::apply(float alpha)
{
    if (GraphicsSettings* graphics = getGraphics())
        graphics->setAlpha(alpha);
}

std::string ModifierAlpha::toString() const
{
    return ModifierFraction::toString() + "[" + twoDecimals(m_startAlpha) + " -> " +
           twoDecimals(getTargetAlpha()) + "] ";
}

std::shared_ptr<ModifierAlpha> newModifierAlpha(GraphicsSettings* graphics, float alpha, int durationMs)
{
    auto modifier = std::make_shared<ModifierAlpha>(durationMs, alpha);
    modifier->setClient(dynamic_cast<GameNode*>(graphics));
    return modifier;
}

} // namespace Tovan2
