#pragma once
// The sound kit: samples (WAVE or Ogg Vorbis, from a file or from memory), streams (Ogg Vorbis or
// WAVE files read while they play, and user streams filled by a callback), and the channels that
// play them through the mixer and an output device.
//
// Until init succeeds, and after turnOff, the kit is off: every call does nothing, plays answer
// NO_CHANNEL and queries 0 or false. Sample, stream and channel handles are ints, 0 (samples and
// streams) or NO_CHANNEL for none. All operations may be called from any thread; sample loading
// decodes outside every lock.
#include "platform/sound/AudioDevice.h"
#include "platform/sound/Mixer.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::sound
{

// Fills the whole buffer (bytes long) with 16-bit sound; false ends the stream. Called on the
// mixing thread.
using StreamCallback = std::function<bool(void* buffer, int bytes)>;

class SoundKit
{
public:
    explicit SoundKit(std::unique_ptr<iAudioDevice> device);
    SoundKit(const SoundKit&) = delete;
    SoundKit& operator=(const SoundKit&) = delete;
    // Closes the output before anything it plays goes.
    ~SoundKit();

    // Makes the mixer and opens the output; true when the kit is on (also when it already was).
    // Each successful init is matched by one turnOff, so a second user of the kit can come before
    // the first one goes.
    bool init(int rate = MIX_RATE, int channels = MAX_CHANNELS);
    bool isOn() const { return m_on.load(); }
    // Matches one init; the last one stops every channel and leaves the kit off until init again.
    void turnOff();
    int getOutputRate() const;
    // Why the last load or open failed.
    std::string getLastError() const;

    // Samples. mode: MODE_LOOP_OFF or MODE_LOOP_NORMAL (MODE_LOAD_MEMORY is implied by the memory form).
    int loadSample(const std::string& path, uint32_t mode);
    int loadSampleMemory(const uint8_t* data, size_t size, uint32_t mode);
    // Stops its channels, then forgets it.
    void freeSample(int sample);
    bool setSampleMode(int sample, uint32_t mode);
    // The sample's own rate; 0 for none.
    int getSampleDefaultFrequency(int sample) const;
    // In frames; 0 for none.
    int getSampleLength(int sample) const;

    // Channels.
    int playSound(int sample);
    int playSoundEx(int sample, bool paused);
    bool setVolume(int channel, int volume);
    bool setVolumeAbsolute(int channel, int volume);
    bool setPan(int channel, int pan);
    bool setFrequency(int channel, int frequency);
    bool setPaused(int channel, bool paused);
    bool stopSound(int channel);
    void setSfxMasterVolume(int volume);
    bool isPlaying(int channel) const;
    int getVolume(int channel) const;
    int getPan(int channel) const;
    int getFrequency(int channel) const;
    bool getPaused(int channel) const;
    int getSfxMasterVolume() const;

    // Streams. mode: MODE_LOOP_NORMAL loops it.
    int openStream(const std::string& path, uint32_t mode);
    // A stream over a whole WAVE or Ogg Vorbis file held in memory (music from the data archive).
    int openStreamMemory(std::vector<uint8_t> bytes, uint32_t mode);
    // A stream of raw 16-bit sound (MODE_STEREO or mono) at the rate, filled bufferBytes at a time.
    int createStream(StreamCallback callback, int bufferBytes, uint32_t mode, int rate);
    int playStream(int stream) { return playStreamEx(stream, false); }
    // Started paused when asked, so that its volume can be set before anything of it is heard.
    int playStreamEx(int stream, bool paused);
    bool stopStream(int stream);
    // Stops it and forgets it; true for 0 as well (nothing to close).
    bool closeStream(int stream);
    // Byte position in its 16-bit sound; a playing stream goes on from there at once.
    bool setStreamPosition(int stream, uint32_t bytePosition);
    bool addSyncPoint(int stream, uint32_t pcmOffset, const std::string& name);
    std::vector<uint32_t> getSyncPoints(int stream) const;
    int getStreamChannel(int stream) const;

    // The mixer, for the output and for tests that mix by hand; null before init.
    Mixer* getMixer() const { return m_mixer.get(); }

private:
    struct Sample
    {
        std::shared_ptr<const PcmBuffer> pcm;
        bool loop = false;
    };
    struct Stream
    {
        std::shared_ptr<MixerStream> mixerStream;
        int channels = 1;
        int channel = NO_CHANNEL;
        std::vector<std::pair<uint32_t, std::string>> syncPoints;
    };

    int addSample(std::shared_ptr<const PcmBuffer> pcm, uint32_t mode);
    int addStream(std::unique_ptr<iPcmSource> source, uint32_t mode);
    void setError(const std::string& error) const;

    std::unique_ptr<iAudioDevice> m_device;
    std::unique_ptr<Mixer> m_mixer;
    std::atomic<bool> m_on{false};
    bool m_deviceOpen = false;
    int m_users = 0;
    mutable std::mutex m_tableLock;
    std::map<int, Sample> m_samples;
    std::map<int, Stream> m_streams;
    int m_nextHandle = 1;
    mutable std::string m_lastError;
};

// Decodes a WAVE or Ogg Vorbis file held in memory; false with a reason when it is refused.
bool decodeSound(const uint8_t* data, size_t size, PcmBuffer& out, std::string& error);

} // namespace platform::sound
