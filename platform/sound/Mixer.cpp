/*
 * Mixes a fixed set of voices, each playing a sample held in memory or a stream read on demand,
 * into 16-bit stereo. The play methods claim an inactive voice and return a channel handle; later
 * calls look the voice up by that handle, which matches nothing once the voice has ended or its
 * slot was reused. mix adds the voices up in a float accumulator, chunk by chunk, resampling by
 * linear interpolation. Control calls and mix may come from different threads, so they share
 * m_lock, while helpers such as find, claim and fillStream expect it to be held already.
 */
#include "platform/sound/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::sound
{

namespace
{

// One source frame in the 32.32 fixed-point positions: the upper half is the frame index, the
// lower half the fraction. Integer steps add up without the rounding drift of floats.
constexpr uint64_t ONE = 1ull << 32;

float fraction(uint64_t position)
{
    // Scales the low 32 bits to the range from 0 to 1; 0x80000000 gives 0.5.
    return static_cast<float>(position & 0xFFFFFFFFull) * (1.0f / 4294967296.0f);
}

uint64_t stepFor(int frequency, int outputRate)
{
    // Source frames to advance per output frame: 22050 Hz at an output of 44100 gives 2^31, half a
    // frame. outputRate must not be zero, which the constructor sees to.
    return (static_cast<uint64_t>(frequency) << 32) / static_cast<uint64_t>(outputRate);
}

// Adds the frame between index and next, at fraction f of the way, to one stereo output frame; a
// mono source plays on both sides.
void addFrame(const int16_t* data, bool stereo, uint64_t index, uint64_t next, float f, float gainLeft,
              float gainRight, float* out)
{
    if (stereo)
    {
        // Stereo samples are interleaved, left before right, hence the doubled index.
        const float l0 = data[2 * index];
        const float r0 = data[2 * index + 1];
        out[0] += (l0 + (data[2 * next] - l0) * f) * gainLeft;
        out[1] += (r0 + (data[2 * next + 1] - r0) * f) * gainRight;
    }
    else
    {
        // With 100 here, 200 next and f at 0.25 the value is 125. It is added to out, so voices
        // sum up there.
        const float s0 = data[index];
        const float value = s0 + (data[next] - s0) * f;
        out[0] += value * gainLeft;
        out[1] += value * gainRight;
    }
}

} // namespace

float panGainLeft(int pan)
{
    // At 128 both sides get 127/127, full gain. Moving away from the centre only lowers the far
    // side: 0 leaves the left at 1 and silences the right, 255 does the opposite.
    return std::clamp((255 - pan) / 127.0f, 0.0f, 1.0f);
}

float panGainRight(int pan)
{
    // A pan of 64 gives 63/127, about half.
    return std::clamp((pan - 1) / 127.0f, 0.0f, 1.0f);
}

// The rate and channel count are asked of m_source because the move empties the parameter. Members
// are initialised in declaration order, so m_source must be declared before them and m_channels
// before m_buffer. The source must not be null.
MixerStream::MixerStream(std::unique_ptr<iPcmSource> source, bool loop)
    : m_source(std::move(source)), m_rate(m_source->getRate()), m_channels(m_source->getChannels()),
      m_loop(loop), m_buffer(static_cast<size_t>(BUFFER_FRAMES) * m_channels)
{
}

// The channel count is clamped so that each index fits into the low INDEX_BITS of a handle. The
// accumulator holds two floats per frame.
Mixer::Mixer(int outputRate, int channelCount)
    : m_outputRate(outputRate > 0 ? outputRate : MIX_RATE),
      m_voices(static_cast<size_t>(std::clamp(channelCount, 1, 1 << INDEX_BITS))),
      m_accumulator(static_cast<size_t>(CHUNK_FRAMES) * 2)
{
}

Mixer::Voice* Mixer::find(int channel)
{
    return const_cast<Voice*>(static_cast<const Mixer*>(this)->find(channel));
}

const Mixer::Voice* Mixer::find(int channel) const
{
    if (channel < 0)
        return nullptr;
    // Undoes the packing done by the play methods. With 6 index bits, channel 133 is slot 5 of
    // generation 2.
    const size_t index = static_cast<size_t>(channel) & ((1u << INDEX_BITS) - 1);
    const uint32_t generation = static_cast<uint32_t>(channel) >> INDEX_BITS;
    if (index >= m_voices.size())
        return nullptr;
    const Voice& voice = m_voices[index];
    // The generation keeps an old handle from reaching the sound that now uses the same slot.
    return voice.active && voice.generation == generation ? &voice : nullptr;
}

std::vector<Mixer::ChannelState> Mixer::getBusyChannels() const
{
    std::vector<ChannelState> busy;
    std::lock_guard<std::mutex> guard(m_lock);
    for (size_t i = 0; i < m_voices.size(); ++i)
    {
        const Voice& voice = m_voices[i];
        // Paused voices are still active and are listed too.
        if (!voice.active)
            continue;
        ChannelState state;
        state.channel = static_cast<int>(voice.generation << INDEX_BITS) | static_cast<int>(i);
        state.tag = voice.tag;
        state.volume = voice.volume;
        state.pan = voice.pan;
        state.frequency = voice.frequency;
        state.loop = voice.loop;
        state.paused = voice.paused;
        busy.push_back(state);
    }
    return busy;
}

// Takes the first inactive voice, gives it a new generation and default settings, and returns its
// index, or -1 when all are active; no playing sound is displaced. The slot's old data goes to the
// caller, who can release it after unlocking.
int Mixer::claim(std::shared_ptr<const PcmBuffer>& oldPcm, std::shared_ptr<MixerStream>& oldStream)
{
    for (size_t i = 0; i < m_voices.size(); ++i)
    {
        Voice& voice = m_voices[i];
        if (voice.active)
            continue;
        // Generations stay within 25 bits so the handle stays a positive int; 0 is never used.
        voice.generation = voice.generation + 1 >= (1u << (31 - INDEX_BITS)) ? 1 : voice.generation + 1;
        // Both are emptied whatever plays next: mixVoice chooses its path by voice.stream, so a
        // leftover stream would play in place of a new sample.
        oldPcm = std::move(voice.pcm);
        oldStream = std::move(voice.stream);
        voice.paused = false;
        voice.absolute = false;
        voice.volume = 255;
        voice.pan = 128;
        // Only samples use this position. A stream carries its own, so it resumes where it stopped
        // when played again.
        voice.position = 0;
        return static_cast<int>(i);
    }
    return -1;
}

int Mixer::playSample(std::shared_ptr<const PcmBuffer> pcm, int tag, bool loop, int frequency, bool paused)
{
    if (!pcm || pcm->frameCount() == 0)
        return NO_CHANNEL;
    // Declared before the guard and so destroyed after it: the old sound is freed without making
    // mix wait for the lock.
    std::shared_ptr<const PcmBuffer> oldPcm;
    std::shared_ptr<MixerStream> oldStream;
    std::lock_guard<std::mutex> guard(m_lock);
    const int index = claim(oldPcm, oldStream);
    if (index < 0)
        return NO_CHANNEL;
    Voice& voice = m_voices[static_cast<size_t>(index)];
    voice.pcm = std::move(pcm);
    voice.tag = tag;
    voice.loop = loop;
    voice.frequency = std::clamp(frequency, MIN_FREQUENCY, MAX_FREQUENCY);
    voice.paused = paused;
    voice.active = true;
    // The handle is the generation above the slot index; find takes it apart again.
    return static_cast<int>(voice.generation << INDEX_BITS) | index;
}

int Mixer::playStream(std::shared_ptr<MixerStream> stream, int tag, bool paused)
{
    if (!stream)
        return NO_CHANNEL;
    std::shared_ptr<const PcmBuffer> oldPcm;
    std::shared_ptr<MixerStream> oldStream;
    std::lock_guard<std::mutex> guard(m_lock);
    // One stream plays on one channel at a time.
    for (Voice& voice : m_voices)
        if (voice.active && voice.stream == stream)
            voice.active = false;
    // Claiming after the loop lets the stream take over its own former slot even when all others
    // are busy. The new generation then makes its earlier handle invalid.
    const int index = claim(oldPcm, oldStream);
    if (index < 0)
        return NO_CHANNEL;
    Voice& voice = m_voices[static_cast<size_t>(index)];
    // The rate and the loop flag are read before the move below empties stream. A stream that has
    // run out needs seekStream as well, or it stops again at the first frame mixed.
    voice.frequency = stream->m_rate;
    voice.loop = stream->m_loop;
    voice.stream = std::move(stream);
    voice.tag = tag;
    voice.paused = paused;
    voice.active = true;
    return static_cast<int>(voice.generation << INDEX_BITS) | index;
}

bool Mixer::stop(int channel)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Voice* voice = find(channel);
    if (!voice)
        return false;
    // The data stays in the slot until claim or stopTagged takes it out, so nothing is freed here.
    voice->active = false;
    return true;
}

