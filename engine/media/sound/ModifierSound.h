#pragma once
// Plays a sound as a step of an animation: once, looped, once and waiting for its end (so the
// sequence goes on when the sound ends), or looped for as long as the modifier lives. Plays a sound
// directly, or a sound node (which then counts the modifier as one of its users).
#include "engine/core/containers/SmartPtr.h"
#include "engine/scene/modifiers/Modifier.h"

#include <memory>
#include <string>

namespace Tovan2
{

class Sound;
class SoundNode;

class ModifierSound : public Modifier
{
public:
    enum eMode
    {
        PLAY_ONCE = 0,
        PLAY_LOOPED = 1,
        PLAY_AND_WAIT = 2,
        PLAY_LOOPED_WHILE_ALIVE = 3,
    };

    // The sound is looked up by section and name in the resource manager.
    ModifierSound(const std::string& section, const std::string& name, int mode);
    ModifierSound(const std::shared_ptr<Sound>& sound, int mode);
    // A looping sound node of mode 3 is stopped for good.
    ~ModifierSound() override;

    // Holds the node (letting the previous one go) and makes it the client.
    virtual void setSoundNode(SoundNode* node);

    // Starts the sound on its first tick; modes 0 and 1 end at once, 2 when the sound has played
    // its length, 3 never by itself.
    int tick(int ms) override;
    // Starts the sound when it has not started yet, so completing an animation still plays it.
    void finish() override;
    // Removing a mode-3 modifier stops its sound node for good.
    void setRemoved(bool removed) override;

    // The sound node's sound length in ms; 0 without a node or while sound is unavailable.
    int getLengthMs() const;
    int getMode() const { return m_mode; }
    bool isPlayStarted() const { return m_started; }
    int getRemaining() const { return m_remaining; }
    const std::shared_ptr<Sound>& getSound() const { return m_sound; }

    std::string toString() const override;

private:
    void play();

    SmartPtr<SoundNode> m_soundNode;
    std::shared_ptr<Sound> m_sound;
    bool m_started = false;
    int m_mode;
    int m_remaining = 0;
};

} // namespace Tovan2
