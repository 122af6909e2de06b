/*
 * Encodes a generated moving picture and an optional tone into one Ogg byte buffer. encodeVideo
 * checks the spec, starts Theora and then Vorbis, and goes frame by frame, adding the sound up to
 * a frame's end before its picture. Encoded packets enter their stream's ogg_stream_state and
 * leave it as pages, which drainPages appends to the output. Encoders holds the state of both
 * libraries for one run and releases what was started, so early returns need no clean-up. The page
 * order matters: both streams' first headers, then their other headers, then data.
 */
#include "tools/videoenc/VideoEncoder.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <memory>

namespace videoenc
{

namespace
{

// Header and body lie in separate buffers that belong to the stream, so they are copied out before
// the next libogg call on it.
void appendPage(const ogg_page& page, std::vector<uint8_t>& out)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Pages that are complete; everything when flushing.
void drainPages(ogg_stream_state& stream, std::vector<uint8_t>& out, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page))
        appendPage(page, out);
}

// libvorbis's and libtheora's states with their matching clean-ups.
struct Encoders
{
    ogg_stream_state videoStream{};
    ogg_stream_state audioStream{};
    th_enc_ctx* theora = nullptr;
    vorbis_info vorbisInfo{};
    vorbis_dsp_state vorbisDsp{};
    vorbis_block vorbisBlock{};
    // These record which set-ups ran, so the destructor clears only those; theora needs no flag
    // because its pointer tells.
    bool hasVideoStream = false;
    bool hasAudioStream = false;
    bool hasVorbisInfo = false;
    bool hasVorbisDsp = false;

    // The block refers to the dsp state and that to the info, so they are cleared in the reverse
    // order of their set-up.
    ~Encoders()
    {
        if (theora)
            th_encode_free(theora);
        if (hasVorbisDsp)
        {
            vorbis_block_clear(&vorbisBlock);
            vorbis_dsp_clear(&vorbisDsp);
        }
        if (hasVorbisInfo)
            vorbis_info_clear(&vorbisInfo);
        if (hasVideoStream)
            ogg_stream_clear(&videoStream);
        if (hasAudioStream)
            ogg_stream_clear(&audioStream);
    }
};

// Moves the samples handed over so far into audio packets. One call may yield no block, as
// libvorbis waits for enough samples, or several; each passes through the bitrate manager, which
// gives out the packets.
void flushVorbisPackets(Encoders& enc)
{
    ogg_packet packet;
    while (vorbis_analysis_blockout(&enc.vorbisDsp, &enc.vorbisBlock) == 1)
    {
        vorbis_analysis(&enc.vorbisBlock, nullptr);
        vorbis_bitrate_addblock(&enc.vorbisBlock);
        while (vorbis_bitrate_flushpacket(&enc.vorbisDsp, &packet))
            ogg_stream_packetin(&enc.audioStream, &packet);
    }
}

// Samples [from, to) of the tone: a beep per second whose pitch steps up, faded at its ends.
void writeTone(Encoders& enc, const VideoSpec& spec, long from, long to)
{
    // An empty range must stop here, since reporting zero samples to libvorbis would end the
    // stream.
    const long count = to - from;
    if (count <= 0)
        return;
    float** buffer = vorbis_analysis_buffer(&enc.vorbisDsp, static_cast<int>(count));
    for (long i = 0; i < count; ++i)
    {
        // Time comes from the sample's absolute index, so the wave runs on without a jump from one
        // call to the next.
        const double t = static_cast<double>(from + i) / spec.audioRate;
        const int second = static_cast<int>(t);
        const double inSecond = t - second;
        // Half a sine wave over 0.6 seconds, loudest at 0.3, then silence for the rest of the
        // second.
        const double envelope = inSecond < 0.6 ? std::sin(M_PI * inSecond / 0.6) : 0.0;
        // A toneHz of 440 gives 440, 550, 660 and 770 in turn, then starts again.
        const double pitch = spec.toneHz * (1.0 + 0.25 * (second % 4));
        const float value = static_cast<float>(0.4 * envelope * std::sin(2.0 * M_PI * pitch * t));
        for (int c = 0; c < spec.audioChannels; ++c)
            buffer[c][i] = c == 0 ? value : value * 0.5f;
    }
    vorbis_analysis_wrote(&enc.vorbisDsp, static_cast<int>(count));
    flushVorbisPackets(enc);
}

