#pragma once
// The shared part of the scale and skew fades: a start and an end value on each axis, and which
// axes are driven. The start is read from the client at start when kind flag 4 is set; an axis
// that is not driven is left alone.
#include "engine/scene/modifiers/ModifierFraction.h"
#include "engine/scene/modifiers/kinds/GraphicsClient.h"

#include <string>

namespace Tovan2
{

class AxisPairModifier : public GraphicsClientModifier<ModifierFraction>
{
public:
    AxisPairModifier(const EasingFunctions& easing, int durationMs, float startX, float startY, float endX,
                     float endY);

    // Reads the start values (kind flag 4); no group client is taken over.
    void onStart() override;
    int tick(int ms) override;
    void finish() override;
    // "[sx,sy -> ex,ey] ", leaving out the numbers of an axis that is not driven.
    std::string toString() const override;

    float getStartX() const { return m_startX; }
    float getStartY() const { return m_startY; }
    float getEndX() const { return m_endX; }
    float getEndY() const { return m_endY; }
    bool getApplyX() const { return m_applyX; }
    bool getApplyY() const { return m_applyY; }
    void setApplyX(bool apply) { m_applyX = apply; }
    void setApplyY(bool apply) { m_applyY = apply; }
    // The end values with the relative rule applied.
    float getTargetX() const { return target(m_endX, m_startX); }
    float getTargetY() const { return target(m_endY, m_startY); }

protected:
    // The end value of an axis under kind flag 8.
    virtual float relativeTarget(float end, float start) const = 0;
    virtual float readX(const GraphicsSettings& graphics) const = 0;
    virtual float readY(const GraphicsSettings& graphics) const = 0;
    virtual void writeX(GraphicsSettings& graphics, float value) = 0;
    virtual void writeY(GraphicsSettings& graphics, float value) = 0;

private:
    float target(float end, float start) const
    {
        return hasKindFlag(KindRelative) ? relativeTarget(end, start) : end;
    }
    void apply(float x, float y);

    float m_startX;
    float m_startY;
    float m_endX;
    float m_endY;
    bool m_applyX = true;
    bool m_applyY = true;
};

} // namespace Tovan2
