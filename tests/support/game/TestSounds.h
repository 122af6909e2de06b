#pragma once
// Sounds for the game's tests without a sound device: a sound kit over the null output, whose
// channels are never mixed, so every play stays on its channel until it is stopped. sounding()
// reads back what each busy channel plays: the sound's id, volume, pan, pitch, loop and pause flags.
// Installed as the sound services while it lives (a game window of 800 × 600 pixels). A test that
// plays music starts the sound manager over the same kit and adds music streams (files in the
// current folder).
#include "engine/core/containers/MemoryBuffer.h"
#include "engine/core/context/Services.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/media/sound/Sound.h"
#include "engine/media/sound/SoundManager.h"
#include "engine/media/sound/SoundServices.h"
#include "engine/media/sound/SoundStream.h"
#include "platform/sound/AudioDevice.h"
#include "platform/sound/Mixer.h"
#include "platform/sound/SoundKit.h"
#include "tests/support/WavFiles.h"
#include "tests/support/game/HeldResource.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gametest
{

class TestSounds : public Tovan2::iSoundServices
{
public:
    static constexpr int RATE = 22050;

    struct Play
    {
        std::string id;
        float volume = 0.0f;
        float pan = 0.0f;
        float pitch = 0.0f;
        bool loop = false;
        bool paused = false;
    };

    explicit TestSounds(Tovan2::ResourceManagerBase& resources)
        : m_resources(resources), m_kit(std::make_shared<platform::sound::SoundKit>(
                                      std::make_unique<platform::sound::NullAudioDevice>())),
          m_installed(this)
    {
        m_kit->init();
    }
    ~TestSounds() override
    {
        m_manager.reset();
        for (const auto& entry : m_sounds)
            m_kit->freeSample(entry.first);
        m_kit->turnOff();
    }
    TestSounds(const TestSounds&) = delete;
    TestSounds& operator=(const TestSounds&) = delete;

    int getGameWindowWidth() const override { return windowWidth; }
    int getGameWindowHeight() const override { return windowHeight; }
    Tovan2::SoundManager* getSoundManager() const override { return m_manager.get(); }

    // The sound manager over the test's kit, made on first use.
    Tovan2::SoundManager& startManager()
    {
        if (!m_manager)
            m_manager = std::make_unique<Tovan2::SoundManager>(nullptr, m_kit);
        return *m_manager;
    }

    // A music stream stored as the resource "name" of the section, over a short file of its own.
    std::shared_ptr<Tovan2::SoundStream> addStream(const std::string& section, const std::string& name)
    {
        const std::string file = name + "_" + section + ".wav";
        if (!testsupport::writeBytes(
                file, testsupport::makeWav16(1, RATE, testsupport::constantSamples(RATE, 1000))))
            return nullptr;
        auto stream = std::make_shared<Tovan2::SoundStream>(m_kit);
        stream->fileName = file;
        HeldResource::store(m_resources, section, name, stream);
        return stream;
    }

    // A short sound stored as the resource "name" of the section; its id is "name:section".
    std::shared_ptr<Tovan2::Sound> add(const std::string& section, const std::string& name)
    {
        const std::vector<uint8_t> wav =
            testsupport::makeWav16(1, RATE, testsupport::constantSamples(RATE / 10, 1000));
        Tovan2::MemoryBuffer_t<unsigned char> bytes;
        bytes.resize(static_cast<int32_t>(wav.size()));
        std::memcpy(bytes.data(), wav.data(), wav.size());
        auto sound = std::make_shared<Tovan2::Sound>(1.0f, 1.0f, 1.0f, m_kit);
        if (sound->loadSample(name, bytes) != 0)
            return nullptr;
        HeldResource::store(m_resources, section, name, sound);
        m_sounds[sound->getSample()] = name + ":" + section;
        return sound;
    }

    // What the busy channels play, in channel order; volume, pan and pitch as the channel has them.
    std::vector<Play> sounding() const
    {
        std::vector<Play> plays;
        platform::sound::Mixer* mixer = m_kit->getMixer();
        if (!mixer)
            return plays;
        for (const platform::sound::Mixer::ChannelState& channel : mixer->getBusyChannels())
        {
            Play play;
            auto found = m_sounds.find(channel.tag);
            play.id = found != m_sounds.end() ? found->second : std::string();
            play.volume = static_cast<float>(channel.volume) / 255.0f;
            play.pan = static_cast<float>(channel.pan - 128) / 127.0f;
            play.pitch = static_cast<float>(channel.frequency) / RATE;
            play.loop = channel.loop;
            play.paused = channel.paused;
            plays.push_back(play);
        }
        return plays;
    }

    int windowWidth = 800;
    int windowHeight = 600;

private:
    Tovan2::ResourceManagerBase& m_resources;
    std::shared_ptr<platform::sound::SoundKit> m_kit;
    // Sample handle → "name:section".
    std::map<int, std::string> m_sounds;
    std::unique_ptr<Tovan2::SoundManager> m_manager;
    Tovan2::ScopedService<Tovan2::iSoundServices> m_installed;
};

} // namespace gametest
