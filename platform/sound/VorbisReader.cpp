/*
 * Feeds Ogg Vorbis data to libvorbisfile through read, seek, close and tell callbacks, over either
 * a stdio file or a block of memory. readVorbis decodes everything into a PcmBuffer in one go,
 * while the two open functions hand back an iPcmSource that decodes piece by piece as its read is
 * called. Both ways pass checkInfo before the first sample is decoded and share readFrames for the
 * decoding. An opened OggVorbis_File is released by ov_clear, in readVorbis itself or in the
 * source's destructor.
 */
#include "platform/sound/VorbisReader.h"

#include "platform/sound/SoundConstants.h"

#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>

namespace platform::sound
{

namespace
{

// The read cursor behind the memory callbacks. It does not own data, so the bytes must outlive the
// OggVorbis_File opened over it. position never passes size; memoryRead relies on that when it
// subtracts the two.
struct MemoryFile
{
    const uint8_t* data;
    size_t size;
    size_t position;
};

// Follows fread: whole items only, and the count of items returned. With 10 bytes left and items
// of 4, 10 / 4 gives 2 items, so 8 bytes are copied and 2 stay unread. Dividing what is left,
// rather than multiplying size by count, keeps a huge request from overflowing.
size_t memoryRead(void* out, size_t size, size_t count, void* source)
{
    auto* file = static_cast<MemoryFile*>(source);
    if (size == 0)
        return 0;
    const size_t left = file->size - file->position;
    const size_t items = count < left / size ? count : left / size;
    std::memcpy(out, file->data + file->position, items * size);
    file->position += items * size;
    return items;
}

// Follows fseek, with SEEK_SET as the case where base stays 0. A target equal to size is accepted,
// because vorbisfile seeks to the end to learn the length. A refused seek leaves position as it
// was.
int memorySeek(void* source, ogg_int64_t offset, int whence)
{
    auto* file = static_cast<MemoryFile*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<ogg_int64_t>(file->position);
    else if (whence == SEEK_END)
        base = static_cast<ogg_int64_t>(file->size);
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(file->size))
        return -1;
    file->position = static_cast<size_t>(target);
    return 0;
}

long memoryTell(void* source)
{
    return static_cast<long>(static_cast<MemoryFile*>(source)->position);
}

size_t diskRead(void* out, size_t size, size_t count, void* source)
{
    return std::fread(out, size, count, static_cast<std::FILE*>(source));
}

// Uses fseeko, whose offset is an off_t, where plain fseek would take a long.
int diskSeek(void* source, ogg_int64_t offset, int whence)
{
    return fseeko(static_cast<std::FILE*>(source), static_cast<off_t>(offset), whence);
}

int diskClose(void* source)
{
    return std::fclose(static_cast<std::FILE*>(source));
}

long diskTell(void* source)
{
    return static_cast<long>(ftello(static_cast<std::FILE*>(source)));
}

// Looks at the current logical stream (-1), so the file must already be open. Since it admits one
// or two channels only, the callers can size their buffers for two.
bool checkInfo(OggVorbis_File& file, std::string& error)
{
    const vorbis_info* info = ov_info(&file, -1);
    if (!info || (info->channels != 1 && info->channels != 2))
    {
        error = "Only mono and stereo sound is supported.";
        return false;
    }
    if (info->rate < MIN_FREQUENCY || info->rate > MAX_FREQUENCY)
    {
        error = "Sample rate out of range.";
        return false;
    }
    return true;
}

// Reads interleaved 16-bit frames; ov_read may hand back fewer than asked. Returns frames read,
// 0 at the end, -1 on a damaged stream that cannot go on.
int readFrames(OggVorbis_File& file, int16_t* out, int frames, int channels)
{
    int done = 0;
    int holes = 0;
    while (done < frames)
    {
        int section = 0;
        // Asks for just what is still missing, so out needs room for frames * channels samples.
        // 4096 stereo frames make 4096 * 2 * 2 = 16384 bytes.
        const int bytes = static_cast<int>((frames - done) * channels * sizeof(int16_t));
        const long got =
            ov_read(&file, reinterpret_cast<char*>(out + done * channels), bytes, 0, 2, 1, &section);
        // Holes are counted per call: 15 are skipped, the 16th falls through and ends the call
        // like any other error, so a badly torn stream cannot keep the loop busy.
        if (got == OV_HOLE && ++holes < 16)
            continue; // a gap in the data: skip it
        // Frames already decoded are handed over first; an end or an error shows as 0 or -1 only
        // when this call has produced nothing.
        if (got <= 0)
            return done > 0 ? done : (got == 0 ? 0 : -1);
        // A chained file may change its layout; this reader keeps the first one.
        const vorbis_info* info = ov_info(&file, section);
        if (!info || info->channels != channels)
            return done > 0 ? done : -1;
        done += static_cast<int>(got / (channels * static_cast<long>(sizeof(int16_t))));
    }
    return done;
}

// A stream source that keeps its decoder open between reads. vorbisfile holds the address of
// m_memory, and m_memory points into m_bytes, so the object must stay where it was created; the
// open functions build it on the heap for its whole life.
class VorbisFileSource : public iPcmSource
{
public:
    // Runs before the members are destroyed, so m_bytes still exists while vorbisfile shuts down.
    // If no open was tried, m_file is still zeroed and there is nothing to release.
    ~VorbisFileSource() override { ov_clear(&m_file); }