void Mixer::stopTagged(int tag)
{
    std::vector<std::shared_ptr<const PcmBuffer>> released;
    std::vector<std::shared_ptr<MixerStream>> releasedStreams;
    std::lock_guard<std::mutex> guard(m_lock);
    for (Voice& voice : m_voices)
    {
        // Voices that have already ended but still hold data match too, so afterwards no slot with
        // this tag keeps a reference.
        if (voice.tag != tag || (!voice.pcm && !voice.stream))
            continue;
        voice.active = false;
        // Kept until the lock is gone: the caller may hold the last reference elsewhere, but when
        // it does not, nothing is freed under the lock.
        if (voice.pcm)
            released.push_back(std::move(voice.pcm));
        if (voice.stream)
            releasedStreams.push_back(std::move(voice.stream));
    }
}

void Mixer::stopAll()
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (Voice& voice : m_voices)
        voice.active = false;
}

void Mixer::seekStream(const std::shared_ptr<MixerStream>& stream, int64_t frame)
{
    if (!stream)
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    // The seek is only noted here; fillStream carries it out during the next mix of this stream,
    // and a later request before then replaces it. Negative frames become 0 because a negative
    // m_pendingSeek means that none is waiting.
    stream->m_pendingSeek = frame < 0 ? 0 : frame;
    stream->m_position = 0;
}

