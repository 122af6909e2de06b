/*
 * Loads and plays samples and streams by keeping two handle tables and passing playback to the
 * mixer, which the output device pulls from. Input is decoded into a PcmBuffer or wrapped in an
 * iPcmSource before the table lock is taken, and the handle it gets also serves as the mixer tag
 * that later stops its channels. Table lookups copy shared pointers out under m_tableLock and call
 * the mixer after releasing it, so the two locks are not nested. An atomic on flag, set by init
 * and cleared by the last turnOff, gates loading and playing, while closing and freeing work in
 * either state.
 */
#include "platform/sound/SoundKit.h"

#include "platform/os/RegularFile.h"
#include "platform/sound/VorbisReader.h"
#include "platform/sound/WavReader.h"

#include <algorithm>
#include <cstdio>

namespace platform::sound
{

namespace
{

constexpr const char* NO_FRAMES = "The sound holds no frames.";

// Opens a sound file; a FIFO or a device (which could be read forever) is refused unread.
std::FILE* openSoundFile(const std::string& path, std::string& error)
{
    os::RegularFileOpen result = os::RegularFileOpen::Missing;
    std::FILE* file = os::openRegularFile(path, result);
    // The result is looked at only when no file came back, to choose between the two reasons.
    if (!file)
        error = result == os::RegularFileOpen::NotRegularFile ? "Not a regular file." : "File not found.";
    return file;
}

// Reads the rest of an open file (and closes it), refusing anything larger than the kit decodes.
bool readWholeFile(std::FILE* file, std::vector<uint8_t>& out, std::string& error)
{
    out.clear();
    uint8_t block[65536];
    size_t got;
    bool ok = true;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
    {
        // Checked before appending, so out never grows past the limit: exactly 64 MiB passes, one
        // byte more is refused.
        if (out.size() + got > MAX_FILE_BYTES)
        {
            error = "File too large.";
            ok = false;
            break;
        }
        out.insert(out.end(), block, block + got);
    }
    // A read of 0 bytes can mean the end or an error; without this check a truncated file would
    // pass as whole.
    if (ok && std::ferror(file))
    {
        error = "The file could not be read.";
        ok = false;
    }
    // Reached on success and failure alike, so callers must not close the file again.
    std::fclose(file);
    return ok;
}

// A WAVE file played as a stream is decoded at once; one without frames is refused as a sample is.
std::unique_ptr<iPcmSource> decodeWavStream(const std::vector<uint8_t>& bytes, std::string& error)
{
    auto pcm = std::make_shared<PcmBuffer>();
    if (!readWav(bytes.data(), bytes.size(), *pcm, error))
        return nullptr;
    if (pcm->frameCount() == 0)
    {
        error = NO_FRAMES;
        return nullptr;
    }
    return std::make_unique<PcmBufferSource>(std::move(pcm));
}

// Serves a user callback's buffers as frames.
class CallbackSource : public iPcmSource
{
public:
    // Rounds the buffer down to whole frames: 4099 bytes in stereo give 2049 values, then 1024
    // frames, so 2048 values. Starting with m_used at the end marks the buffer as spent, which
    // makes the first read call the callback.
    CallbackSource(StreamCallback callback, int bufferBytes, int channels, int rate)
        : m_callback(std::move(callback)), m_channels(channels), m_rate(rate),
          m_buffer(static_cast<size_t>(bufferBytes) / sizeof(int16_t) / channels * channels),
          m_used(m_buffer.size())
    {
    }