bool startTheora(Encoders& enc, const VideoSpec& spec, std::vector<uint8_t>& out, std::string& error)
{
    th_info info;
    th_info_init(&info);
    // Theora codes whole 16-pixel blocks, so the frame is rounded up and the picture placed inside
    // it: a height of 120 at offset 0 gives (120 + 15) & ~15 = 128.
    info.frame_width = static_cast<ogg_uint32_t>((spec.pictureX + spec.width + 15) & ~15);
    info.frame_height = static_cast<ogg_uint32_t>((spec.pictureY + spec.height + 15) & ~15);
    info.pic_width = static_cast<ogg_uint32_t>(spec.width);
    info.pic_height = static_cast<ogg_uint32_t>(spec.height);
    info.pic_x = static_cast<ogg_uint32_t>(spec.pictureX);
    info.pic_y = static_cast<ogg_uint32_t>(spec.pictureY);
    info.fps_numerator = static_cast<ogg_uint32_t>(spec.framesPerSecond);
    info.fps_denominator = 1;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    info.quality = spec.videoQuality;
    // The low 6 bits of a granule position count frames since the last keyframe, which leaves room
    // for 63.
    info.keyframe_granule_shift = 6;
    enc.theora = th_encode_alloc(&info);
    th_info_clear(&info);
    if (!enc.theora)
    {
        error = "the Theora encoder refused the picture settings";
        return false;
    }
    // The serial number tells this stream's pages from the sound's, so the two must differ.
    ogg_stream_init(&enc.videoStream, 0x7ea01);
    enc.hasVideoStream = true;
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    bool first = true;
    while (th_encode_flushheader(enc.theora, &comment, &packet) > 0)
    {
        ogg_stream_packetin(&enc.videoStream, &packet);
        // The first header alone on the stream's first page, ahead of every other page.
        if (first)
            drainPages(enc.videoStream, out, true);
        first = false;
    }
    th_comment_clear(&comment);
    return true;
}

bool startVorbis(Encoders& enc, const VideoSpec& spec, std::vector<uint8_t>& out, std::string& error)
{
    vorbis_info_init(&enc.vorbisInfo);
    // Set before the encoder can refuse the settings, so the info is cleared on that path as well.
    enc.hasVorbisInfo = true;
    if (vorbis_encode_init_vbr(&enc.vorbisInfo, spec.audioChannels, spec.audioRate, spec.audioQuality) != 0)
    {
        error = "the Vorbis encoder refused the sound settings";
        return false;
    }
    vorbis_analysis_init(&enc.vorbisDsp, &enc.vorbisInfo);
    vorbis_block_init(&enc.vorbisDsp, &enc.vorbisBlock);
    enc.hasVorbisDsp = true;
    ogg_stream_init(&enc.audioStream, 0x50a4d);
    enc.hasAudioStream = true;
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    ogg_packet identification, commentPacket, codebooks;
    vorbis_analysis_headerout(&enc.vorbisDsp, &comment, &identification, &commentPacket, &codebooks);
    vorbis_comment_clear(&comment);
    // Only this header is written out now. The other two wait in the stream until encodeVideo has
    // both first pages in the output.
    ogg_stream_packetin(&enc.audioStream, &identification);
    drainPages(enc.audioStream, out, true);
    ogg_stream_packetin(&enc.audioStream, &commentPacket);
    ogg_stream_packetin(&enc.audioStream, &codebooks);
    return true;
}

