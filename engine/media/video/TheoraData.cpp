/*
 * Plays an Ogg file with Theora video and Vorbis sound. Opening reads the headers, then prepares a
 * decoder and image for the picture and a kit stream for the sound; either may fail while the
 * other goes on. After that, regular calls to decodeStep move file data through pages and packets
 * into sound buffers and one waiting picture, which is converted into the image when its time
 * comes. With sound, time follows the samples handed to the kit, otherwise the supplied clock. The
 * kit's callback shares the sound buffers, so their fields are used under their lock.
 */
#include "engine/media/video/TheoraData.h"

#include "engine/core/files/FileSystem.h"
#include "engine/media/sound/SoundValues.h"
#include "engine/media/video/VideoAudio.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"
#include "platform/sound/SoundConstants.h"
#include "platform/sound/SoundKit.h"

#include <algorithm>
#include <cstring>

namespace Tovan2
{

namespace
{

constexpr uint32_t MONO_STREAM_MODE = 65840;
constexpr uint32_t STEREO_STREAM_MODE = 65872;
// Sound rates outside this range are refused rather than handed to the kit.
constexpr long MIN_RATE = 1000;
constexpr long MAX_RATE = 192000;

// The YCbCr to RGB terms in 16.16 fixed point, and the clamp from a shifted sum to 0..255.
struct ColourTables
{
    int yTerm[256];
    int redFromCr[256];
    int greenFromCr[256];
    int greenFromCb[256];
    int blueFromCb[256];
    // The table covers shifted sums from -278 to 535. The largest blue sum, about 278 + 256 = 534,
    // and the smallest, about -277, both fall inside it.
    uint8_t clamp[814];

    ColourTables()
    {
        // Luma is centred on 16 and chroma on 128. With neutral chroma, luma 16 gives 0 in each
        // colour and luma 235 gives 1.164 * 219, which is 254 after the shift.
        for (int v = 0; v < 256; ++v)
        {
            yTerm[v] = static_cast<int>(65536 * 1.164 * (v - 16));
            redFromCr[v] = static_cast<int>(65536 * 1.596 * (v - 128));
            greenFromCr[v] = static_cast<int>(65536 * 0.813 * (v - 128));
            greenFromCb[v] = static_cast<int>(65536 * 0.391 * (v - 128));
            blueFromCb[v] = static_cast<int>(65536 * 2.018 * (v - 128));
        }
        for (int i = 0; i < 814; ++i)
            clamp[i] = static_cast<uint8_t>(std::clamp(i - 278, 0, 255));
    }

    // The index is limited as well, so a sum beyond the table cannot read outside it.
    uint8_t toByte(int sum) const { return clamp[std::clamp((sum >> 16) + 278, 0, 813)]; }