// Looks up and changes the voice under one lock, so it cannot end or be reused in between. The
// change must not call a locking method of the mixer, as the mutex is not recursive.
template <class Change> bool Mixer::changeVoice(int channel, Change change)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Voice* voice = find(channel);
    if (!voice)
        return false;
    change(*voice);
    return true;
}

bool Mixer::setVolume(int channel, int volume)
{
    return changeVoice(channel, [&](Voice& voice) { voice.volume = std::clamp(volume, 0, 255); });
}

bool Mixer::setVolumeAbsolute(int channel, int volume)
{
    return changeVoice(channel,
                       [&](Voice& voice)
                       {
                           voice.volume = std::clamp(volume, 0, 255);
                           // Makes mixVoice leave out the master volume for a sample. It lasts
                           // until the slot is claimed again; setVolume does not clear it.
                           voice.absolute = true;
                       });
}

bool Mixer::setPan(int channel, int pan)
{
    return changeVoice(channel, [&](Voice& voice) { voice.pan = std::clamp(pan, 0, 255); });
}

bool Mixer::setFrequency(int channel, int frequency)
{
    // The step is worked out anew for each chunk, so the new rate applies from the next one, and
    // the position is kept.
    return changeVoice(channel, [&](Voice& voice)
                       { voice.frequency = std::clamp(frequency, MIN_FREQUENCY, MAX_FREQUENCY); });
}

