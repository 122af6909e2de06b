#pragma once
// Shakes its client for a given time: every frame the node jumps to a random spot within the
// amplitudes around where it stood when the shake started, and at the end it is put back exactly.
#include "engine/scene/modifiers/ModifierFraction.h"

class ModifierShake : public Tovan2::ModifierFraction
{
public:
    ModifierShake(int durationMs, float amplitudeX, float amplitudeY);
    ~ModifierShake() override;

    int tick(int ms) override;
    // Puts the client back at the origin; one finished before its first tick reads the origin
    // then, so the node stays where it is.
    void finish() override;

private:
    void takeOrigin();

    float m_originX = 0.0f;
    float m_originY = 0.0f;
    float m_amplitudeX;
    float m_amplitudeY;
    bool m_originTaken = false;
};
