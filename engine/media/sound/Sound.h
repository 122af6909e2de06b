#pragma once
// One sound effect: a sample of the sound kit with its own volume, pan and pitch, played on any
// free channel. Sound resources create it; buttons, sound nodes, modifiers and game code play it.
// While the kit is off (sound unavailable) it has no sample and every play answers -1.
#include "engine/core/containers/MemoryBuffer.h"
#include "engine/core/object/BaseObject.h"
#include "engine/core/object/ToStringable.h"

#include <map>
#include <memory>
#include <string>

namespace platform::sound
{
class SoundKit;
}

namespace Tovan2
{

class Sound : public BaseObject, public ToStringable
{
public:
    // The kit may be null (no sound at all).
    Sound(float volume, float pan, float pitch, std::shared_ptr<platform::sound::SoundKit> kit);
    // Frees the sample, which stops the channels that play it.
    ~Sound() override;

    // Makes the sample from a WAVE or Ogg Vorbis file's bytes. 0 when the sound has a sample or
    // the kit is off (the sound then stays silent), -1 when the kit refuses the bytes.
    int loadSample(const std::string& file, const MemoryBuffer_t<unsigned char>& data);

    // Plays the sample once or looped; volume and pitch factor multiply the sound's own, pan the
    // sound's own pan. A negative volume plays at the music volume. The channel, or -1.
    int play(float volume, float pan, float pitchFactor, bool loop);
    // Length in ms when played at its own rate; 0 while sound is unavailable.
    int getLengthMs() const;
    // Stops the channel stored under the name; the entry stays.
    void stopNamed(const std::string& name);
    void setNamedChannel(const std::string& name, int channel) { m_namedChannels[name] = channel; }

    float getVolume() const { return m_volume; }
    float getPan() const { return m_pan; }
    float getPitch() const { return m_pitch; }
    int getSample() const { return m_sample; }
    // The sample's own rate; 0 without one.
    int getDefaultFrequency() const;
    const std::shared_ptr<platform::sound::SoundKit>& getKit() const { return m_kit; }
    bool isAvailable() const;

private:
    std::shared_ptr<platform::sound::SoundKit> m_kit;
    int m_sample = 0;
    float m_volume;
    float m_pan;
    float m_pitch;
    std::map<std::string, int> m_namedChannels;
};

} // namespace Tovan2