    int getChannels() const override { return m_channels; }
    int getRate() const override { return m_rate; }
    // Copies from the buffer and refills it whenever it runs out, so one read may call the
    // callback several times: 4096 frames from a 1024-frame buffer need four fills. What is left
    // over stays for the next read.
    int read(int16_t* out, int frames) override
    {
        int done = 0;
        while (done < frames)
        {
            if (m_used == m_buffer.size())
            {
                // Once ended, the callback is not called again. The empty check matters too: with
                // no room for a frame, the loop would copy nothing and never finish.
                if (m_ended || m_buffer.empty() ||
                    !m_callback(m_buffer.data(), static_cast<int>(m_buffer.size() * sizeof(int16_t))))
                {
                    m_ended = true;
                    break;
                }
                m_used = 0;
            }
            // Counted in values, not frames. Both this and the rest of the buffer are multiples of
            // the channel count, so the division below loses nothing.
            const size_t want = static_cast<size_t>(frames - done) * m_channels;
            const size_t count = std::min(want, m_buffer.size() - m_used);
            std::copy(m_buffer.begin() + static_cast<std::ptrdiff_t>(m_used),
                      m_buffer.begin() + static_cast<std::ptrdiff_t>(m_used + count),
                      out + done * m_channels);
            m_used += count;
            done += static_cast<int>(count / m_channels);
        }
        // Less than asked for when the callback ended midway; the frames already copied still
        // count, and the next read gives 0.
        return done;
    }
    // A user stream has no position: it always goes on with what the callback gives.
    bool seekFrame(int64_t /*frame*/) override { return true; }

private:
    StreamCallback m_callback;
    int m_channels;
    int m_rate;
    // Must stay declared before m_used: members are initialised in declaration order, and the
    // constructor sets m_used from this buffer's size.
    std::vector<int16_t> m_buffer;
    // Values already handed out; equal to the buffer's size when a refill is due.
    size_t m_used = 0;
    bool m_ended = false;
};

} // namespace

// Chooses the decoder by content, not by file name. A file without frames may still succeed here,
// so callers check the frame count themselves.
bool decodeSound(const uint8_t* data, size_t size, PcmBuffer& out, std::string& error)
{
    if (looksLikeWav(data, size))
        return readWav(data, size, out, error);
    if (looksLikeOgg(data, size))
        return readVorbis(data, size, out, error);
    error = "Neither a WAVE nor an Ogg file.";
    return false;
}

SoundKit::SoundKit(std::unique_ptr<iAudioDevice> device) : m_device(std::move(device)) {}

SoundKit::~SoundKit()
{
    // Cleared first, so that calls checking the flag from here on leave the mixer alone.
    m_on = false;
    if (m_device)
        m_device->close();
}

// The mixer is made once and kept, because the device holds a pointer to it; rate and channels
// therefore count only in the first call. A device that failed to open is tried again by the next
// init.
bool SoundKit::init(int rate, int channels)
{
    std::lock_guard<std::mutex> guard(m_tableLock);
    if (!m_mixer)
        m_mixer = std::make_unique<Mixer>(rate, channels);
    if (!m_deviceOpen)
        m_deviceOpen = m_device && m_device->open(*m_mixer);
    // Set after the mixer exists, since other calls read m_mixer without the lock once they see
    // this flag true.
    m_on = m_deviceOpen;
    // A failed init adds no user and must not be matched by a turnOff.
    if (m_on)
        ++m_users;
    return m_on;
}

// After two inits the first call only lowers the count to 1, and the second turns the kit off. The
// device stays open and the tables keep their entries, so handles work again after another init.
void SoundKit::turnOff()
{
    {
        std::lock_guard<std::mutex> guard(m_tableLock);
        // With no users there may be no mixer yet, so a surplus call has to leave here.
        if (m_users == 0 || --m_users > 0)
            return;
        m_on = false;
    }
    m_mixer->stopAll();
}

int SoundKit::getOutputRate() const
{
    return m_on ? m_mixer->getOutputRate() : 0;
}

std::string SoundKit::getLastError() const
{
    std::lock_guard<std::mutex> guard(m_tableLock);
    return m_lastError;
}

// Takes the table lock, which is not recursive, so it must not be called while holding it. A later
// success does not clear the message.
void SoundKit::setError(const std::string& error) const
{
    std::lock_guard<std::mutex> guard(m_tableLock);
    m_lastError = error;
}

// Samples and streams draw handles from one growing counter. They double as mixer tags, so a
// sample and a stream must not share a number, or stopping one would stop the other. Counting from
// 1 keeps 0 free for failure.
int SoundKit::addSample(std::shared_ptr<const PcmBuffer> pcm, uint32_t mode)
{
    std::lock_guard<std::mutex> guard(m_tableLock);
    const int handle = m_nextHandle++;
    m_samples[handle] = Sample{std::move(pcm), (mode & MODE_LOOP_NORMAL) != 0};
    return handle;
}

int SoundKit::loadSample(const std::string& path, uint32_t mode)
{
    if (!m_on)
        return 0;
    std::vector<uint8_t> bytes;
    std::string error;
    std::FILE* file = openSoundFile(path, error);
    // Whichever step fails has filled in error, and the file is closed by then if it was opened.
    if (!file || !readWholeFile(file, bytes, error))
    {
        setError(error);
        return 0;
    }
    return loadSampleMemory(bytes.data(), bytes.size(), mode);
}

int SoundKit::loadSampleMemory(const uint8_t* data, size_t size, uint32_t mode)
{
    if (!m_on)
        return 0;
    auto pcm = std::make_shared<PcmBuffer>();
    std::string error;
    if (!decodeSound(data, size, *pcm, error))
    {
        setError(error);
        return 0;
    }
    if (pcm->frameCount() == 0)
    {
        setError(NO_FRAMES);
        return 0;
    }
    return addSample(std::move(pcm), mode);
}

void SoundKit::freeSample(int sample)
{
    // Declared outside the locked block so that the kit's reference to the sound is dropped on
    // return, after the lock is released and the mixer has let go.
    Sample gone;
    {
        std::lock_guard<std::mutex> guard(m_tableLock);
        auto found = m_samples.find(sample);
        if (found == m_samples.end())
            return;
        gone = std::move(found->second);
        // Erased before the channels are stopped, so a lookup made after this no longer finds the
        // sample.
        m_samples.erase(found);
    }
    if (m_mixer)
        m_mixer->stopTagged(sample);
}

// Changes later plays only: playSoundEx hands the loop flag to the mixer at the start, and
// channels already playing keep theirs.
bool SoundKit::setSampleMode(int sample, uint32_t mode)
{
    if (!m_on)
        return false;
    std::lock_guard<std::mutex> guard(m_tableLock);
    auto found = m_samples.find(sample);
    if (found == m_samples.end())
        return false;
    found->second.loop = (mode & MODE_LOOP_NORMAL) != 0;
    return true;
}

int SoundKit::getSampleDefaultFrequency(int sample) const
{
    if (!m_on)
        return 0;
    std::lock_guard<std::mutex> guard(m_tableLock);
    auto found = m_samples.find(sample);
    return found == m_samples.end() ? 0 : found->second.pcm->rate;
}

int SoundKit::getSampleLength(int sample) const
{
    if (!m_on)
        return 0;
    std::lock_guard<std::mutex> guard(m_tableLock);
    auto found = m_samples.find(sample);
    return found == m_samples.end() ? 0 : static_cast<int>(found->second.pcm->frameCount());
}

int SoundKit::playSound(int sample)
{
    return playSoundEx(sample, false);
}

// Works on a copy of the entry, whose shared pointer keeps the sound alive even if another thread
// frees the sample before the mixer starts it.
int SoundKit::playSoundEx(int sample, bool paused)
{
    if (!m_on)
        return NO_CHANNEL;
    Sample copy;
    {
        std::lock_guard<std::mutex> guard(m_tableLock);
        auto found = m_samples.find(sample);
        if (found == m_samples.end())
            return NO_CHANNEL;
        copy = found->second;
    }
    // Read before the call, because the order of evaluating arguments is unspecified and the
    // pointer might already have been moved away.
    const int rate = copy.pcm->rate;
    return m_mixer->playSample(std::move(copy.pcm), sample, copy.loop, rate, paused);
}

// In this and the following channel calls, m_on is tested first because m_mixer is null until
// init. The handle itself is checked by the mixer.
bool SoundKit::setVolume(int channel, int volume)
{
    return m_on && m_mixer->setVolume(channel, volume);
}

bool SoundKit::setVolumeAbsolute(int channel, int volume)
{
    return m_on && m_mixer->setVolumeAbsolute(channel, volume);
}

bool SoundKit::setPan(int channel, int pan)
{
    return m_on && m_mixer->setPan(channel, pan);
}

bool SoundKit::setFrequency(int channel, int frequency)
{
    return m_on && m_mixer->setFrequency(channel, frequency);
}

bool SoundKit::setPaused(int channel, bool paused)
{
    return m_on && m_mixer->setPaused(channel, paused);
}

bool SoundKit::stopSound(int channel)
{
    return m_on && m_mixer->stop(channel);
}

void SoundKit::setSfxMasterVolume(int volume)
{
    if (m_on)
        m_mixer->setMasterVolume(volume);
}

bool SoundKit::isPlaying(int channel) const
{
    return m_on && m_mixer->isPlaying(channel);
}

// Gives 0 while the kit is off, but -1 from the mixer when the kit is on and the handle reaches no
// playing channel.
int SoundKit::getVolume(int channel) const
{
    return m_on ? m_mixer->getVolume(channel) : 0;
}

int SoundKit::getPan(int channel) const
{
    return m_on ? m_mixer->getPan(channel) : 0;
}

int SoundKit::getFrequency(int channel) const
{
    return m_on ? m_mixer->getFrequency(channel) : 0;
}

bool SoundKit::getPaused(int channel) const
{
    return m_on && m_mixer->getPaused(channel);
}

int SoundKit::getSfxMasterVolume() const
{
    return m_on ? m_mixer->getMasterVolume() : 0;
}

// Expects a source that is not null. Its channel count is noted before the source is moved away,
// as setStreamPosition needs it to turn bytes into frames.
int SoundKit::addStream(std::unique_ptr<iPcmSource> source, uint32_t mode)
{
    Stream stream;
    stream.channels = source->getChannels();
    stream.mixerStream = std::make_shared<MixerStream>(std::move(source), (mode & MODE_LOOP_NORMAL) != 0);
    std::lock_guard<std::mutex> guard(m_tableLock);
    const int handle = m_nextHandle++;
    m_streams[handle] = std::move(stream);
    return handle;
}

int SoundKit::openStream(const std::string& path, uint32_t mode)
{
    if (!m_on)
        return 0;
    std::string error;
    std::FILE* file = openSoundFile(path, error);
    if (!file)
    {
        setError(error);
        return 0;
    }
    // Only the start is read to tell the format. A shorter file is judged by the bytes it has.
    uint8_t head[12];
    const size_t headSize = std::fread(head, 1, sizeof head, file);
    std::unique_ptr<iPcmSource> source;
    // Goes back to the start, since both decoders need the bytes just read. On failure source
    // stays null and the shared check below reports the error.
    if (std::fseek(file, 0, SEEK_SET) != 0)
    {
        std::fclose(file);
        error = "The file could not be read.";
    }
    else if (looksLikeWav(head, headSize))
    {
        // WAVE streams are small enough to decode at once.
        std::vector<uint8_t> bytes;
        // Closes the file whatever the result, so this branch has nothing left to close.
        if (readWholeFile(file, bytes, error))
            source = decodeWavStream(bytes, error);
    }
    else
        source = openVorbisFile(file, error);
    if (!source)
    {
        setError(error);
        return 0;
    }
    return addStream(std::move(source), mode);
}

// Takes the bytes by value so that they can be moved into the Ogg Vorbis source; the WAVE branch
// decodes them into a buffer of its own and drops them.
int SoundKit::openStreamMemory(std::vector<uint8_t> bytes, uint32_t mode)
{
    if (!m_on)
        return 0;
    std::string error;
    std::unique_ptr<iPcmSource> source;
    if (looksLikeWav(bytes.data(), bytes.size()))
        source = decodeWavStream(bytes, error);
    else if (bytes.size() > MAX_FILE_BYTES)
        error = "File too large.";
    else
        source = openVorbisMemory(std::move(bytes), error);
    if (!source)
    {
        setError(error);
        return 0;
    }
    return addStream(std::move(source), mode);
}

int SoundKit::createStream(StreamCallback callback, int bufferBytes, uint32_t mode, int rate)
{
    // Four bytes are one stereo frame, so an accepted buffer holds at least one frame in either
    // layout. The rate must lie within a channel's frequency limits, 100 to 705600.
    if (!m_on || !callback || bufferBytes < 4 || rate < MIN_FREQUENCY || rate > MAX_FREQUENCY)
        return 0;
    const int channels = (mode & MODE_STEREO) ? 2 : 1;
    return addStream(std::make_unique<CallbackSource>(std::move(callback), bufferBytes, channels, rate),
                     mode);
}

// Looks the stream up twice, because the lock is released while the mixer starts it and another
// thread may close the stream in between. When no channel was free, NO_CHANNEL is what gets
// recorded.
int SoundKit::playStreamEx(int stream, bool paused)
{
    if (!m_on)
        return NO_CHANNEL;
    std::shared_ptr<MixerStream> mixerStream;
    {
        std::lock_guard<std::mutex> guard(m_tableLock);
        auto found = m_streams.find(stream);
        if (found == m_streams.end())
            return NO_CHANNEL;
        mixerStream = found->second.mixerStream;
    }
    const int channel = m_mixer->playStream(mixerStream, stream, paused);
    std::lock_guard<std::mutex> guard(m_tableLock);
    auto found = m_streams.find(stream);
    if (found != m_streams.end())
        found->second.channel = channel;
    return channel;
}

// True for a known stream even when it was not playing. The recorded channel may be old, but its
// generation keeps the mixer from stopping whatever uses that channel now.
bool SoundKit::stopStream(int stream)
{
    if (!m_on)
        return false;
    int channel;
    {
        std::lock_guard<std::mutex> guard(m_tableLock);
        auto found = m_streams.find(stream);
        if (found == m_streams.end())
            return false;
        channel = found->second.channel;
        found->second.channel = NO_CHANNEL;
    }
    m_mixer->stop(channel);
    return true;
}

// Has no check of m_on, so streams opened before turnOff can still be closed after it.
bool SoundKit::closeStream(int stream)
{
    if (stream == 0)
        return true;
    Stream gone;
    {
        std::lock_guard<std::mutex> guard(m_tableLock);
        auto found = m_streams.find(stream);
        if (found == m_streams.end())
            return false;
        gone = std::move(found->second);
        m_streams.erase(found);
    }
    // The stream's decoder goes here, outside every lock, once the mixer has let go of it.
    if (m_mixer)
        m_mixer->stopTagged(stream);
    return true;
}

bool SoundKit::setStreamPosition(int stream, uint32_t bytePosition)
{
    if (!m_on)
        return false;
    std::shared_ptr<MixerStream> mixerStream;
    int frameBytes;
    {
        std::lock_guard<std::mutex> guard(m_tableLock);
        auto found = m_streams.find(stream);
        if (found == m_streams.end())
            return false;
        mixerStream = found->second.mixerStream;
        // Two bytes per value: in stereo, byte 176400 divided by 4 is frame 44100. A position
        // inside a frame rounds down, so byte 10 gives frame 2.
        frameBytes = 2 * found->second.channels;
    }
    m_mixer->seekStream(mixerStream, bytePosition / frameBytes);
    return true;
}

// Points are kept in the order added, without sorting or dropping duplicates.
bool SoundKit::addSyncPoint(int stream, uint32_t pcmOffset, const std::string& name)
{
    if (!m_on)
        return false;
    std::lock_guard<std::mutex> guard(m_tableLock);
    auto found = m_streams.find(stream);
    if (found == m_streams.end())
        return false;
    found->second.syncPoints.emplace_back(pcmOffset, name);
    return true;
}

// Returns the offsets without their names; an unknown stream gives an empty list.
std::vector<uint32_t> SoundKit::getSyncPoints(int stream) const
{
    std::vector<uint32_t> points;
    std::lock_guard<std::mutex> guard(m_tableLock);
    auto found = m_streams.find(stream);
    if (found != m_streams.end())
        for (const auto& point : found->second.syncPoints)
            points.push_back(point.first);
    return points;
}

// The channel of the last start, cleared by stopStream. A stream that ended by itself keeps its
// old handle here, so ask isPlaying whether it still sounds.
int SoundKit::getStreamChannel(int stream) const
{
    std::lock_guard<std::mutex> guard(m_tableLock);
    auto found = m_streams.find(stream);
    return found == m_streams.end() ? NO_CHANNEL : found->second.channel;
}

} // namespace platform::sound