bool encodeFrame(Encoders& enc, const VideoSpec& spec, int frame, bool last)
{
    th_info info;
    const int frameWidth = (spec.pictureX + spec.width + 15) & ~15;
    const int frameHeight = (spec.pictureY + spec.height + 15) & ~15;
    (void)info;
    // Luma 16 with chroma 128 is black, which fills the part of the frame outside the picture.
    std::vector<uint8_t> luma(static_cast<size_t>(frameWidth * frameHeight), 16);
    std::vector<uint8_t> cb(static_cast<size_t>(frameWidth * frameHeight / 4), 128);
    std::vector<uint8_t> cr(cb.size(), 128);
    for (int y = 0; y < spec.height; ++y)
        for (int x = 0; x < spec.width; ++x)
        {
            const int fx = x + spec.pictureX;
            const int fy = y + spec.pictureY;
            const uint8_t value = lumaAt(spec, frame, x, y);
            luma[static_cast<size_t>(fy * frameWidth + fx)] = value;
            // Bright shapes lean blue, the background warm.
            const size_t c = static_cast<size_t>((fy / 2) * (frameWidth / 2) + fx / 2);
            // Four pixels share a chroma sample and the last one visited decides it. In a frame 64
            // wide, (10, 6) to (11, 7) all give 3 * 32 + 5 = 101.
            cb[c] = static_cast<uint8_t>(value > 128 ? 170 : 110);
            cr[c] = static_cast<uint8_t>(value > 128 ? 100 : 150);
        }
    th_ycbcr_buffer planes;
    planes[0] = {frameWidth, frameHeight, frameWidth, luma.data()};
    planes[1] = {frameWidth / 2, frameHeight / 2, frameWidth / 2, cb.data()};
    planes[2] = {frameWidth / 2, frameHeight / 2, frameWidth / 2, cr.data()};
    if (th_encode_ycbcr_in(enc.theora, planes) != 0)
        return false;
    ogg_packet packet;
    // The flag on the last frame makes the encoder mark its final packet as the end of the stream.
    while (th_encode_packetout(enc.theora, last ? 1 : 0, &packet) > 0)
        ogg_stream_packetin(&enc.videoStream, &packet);
    return true;
}

} // namespace

uint8_t lumaAt(const VideoSpec& spec, int frame, int x, int y)
{
    const double t = static_cast<double>(frame) / spec.framesPerSecond;
    // A square sliding left to right and a disc bouncing up and down over a diagonal gradient.
    const int side = std::max(4, spec.height / 4);
    // Crosses the width in two seconds and wraps: at width 64 and t = 2.5, 80 becomes 16.
    const int squareX = static_cast<int>(std::fmod(t * spec.width / 2.0, static_cast<double>(spec.width)));
    const int squareY = spec.height / 4;
    // Tested before the disc, so the square covers it where they meet.
    if (x >= squareX && x < squareX + side && y >= squareY && y < squareY + side)
        return 235;
    const double radius = spec.height / 6.0;
    const double discX = spec.width * 0.7;
    const double discY = spec.height / 2.0 + std::sin(t * 2.0 * M_PI) * spec.height / 4.0;
    if ((x - discX) * (x - discX) + (y - discY) * (y - discY) <= radius * radius)
        return 200;
    // Runs from 30 to at most 89, below the 128 at which encodeFrame tells shapes from background.
    return static_cast<uint8_t>(30 + (x + y) * 60 / std::max(1, spec.width + spec.height));
}

// On failure out may already hold header pages, so only the result tells whether it can be used.
bool encodeVideo(const VideoSpec& spec, std::vector<uint8_t>& out, std::string& error)
{
    out.clear();
    // The frame rate is a divisor below and in lumaAt, and at least one frame is needed because
    // the last one ends both streams.
    if (spec.width < 1 || spec.height < 1 || spec.frames < 1 || spec.framesPerSecond < 1 ||
        spec.audioChannels < 0 || spec.audioChannels > 2)
    {
        error = "the picture size, frame count, rate or channel count is out of range";
        return false;
    }
    Encoders enc;
    if (!startTheora(enc, spec, out, error))
        return false;
    const bool sound = spec.audioChannels > 0;
    if (sound && !startVorbis(enc, spec, out, error))
        return false;
    // The remaining headers end their pages before any data.
    drainPages(enc.videoStream, out, true);
    if (sound)
        drainPages(enc.audioStream, out, true);

    long samplesWritten = 0;
    for (int frame = 0; frame < spec.frames; ++frame)
    {
        const bool last = frame + 1 == spec.frames;
        if (sound)
        {
            // Counted from the start so that rounding never adds up: 22050 Hz at 24 frames per
            // second gives 918, 1837, 2756, then exactly 3675.
            const long upTo = static_cast<long>(frame + 1) * spec.audioRate / spec.framesPerSecond;
            writeTone(enc, spec, samplesWritten, upTo);
            samplesWritten = upTo;
            if (last)
            {
                // Zero samples tell libvorbis that the sound is over, which releases what it still
                // holds back.
                vorbis_analysis_wrote(&enc.vorbisDsp, 0);
                flushVorbisPackets(enc);
            }
            drainPages(enc.audioStream, out, last);
        }
        if (!encodeFrame(enc, spec, frame, last))
        {
            error = "the Theora encoder refused a frame";
            return false;
        }
        drainPages(enc.videoStream, out, last);
    }
    return true;
}

} // namespace videoenc
