#pragma once
// The state of one playing Ogg file: its Theora picture stream and Vorbis sound stream, the
// decoders, the picture's image and the sound's way to the kit. Opening reads the headers; each
// decode step decodes what is due, drops pictures that are already late and keeps both sound
// buffers filled ahead; the picture and sound are kept in step by the clock of getTime.
//
// Bad or truncated files never crash: a stream whose headers fail is disabled, a file without any
// usable stream fails to open with an error text, and data that does not decode counts as the end.
#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace platform::sound
{
class SoundKit;
}

namespace Tovan2
{

class Image;
class VideoAudio;

class TheoraData
{
public:
    using Clock = std::function<uint32_t()>;
    // Makes the image a picture of that size is written into; empty when it cannot.
    using ImageMaker = std::function<std::shared_ptr<Image>(const std::string& name, int width, int height)>;

    // Pictures and decoder sides are capped so a file cannot ask for huge allocations.
    static constexpr int MAX_PICTURE_SIDE = 1024;
    static constexpr int READ_CHUNK = 4096;

    // The kit may be null or off: the sound is then skipped.
    TheoraData(Clock clock, std::shared_ptr<platform::sound::SoundKit> kit);
    TheoraData(const TheoraData&) = delete;
    TheoraData& operator=(const TheoraData&) = delete;
    ~TheoraData();

    // Opens the file (a regular file only) and reads its headers; false with getError() when it
    // cannot be played. A stream left out (a picture too large, say) leaves its reason in
    // getError() even when the other plays.
    bool openFile(const std::string& fileName, const ImageMaker& makeImage);
    // The same over a file already open; the data takes it and closes it.
    bool openStream(std::FILE* file, const ImageMaker& makeImage);
    // Closes everything; the data is then as new.
    void close();

    // Decodes until a picture waits for its time and both sound buffers are full (or the file
    // ends), then shows the picture that is due.
    void decodeStep();
    // Seconds of playback by the clock (the sound's samples when there is sound).
    double getTime();
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }
    // volume × the sound-effect volume onto the channel, when there is one.
    void applyVolume(float effectVolume);

    bool hasVideo() const { return m_hasVideo; }
    bool hasAudio() const { return m_hasAudio; }
    bool isVideoEnded() const { return m_videoEnded; }
    bool isAudioEnded() const { return m_audioEnded; }
    bool isFrameShown() const;
    const std::shared_ptr<Image>& getImage() const { return m_image; }
    const std::string& getError() const { return m_error; }
    int getChannel() const { return m_channel; }
    int getFramesShown() const { return m_framesShown; }
    int getFramesDropped() const { return m_framesDropped; }
    double getFrameTime() const { return m_frameTime; }

    float volume = 1.0f;

private:
    bool readHeaders();
    bool bufferData();
    void queuePage();
    void startVideo(const ImageMaker& makeImage);
    void startAudio();
    void disableVideo();
    void disableAudio();
    // One round of the sound: true when it needs more data from the file.
    bool stepAudio();
    bool stepVideo();
    void convertPicture();
    bool fail(const std::string& error);

    Clock m_clock;
    std::shared_ptr<platform::sound::SoundKit> m_kit;
    std::FILE* m_file = nullptr;
    bool m_endOfFile = false;

    ogg_sync_state m_sync{};
    ogg_page m_page{};
    ogg_stream_state m_videoStream{};
    ogg_stream_state m_audioStream{};
    bool m_syncReady = false;
    bool m_headerInfoReady = false;
    bool m_videoStreamReady = false;
    bool m_audioStreamReady = false;

    th_info m_theoraInfo{};
    th_comment m_theoraComment{};
    th_setup_info* m_theoraSetup = nullptr;
    th_dec_ctx* m_decoder = nullptr;
    int m_theoraHeaders = 0;

    vorbis_info m_vorbisInfo{};
    vorbis_comment m_vorbisComment{};
    vorbis_dsp_state m_vorbisDsp{};
    vorbis_block m_vorbisBlock{};
    bool m_vorbisSynthesis = false;
    int m_vorbisHeaders = 0;

    bool m_hasVideo = false;
    bool m_hasAudio = false;
    bool m_audioEnded = false;
    bool m_videoEnded = false;
    bool m_paused = false;
    bool m_frameReady = false;
    bool m_started = false;
    uint32_t m_startTime = 0;
    uint32_t m_pauseTime = 0;
    std::shared_ptr<Image> m_image;
    double m_frameTime = 0.0;
    double m_frameDuration = 0.0;
    int m_rate = 0;

    std::shared_ptr<VideoAudio> m_audio;
    int m_kitStream = 0;
    int m_channel = -1;

    int m_framesShown = 0;
    int m_framesDropped = 0;
    std::string m_error;
};

} // namespace Tovan2