bool Mixer::setPaused(int channel, bool paused)
{
    return changeVoice(channel, [&](Voice& voice) { voice.paused = paused; });
}

void Mixer::setMasterVolume(int volume)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_masterVolume = std::clamp(volume, 0, 255);
}

bool Mixer::isPlaying(int channel) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A paused voice counts as playing.
    return find(channel) != nullptr;
}

int Mixer::getVolume(int channel) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const Voice* voice = find(channel);
    // Stored volumes lie between 0 and 255, so -1 can only mean that the channel is gone.
    return voice ? voice->volume : -1;
}

int Mixer::getPan(int channel) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const Voice* voice = find(channel);
    return voice ? voice->pan : -1;
}

int Mixer::getFrequency(int channel) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const Voice* voice = find(channel);
    return voice ? voice->frequency : -1;
}

bool Mixer::getPaused(int channel) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const Voice* voice = find(channel);
    // False also when the channel no longer exists.
    return voice && voice->paused;
}

int Mixer::getMasterVolume() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_masterVolume;
}

int Mixer::getPlayingCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<int>(
        std::count_if(m_voices.begin(), m_voices.end(), [](const Voice& v) { return v.active; }));
}

// Writes 2 * frames samples to out and holds the lock for the whole call, so control calls wait
// until it is done.
void Mixer::mix(int16_t* out, int frames)
{
    std::lock_guard<std::mutex> guard(m_lock);
    while (frames > 0)
    {
        const int count = std::min(frames, CHUNK_FRAMES);
        float* accumulator = m_accumulator.data();
        // addFrame only adds, so each chunk has to start from silence.
        std::fill(accumulator, accumulator + 2 * count, 0.0f);
        for (Voice& voice : m_voices)
            if (voice.active && !voice.paused)
                mixVoice(voice, accumulator, count);
        // The sum can leave the 16-bit range: 30000 and 10000 make 40000, which becomes 32767.
        // Without the clamp the conversion could wrap around to a negative sample.
        for (int i = 0; i < 2 * count; ++i)
            out[i] = static_cast<int16_t>(std::lrint(std::clamp(accumulator[i], -32768.0f, 32767.0f)));
        out += 2 * count;
        frames -= count;
    }
}

void Mixer::mixVoice(Voice& voice, float* accumulator, int frames)
{
    float gain = voice.volume / 255.0f;
    // The master volume applies only to samples not set to an absolute volume. Such a sample at
    // 128 with the master at 128 gets about a quarter of full gain.
    if (!voice.stream && !voice.absolute)
        gain *= m_masterVolume / 255.0f;
    const float left = gain * panGainLeft(voice.pan);
    const float right = gain * panGainRight(voice.pan);
    if (voice.stream)
        mixStream(voice, left, right, accumulator, frames);
    else
        mixSample(voice, left, right, accumulator, frames);
}

void Mixer::mixSample(Voice& voice, float gainLeft, float gainRight, float* accumulator, int frames)
{
    const PcmBuffer& pcm = *voice.pcm;
    const uint64_t length = static_cast<uint64_t>(pcm.frameCount());
    const uint64_t step = stepFor(voice.frequency, m_outputRate);
    const int16_t* data = pcm.samples.data();
    const bool stereo = pcm.channels == 2;
    for (int i = 0; i < frames; ++i)
    {
        uint64_t index = voice.position >> 32;
        if (index >= length)
        {
            // Frames mixed before the end stay in the accumulator; the rest of the chunk gets
            // nothing from this voice.
            if (!voice.loop)
            {
                voice.active = false;
                return;
            }
            // Keeps the part beyond the end, so a loop of 100 frames at position 100.5 goes on at
            // 0.5. The modulo also covers steps longer than the whole sample, and length is not
            // zero because playSample refuses empty buffers.
            voice.position %= length * ONE;
            index = voice.position >> 32;
        }
        // On the last frame a loop blends towards frame 0, while a single play holds the last
        // frame.
        const uint64_t next = index + 1 < length ? index + 1 : (voice.loop ? 0 : index);
        addFrame(data, stereo, index, next, fraction(voice.position), gainLeft, gainRight,
                 accumulator + 2 * i);
        voice.position += step;
    }
}

