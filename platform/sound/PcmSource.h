#pragma once
// Where a stream's sound comes from while it plays: decoded piece by piece on the mixing thread.
#include "platform/sound/PcmBuffer.h"

#include <cstdint>
#include <memory>

namespace platform::sound
{

class iPcmSource
{
public:
    virtual ~iPcmSource() = default;

    virtual int getChannels() const = 0;
    virtual int getRate() const = 0;
    // Fills up to frames frames (channels values each); the count read, 0 at the end.
    virtual int read(int16_t* out, int frames) = 0;
    // Goes to that frame; false when the source cannot.
    virtual bool seekFrame(int64_t frame) = 0;
};

// A stream over sound decoded in advance (WAVE files played as streams).
class PcmBufferSource : public iPcmSource
{
public:
    explicit PcmBufferSource(std::shared_ptr<const PcmBuffer> pcm) : m_pcm(std::move(pcm)) {}

    int getChannels() const override { return m_pcm->channels; }
    int getRate() const override { return m_pcm->rate; }
    int read(int16_t* out, int frames) override;
    bool seekFrame(int64_t frame) override;

private:
    std::shared_ptr<const PcmBuffer> m_pcm;
    int64_t m_position = 0;
};

} // namespace platform::sound
