// The kit from several threads while SDL's audio thread mixes (ThreadSanitizer runs this too):
// the main thread plays, changes and stops channels and opens and closes streams, a loader thread
// loads and frees samples, and the output keeps pulling.
#include "platform/sound/SoundKit.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WavFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{

using namespace platform::sound;

TEST(MixerThreaded, PlaysChangesAndFreesWhileTheOutputMixes)
{
    SoundKit kit(std::make_unique<SdlAudioDevice>(256));
    ASSERT_TRUE(kit.init()) << "no audio output";
    const std::vector<uint8_t> wav =
        testsupport::makeWav16(1, 22050, testsupport::sineSamples(2000, 440, 22050, 8000));
    const testsupport::TempFolder folder("mixer-test");
    const std::string streamFile = folder / "threaded-stream.wav";
    ASSERT_TRUE(testsupport::writeBytes(streamFile, wav));

    // Read by the loader while the main thread writes it, so it has to be atomic; a plain bool
    // would be a data race.
    std::atomic<bool> stop{false};
    std::atomic<int> loaded{0};
    std::thread loader(
        [&]
        {
            while (!stop)
            {
                // A looping sample does not run out, so freeSample below meets one that may still
                // be playing on the audio thread.
                const int sample = kit.loadSampleMemory(wav.data(), wav.size(), MODE_LOOP_NORMAL);
                kit.playSound(sample);
                ++loaded;
                kit.freeSample(sample);
            }
        });
    // This sample belongs to the main thread and is not freed during the test, so the channels
    // started below do not depend on the loader's samples.
    const int sample = kit.loadSampleMemory(wav.data(), wav.size(), MODE_LOOP_OFF);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
    int rounds = 0;
    while (std::chrono::steady_clock::now() < until)
    {
        const int channel = kit.playSoundEx(sample, true);
        // The settings run through their ranges as the rounds go on: volume from 0 to 255, pan in
        // strides of 7, frequency from 11025 to 51024.
        kit.setVolume(channel, rounds % 256);
        kit.setPan(channel, (rounds * 7) % 256);
        kit.setFrequency(channel, 11025 + rounds % 40000);
        kit.setPaused(channel, false);
        kit.setSfxMasterVolume(rounds % 256);
        // A third of the rounds stop their sound at once; the others leave it to play on.
        if (rounds % 3 == 0)
            kit.stopSound(channel);
        // Opening a file is slow next to the other calls, so it happens in round 0 and then in
        // every fiftieth.
        if (rounds % 50 == 0)
        {
            const int stream = kit.openStream(streamFile, MODE_LOOP_NORMAL);
            const int streamChannel = kit.playStream(stream);
            kit.setVolumeAbsolute(streamChannel, 200);
            // Gives the output a moment to pull from the stream before it is rewound and closed,
            // still looping.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            kit.setStreamPosition(stream, 0);
            kit.closeStream(stream);
        }
        ++rounds;
    }
    stop = true;
    // The loader uses the kit, the sound data and the counters by reference, so it must end before
    // they go out of scope.
    loader.join();
    EXPECT_GT(loaded.load(), 0);
    // Guards against a run that passes because the threads hardly did anything.
    EXPECT_GT(rounds, 100);
}

} // namespace