// Tries to have the frame at position and the one after it in the buffer. The position counts from
// the start of the buffer, so dropping frames also means subtracting them from it.
void Mixer::fillStream(MixerStream& stream, uint64_t& position)
{
    const int channels = stream.m_channels;
    // Setting m_frames to 0 discards what was buffered before the seek, and clearing m_ended lets
    // a finished stream play again.
    if (stream.m_pendingSeek >= 0)
    {
        stream.m_source->seekFrame(stream.m_pendingSeek);
        stream.m_pendingSeek = -1;
        stream.m_frames = 0;
        stream.m_ended = false;
    }
    // The limit keeps a source that returns very few frames per read from holding up mix here.
    for (int attempts = 0; attempts < 4 && !stream.m_ended; ++attempts)
    {
        const uint64_t index = position >> 32;
        if (index + 1 < static_cast<uint64_t>(stream.m_frames))
            return;
        // Keep the last frame (still needed for interpolation) at the front.
        int keep = 0;
        // With 1000 frames and index 999, the last frame moves to the front and the index becomes
        // 0. If a large step went past the buffer, to index 1003, nothing is kept and reading goes
        // on at index 3.
        if (stream.m_frames > 0 && index < static_cast<uint64_t>(stream.m_frames))
        {
            keep = 1;
            std::memmove(stream.m_buffer.data(), stream.m_buffer.data() + (stream.m_frames - 1) * channels,
                         sizeof(int16_t) * channels);
            position -= static_cast<uint64_t>(stream.m_frames - 1) << 32;
        }
        else if (stream.m_frames > 0)
            position -= static_cast<uint64_t>(stream.m_frames) << 32;
        int got = stream.m_source->read(stream.m_buffer.data() + keep * channels,
                                        MixerStream::BUFFER_FRAMES - keep);
        // A looping stream is rewound and read once more, so the kept last frame blends into the
        // new start. If that yields nothing either, the stream ends.
        if (got == 0 && stream.m_loop && stream.m_source->seekFrame(0))
            got = stream.m_source->read(stream.m_buffer.data() + keep * channels,
                                        MixerStream::BUFFER_FRAMES - keep);
        stream.m_frames = keep + got;
        if (got == 0)
            stream.m_ended = true;
    }
}

void Mixer::mixStream(Voice& voice, float gainLeft, float gainRight, float* accumulator, int frames)
{
    MixerStream& stream = *voice.stream;
    const uint64_t step = stepFor(voice.frequency, m_outputRate);
    const bool stereo = stream.m_channels == 2;
    for (int i = 0; i < frames; ++i)
    {
        // Has to run before the index is taken, because it can refill the buffer and shift
        // m_position.
        fillStream(stream, stream.m_position);
        const uint64_t index = stream.m_position >> 32;
        const uint64_t available = static_cast<uint64_t>(stream.m_frames);
        // Still no frame at this position after the refill, so the voice ends.
        if (index >= available)
        {
            voice.active = false;
            return;
        }
        const int16_t* data = stream.m_buffer.data();
        // The last frame of an ended stream has no successor and is blended with itself.
        const uint64_t next = index + 1 < available ? index + 1 : index;
        addFrame(data, stereo, index, next, fraction(stream.m_position), gainLeft, gainRight,
                 accumulator + 2 * i);
        stream.m_position += step;
    }
}

} // namespace platform::sound
