#pragma once
// The software mixer: a fixed set of channels, each playing a decoded sample or a stream at its
// own volume (0-255), pan (0 left, 128 centre, 255 right) and frequency, summed into signed 16-bit
// stereo at the output rate. Samples also follow a master volume; streams do not.
//
// mix() is the whole of the output's work and may run on another thread. Every operation takes
// the one mixer lock for a bounded time (no decoding, file access or freeing under it from the
// caller's side), so a busy caller never holds up the output. Streams decode on the mixing side.
//
// A channel handle carries the channel's generation: once the channel starts something else, an
// old handle reaches nothing.
#include "platform/sound/PcmBuffer.h"
#include "platform/sound/PcmSource.h"
#include "platform/sound/SoundConstants.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::sound
{

// A stream's decoding state; shared by the kit (which opens and closes it) and the channel that
// plays it. Only the mixer touches it while it plays.
class MixerStream
{
public:
    MixerStream(std::unique_ptr<iPcmSource> source, bool loop);

    int getRate() const { return m_rate; }
    int getChannels() const { return m_channels; }

private:
    friend class Mixer;
    static constexpr int BUFFER_FRAMES = 4096;

    std::unique_ptr<iPcmSource> m_source;
    int m_rate;
    int m_channels;
    bool m_loop;
    bool m_ended = false;
    int64_t m_pendingSeek = 0; // applied before the next read; -1 for none
    std::vector<int16_t> m_buffer;
    int m_frames = 0;        // valid frames in m_buffer
    uint64_t m_position = 0; // within m_buffer, frames in 32.32 fixed point
};

class Mixer
{
public:
    static constexpr int CHUNK_FRAMES = 1024;

    explicit Mixer(int outputRate = MIX_RATE, int channelCount = MAX_CHANNELS);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Writes frames stereo frames (2 values each) of the current mix and advances every channel.
    void mix(int16_t* out, int frames);

    // Starts a sample on a free channel with the given default frequency, full volume and centre
    // pan. The tag names the sample for stopTagged. NO_CHANNEL when every channel is busy.
    int playSample(std::shared_ptr<const PcmBuffer> pcm, int tag, bool loop, int frequency, bool paused);
    // Starts a stream on a free channel at its own rate; plays from where it stands.
    int playStream(std::shared_ptr<MixerStream> stream, int tag, bool paused);

    bool stop(int channel);
    // Stops every channel started with the tag and lets go of what they played.
    void stopTagged(int tag);
    void stopAll();
    // The stream goes on from that frame (at once when it plays).
    void seekStream(const std::shared_ptr<MixerStream>& stream, int64_t frame);
    bool setVolume(int channel, int volume);
    // Also frees the channel from the master volume.
    bool setVolumeAbsolute(int channel, int volume);
    bool setPan(int channel, int pan);
    bool setFrequency(int channel, int frequency);
    bool setPaused(int channel, bool paused);
    void setMasterVolume(int volume);

    bool isPlaying(int channel) const;
    // -1 when the handle reaches no playing channel.
    int getVolume(int channel) const;
    int getPan(int channel) const;
    int getFrequency(int channel) const;
    bool getPaused(int channel) const;
    int getMasterVolume() const;
    int getPlayingCount() const;
    int getOutputRate() const { return m_outputRate; }
    int getChannelCount() const { return static_cast<int>(m_voices.size()); }

    // What one busy channel plays, for tests and diagnostics.
    struct ChannelState
    {
        int channel = NO_CHANNEL;
        int tag = 0;
        int volume = 0;
        int pan = 0;
        int frequency = 0;
        bool loop = false;
        bool paused = false;
    };
    // The busy channels in channel order.
    std::vector<ChannelState> getBusyChannels() const;

private:
    static constexpr int INDEX_BITS = 6;

    struct Voice
    {
        uint32_t generation = 0;
        bool active = false;
        bool paused = false;
        bool loop = false;
        bool absolute = false;
        int tag = 0;
        int volume = 255;
        int pan = 128;
        int frequency = MIX_RATE;
        uint64_t position = 0; // sample frames, 32.32 fixed point
        std::shared_ptr<const PcmBuffer> pcm;
        std::shared_ptr<MixerStream> stream;
    };

    Voice* find(int channel);
    const Voice* find(int channel) const;
    // Applies change to the channel's voice under the lock; false when the handle reaches none.
    template <class Change> bool changeVoice(int channel, Change change);
    // A free voice, made ready for a new start; its old content moves to the holders, which the
    // caller releases after unlocking.
    int claim(std::shared_ptr<const PcmBuffer>& oldPcm, std::shared_ptr<MixerStream>& oldStream);
    void mixVoice(Voice& voice, float* accumulator, int frames);
    void mixSample(Voice& voice, float gainLeft, float gainRight, float* accumulator, int frames);
    void mixStream(Voice& voice, float gainLeft, float gainRight, float* accumulator, int frames);
    // Makes frames index and index + 1 available in the stream's buffer, unless it ended.
    void fillStream(MixerStream& stream, uint64_t& position);

    const int m_outputRate;
    mutable std::mutex m_lock;
    std::vector<Voice> m_voices;
    int m_masterVolume = 255;
    std::vector<float> m_accumulator;
};

// The gains of the pan law: hard left (0 or 1) silences the right side, hard right the left one,
// and the centre (128) plays both at full level.
float panGainLeft(int pan);
float panGainRight(int pan);

} // namespace platform::sound