    uint32_t pixel(int y, int cb, int cr) const
    {
        const int luma = yTerm[y];
        const uint32_t r = toByte(luma + redFromCr[cr]);
        const uint32_t g = toByte(luma - greenFromCr[cr] - greenFromCb[cb]);
        const uint32_t b = toByte(luma + blueFromCb[cb]);
        return 0xff000000u | (r << 16) | (g << 8) | b;
    }
};

const ColourTables& colourTables()
{
    // Built on the first call and shared by every picture after it.
    static const ColourTables tables;
    return tables;
}

} // namespace

TheoraData::TheoraData(Clock clock, std::shared_ptr<platform::sound::SoundKit> kit)
    : m_clock(std::move(clock)), m_kit(std::move(kit))
{
}

TheoraData::~TheoraData()
{
    close();
}

// The error is stored before closing; close leaves m_error alone, so the reason can still be read
// afterwards.
bool TheoraData::fail(const std::string& error)
{
    m_error = error;
    close();
    return false;
}

// Returns the object to its unopened state and may be called again at any time, because each
// release depends on a flag or pointer that is reset afterwards. The order matters: the kit stream
// goes before this object's hold on the buffers, and the Vorbis decoder state goes before the
// Vorbis information it refers to.
void TheoraData::close()
{
    if (m_kit && m_kitStream != 0)
        m_kit->closeStream(m_kitStream);
    m_kitStream = 0;
    m_channel = -1;
    m_audio.reset();
    disableVideo();
    disableAudio();
    if (m_headerInfoReady)
    {
        th_comment_clear(&m_theoraComment);
        vorbis_comment_clear(&m_vorbisComment);
        vorbis_info_clear(&m_vorbisInfo);
    }
    m_headerInfoReady = false;
    if (m_syncReady)
        ogg_sync_clear(&m_sync);
    m_syncReady = false;
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_endOfFile = false;
    m_image.reset();
    m_audioEnded = m_videoEnded = m_paused = m_frameReady = m_started = false;
    m_startTime = m_pauseTime = 0;
    m_frameTime = 0.0;
    m_rate = 0;
    m_framesShown = m_framesDropped = 0;
}

// Also used when only the picture fails, so it leaves the sound, the file and the shared comments
// alone. The Theora information is initialised again after clearing, which lets a later call clear
// it once more.
void TheoraData::disableVideo()
{
    if (m_decoder)
        th_decode_free(m_decoder);
    m_decoder = nullptr;
    if (m_theoraSetup)
        th_setup_free(m_theoraSetup);
    m_theoraSetup = nullptr;
    if (m_videoStreamReady)
        ogg_stream_clear(&m_videoStream);
    m_videoStreamReady = false;
    th_info_clear(&m_theoraInfo);
    th_info_init(&m_theoraInfo);
    m_theoraHeaders = 0;
    m_hasVideo = false;
}

void TheoraData::disableAudio()
{
    if (m_vorbisSynthesis)
    {
        // The block belongs to the synthesis state and is cleared before it. The Vorbis
        // information stays until close.
        vorbis_block_clear(&m_vorbisBlock);
        vorbis_dsp_clear(&m_vorbisDsp);
    }
    m_vorbisSynthesis = false;
    if (m_audioStreamReady)
        ogg_stream_clear(&m_audioStream);
    m_audioStreamReady = false;
    m_vorbisHeaders = 0;
    m_hasAudio = false;
}

bool TheoraData::openFile(const std::string& fileName, const ImageMaker& makeImage)
{
    close();
    // Only a regular file: a device or FIFO would be read (or waited on) for ever.
    std::FILE* file = openFileForReading(fileName);
    if (!file)
        return fail(fileExists(fileName) ? "Not a regular file, or it cannot be read." : "File not found.");
    return openStream(file, makeImage);
}

// Takes over the file handle: close shuts it, both after a failure here and at the end of
// playback.
bool TheoraData::openStream(std::FILE* file, const ImageMaker& makeImage)
{
    close();
    m_error.clear();
    if (!file)
        return fail("File not found.");
    m_file = file;
    ogg_sync_init(&m_sync);
    m_syncReady = true;
    th_info_init(&m_theoraInfo);
    th_comment_init(&m_theoraComment);
    vorbis_info_init(&m_vorbisInfo);
    vorbis_comment_init(&m_vorbisComment);
    // Set only once all the information structures are initialised, since close clears the Vorbis
    // and comment structures on the strength of this flag.
    m_headerInfoReady = true;
    if (!readHeaders())
        return fail("Invalid format.");
    // The picture must be settled before the sound, because startAudio passes m_hasVideo on to the
    // sound buffers and a failed picture has to be known by then.
    if (m_hasVideo)
        startVideo(makeImage);
    if (m_hasAudio)
        startAudio();
    // One working stream is enough. If both failed, the more specific reason left by startVideo or
    // startAudio is preferred.
    if (!m_hasVideo && !m_hasAudio)
        return fail(m_error.empty() ? "Invalid format." : m_error);
    // The clock starts at the opening, so a video paused before its first step shows time 0.
    m_startTime = m_clock();
    m_started = true;
    if (m_audio)
    {
        // The kit stream is already playing here, so its callback may be using the same buffers.
        std::lock_guard<std::mutex> guard(m_audio->lock());
        m_audio->startTime = m_startTime;
    }
    return true;
}

// Reads one chunk from the file into the Ogg page buffer. False means that no more data will come:
// the file has ended, a read gave nothing, or no buffer could be had.
bool TheoraData::bufferData()
{
    if (m_endOfFile || !m_file)
        return false;
    char* buffer = ogg_sync_buffer(&m_sync, READ_CHUNK);
    if (!buffer)
    {
        m_endOfFile = true;
        return false;
    }
    const size_t got = std::fread(buffer, 1, READ_CHUNK, m_file);
    ogg_sync_wrote(&m_sync, static_cast<long>(got));
    if (got == 0)
        m_endOfFile = true;
    return got > 0;
}

// The page is offered to both streams; libogg refuses a page whose serial number differs, so it
// ends up only in the stream it belongs to.
void TheoraData::queuePage()
{
    if (m_videoStreamReady)
        ogg_stream_pagein(&m_videoStream, &m_page);
    if (m_audioStreamReady)
        ogg_stream_pagein(&m_audioStream, &m_page);
}

bool TheoraData::readHeaders()
{
    // Stream starts: each first page is tried as Theora, then Vorbis; other streams are dropped.
    bool streamsFound = false;
    while (!streamsFound)
    {
        // Zero asks for more data and a negative result means bytes were skipped to find a page;
        // both lead to another read.
        if (ogg_sync_pageout(&m_sync, &m_page) <= 0)
        {
            if (!bufferData())
                return false;
            continue;
        }
        if (!ogg_page_bos(&m_page))
        {
            // The first page that does not begin a stream already carries later packets, so it is
            // queued rather than lost.
            queuePage();
            streamsFound = true;
            break;
        }
        ogg_stream_state test;
        if (ogg_stream_init(&test, ogg_page_serialno(&m_page)) != 0)
            return false;
        ogg_packet packet;
        ogg_stream_pagein(&test, &m_page);
        if (ogg_stream_packetout(&test, &packet) > 0)
        {
            if (!m_videoStreamReady &&
                th_decode_headerin(&m_theoraInfo, &m_theoraComment, &m_theoraSetup, &packet) > 0)
            {
                // The struct copy takes over the test stream's buffers. The continue below must
                // skip ogg_stream_clear, which would free memory the kept stream is using.
                m_videoStream = test;
                m_videoStreamReady = true;
                m_theoraHeaders = 1;
                continue;
            }
            if (!m_audioStreamReady && m_vorbisHeaders == 0 &&
                vorbis_synthesis_headerin(&m_vorbisInfo, &m_vorbisComment, &packet) >= 0)
            {
                m_audioStream = test;
                m_audioStreamReady = true;
                m_vorbisHeaders = 1;
                continue;
            }
            if (!m_audioStreamReady)
            {
                // A refused first packet may have left partial information behind.
                vorbis_info_clear(&m_vorbisInfo);
                vorbis_info_init(&m_vorbisInfo);
            }
        }
        ogg_stream_clear(&test);
    }
    m_hasVideo = m_videoStreamReady;
    m_hasAudio = m_audioStreamReady;

    // The remaining headers: a failing one disables its stream; the end of the file both.
    while ((m_hasVideo && m_theoraHeaders < 3) || (m_hasAudio && m_vorbisHeaders < 3))
    {
        ogg_packet packet;
        int result = 0;
        while (m_hasVideo && m_theoraHeaders < 3 &&
               (result = ogg_stream_packetout(&m_videoStream, &packet)) != 0)
        {
            // A negative result is a gap in the stream, and a header lost in one cannot be
            // recovered. The first header was counted above, so two more are due for each stream.
            if (result < 0 ||
                th_decode_headerin(&m_theoraInfo, &m_theoraComment, &m_theoraSetup, &packet) <= 0)
            {
                disableVideo();
                break;
            }
            ++m_theoraHeaders;
        }
        while (m_hasAudio && m_vorbisHeaders < 3 &&
               (result = ogg_stream_packetout(&m_audioStream, &packet)) != 0)
        {
            if (result < 0 || vorbis_synthesis_headerin(&m_vorbisInfo, &m_vorbisComment, &packet) != 0)
            {
                disableAudio();
                break;
            }
            ++m_vorbisHeaders;
        }
        // Tested again before asking for a page: if the last headers came with the last data in
        // the file, the failed read below would otherwise disable streams that are complete.
        if (!((m_hasVideo && m_theoraHeaders < 3) || (m_hasAudio && m_vorbisHeaders < 3)))
            break;
        if (ogg_sync_pageout(&m_sync, &m_page) > 0)
            queuePage();
        else if (!bufferData())
        {
            disableVideo();
            disableAudio();
        }
    }
    return m_hasVideo || m_hasAudio;
}

void TheoraData::startVideo(const ImageMaker& makeImage)
{
    const int pictureWidth = static_cast<int>(m_theoraInfo.pic_width);
    const int pictureHeight = static_cast<int>(m_theoraInfo.pic_height);
    const int pictureX = static_cast<int>(m_theoraInfo.pic_x);
    const int pictureY = static_cast<int>(m_theoraInfo.pic_y);
    // The area is widened to even edges so that it lines up with halved chroma. A picture 5 wide
    // at x = 3 gives 8 - 2 = 6, columns 2 to 7, which cover the wanted 3 to 7.
    const int width = ((pictureWidth + pictureX + 1) & ~1) - (pictureX & ~1);
    const int height = ((pictureHeight + pictureY + 1) & ~1) - (pictureY & ~1);
    if (pictureWidth < 1 || pictureHeight < 1 || width > MAX_PICTURE_SIDE || height > MAX_PICTURE_SIDE ||
        m_theoraInfo.frame_width > 4u * MAX_PICTURE_SIDE || m_theoraInfo.frame_height > 4u * MAX_PICTURE_SIDE)
    {
        m_error = "The video picture is too large.";
        disableVideo();
        return;
    }
    m_decoder = th_decode_alloc(&m_theoraInfo, m_theoraSetup);
    // The setup data is needed only to create the decoder. Clearing the pointer keeps disableVideo
    // from freeing it a second time.
    th_setup_free(m_theoraSetup);
    m_theoraSetup = nullptr;
    if (!m_decoder)
    {
        disableVideo();
        return;
    }
    // Seconds per picture: 25/1 gives 0.04. A zero numerator gives 0 instead of a division by
    // zero, and pictures then begin at their end time.
    m_frameDuration = m_theoraInfo.fps_numerator > 0
                          ? static_cast<double>(m_theoraInfo.fps_denominator) / m_theoraInfo.fps_numerator
                          : 0.0;
    // Level 0 turns the decoder's post-processing off.
    int level = 0;
    th_decode_ctl(m_decoder, TH_DECCTL_SET_PPLEVEL, &level, sizeof(level));
    m_image = makeImage ? makeImage("TheoraVideo1", width, height) : nullptr;
    // convertPicture uses the first frame and its data without checking them, so an image lacking
    // either is refused here.
    if (!m_image || !m_image->getFirstFrame() || !m_image->getFirstFrame()->getImageData())
    {
        m_error = "No image for the video picture.";
        m_image.reset();
        disableVideo();
    }
}

void TheoraData::startAudio()
{
    m_rate = static_cast<int>(m_vorbisInfo.rate);
    if (m_vorbisInfo.channels < 1 || m_vorbisInfo.rate < MIN_RATE || m_vorbisInfo.rate > MAX_RATE ||
        vorbis_synthesis_init(&m_vorbisDsp, &m_vorbisInfo) != 0)
    {
        // An error already left by the picture is kept.
        if (m_error.empty())
            m_error = "The video sound has an unusable rate or channel count.";
        disableAudio();
        return;
    }
    vorbis_block_init(&m_vorbisDsp, &m_vorbisBlock);
    // Tells disableAudio that the block and synthesis state exist and have to be cleared.
    m_vorbisSynthesis = true;
    // Without a working kit the sound is dropped without an error text, and the video runs on the
    // plain clock.
    if (!m_kit || !m_kit->isOn())
    {
        disableAudio();
        return;
    }
    // Any channel count other than one opens a stereo stream.
    const int channels = m_vorbisInfo.channels == 1 ? 1 : 2;
    auto audio = std::make_shared<VideoAudio>(m_clock, channels, m_hasVideo);
    // The callback holds the buffers, so a call already under way when the stream closes is safe.
    m_kitStream = m_kit->createStream(
        [audio](void* buffer, int bytes)
        {
            audio->fill(buffer, bytes);
            return true;
        },
        VideoAudio::BUFFER_BYTES, channels == 1 ? MONO_STREAM_MODE : STEREO_STREAM_MODE, m_rate);
    m_channel = m_kitStream != 0 ? m_kit->playStream(m_kitStream) : platform::sound::NO_CHANNEL;
    if (m_channel == platform::sound::NO_CHANNEL)
    {
        m_kit->closeStream(m_kitStream);
        m_kitStream = 0;
        disableAudio();
        return;
    }
    // Stored only after success; every failure above disables the audio. After opening, m_hasAudio
    // therefore implies that m_audio is set, which decodeStep relies on.
    m_audio = std::move(audio);
}

// Gives the playing time in seconds. It takes the sound buffers' lock itself, so a caller must not
// already hold it.
double TheoraData::getTime()
{
    const uint32_t now = m_paused ? m_pauseTime : m_clock();
    // The unsigned difference read as a signed number stays right when the millisecond clock wraps
    // round.
    if (!m_audio || m_rate <= 0)
        return static_cast<int32_t>(now - m_startTime) / 1000.0;
    // The sound handed over last starts playing at startTime: the clock runs through it from the
    // samples before it, and waits at its end for the next hand-over.
    std::lock_guard<std::mutex> guard(m_audio->lock());
    const double handed = static_cast<double>(m_audio->lastHanded) / m_rate;
    const double elapsed = static_cast<int32_t>(now - m_audio->startTime) / 1000.0;
    // At a rate of 44100 with 88200 samples played, 44100 of them in the last hand-over, 0.25 s
    // after startTime gives 1 + 0.25 = 1.25. After 3 s it still gives 2, because the elapsed part
    // is capped at the handed second.
    return static_cast<double>(m_audio->samplesPlayed - m_audio->lastHanded) / m_rate +
           std::min(elapsed, handed);
}

void TheoraData::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    const uint32_t now = m_clock();
    if (paused)
        m_pauseTime = now;
    else
        m_startTime += now - m_pauseTime;
    m_paused = paused;
    if (m_audio)
    {
        std::lock_guard<std::mutex> guard(m_audio->lock());
        m_audio->paused = paused;
        if (!paused)
            m_audio->startTime += now - m_pauseTime;
    }
    if (m_kit && m_channel != platform::sound::NO_CHANNEL)
        m_kit->setPaused(m_channel, paused);
}