    // Takes the file: vorbisfile closes it with the stream, this closes it when the stream fails.
    bool open(std::FILE* file, std::string& error)
    {
        const ov_callbacks callbacks{diskRead, diskSeek, diskClose, diskTell};
        if (ov_open_callbacks(file, &m_file, nullptr, 0, callbacks) != 0)
        {
            std::fclose(file);
            error = "Not an Ogg Vorbis file.";
            return false;
        }
        // From here the stream belongs to m_file. When start refuses it, the destructor's ov_clear
        // closes the file through diskClose, so an fclose here would close it twice.
        return start(error);
    }

    bool openMemory(std::vector<uint8_t> bytes, std::string& error)
    {
        // The bytes are moved in first, so that the pointer stored in m_memory is that of the
        // member's own buffer.
        m_bytes = std::move(bytes);
        m_memory = MemoryFile{m_bytes.data(), m_bytes.size(), 0};
        // Without a close callback ov_clear leaves the data alone; m_bytes frees it.
        const ov_callbacks callbacks{memoryRead, memorySeek, nullptr, memoryTell};
        if (!looksLikeOgg(m_bytes.data(), m_bytes.size()) ||
            ov_open_callbacks(&m_memory, &m_file, nullptr, 0, callbacks) != 0)
        {
            error = "Not an Ogg Vorbis file.";
            return false;
        }
        return start(error);
    }

    bool start(std::string& error)
    {
        m_open = true;
        if (!checkInfo(m_file, error))
            return false;
        const vorbis_info* info = ov_info(&m_file, -1);
        m_channels = info->channels;
        m_rate = static_cast<int>(info->rate);
        return true;
    }

    int getChannels() const override { return m_channels; }
    int getRate() const override { return m_rate; }
    int read(int16_t* out, int frames) override
    {
        // The interface gets no error from here: a damaged stream reads as 0 frames, just like the
        // end.
        const int got = readFrames(m_file, out, frames, m_channels);
        return got < 0 ? 0 : got;
    }
    bool seekFrame(int64_t frame) override { return ov_pcm_seek(&m_file, frame) == 0; }

    bool isOpen() const { return m_open; }

private:
    OggVorbis_File m_file{};
    std::vector<uint8_t> m_bytes;
    MemoryFile m_memory{nullptr, 0, 0};
    bool m_open = false;
    int m_channels = 1;
    int m_rate = MIX_RATE;
};

} // namespace

bool looksLikeOgg(const uint8_t* data, size_t size)
{
    return data && size >= 4 && std::memcmp(data, "OggS", 4) == 0;
}

// The size checks come before the decoder is opened, and out is untouched until checkInfo has
// passed. A failure later in the loop leaves the samples decoded so far in out, so callers must go
// by the return value.
bool readVorbis(const uint8_t* data, size_t size, PcmBuffer& out, std::string& error)
{
    if (!looksLikeOgg(data, size))
    {
        error = "Not an Ogg file.";
        return false;
    }
    if (size > MAX_FILE_BYTES)
    {
        error = "File too large.";
        return false;
    }
    MemoryFile memory{data, size, 0};
    const ov_callbacks callbacks{memoryRead, memorySeek, nullptr, memoryTell};
    OggVorbis_File file;
    if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0)
    {
        error = "Not an Ogg Vorbis file.";
        return false;
    }
    bool ok = checkInfo(file, error);
    if (ok)
    {
        const vorbis_info* info = ov_info(&file, -1);
        out.channels = info->channels;
        out.rate = static_cast<int>(info->rate);
        out.samples.clear();
        int16_t block[4096 * 2];
        for (;;)
        {
            const int got = readFrames(file, block, 4096, out.channels);
            if (got < 0)
            {
                error = "Damaged Ogg Vorbis data.";
                ok = false;
                break;
            }
            if (got == 0)
                break;
            // Checked before the block is added, so out never grows beyond the limit; the sum is
            // made in 64 bits.
            if (static_cast<uint64_t>(out.frameCount()) + got > MAX_DECODED_FRAMES)
            {
                error = "Sound too long.";
                ok = false;
                break;
            }
            out.samples.insert(out.samples.end(), block, block + got * out.channels);
        }
    }
    ov_clear(&file);
    return ok;
}

std::unique_ptr<iPcmSource> openVorbisFile(std::FILE* file, std::string& error)
{
    auto source = std::make_unique<VorbisFileSource>();
    if (!file)
    {
        error = "File not found.";
        return nullptr;
    }
    if (!source->open(file, error))
        return nullptr;
    return source;
}

std::unique_ptr<iPcmSource> openVorbisMemory(std::vector<uint8_t> bytes, std::string& error)
{
    auto source = std::make_unique<VorbisFileSource>();
    if (!source->openMemory(std::move(bytes), error))
        return nullptr;
    return source;
}

} // namespace platform::sound
