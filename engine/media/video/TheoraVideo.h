#pragma once
// A video node playing an Ogg file with a Theora picture and optionally Vorbis sound. Each tick
// decodes what is due and shows it; the sound goes to the sound kit through a user stream and sets
// the clock. When both streams have ended the node calls its Lua "onEndReached", sends
// VideoEnded (data: the video) to its listeners and stops. A freshly opened video waits, paused,
// for play; playing after stop starts the file again.
#include "engine/media/video/TheoraData.h"
#include "engine/media/video/Video.h"

#include <memory>

namespace Tovan2
{

class TheoraVideo : public Video
{
public:
    explicit TheoraVideo(const std::string& fileName = std::string());
    ~TheoraVideo() override;

    // The sprite's keys, then "file": open.
    void set(const LuaVar& description) override;

    // Stores the name; an empty one gives false. Otherwise loads it, paused; the load's result.
    bool open(const std::string& fileName) override;
    // Opens the stored file again from its beginning; false with getError() when it cannot.
    bool load();
    void play() override;
    void pause() override;
    // Drops the playing state and clears the picture.
    void stop() override;
    bool isPlaying() const override { return m_data != nullptr && !m_data->isPaused(); }
    bool isPaused() const override { return m_data != nullptr && m_data->isPaused(); }
    void setVolume(float volume) override;
    void tick(int ms) override;

    // Why the last load failed, or why it left a stream out (the picture or the sound); empty after
    // a load that kept every stream.
    const std::string& getError() const { return m_error; }
    // The playing state; null while stopped.
    TheoraData* getData() const { return m_data.get(); }
    // The millisecond clock the next load uses (the platform's monotonic clock by default).
    void setClock(TheoraData::Clock clock) { m_clock = std::move(clock); }

    // The class "TheoraVideo" (base "Video", registered first when missing).
    static void registerLuaClass(LuaState& host);

    // Makes videos for the object factory.
    static std::shared_ptr<Factory> createFactory();

private:
    void end();

    std::unique_ptr<TheoraData> m_data;
    TheoraData::Clock m_clock;
    std::string m_error;
};

} // namespace Tovan2
