#pragma once
// One piece of music, streamed from its file while it plays. The stream resource fills it; the
// sound manager opens, plays, fades and closes its kit stream and keeps the fade state here.
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/object/BaseObject.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform::sound
{
class SoundKit;
}

namespace Tovan2
{

class SoundStream : public BaseObject
{
public:
    // The kit may be null (no sound at all).
    explicit SoundStream(std::shared_ptr<platform::sound::SoundKit> kit = nullptr);
    // Closes the kit stream when one is open.
    ~SoundStream() override;

    // Reads the vector "SyncPoints" of the sync-point file and appends each element's integer
    // "value", in file order; elements without one are skipped. True, also when the file holds
    // no such vector.
    bool loadSyncPoints(uint32_t fileMode = 0);

    const std::shared_ptr<platform::sound::SoundKit>& getKit() const { return m_kit; }

    // Fields the sound manager and the stream resource read and write.
    int kitStream = 0;
    int channel = 0;
    float baseVolume = 1.0f;
    float pan = 0.0f;
    float volume = 1.0f;
    float target = 1.0f;
    float step = 0.0f;
    std::string fileName;
    // How the file is read: 0 from the data folder by the kit itself, otherwise whole through the
    // data files (the archive, scrambled files) and played from memory.
    uint32_t fileMode = 0;
    std::string syncPointsFile;
    ROVodiru<int> syncPoints;

private:
    std::shared_ptr<platform::sound::SoundKit> m_kit;
};

} // namespace Tovan2