bool TheoraData::isFrameShown() const
{
    return m_framesShown > 0;
}

void TheoraData::applyVolume(float effectVolume)
{
    if (m_kit && m_channel != platform::sound::NO_CHANNEL)
        m_kit->setVolumeAbsolute(m_channel, soundVolumeByte(volume * effectVolume));
}

// Does one small piece of work and returns true only when another page is needed. False covers
// both progress and two full buffers, which the loop in decodeStep tells apart by its own
// condition.
bool TheoraData::stepAudio()
{
    if (m_audio->getFullCount() >= 2)
        return false;
    float** pcm = nullptr;
    const int waiting = vorbis_synthesis_pcmout(&m_vorbisDsp, &pcm);
    if (waiting > 0)
    {
        // Only as many samples as the buffers accepted are marked as read; the rest stay in the
        // decoder for a later call. Decoded samples are drained before another packet is taken.
        vorbis_synthesis_read(&m_vorbisDsp, m_audio->write(pcm, waiting));
        return false;
    }
    ogg_packet packet;
    const int result = ogg_stream_packetout(&m_audioStream, &packet);
    if (result == 0)
        return true;
    // A gap or a packet that cannot be decoded is skipped, and the next call goes on with the
    // following one.
    if (result > 0 && vorbis_synthesis(&m_vorbisBlock, &packet) == 0)
        vorbis_synthesis_blockin(&m_vorbisDsp, &m_vorbisBlock);
    return false;
}

