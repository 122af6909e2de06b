#pragma once
// The ward's own sounds: the ambient loop that fades in with the shift and out at its end, the
// dispatch announcements at random intervals while the shift runs outside a story (on the far side
// of the loop's panning), and the door's sound as patients come in, at most once per 600 ms. The
// level owns one; the shift's description sets the loop's panning and whether dispatch sounds.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/lua/LuaVar.h"
#include "game/world/timer/Timer.h"

namespace Tovan2
{
class SoundNode;
} // namespace Tovan2

class CareLevel;
class SpriteExt;

class WardSounds
{
public:
    explicit WardSounds(CareLevel& level);
    ~WardSounds();
    WardSounds(const WardSounds&) = delete;
    WardSounds& operator=(const WardSounds&) = delete;

    // The next announcement after a random 20 to 40 seconds.
    void scheduleDispatch();
    // The loop before is faded out; the description's "dispatchEnabled" and "ambientPanning" are
    // read and the level's "ambientLoop" (else one of the hospital loops) fades in.
    void startShift(const Tovan2::LuaVar& shiftDescription);
    // With fade the loop fades out over a second and is removed; without, it goes at once.
    void stopAmbientLoop(bool fade);
    Tovan2::SoundNode* getAmbientSound() const { return m_ambientSound.get(); }

    void updateDoorTimer(int ms);
    // An announcement when its time has come while the shift runs outside a story.
    void updateDispatch(int ms);
    // At most once per 600 ms, panned by the sprite's place.
    void playDoorSound(SpriteExt* sprite);

private:
    void startAmbientLoop();

    CareLevel& m_level;
    bool m_dispatchEnabled = true;
    Tovan2::SmartPtr<Tovan2::SoundNode> m_ambientSound;
    Timer m_dispatchTimer{0, 0};
    float m_ambientPanning = 0.0f;
    Timer m_doorSoundTimer{600, 600};
};
