#pragma once
// Particle libraries for the game's tests: a particle manager without a renderer (untextured
// emitters run, nothing is drawn) and libraries of small burst emitters stored as resources. An
// effect made from them shows whether it has an emitter, emits and how many particles it has.
#include "engine/core/containers/MemoryBuffer.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/media/particles/ParticleLibrary.h"
#include "engine/media/particles/ParticleManager.h"
#include "tests/support/ParticleFiles.h"
#include "tests/support/game/HeldResource.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace gametest
{

class TestParticles
{
public:
    explicit TestParticles(Tovan2::ResourceManagerBase& resources) : m_resources(resources)
    {
        m_ready = m_manager.init(nullptr) == 1;
    }

    bool isReady() const { return m_ready; }

    // The library "name" of the section with the emitters (by default "first" and "second").
    std::shared_ptr<Tovan2::ParticleLibrary> add(const std::string& section, const std::string& name,
                                                 std::vector<particletest::EmitterDesc> emitters = {})
    {
        if (emitters.empty())
            emitters = {particletest::burstEmitter("first"), particletest::burstEmitter("second")};
        const std::string file = particletest::particleFile(emitters);
        Tovan2::MemoryBuffer_t<unsigned char> bytes;
        bytes.resize(static_cast<int32_t>(file.size()));
        std::memcpy(bytes.data(), file.data(), file.size());
        std::shared_ptr<Tovan2::BaseObject> made = m_manager.createLibrary();
        if (!made || m_manager.loadLibrary(*made, name + ".lkpx", bytes) != 0)
            return nullptr;
        HeldResource::store(m_resources, section, name, made);
        return std::dynamic_pointer_cast<Tovan2::ParticleLibrary>(made);
    }

private:
    Tovan2::ResourceManagerBase& m_resources;
    Tovan2::ParticleManager m_manager;
    bool m_ready = false;
};

} // namespace gametest