bool TheoraData::stepVideo()
{
    // Only one picture waits at a time; decoding another would replace it before it was shown.
    if (m_frameReady)
        return false;
    ogg_packet packet;
    const int result = ogg_stream_packetout(&m_videoStream, &packet);
    if (result == 0)
        return true;
    if (result < 0)
        return false;
    // Ogg gives a position only to the last packet completed on a page and marks the others with
    // -1, so the decoder's position is corrected whenever one is present.
    if (packet.granulepos >= 0)
        th_decode_ctl(m_decoder, TH_DECCTL_SET_GRANPOS, &packet.granulepos, sizeof(packet.granulepos));
    ogg_int64_t granule = 0;
    // Late pictures are decoded too, since later ones may build on them; only their display is
    // dropped.
    if (th_decode_packetin(m_decoder, &packet, &granule) >= 0)
    {
        // The decoder gives the time the picture ends: it is late only after that, and it is
        // shown from the time it begins.
        const double endTime = th_granule_time(m_decoder, granule);
        // At 25 pictures a second, one ending at 0.12 begins at 0.08. It is kept if the time now
        // is 0.1 and dropped if it is 0.13.
        m_frameTime = endTime - m_frameDuration;
        if (getTime() <= endTime)
            m_frameReady = true;
        else
            ++m_framesDropped;
    }
    return false;
}

