#pragma once
// A scene-graph node that owns one playing instance of a sound: it remembers the channel it
// started, lets one channel serve several users (counting plays against stops), refuses to restart
// a short sound too often, ends its user when a sound has played its length, and can pan the sound
// by its parent's place on the screen. Class factory and Lua class "SoundNode" (base "GameNode").
#include "engine/core/node/GameNode.h"
#include "engine/scene/modifiers/kinds/iSoundVolume.h"

#include <memory>

namespace Tovan2
{

class Sound;

class SoundNode : public GameNode, public iSoundVolume
{
public:
    SoundNode();
    explicit SoundNode(const std::shared_ptr<Sound>& sound);
    // Stops the channel, then lets the sound go.
    ~SoundNode() override;

    // The node keys first, then the sound node's own (lower-case keys in property files).
    void loadFromProperties(const PropertyNode* node) override;
    void set(const LuaVar& description) override;
    // Counts down the length of a non-looping start and pans by screen position.
    void tick(int ms) override;

    // Starts the sound, or lets the running start serve one more user. The channel, -1 when sound
    // is unavailable or the node has no sound.
    int play(float volume, float pan, float pitchFactor, bool loop);
    // Drops one user, or all of them when forced; true when the channel was stopped now.
    bool stop(bool force);

    // iSoundVolume: the node volume; stopOnce drops one user.
    float getVolume() const override { return m_volume; }
    void setVolume(float volume) override;
    void stopOnce() override { stop(false); }

    // Suspends the node and pauses its channel, or resumes both; the channel only while sound is
    // available.
    void setPaused(bool paused);
    void setPanning(float pan);
    void setPitch(float pitch);

    const std::shared_ptr<Sound>& getSound() const { return m_sound; }
    void setSound(const std::shared_ptr<Sound>& sound) { m_sound = sound; }
    int getChannel() const { return m_channel; }
    int getUsers() const { return m_users; }
    int getRemaining() const { return m_remaining; }
    bool isLooped() const { return m_looped; }
    float getPanning() const { return m_panning; }
    float getPitch() const { return m_pitch; }

    void setLooped(bool looped) { m_looped = looped; }
    void setScreenPosPanning(bool on) { m_screenPosPanning = on; }
    void setPanRange(float low, float high)
    {
        m_panMinValue = low;
        m_panMaxValue = high;
    }
    void setForcedRestart(bool on) { m_forcedRestart = on; }
    void setForcedStop(bool on) { m_forcedStop = on; }
    void setMaxUsers(int users) { m_maxUsers = users; }
    void setMinStartInterval(int ms) { m_minStartInterval = ms; }

    // The class "SoundNode" (base "GameNode"); no methods of its own.
    static void registerLuaClass(LuaState& host);
    static std::shared_ptr<Factory> createFactory();

private:
    bool isAvailable() const;
    int channelOfKit() const;

    std::shared_ptr<Sound> m_sound;
    int m_channel = -1;
    bool m_looped = false;
    int m_users = 0;
    float m_volume = 1.0f;
    float m_panning = 0.0f;
    float m_pitch = 1.0f;
    bool m_screenPosPanning = false;
    int m_panMinX = -1;
    int m_panMaxX = -1;
    float m_panMinValue = -1.0f;
    float m_panMaxValue = 1.0f;
    bool m_forcedRestart = false;
    bool m_forcedStop = false;
    int m_maxUsers = 1;
    int m_remaining = 0;
    int m_minStartInterval = 200;
};

} // namespace Tovan2
