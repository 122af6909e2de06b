#pragma once
// The sound, stream and particle kinds: each checks its file and hands it to its service's kit
// (ResourceKits.h), which makes and fills the content object.
#include "engine/core/resources/ResourceObject.h"

namespace Tovan2
{

class iParticleKit;
class iSoundKit;

// A sound effect held as one sample of the sound kit.
class ResourceSound : public ResourceObject
{
public:
    // The kit is not owned and may be null.
    explicit ResourceSound(iSoundKit* kit = nullptr) : m_kit(kit) {}

    void loadFromProperties(const PropertyNode& node) override;
    void loadFromLua(const LuaVar& table) override;
    void load(ResourceManagerBase* manager) override;
    std::shared_ptr<BaseObject> getContent() override { return m_content; }
    void unload(ResourceManagerBase* manager) override;
    std::string toString() const override;

    float getVolume() const { return m_volume; }
    float getPanning() const { return m_panning; }
    float getPitch() const { return m_pitch; }

private:
    iSoundKit* m_kit;
    std::shared_ptr<BaseObject> m_content;
    float m_volume = 1.0f;
    float m_panning = 1.0f;
    float m_pitch = 1.0f;
};

// A piece of music streamed while it plays.
class ResourceStream : public ResourceObject
{
public:
    explicit ResourceStream(iSoundKit* kit = nullptr) : m_kit(kit) {}

    void loadFromProperties(const PropertyNode& node) override;
    void loadFromLua(const LuaVar& table) override;
    void load(ResourceManagerBase* manager) override;
    std::shared_ptr<BaseObject> getContent() override { return m_content; }
    void unload(ResourceManagerBase* manager) override;
    std::string toString() const override;

    const std::string& getSyncPointsFile() const { return m_syncPointsFile; }
    float getVolume() const { return m_volume; }
    float getPanning() const { return m_panning; }

private:
    iSoundKit* m_kit;
    std::shared_ptr<BaseObject> m_content;
    std::string m_syncPointsFile;
    float m_volume = 1.0f;
    float m_panning = 0.0f;
};

// A particle-effect file opened through the particle kit. A file not there gives "File not
// found."; one that is there but cannot be read or that the kit refuses gives "Unspecified." (the
// reason goes to the log).
class ResourceParticle : public ResourceObject
{
public:
    // The particle kit reads no larger file: a larger one is refused before it is read.
    static constexpr int64_t MAX_PARTICLE_FILE_SIZE = int64_t(64) << 20;

    explicit ResourceParticle(iParticleKit* kit = nullptr) : m_kit(kit) {}

    void load(ResourceManagerBase* manager) override;
    std::shared_ptr<BaseObject> getContent() override { return m_content; }
    void unload(ResourceManagerBase* manager) override;

private:
    iParticleKit* m_kit;
    std::shared_ptr<BaseObject> m_content;
};

} // namespace Tovan2
