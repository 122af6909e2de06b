// Videos with sound, mixed by hand through a kit over the null output, whose picture stream is cut
// or damaged: the sound must not wait for a picture that never comes, so every such video ends
// and reports its end once. Also files that are no regular file, which must be refused at once.
#include "tests/media/video/VideoTestSupport.h"

#include "engine/core/message/MessageIds.h"
#include "engine/media/sound/SoundManager.h"
#include "platform/sound/AudioDevice.h"
#include "platform/sound/SoundKit.h"

#include <ogg/ogg.h>
#include <sys/stat.h>
#include <theora/codec.h>
#include <unistd.h>

#include <cstring>

namespace VideoTesting
{
namespace
{

struct Page
{
    std::vector<uint8_t> bytes;
    bool theora = false;
    int64_t granule = 0;
};

// The file's Ogg pages, each marked when it belongs to the Theora stream.
std::vector<Page> pagesOf(const std::vector<uint8_t>& file)
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(file.size()));
    std::memcpy(buffer, file.data(), file.size());
    ogg_sync_wrote(&sync, static_cast<long>(file.size()));
    std::vector<Page> pages;
    int theoraSerial = -1;
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) > 0)
    {
        if (ogg_page_bos(&page) && page.body_len > 7 && std::memcmp(page.body + 1, "theora", 6) == 0)
            theoraSerial = ogg_page_serialno(&page);
        Page kept;
        kept.bytes.assign(page.header, page.header + page.header_len);
        kept.bytes.insert(kept.bytes.end(), page.body, page.body + page.body_len);
        kept.theora = ogg_page_serialno(&page) == theoraSerial;
        kept.granule = ogg_page_granulepos(&page);
        pages.push_back(std::move(kept));
    }
    ogg_sync_clear(&sync);
    return pages;
}

// The file with the picture stream's data repacked one picture to a page, so that each picture
// carries its own granule position (as large pictures do), without the first `lost` pictures.
// Other pages keep their order; the repacked ones take the place of the first picture page.
std::vector<uint8_t> picturesLost(const std::vector<uint8_t>& file, int lost)
{
    std::vector<Page> pages = pagesOf(file);
    ogg_stream_state in;
    bool reading = false;
    std::vector<std::vector<uint8_t>> packets;
    std::vector<int64_t> granules;
    int64_t keyframe = 0;
    int serial = 0;
    int headerPages = 0;
    for (const Page& page : pages)
    {
        if (!page.theora)
            continue;
        ogg_page view;
        view.header = const_cast<unsigned char*>(page.bytes.data());
        view.header_len = page.bytes[26] + 27;
        view.body = view.header + view.header_len;
        view.body_len = static_cast<long>(page.bytes.size()) - view.header_len;
        serial = ogg_page_serialno(&view);
        if (page.granule == 0)
        {
            ++headerPages;
            continue;
        }
        if (!reading)
            ogg_stream_init(&in, serial);
        reading = true;
        ogg_stream_pagein(&in, &view);
        ogg_packet packet;
        int taken = 0;
        // A hole (-1) stands for the header pages this stream state never saw.
        while ((taken = ogg_stream_packetout(&in, &packet)) != 0)
        {
            if (taken < 0)
                continue;
            // Pictures count from 1; a granule is the last keyframe's number, shifted, and the
            // pictures since it.
            const int64_t number = static_cast<int64_t>(packets.size()) + 1;
            if (th_packet_iskeyframe(&packet) == 1)
                keyframe = number;
            granules.push_back(keyframe << 6 | (number - keyframe));
            packets.emplace_back(packet.packet, packet.packet + packet.bytes);
        }
    }
    if (reading)
        ogg_stream_clear(&in);
    std::vector<uint8_t> repacked;
    ogg_stream_state out;
    ogg_stream_init(&out, serial);
    out.pageno = headerPages;
    out.b_o_s = 1;
    for (size_t i = static_cast<size_t>(lost); i < packets.size(); ++i)
    {
        ogg_packet packet{};
        packet.packet = packets[i].data();
        packet.bytes = static_cast<long>(packets[i].size());
        packet.granulepos = granules[i];
        packet.packetno = static_cast<int64_t>(i) + 3;
        packet.e_o_s = i + 1 == packets.size();
        ogg_stream_packetin(&out, &packet);
        ogg_page page;
        while (ogg_stream_flush(&out, &page) > 0)
        {
            repacked.insert(repacked.end(), page.header, page.header + page.header_len);
            repacked.insert(repacked.end(), page.body, page.body + page.body_len);
        }
    }
    ogg_stream_clear(&out);
    std::vector<uint8_t> result;
    bool placed = false;
    for (const Page& page : pages)
    {
        if (page.theora && page.granule != 0)
        {
            if (!placed)
                result.insert(result.end(), repacked.begin(), repacked.end());
            placed = true;
            continue;
        }
        result.insert(result.end(), page.bytes.begin(), page.bytes.end());
    }
    return result;
}

class EndCounter : public iMessageListener
{
public:
    void onMessage(const Message& message) override { ended += message.getId() == MessageId::VideoEnded; }
    int ended = 0;
};

