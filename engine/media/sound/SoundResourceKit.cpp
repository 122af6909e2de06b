/*
 * Creates sound and stream objects that share one platform kit, and fills them for callers that
 * know them only as base objects. Each call that receives such an object casts it back first and
 * reports failure or zero for a foreign type.
 */
#include "engine/media/sound/SoundResourceKit.h"

#include "engine/core/system/Log.h"
#include "engine/media/sound/Sound.h"
#include "engine/media/sound/SoundStream.h"
#include "platform/sound/SoundKit.h"

namespace Tovan2
{

std::shared_ptr<BaseObject> SoundResourceKit::createSound(float volume, float panning, float pitch)
{
    return std::make_shared<Sound>(volume, panning, pitch, m_kit);
}

int SoundResourceKit::loadSound(BaseObject& sound, const std::string& file,
                                const MemoryBuffer_t<unsigned char>& data)
{
    auto* target = dynamic_cast<Sound*>(&sound);
    if (!target)
        return -1;
    // Only a negative result is logged, with the kit's last error text; a wrong object type
    // returns -1 before this without a log line.
    const int result = target->loadSample(file, data);
    if (result < 0)
        logPrintf("Sound: %s refused: %s\n", file.c_str(), m_kit->getLastError().c_str());
    return result;
}

int SoundResourceKit::getLengthMs(const BaseObject& sound)
{
    const auto* target = dynamic_cast<const Sound*>(&sound);
    return target ? target->getLengthMs() : 0;
}

std::shared_ptr<BaseObject> SoundResourceKit::createStream(const std::string& file, uint32_t /*mode*/,
                                                           float volume, float panning)
{
    // Only the description is filled in: no kit stream is opened, and the mode is not stored.
    auto stream = std::make_shared<SoundStream>(m_kit);
    stream->fileName = file;
    stream->baseVolume = volume;
    stream->pan = panning;
    return stream;
}

bool SoundResourceKit::readSyncPoints(BaseObject& stream, const std::string& file, uint32_t mode)
{
    auto* target = dynamic_cast<SoundStream*>(&stream);
    if (!target)
        return false;
    // The name must be set first, since loadSyncPoints reads it from this field.
    target->syncPointsFile = file;
    return target->loadSyncPoints(mode);
}

} // namespace Tovan2
