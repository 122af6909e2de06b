/*
 * Serves already decoded sound as a stream source by copying frames out and moving a frame
 * position along.
 */
#include "platform/sound/PcmSource.h"

#include <algorithm>
#include <cstring>

namespace platform::sound
{

int PcmBufferSource::read(int16_t* out, int frames)
{
    const int64_t left = m_pcm->frameCount() - m_position;
    const int count = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(frames, left)));
    // Sound without frames has no storage to copy from.
    if (count == 0)
        return 0;
    std::memcpy(out, m_pcm->samples.data() + m_position * m_pcm->channels,
                sizeof(int16_t) * static_cast<size_t>(count) * m_pcm->channels);
    m_position += count;
    return count;
}

bool PcmBufferSource::seekFrame(int64_t frame)
{
    // A frame equal to the count is accepted and makes the next read return 0.
    if (frame < 0 || frame > m_pcm->frameCount())
        return false;
    m_position = frame;
    return true;
}

} // namespace platform::sound
