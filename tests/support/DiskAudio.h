#pragma once
// SDL's "disk" audio driver for sound tests: the real output thread writes what it mixes into a
// file, which the test reads back. The driver's delay is shortened so the file grows about ten
// times faster than real time; waitForFrames ties a test's steps to positions in the output.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport
{

class DiskAudio
{
public:
    DiskAudio()
    {
        char pattern[] = "/tmp/larkspur-disk-audio-XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd >= 0)
            close(fd);
        m_path = pattern;
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", m_path.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "2", 1);
    }
    ~DiskAudio()
    {
        std::remove(m_path.c_str());
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    DiskAudio(const DiskAudio&) = delete;
    DiskAudio& operator=(const DiskAudio&) = delete;

    // Stereo 16-bit frames written so far.
    int64_t frames() const
    {
        struct stat info
        {
        };
        return stat(m_path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) / 4 : 0;
    }

    // Waits until the output has reached the frame; false after a generous time-out.
    bool waitForFrames(int64_t frame) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (frames() < frame)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The interleaved values of every frame written so far.
    std::vector<int16_t> read() const
    {
        std::vector<int16_t> values;
        FILE* file = std::fopen(m_path.c_str(), "rb");
        if (!file)
            return values;
        int16_t block[4096];
        size_t got;
        while ((got = std::fread(block, sizeof(int16_t), 4096, file)) > 0)
            values.insert(values.end(), block, block + got);
        std::fclose(file);
        values.resize(values.size() / 2 * 2);
        return values;
    }

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Frames [from, to) of one side (0 left, 1 right) of interleaved stereo.
inline std::vector<int16_t> side(const std::vector<int16_t>& stereo, int which, size_t from = 0,
                                 size_t to = SIZE_MAX)
{
    std::vector<int16_t> out;
    for (size_t i = from; i < stereo.size() / 2 && i < to; ++i)
        out.push_back(stereo[2 * i + which]);
    return out;
}

// Index of the first frame where either side is not silent; -1 when none.
inline int64_t firstAudible(const std::vector<int16_t>& stereo, size_t from = 0)
{
    for (size_t i = from; i < stereo.size() / 2; ++i)
        if (stereo[2 * i] != 0 || stereo[2 * i + 1] != 0)
            return static_cast<int64_t>(i);
    return -1;
}

// Number of frames from the first audible one up to the last audible one, inclusive.
inline int64_t audibleSpan(const std::vector<int16_t>& stereo)
{
    const int64_t first = firstAudible(stereo);
    if (first < 0)
        return 0;
    int64_t last = first;
    for (size_t i = static_cast<size_t>(first); i < stereo.size() / 2; ++i)
        if (stereo[2 * i] != 0 || stereo[2 * i + 1] != 0)
            last = static_cast<int64_t>(i);
    return last - first + 1;
}

} // namespace testsupport
