#pragma once
// One loaded particle file: its emitter descriptions and textures. prepare makes the textures
// through the kit's device (once); release gives them back. Emitter instances keep the file alive.
#include <memory>
#include <string>
#include <vector>

#include "platform/particles/EffectFile.h"
#include "platform/particles/KitGraphics.h"
#include "platform/particles/TextureDecoder.h"

namespace platform::particles
{

class Emitter;
struct KitContext;

class ParticleFile : public std::enable_shared_from_this<ParticleFile>
{
public:
    // The textures must decode (checked by the kit when loading).
    ParticleFile(std::shared_ptr<KitContext> context, std::vector<EmitterDesc> emitters,
                 std::vector<DecodedTexture> textures);
    ~ParticleFile();
    ParticleFile(const ParticleFile&) = delete;
    ParticleFile& operator=(const ParticleFile&) = delete;

    // Makes a device texture of every picture; 1 when all were made, 0 otherwise (those made stay).
    // Nothing happens again once prepared.
    int prepare();
    // Gives the textures back to the device; prepare may run again.
    void release();
    // A new instance of the named emitter (its random numbers varied, see Emitter); null when there
    // is none of that name.
    std::unique_ptr<Emitter> createEmitter(const std::string& name, uint32_t variation = 0);
    int getEmitterCount() const { return int(m_emitters.size()); }
    bool hasEmitter(const std::string& name) const;
    // Null when the index is out of range.
    const EmitterDesc* getEmitter(int index) const;
    // The prepared texture of an index; null when unprepared, refused or out of range.
    iKitTexture* getTexture(int index) const;
    const std::shared_ptr<KitContext>& getContext() const { return m_context; }

private:
    std::shared_ptr<KitContext> m_context;
    std::vector<EmitterDesc> m_emitters;
    std::vector<DecodedTexture> m_pictures;
    std::vector<std::unique_ptr<iKitTexture>> m_textures;
    bool m_prepared = false;
};

} // namespace platform::particles
