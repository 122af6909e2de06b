#pragma once
// Sound and music: switches the sound kit on, holds the sound-effect and music volumes, mutes
// everything while the game window is inactive or minimised, plays music streams with fades and
// cross-fades, and keeps the table of named loops that scripts start and stop ("loopSound",
// "stopLoop", "stopAllLoops" in the engine table).
//
// A task (update once a frame) and a listener on the message bus (the window's state messages).
// Main thread only; the kit mixes on its own thread behind its interface.
#include "engine/core/message/MessageSender.h"
#include "engine/core/tasks/iTask.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::sound
{
class SoundKit;
}

namespace Tovan2
{

class LuaState;
class SoundStream;

class SoundManager : public iTask, public iMessageListener
{
public:
    static constexpr int MIX_RATE = 44100;
    static constexpr int CHANNELS = 32;
    // The mode music streams open with: 16-bit signed mono flags, looping.
    static constexpr uint32_t STREAM_MODE = 306;

    // Switches the kit on (it stays off, logged, when it cannot open an output), applies the muted
    // state (muted until an update sees an active window) and publishes the Lua functions. Either
    // pointer may be null.
    SoundManager(LuaState* luaState, std::shared_ptr<platform::sound::SoundKit> kit);
    // Lets the kit go off, drops the loop table and the music.
    ~SoundManager() override;

    void update(int32_t ms) override;
    // The window's display, minimised and active messages re-check the muted state.
    void onMessage(const Message& message) override;

    // Sound is available: the kit is on.
    bool isAvailable() const;

    // Clamped to 0..1; at once the kit's master volume of samples (0 while muted).
    void setSoundVolume(float volume);
    // Clamped to 0..1; the music picks it up at its next update.
    void setMusicVolume(float volume);
    float getSoundVolume() const { return m_soundVolume; }
    float getMusicVolume() const { return m_musicVolume; }
    bool isMuted() const { return m_inactive; }

    // Plays the stream as the current music, or the current one again when empty; a cross-fade
    // under way ends first (the incoming music becomes the current one). True when a channel was
    // obtained, at once when the stream already is the current one.
    bool playMusic(const std::shared_ptr<SoundStream>& stream);
    // Fades the current music to 0 in fadeOutMs while the stream waits delayMs at volume 0, starts
    // over from its beginning and fades in to volume in fadeInMs; then it is the current music. With
    // no stream the music fades out and stops.
    void crossfadeMusic(int fadeOutMs, float volume, int fadeInMs, const std::shared_ptr<SoundStream>& stream,
                        int delayMs);
    void fadeMusic(float volume, int ms);
    void fadeMusicTo(int ms, float from, float to);
    // Stops and closes the stream's kit stream; false when there is none or sound is unavailable.
    bool closeStream(const std::shared_ptr<SoundStream>& stream);

    void addLoopChannel(int channel, const std::string& name);
    // "name:section": plays that sound looped and files its channel under the whole text.
    void loopSound(const std::string& text);
    void stopLoop(const std::string& name);
    void stopAllLoops();

    const std::shared_ptr<SoundStream>& getCurrent() const { return m_current; }
    const std::shared_ptr<SoundStream>& getNext() const { return m_next; }
    bool isCrossFading() const { return m_crossFading; }
    const std::shared_ptr<platform::sound::SoundKit>& getKit() const { return m_kit; }
    const std::unordered_map<std::string, std::vector<int>>& getLoopTable() const { return m_loopTable; }

private:
    bool startStream(const std::shared_ptr<SoundStream>& previous,
                     const std::shared_ptr<SoundStream>& stream);
    // The kit stream of the stream's file; 0, with the reason in error, when it cannot be opened.
    int openKitStream(const SoundStream& stream, std::string& error);
    void stepFade(const std::shared_ptr<SoundStream>& stream, int ms, bool asNext);
    // The incoming music becomes the current one and the outgoing one closes.
    void finishCrossFade();
    void applyStreamVolume(const std::shared_ptr<SoundStream>& stream, float volume);
    static void setFade(const std::shared_ptr<SoundStream>& stream, float from, float to, int ms);
    void applyMuteState();
    void recheckWindow();
    void publishLuaFunctions(LuaState* luaState);

    std::shared_ptr<platform::sound::SoundKit> m_kit;
    bool m_kitTaken = false;
    bool m_inactive = true;
    float m_soundVolume = 1.0f;
    float m_musicVolume = 1.0f;
    std::shared_ptr<SoundStream> m_current;
    std::shared_ptr<SoundStream> m_next;
    bool m_crossFading = false;
    int m_crossFadeDelay = 0;
    std::unordered_map<std::string, std::vector<int>> m_loopTable;
    // Shared with the Lua functions, which scripts may call after the manager is gone.
    std::shared_ptr<SoundManager*> m_scriptLink;
};

} // namespace Tovan2
