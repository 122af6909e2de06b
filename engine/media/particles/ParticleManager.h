#pragma once
// The particle system's owner: the kit's library object and the engine's particle device over the
// renderer. It is the particle kit that particle resources load through (iParticleKit): each
// resource's content is a ParticleLibrary. One manager exists, made by the manifest command
// "particlemanager"; it lives until the application shuts down.
#include "engine/core/containers/MemoryBuffer.h"
#include "engine/core/object/BaseObject.h"
#include "engine/core/resources/ResourceKits.h"

#include <memory>
#include <string>

namespace platform::particles
{
class ParticleFile;
class ParticleKit;
} // namespace platform::particles

namespace Tovan2
{

class ParticleDevice;
class Renderer;

class ParticleManager : public BaseObject, public iParticleKit
{
public:
    static constexpr int PARTICLES_PER_BATCH = 512;

    ParticleManager();
    // Releases the device reference, shuts the kit down and deletes it, then the device goes.
    ~ParticleManager() override;
    ParticleManager(const ParticleManager&) = delete;
    ParticleManager& operator=(const ParticleManager&) = delete;

    // Makes the kit and the device over the renderer (may be null: nothing is then drawn and
    // textured files fail) and initialises the kit with it; the kit's result (1 on success).
    int init(Renderer* renderer);
    // Empty, with the kit's reason in error when given, when the kit refuses the file.
    std::shared_ptr<platform::particles::ParticleFile> loadFile(const std::string& name,
                                                                std::string* error = nullptr);
    std::shared_ptr<platform::particles::ParticleFile>
    loadFromMemory(std::shared_ptr<const MemoryBuffer_t<unsigned char>> buffer, std::string* error = nullptr);

    const std::shared_ptr<ParticleDevice>& getDevice() const { return m_device; }

    // iParticleKit: libraries for particle resources.
    std::shared_ptr<BaseObject> createLibrary() override;
    int loadLibrary(BaseObject& library, const std::string& file,
                    const MemoryBuffer_t<unsigned char>& data) override;

private:
    std::shared_ptr<ParticleDevice> m_device;
    std::unique_ptr<platform::particles::ParticleKit> m_kit;
};

} // namespace Tovan2
