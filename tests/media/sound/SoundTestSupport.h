#pragma once
// A sound kit over the null device (the tests mix by hand), sounds made from generated WAVE
// bytes, and a resource manager over a temporary folder with an on-demand section "sfx".
#include "engine/core/containers/MemoryBuffer.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/resources/ResourceSection.h"
#include "engine/core/resources/ResourceSound.h"
#include "engine/media/sound/Sound.h"
#include "engine/media/sound/SoundResourceKit.h"
#include "platform/sound/SoundKit.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestSoundContext.h"
#include "tests/support/WavFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace soundtest
{

inline std::shared_ptr<platform::sound::SoundKit> makeKit(bool on = true)
{
    auto kit =
        std::make_shared<platform::sound::SoundKit>(std::make_unique<platform::sound::NullAudioDevice>());
    if (on)
        kit->init();
    return kit;
}

// The sound's loadSample with the bytes.
inline int loadBytes(Tovan2::Sound& sound, const std::vector<uint8_t>& bytes)
{
    Tovan2::MemoryBuffer_t<unsigned char> buffer;
    buffer.resize(static_cast<int32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), buffer.data());
    return sound.loadSample("test.wav", buffer);
}

// A sound of frames constant frames at the rate, with its own volume, pan and pitch.
inline std::shared_ptr<Tovan2::Sound> makeSound(const std::shared_ptr<platform::sound::SoundKit>& kit,
                                                int frames, int rate = 44100, float volume = 1.0f,
                                                float pan = 1.0f, float pitch = 1.0f, int16_t level = 1000)
{
    auto sound = std::make_shared<Tovan2::Sound>(volume, pan, pitch, kit);
    const auto bytes = testsupport::makeWav16(1, rate, testsupport::constantSamples(frames, level));
    EXPECT_EQ(loadBytes(*sound, bytes), 0);
    return sound;
}

inline std::vector<int16_t> mix(platform::sound::SoundKit& kit, int frames)
{
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    kit.getMixer()->mix(out.data(), frames);
    return out;
}

// A temporary data folder made the current folder for the test, with a synchronous resource
// manager whose on-demand section "sfx" holds the sounds added with addSound.
class SoundFolder
{
public:
    explicit SoundFolder(std::shared_ptr<platform::sound::SoundKit> kit)
        : m_kit(std::move(kit)), m_resourceKit(m_kit), m_folder("larkspur-sound"), m_current(m_folder.path()),
          m_resources(nullptr, nullptr, Tovan2::ResourceManagerBase::eLoaderMode::SYNCHRONOUS),
          m_section(std::make_shared<Tovan2::ResourceSection>("sfx"))
    {
        m_section->setOnDemand(true);
        m_resources.addSection(m_section);
    }

    void addSound(const std::string& name, const std::vector<uint8_t>& wav)
    {
        testsupport::writeBytes(name + ".wav", wav);
        auto resource = std::make_shared<Tovan2::ResourceSound>(&m_resourceKit);
        resource->setFile(name + ".wav");
        m_section->store(name, resource);
    }

    Tovan2::ResourceManagerBase& resources() { return m_resources; }
    Tovan2::SoundResourceKit& resourceKit() { return m_resourceKit; }
    const std::string& folder() const { return m_folder.path(); }

private:
    std::shared_ptr<platform::sound::SoundKit> m_kit;
    Tovan2::SoundResourceKit m_resourceKit;
    testsupport::TempFolder m_folder;
    testsupport::CurrentFolder m_current;
    Tovan2::ResourceManagerBase m_resources;
    std::shared_ptr<Tovan2::ResourceSection> m_section;
};

} // namespace soundtest