// Fills the sound buffers, finds the next picture and shows it if it is due. Meant to be called
// repeatedly: a picture that is not yet due stays ready for a later call, and the loop is skipped
// when there is nothing to fill.
void TheoraData::decodeStep()
{
    if (!m_syncReady)
        return;
    if (!m_started)
    {
        m_startTime = m_clock();
        m_started = true;
    }
    while ((m_hasVideo && !m_videoEnded && !m_frameReady) || (m_hasAudio && m_audio->getFullCount() < 2))
    {
        const bool audioNeedsData = m_hasAudio && stepAudio();
        const bool videoNeedsData = m_hasVideo && !m_videoEnded && stepVideo();
        // Neither stream lacks data, so the loop condition decides whether more steps are needed.
        if (!audioNeedsData && !videoNeedsData)
            continue;
        // Pages already read (those the headers left behind too) go to the streams before more of
        // the file is read: at the end of the file they would be lost otherwise.
        if (const int taken = ogg_sync_pageout(&m_sync, &m_page))
        {
            // A negative result means bytes were skipped while looking for a page. No page was
            // delivered, but the search goes on.
            if (taken > 0)
                queuePage();
            continue;
        }
        if (bufferData())
            continue;
        // The end of the file: a stream that needs data has ended; what is left in the sound's
        // buffers still plays.
        if (videoNeedsData)
            m_videoEnded = true;
        if (audioNeedsData)
        {
            m_audio->flushPartial();
            // The sound has ended only when no full buffer is left. Until then later calls come
            // back here as the buffers empty and test again.
            m_audioEnded = m_audio->getFullCount() == 0;
            std::lock_guard<std::mutex> guard(m_audio->lock());
            m_audio->ended = true;
        }
        // A sound that still has packets goes on filling its buffers after the picture's end.
        else if (m_hasAudio)
            continue;
        break;
    }
    // A stream that is absent or was disabled counts as ended.
    m_videoEnded = m_videoEnded || !m_hasVideo;
    m_audioEnded = m_audioEnded || !m_hasAudio;
    // The sound starts with the first decoded picture, even one due later (its clock runs on the
    // sound's samples and would never reach it otherwise), or when the picture stream ends without
    // any: a cut or damaged picture stream must not hold the sound back for ever.
    if (m_audio && (m_frameReady || m_videoEnded))
    {
        // The lock is released at the end of this block, before getTime below takes it again.
        std::lock_guard<std::mutex> guard(m_audio->lock());
        m_audio->pictureStarted = true;
    }
    if (m_hasVideo && m_frameReady && getTime() >= m_frameTime)
    {
        convertPicture();
        m_frameReady = false;
        ++m_framesShown;
    }
}

