#pragma once
// The sound kit as the sound and stream resources see it: makes their Sound and SoundStream
// objects over one platform sound kit, which the sound manager switches on.
#include "engine/core/resources/ResourceKits.h"

#include <memory>

namespace platform::sound
{
class SoundKit;
}

namespace Tovan2
{

class SoundResourceKit : public iSoundKit
{
public:
    explicit SoundResourceKit(std::shared_ptr<platform::sound::SoundKit> kit) : m_kit(std::move(kit)) {}

    std::shared_ptr<BaseObject> createSound(float volume, float panning, float pitch) override;
    // 0 when the sound holds the sample or sound is off; -1 when the bytes are refused.
    int loadSound(BaseObject& sound, const std::string& file,
                  const MemoryBuffer_t<unsigned char>& data) override;
    int getLengthMs(const BaseObject& sound) override;
    std::shared_ptr<BaseObject> createStream(const std::string& file, uint32_t mode, float volume,
                                             float panning) override;
    bool readSyncPoints(BaseObject& stream, const std::string& file, uint32_t mode) override;

    const std::shared_ptr<platform::sound::SoundKit>& getKit() const { return m_kit; }

private:
    std::shared_ptr<platform::sound::SoundKit> m_kit;
};

} // namespace Tovan2
