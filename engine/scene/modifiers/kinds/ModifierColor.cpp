/*
 * Blends a colour over time and writes it to the whole drawable or to one layer. When the start is
 * to be taken from the client, onStart reads it from the same place that apply later writes to.
 * tick blends all four channels, and apply picks the setter and with it whether alpha is passed on
 * for the whole drawable. finish writes the end colour itself, not a blend.
 */
#include "engine/scene/modifiers/kinds/ModifierColor.h"

#include "engine/core/text/TextFormat.h"
#include "engine/scene/modifiers/kinds/KindSupport.h"
#include "engine/scene/modifiers/kinds/iLayerColors.h"

namespace Tovan2
{

namespace
{

Color blend(const Color& from, const Color& to, float fraction)
{
    Color color;
    color.alpha = from.alpha + (to.alpha - from.alpha) * fraction;
    color.red = from.red + (to.red - from.red) * fraction;
    color.green = from.green + (to.green - from.green) * fraction;
    color.blue = from.blue + (to.blue - from.blue) * fraction;
    // The packed form does not follow the channels by itself, so it is refreshed after they
    // change.
    color.updateColor32();
    return color;
}

} // namespace

ModifierColor::ModifierColor(const Color& endColor, const Color& startColor)
    : GraphicsClientModifier<ModifierFraction>(150, 1, linearEasing()), m_startColor(startColor),
      m_endColor(endColor)
{
}

ModifierColor::ModifierColor(int durationMs, const Color& endColor, bool withAlpha)
    : ModifierColor(durationMs, endColor, -1, withAlpha)
{
}

ModifierColor::ModifierColor(int durationMs, const Color& endColor, int layer, bool withAlpha)
    : GraphicsClientModifier<ModifierFraction>(durationMs, 1, linearEasing()), m_endColor(endColor),
      m_withAlpha(withAlpha), m_layer(layer)
{
    addKindFlags(KindFromCurrent);
}

void ModifierColor::onStart()
{
    if (!hasKindFlag(KindFromCurrent))
        return;
    GraphicsSettings* graphics = getGraphics();
    if (!graphics)
        return;
    if (m_layer < 0)
    {
        m_startColor = graphics->getColor();
        return;
    }
    if (auto* layers = dynamic_cast<iLayerColors*>(graphics))
    {
        // The layer colours are extended before the read so that the index exists: layer 2 needs
        // three.
        layers->ensureLayerColors(m_layer + 1);
        m_startColor = layers->getLayerColor(m_layer);
    }
}

int ModifierColor::tick(int ms)
{
    const int result = ModifierFraction::tick(ms);
    // The end colour is already shown by now; a blend written here would replace it.
    if (endedInTick(*this))
        return result;
    apply(blend(m_startColor, m_endColor, getFraction()));
    return result;
}

void ModifierColor::finish()
{
    ModifierFraction::finish();
    apply(m_endColor);
}

void ModifierColor::apply(const Color& color)
{
    GraphicsSettings* graphics = getGraphics();
    if (!graphics)
        return;
    // A layer index comes before m_withAlpha, which counts only for the whole drawable.
    if (m_layer >= 0)
    {
        // A layer index on a node without layer colours is the caller's mistake; it changes nothing.
        if (auto* layers = dynamic_cast<iLayerColors*>(graphics))
            layers->setLayerColor(color, m_layer);
    }
    else if (m_withAlpha)
        graphics->setColorWithAlpha(color);
    else
        graphics->setColor(color);
}

std::string ModifierColor::toString() const
{
    // Copies, because refreshing the packed value changes the colour and this method is const.
    Color start = m_startColor;
    Color end = m_endColor;
    start.updateColor32();
    end.updateColor32();
    return ModifierFraction::toString() + formatString("[#%08X -> #%08X] ", start.packed, end.packed);
}

} // namespace Tovan2
