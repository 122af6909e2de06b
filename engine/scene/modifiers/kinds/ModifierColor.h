#pragma once
// Fades the colour of its client's drawing settings, or of one font layer of a text node, over a
// fixed time.
#include "engine/core/geometry/Color.h"
#include "engine/scene/modifiers/ModifierFraction.h"
#include "engine/scene/modifiers/kinds/GraphicsClient.h"

#include <string>

namespace Tovan2
{

class ModifierColor : public GraphicsClientModifier<ModifierFraction>
{
public:
    // 150 ms, linear, once, from start to end; red, green and blue only, the whole drawable.
    ModifierColor(const Color& endColor, const Color& startColor);
    // From the client's colour at start; with alpha, the alpha channel fades too.
    ModifierColor(int durationMs, const Color& endColor, bool withAlpha);
    // As above for one font layer of a text node (-1 for the whole drawable).
    ModifierColor(int durationMs, const Color& endColor, int layer, bool withAlpha);

    void onStart() override;
    int tick(int ms) override;
    void finish() override;
    std::string toString() const override;

    const Color& getStartColor() const { return m_startColor; }
    const Color& getEndColor() const { return m_endColor; }
    bool isWithAlpha() const { return m_withAlpha; }
    int getLayer() const { return m_layer; }

private:
    void apply(const Color& color);

    Color m_startColor;
    Color m_endColor;
    bool m_withAlpha = false;
    int m_layer = -1;
};

} // namespace Tovan2
