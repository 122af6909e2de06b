#pragma once
// The particle system's owner. The application only holds and deletes it; the media library
// provides the real one.
namespace Tovan2
{

class ParticleManager
{
public:
    ParticleManager() = default;
    ParticleManager(const ParticleManager&) = delete;
    ParticleManager& operator=(const ParticleManager&) = delete;
    virtual ~ParticleManager();
};

} // namespace Tovan2
