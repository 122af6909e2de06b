#pragma once
// Moves its client round a centre on a circle or spiral: the radius and the angle each run
// linearly over a time of their own, then hold; the whole repeats for ever.
#include "engine/scene/modifiers/kinds/ModifierLocation.h"

#include <memory>

namespace Tovan2
{

class ModifierLocationWave : public ModifierLocation
{
public:
    // Linear, for ever; one cycle lasts the longer of the two times. Angles in radians.
    ModifierLocationWave(float centreX, float centreY, float startRadius, float endRadius, float startAngle,
                         float endAngle, int radiusTimeMs, int angleTimeMs);

    // The same moving x only; the node, when given, becomes the client.
    static std::shared_ptr<ModifierLocationWave> create(GameNode* node, float centreX, float centreY,
                                                        float startRadius, float endRadius, float startAngle,
                                                        float endAngle, int radiusTimeMs, int angleTimeMs);

    int tick(int ms) override;
    // Places the client at the end radius and angle.
    void finish() override;
    double pathLength() override { return 0.0; }

private:
    void place(float radius, float angle);

    float m_startRadius;
    float m_endRadius;
    int m_radiusTime;
    float m_startAngle;
    float m_endAngle;
    int m_angleTime;
};

} // namespace Tovan2
