/*
 * Owns the particle kit and the device it draws through, and turns file names or bytes into kit
 * files. init must run first: until then both loaders return null with a fixed reason. For
 * resources, createLibrary makes an empty library and loadLibrary fills it, which leads back here
 * if the library loads through its manager.
 */
#include "engine/media/particles/ParticleManager.h"

#include "engine/media/particles/ParticleLibrary.h"
#include "engine/render/particles/ParticleDevice.h"
#include "engine/render/particles/PyroMemFile.h"
#include "platform/particles/ParticleFile.h"
#include "platform/particles/ParticleKit.h"

namespace Tovan2
{

ParticleManager::ParticleManager() = default;

ParticleManager::~ParticleManager()
{
    // The kit was initialised with a raw pointer to this device, so the local reference keeps the
    // device alive until the kit is shut down and deleted.
    std::shared_ptr<ParticleDevice> device = std::move(m_device);
    if (m_kit)
        m_kit->shutdown();
    m_kit.reset();
    device.reset();
}

int ParticleManager::init(Renderer* renderer)
{
    m_kit = std::make_unique<platform::particles::ParticleKit>(PARTICLES_PER_BATCH);
    m_device = std::make_shared<ParticleDevice>(this, renderer);
    return m_kit->init(m_device.get());
}

namespace
{

constexpr const char* NO_KIT = "The particle kit is not initialised.";

} // namespace

std::shared_ptr<platform::particles::ParticleFile> ParticleManager::loadFile(const std::string& name,
                                                                             std::string* error)
{
    if (!m_kit && error)
        *error = NO_KIT;
    return m_kit ? m_kit->loadFile(name, error) : nullptr;
}

std::shared_ptr<platform::particles::ParticleFile>
ParticleManager::loadFromMemory(std::shared_ptr<const MemoryBuffer_t<unsigned char>> buffer,
                                std::string* error)
{
    if (!m_kit)
    {
        if (error)
            *error = NO_KIT;
        return nullptr;
    }
    PyroMemFile file(std::move(buffer));
    return m_kit->loadFile(file, error);
}

std::shared_ptr<BaseObject> ParticleManager::createLibrary()
{
    return std::make_shared<ParticleLibrary>(this);
}

int ParticleManager::loadLibrary(BaseObject& library, const std::string& file,
                                 const MemoryBuffer_t<unsigned char>& data)
{
    // An object of another type gives -3, the same code as a failed load.
    auto* particles = dynamic_cast<ParticleLibrary*>(&library);
    return particles ? particles->loadFromMemory(data, file) : -3;
}

} // namespace Tovan2
