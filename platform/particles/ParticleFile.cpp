/*
 * Keeps the decoded pictures of one particle file beside the device textures made from them, index
 * for index, and hands out emitters that share ownership of the file. Textures exist only between
 * prepare and release; the decoded pixels stay in memory throughout, which lets prepare run again
 * after a release.
 */
#include "platform/particles/ParticleFile.h"

#include "platform/particles/Emitter.h"
#include "platform/particles/ParticleKit.h"

namespace platform::particles
{

ParticleFile::ParticleFile(std::shared_ptr<KitContext> context, std::vector<EmitterDesc> emitters,
                           std::vector<DecodedTexture> textures)
    : m_context(std::move(context)), m_emitters(std::move(emitters)), m_pictures(std::move(textures))
{
    // One empty slot per picture from the start, so prepare can fill by index and getTexture gives
    // null until then.
    m_textures.resize(m_pictures.size());
}

ParticleFile::~ParticleFile()
{
    release();
}

int ParticleFile::prepare()
{
    if (m_prepared)
        return 1;
    iGraphicsDevice* device = m_context ? m_context->device : nullptr;
    if (!device)
        return 0;
    // Set even if a picture then fails, so a refused texture is not asked for again on later
    // calls; release opens the way for another try.
    m_prepared = true;
    int result = 1;
    for (size_t i = 0; i < m_pictures.size(); ++i)
    {
        const DecodedTexture& picture = m_pictures[i];
        std::unique_ptr<KitBitmap> bitmap;
        if (!device->createBitmap(bitmap, picture.pixels.data(), picture.width, picture.height,
                                  kit::FORMAT_ABGR) ||
            !bitmap || !device->createTexture(m_textures[i], *bitmap, 0))
        {
            m_textures[i].reset();
            result = 0;
        }
    }
    return result;
}

void ParticleFile::release()
{
    for (std::unique_ptr<iKitTexture>& texture : m_textures)
        texture.reset();
    m_prepared = false;
}

// The file must already be owned by a shared_ptr, or shared_from_this throws. Of two descriptions
// with the same name, the first wins.
std::unique_ptr<Emitter> ParticleFile::createEmitter(const std::string& name, uint32_t variation)
{
    for (const EmitterDesc& desc : m_emitters)
        if (desc.name == name)
            return std::make_unique<Emitter>(shared_from_this(), desc, variation);
    return nullptr;
}

bool ParticleFile::hasEmitter(const std::string& name) const
{
    for (const EmitterDesc& desc : m_emitters)
        if (desc.name == name)
            return true;
    return false;
}

const EmitterDesc* ParticleFile::getEmitter(int index) const
{
    return index >= 0 && index < getEmitterCount() ? &m_emitters[size_t(index)] : nullptr;
}

iKitTexture* ParticleFile::getTexture(int index) const
{
    return index >= 0 && size_t(index) < m_textures.size() ? m_textures[size_t(index)].get() : nullptr;
}

} // namespace platform::particles