void TheoraData::convertPicture()
{
    th_ycbcr_buffer planes;
    // Leaving here is sound only because the pixels are not locked yet; once lockPixels succeeds,
    // every path must reach unlockPixels.
    if (th_decode_ycbcr_out(m_decoder, planes) != 0 || !m_image->lockPixels())
        return;
    const std::shared_ptr<ImageData>& data = m_image->getFirstFrame()->getImageData();
    uint8_t* pixels = data->pixels();
    const ColourTables& tables = colourTables();
    // The same rounding down to even as in startVideo, so the image and the copied area begin at
    // the same column and row.
    const int x0 = static_cast<int>(m_theoraInfo.pic_x) & ~1;
    const int y0 = static_cast<int>(m_theoraInfo.pic_y) & ~1;
    // Limited to the smaller of image and decoded plane, so neither is read or written past its
    // edge.
    const int width = std::min(data->getWidth(), planes[0].width - x0);
    const int height = std::min(data->getHeight(), planes[0].height - y0);
    // Chroma planes are halved horizontally for 4:2:0 and 4:2:2, vertically for 4:2:0.
    const int shiftX = m_theoraInfo.pixel_fmt == TH_PF_444 ? 0 : 1;
    const int shiftY = m_theoraInfo.pixel_fmt == TH_PF_420 ? 1 : 0;
    if (pixels && m_theoraInfo.pixel_fmt != TH_PF_RSVD)
    {
        for (int y = 0; y < height; ++y)
        {
            const uint8_t* luma = planes[0].data + static_cast<ptrdiff_t>(y0 + y) * planes[0].stride + x0;
            // With 4:2:0, rows 4 and 5 both use chroma row 2; in the other formats each row has
            // its own. Columns are paired likewise unless the format is 4:4:4.
            const int chromaRow = (y0 + y) >> shiftY;
            const uint8_t* cb = planes[1].data + static_cast<ptrdiff_t>(chromaRow) * planes[1].stride;
            const uint8_t* cr = planes[2].data + static_cast<ptrdiff_t>(chromaRow) * planes[2].stride;
            // The pitch is added to a byte pointer before the cast, so it counts bytes, not
            // pixels.
            auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * data->getPitch());
            for (int x = 0; x < width; ++x)
            {
                const int chroma = (x0 + x) >> shiftX;
                row[x] = tables.pixel(luma[x], cb[chroma], cr[chroma]);
            }
        }
    }
    m_image->unlockPixels();
}

} // namespace Tovan2
