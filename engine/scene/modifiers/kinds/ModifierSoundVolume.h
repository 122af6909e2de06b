#pragma once
// Changes the volume of a playing sound node, and can stop it at the end. The volume jumps to its
// end value on the first tick; the time only decides when the modifier ends.
#include "engine/core/containers/SmartPtr.h"
#include "engine/scene/modifiers/ModifierFraction.h"

#include <string>

namespace Tovan2
{

class GameNode;
class iSoundVolume;

class ModifierSoundVolume : public ModifierFraction
{
public:
    // Linear, once; from the node's volume at start, to endVolume or by it when relative.
    ModifierSoundVolume(int durationMs, float endVolume, bool stopAtEnd, bool relative);
    ~ModifierSoundVolume() override;

    // Holds the node (releasing the previous one) and makes it the client. A node that is no
    // sound is held as the client only.
    void setSoundNode(GameNode* node);

    void onStart() override;
    int tick(int ms) override;
    // Shows the end volume, then stops the sound once when asked to; a second finish does nothing.
    void finish() override;

    float getStartVolume() const { return m_startVolume; }
    float getEndVolume() const { return m_endVolume; }
    float getTargetVolume() const;
    bool getStopAtEnd() const { return m_stopAtEnd; }

private:
    iSoundVolume* sound() const;

    SmartPtr<GameNode> m_soundNode;
    float m_startVolume = 0.0f;
    float m_endVolume;
    bool m_stopAtEnd;
};

} // namespace Tovan2