class VideoDamage : public VideoSoundTest
{
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        auto nullKit =
            std::make_shared<platform::sound::SoundKit>(std::make_unique<platform::sound::NullAudioDevice>());
        nullKit->init();
        ASSERT_TRUE(startSound(std::move(nullKit)));
    }

    // Plays in 20 ms ticks, mixing 20 ms of output after each, until the video stops or a minute
    // of its clock has passed; the ticks made.
    int playMixing(TheoraVideo* video)
    {
        std::vector<int16_t> out(2 * 882);
        int ticks = 0;
        while (video->getData() && ticks < 3000)
        {
            now += 20;
            video->tick(20);
            kit->getMixer()->mix(out.data(), 882);
            ++ticks;
        }
        return ticks;
    }
};

// A two-second video with sound whose keyframes come every 8 pictures, so that a picture stream
// that lost its first pages still has pictures later on.
videoenc::VideoSpec twoSeconds()
{
    videoenc::VideoSpec spec;
    spec.frames = 20;
    spec.framesPerSecond = 10;
    spec.audioChannels = 1;
    return spec;
}

TEST_F(VideoDamage, APictureStreamThatYieldsNoPictureLetsTheSoundPlayToTheEnd)
{
    const std::vector<uint8_t> good = encode(twoSeconds());
    struct Case
    {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"intact", good},
        {"one picture a page", picturesLost(good, 0)},
        {"no picture at all", picturesLost(good, 20)},
        // The first picture that comes is due later: the sound must start without it being shown.
        {"the first five pictures lost", picturesLost(good, 5)},
    };
    for (size_t cut = good.size() / 10; cut < good.size(); cut += good.size() / 10)
        cases.push_back({"cut at " + std::to_string(cut),
                         std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut))});
    for (size_t at = 0; at < good.size(); at += good.size() / 40)
    {
        std::vector<uint8_t> changed = good;
        changed[at] ^= 0x21;
        cases.push_back({"byte " + std::to_string(at) + " changed", changed});
    }
    for (const Case& c : cases)
    {
        TheoraVideo* video = newVideo(writeFile("damaged.ogv", c.bytes));
        EndCounter counter;
        video->addListener(&counter);
        const bool withSound = video->getData() && video->getData()->hasAudio();
        video->play();
        EXPECT_LT(playMixing(video), 3000) << c.name << (withSound ? " with sound" : "") << " never ends";
        EXPECT_EQ(counter.ended, 1) << c.name;
    }
}

// The tone's two beeps (0.6 s of each second) come out whole, whether or not pictures come.
TEST_F(VideoDamage, TheSoundPlaysWholeWithOrWithoutPictures)
{
    const std::vector<uint8_t> good = encode(twoSeconds());
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"intact", picturesLost(good, 0)},
        {"no picture at all", picturesLost(good, 20)},
        {"the first five pictures lost", picturesLost(good, 5)},
    };
    for (const auto& [name, bytes] : cases)
    {
        TheoraVideo* video = newVideo(writeFile("sound.ogv", bytes));
        ASSERT_NE(video->getData(), nullptr) << name << ": " << video->getError();
        ASSERT_TRUE(video->getData()->hasAudio()) << name;
        video->play();
        std::vector<int16_t> out(2 * 882);
        int loudFrames = 0;
        for (int tick = 0; tick < 300 && video->getData(); ++tick)
        {
            now += 20;
            video->tick(20);
            kit->getMixer()->mix(out.data(), 882);
            for (size_t i = 0; i < out.size(); i += 2)
                loudFrames += std::abs(out[i]) > 200;
        }
        EXPECT_EQ(video->getData(), nullptr) << name;
        EXPECT_NEAR(loudFrames / 44100.0, 1.2, 0.15) << name;
    }
}

TEST_F(VideoDamage, APictureOverTheLimitsIsReportedWhileTheSoundPlaysOn)
{
    videoenc::VideoSpec spec = twoSeconds();
    spec.width = TheoraData::MAX_PICTURE_SIDE + 16;
    spec.height = 16;
    spec.frames = 5;
    const std::string path = writeFile("wide.ogv", encode(spec));
    testing::internal::CaptureStderr();
    TheoraVideo* video = newVideo(path);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(video->getData(), nullptr);
    EXPECT_FALSE(video->getData()->hasVideo());
    EXPECT_TRUE(video->getData()->hasAudio());
    EXPECT_NE(video->getError().find("The video picture is too large."), std::string::npos)
        << video->getError();
    EXPECT_NE(log.find(video->getError()), std::string::npos) << log;
    video->play();
    EXPECT_LT(playMixing(video), 3000);
}

TEST_F(VideoDamage, APathThatIsNoRegularFileIsRefusedAtOnce)
{
    const std::string fifo = testing::TempDir() + "video-fifo.ogv";
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {std::string("/dev/zero"), fifo, testing::TempDir()})
    {
        TheoraVideo* video = newVideo(path);
        EXPECT_FALSE(video->getError().empty()) << path;
        EXPECT_EQ(video->getImage(), nullptr) << path;
    }
    ::unlink(fifo.c_str());
}

} // namespace
} // namespace VideoTesting
