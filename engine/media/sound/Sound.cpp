#include "engine/media/sound/Sound.h"

#include "engine/media/sound/SoundManager.h"
#include "engine/media/sound/SoundServices.h"
#include "engine/media/sound/SoundValues.h"
#include "platform/sound/SoundKit.h"

#include <algorithm>
#include <cmath>

namespace Tovan2
{

namespace ps = platform::sound;

Sound::Sound(float volume, float pan, float pitch, std::shared_ptr<ps::SoundKit> kit)
    : m_kit(std::move(kit)), m_volume(volume), m_pan(pan), m_pitch(pitch)
{
}

Sound::~Sound()
{
    // Freed whether or not sound is still on: the kit keeps the decoded sound otherwise.
    if (m_kit && m_sample != 0)
        m_kit->freeSample(m_sample);
}

bool Sound::isAvailable() const
{
    return m_kit && m_kit->isOn();
}

int Sound::loadSample(const std::string& /*file*/, const MemoryBuffer_t<unsigned char>& data)
{
    if (!isAvailable())
        return 0;
    if (m_sample != 0)
        m_kit->freeSample(m_sample);
    m_sample = m_kit->loadSampleMemory(data.data(), static_cast<size_t>(std::max(data.size(), 0)),
                                       ps::MODE_LOAD_MEMORY | ps::MODE_LOOP_OFF);
    return m_sample != 0 ? 0 : -1;
}

int Sound::getDefaultFrequency() const
{
    return isAvailable() ? m_kit->getSampleDefaultFrequency(m_sample) : 0;
}

int Sound::play(float volume, float pan, float pitchFactor, bool loop)
{
    if (!isAvailable() || m_sample == 0)
        return ps::NO_CHANNEL;
    SoundManager* manager = getSoundServices().getSoundManager();
    float v;
    if (volume < 0.0f)
        v = manager ? manager->getMusicVolume() : 1.0f;
    else
        v = std::clamp(volume * m_volume, 0.0f, 1.0f);
    const float p = std::clamp(m_pan * pan, -1.0f, 1.0f);
    const float f = m_pitch * pitchFactor;
    m_kit->setSampleMode(m_sample, loop ? ps::MODE_LOOP_NORMAL : ps::MODE_LOOP_OFF);
    int channel;
    if (std::fabs(v - 1.0f) <= 0.001f && std::fabs(p) <= 0.001f && std::fabs(f - 1.0f) <= 0.001f)
        channel = m_kit->playSound(m_sample);
    else
    {
        const int frequency = soundFrequency(m_kit->getSampleDefaultFrequency(m_sample), f);
        // Started paused so that the settings apply from its first frame.
        channel = m_kit->playSoundEx(m_sample, true);
        if (channel != ps::NO_CHANNEL)
        {
            m_kit->setVolume(channel, soundVolumeByte(v));
            m_kit->setPan(channel, soundPanByte(p));
            m_kit->setFrequency(channel, frequency);
            m_kit->setPaused(channel, false);
        }
    }
    // So that "stopAllLoops" also stops every loop started this way.
    if (loop && manager)
        manager->addLoopChannel(channel, std::string());
    return channel;
}

int Sound::getLengthMs() const
{
    if (!isAvailable())
        return 0;
    // At the sample's own rate, which is how long it plays at its defaults; 64 bits, as a long
    // sample times 1000 does not fit an int.
    const int rate = m_kit->getSampleDefaultFrequency(m_sample);
    return rate > 0 ? static_cast<int>(static_cast<int64_t>(m_kit->getSampleLength(m_sample)) * 1000 / rate)
                    : 0;
}

void Sound::stopNamed(const std::string& name)
{
    auto found = m_namedChannels.find(name);
    if (found != m_namedChannels.end() && isAvailable())
        m_kit->stopSound(found->second);
}

} // namespace Tovan2
