#pragma once
// An output that pulls mixed sound from the mixer. The SDL2 device does so on SDL's audio
// thread; the null device never does (tests and silent runs call the mixer themselves).
#include <memory>

namespace platform::sound
{

class Mixer;

class iAudioDevice
{
public:
    virtual ~iAudioDevice() = default;

    // Starts pulling 16-bit stereo at the mixer's rate; false when no output can be opened.
    virtual bool open(Mixer& mixer) = 0;
    // Stops pulling; when it returns the mixer is no longer called.
    virtual void close() = 0;
};

// Opens SDL's default audio device (SDL_AUDIODRIVER picks the driver: "disk" writes a file).
class SdlAudioDevice : public iAudioDevice
{
public:
    // frames per callback; SDL may round it.
    explicit SdlAudioDevice(int bufferFrames = 1024) : m_bufferFrames(bufferFrames) {}
    ~SdlAudioDevice() override { close(); }

    bool open(Mixer& mixer) override;
    void close() override;

private:
    int m_bufferFrames;
    unsigned m_device = 0;
};

class NullAudioDevice : public iAudioDevice
{
public:
    bool open(Mixer& /*mixer*/) override { return true; }
    void close() override {}
};

} // namespace platform::sound
