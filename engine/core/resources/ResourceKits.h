#pragma once
// What the sound and particle services offer their resource kinds. The resources here only check
// their files and configure content objects; decoding and playing belong to the services, which
// implement these interfaces and hand them to the resource factories. Without a kit those kinds
// record "Unspecified." when they load.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/containers/MemoryBuffer.h"

namespace Tovan2
{

class BaseObject;

class iSoundKit
{
public:
    virtual ~iSoundKit() = default;
    // A new sample object; volume and pitch as given, panning a factor on the pan given at play.
    virtual std::shared_ptr<BaseObject> createSound(float volume, float panning, float pitch) = 0;
    // Gives the sample the file's bytes; negative when the kit refuses them.
    virtual int loadSound(BaseObject& sound, const std::string& file,
                          const MemoryBuffer_t<unsigned char>& data) = 0;
    // The sample's length in ms; 0 while the kit is switched off.
    virtual int getLengthMs(const BaseObject& sound) = 0;
    // A new music stream for the file (opened for playing later, with the file mode).
    virtual std::shared_ptr<BaseObject> createStream(const std::string& file, uint32_t mode, float volume,
                                                     float panning) = 0;
    // Reads the stream's sync points from the file; false when they cannot be read.
    virtual bool readSyncPoints(BaseObject& stream, const std::string& file, uint32_t mode) = 0;
};

class iParticleKit
{
public:
    virtual ~iParticleKit() = default;
    virtual std::shared_ptr<BaseObject> createLibrary() = 0;
    // Gives the library the file's bytes; negative when the kit refuses them.
    virtual int loadLibrary(BaseObject& library, const std::string& file,
                            const MemoryBuffer_t<unsigned char>& data) = 0;
};

} // namespace Tovan2
