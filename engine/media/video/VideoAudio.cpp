/*
 * Passes decoded sound between two threads through a ring of two buffers. write() appends to the
 * first buffer that is not full, and fill() empties the oldest full one, so a half-filled buffer
 * is not played until flushPartial() pads it.
 */
#include "engine/media/video/VideoAudio.h"

#include <algorithm>
#include <cstring>

namespace Tovan2
{

VideoAudio::VideoAudio(Clock clock, int channels, bool hasVideo)
    : m_clock(std::move(clock)), m_channels(channels == 1 ? 1 : 2), m_hasVideo(hasVideo)
{
}

void VideoAudio::fill(void* out, int bytes)
{
    const uint32_t now = m_clock();
    std::lock_guard<std::mutex> guard(m_lock);
    // After the end, silence counts as played too, so the clock fields keep moving for a picture
    // that outlasts its sound.
    if (!paused && (!m_hasVideo || pictureStarted) && (ended || m_fullCount > 0))
    {
        // Counted in frames: 8192 samples are 4096 in stereo and 8192 in mono.
        lastHanded = static_cast<uint32_t>(BUFFER_SAMPLES / m_channels);
        samplesPlayed += lastHanded;
        startTime = now;
        if (m_fullCount > 0)
        {
            const int copied = std::min(bytes, BUFFER_BYTES);
            std::memcpy(out, m_buffers[m_readIndex], static_cast<size_t>(copied));
            if (bytes > copied)
                std::memset(static_cast<uint8_t*>(out) + copied, 0, static_cast<size_t>(bytes - copied));
            // Without this reset write() would find no room when it returns to this buffer.
            m_fill[m_readIndex] = 0;
            m_readIndex ^= 1;
            --m_fullCount;
            return;
        }
    }
    std::memset(out, 0, static_cast<size_t>(bytes));
}

int VideoAudio::write(float* const* pcm, int frames)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_fullCount >= 2)
        return 0;
    // With m_readIndex 1 and one full buffer this gives (1 + 1) & 1 = 0, the other buffer.
    const int index = (m_readIndex + m_fullCount) & 1;
    int16_t* buffer = m_buffers[index];
    // In stereo, 8000 samples already filled leave 192 / 2 = 96 frames.
    const int room = (BUFFER_SAMPLES - m_fill[index]) / m_channels;
    const int count = std::min(room, frames);
    int16_t* to = buffer + m_fill[index];
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < m_channels; ++c)
        {
            // Decoded values can pass full scale and would not fit 16 bits; 1.5 becomes 32767.
            const float value = std::clamp(pcm[c][i], -1.0f, 1.0f);
            *to++ = static_cast<int16_t>(value * 32767.0f);
        }
    m_fill[index] += count * m_channels;
    if (m_fill[index] >= BUFFER_SAMPLES)
        ++m_fullCount;
    return count;
}

void VideoAudio::flushPartial()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_fullCount >= 2)
        return;
    const int index = (m_readIndex + m_fullCount) & 1;
    // An empty buffer is left alone, or a whole buffer of silence would be queued.
    if (m_fill[index] == 0)
        return;
    std::fill(m_buffers[index] + m_fill[index], m_buffers[index] + BUFFER_SAMPLES, int16_t{0});
    m_fill[index] = BUFFER_SAMPLES;
    ++m_fullCount;
}

int VideoAudio::getFullCount()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_fullCount;
}

} // namespace Tovan2
