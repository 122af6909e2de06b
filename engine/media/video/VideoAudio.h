#pragma once
// The sound of a playing video on its way to the sound kit: two 16-bit buffers that the main thread
// fills and the kit's mixing thread empties, with the clock fields both threads use. Every field is
// guarded by the one lock, so the callback can run while the main thread decodes or closes.
#include <cstdint>
#include <functional>
#include <mutex>

namespace Tovan2
{

class VideoAudio
{
public:
    static constexpr int BUFFER_SAMPLES = 8192;
    static constexpr int BUFFER_BYTES = BUFFER_SAMPLES * 2;

    using Clock = std::function<uint32_t()>;

    VideoAudio(Clock clock, int channels, bool hasVideo);

    // The kit's callback: one full buffer, or silence while paused, while the picture has not
    // started, or when none is full yet. Counts the samples handed over and restarts the clock.
    void fill(void* out, int bytes);

    // Main thread: writes interleaved sample frames into the buffer being filled; returns how many
    // frames fitted (0 when both buffers are full).
    int write(float* const* pcm, int frames);
    // Main thread: a partly filled buffer counts as full, the rest silent (the end of the sound).
    void flushPartial();
    int getFullCount();

    // The kit's channel count (1 or 2).
    int getChannels() const { return m_channels; }

    std::mutex& lock() { return m_lock; }
    // Fields below are read and written under lock().
    uint32_t startTime = 0;
    uint32_t samplesPlayed = 0;
    // Sample frames of the last hand-over, which the output plays from startTime on.
    uint32_t lastHanded = 0;
    bool paused = false;
    // The first picture is decoded, or the picture stream ended without one: the sound waits for
    // this so that both start together, and never for a picture that will not come.
    bool pictureStarted = false;
    bool ended = false;

private:
    Clock m_clock;
    const int m_channels;
    const bool m_hasVideo;
    std::mutex m_lock;
    int16_t m_buffers[2][BUFFER_SAMPLES] = {};
    int m_fill[2] = {0, 0};
    int m_readIndex = 0;
    int m_fullCount = 0;
};

} // namespace Tovan2
