#include "engine/media/particles/ParticleLibrary.h"

#include "engine/media/particles/ParticleManager.h"
#include "platform/particles/Emitter.h"
#include "platform/particles/ParticleFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace Tovan2
{

namespace
{

// File sizes beyond the kit's own limit are refused before reading.
constexpr std::streamoff MAX_FILE_BYTES = 64 << 20;

std::shared_ptr<const MemoryBuffer_t<unsigned char>> copyBytes(const unsigned char* bytes, size_t size)
{
    auto copy = std::make_shared<MemoryBuffer_t<unsigned char>>();
    copy->resize(static_cast<int32_t>(size));
    if (size > 0)
        std::memcpy(copy->data(), bytes, size);
    return copy;
}

} // namespace

ParticleLibrary::ParticleLibrary(ParticleManager* manager) : m_manager(manager) {}

ParticleLibrary::~ParticleLibrary()
{
    if (m_file && m_manager)
        m_file->release();
}

int ParticleLibrary::adopt(std::shared_ptr<platform::particles::ParticleFile> file)
{
    if (!file)
        return -3;
    m_file = std::move(file);
    m_file->prepare();
    return 0;
}

int ParticleLibrary::load(const std::string& fileName, int mode)
{
    if (m_file)
        return -1;
    if (!m_manager)
        return -2;
    if (mode == 0)
        return adopt(m_manager->loadFile(fileName));
    std::ifstream in(fileName, std::ios::binary | std::ios::ate);
    if (!in || in.tellg() > MAX_FILE_BYTES)
        return -3;
    in.seekg(0);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return adopt(m_manager->loadFromMemory(
        copyBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())));
}

int ParticleLibrary::loadFromMemory(const MemoryBuffer_t<unsigned char>& data)
{
    if (m_file)
        return -1;
    if (!m_manager)
        return -2;
    return adopt(
        m_manager->loadFromMemory(copyBytes(data.data(), static_cast<size_t>(std::max(0, data.size())))));
}

std::shared_ptr<platform::particles::Emitter> ParticleLibrary::getEmitter(const std::string& name) const
{
    if (!m_file || !m_file->hasEmitter(name))
        return nullptr;
    return std::shared_ptr<platform::particles::Emitter>(m_file->createEmitter(name));
}

std::string ParticleLibrary::getEmitterName(int index) const
{
    const auto* desc = m_file ? m_file->getEmitter(index) : nullptr;
    return desc ? desc->name : std::string();
}

int ParticleLibrary::getEmitterCount() const
{
    return m_file ? m_file->getEmitterCount() : 0;
}

bool ParticleLibrary::hasEmitter(const std::string& name) const
{
    return m_file && m_file->hasEmitter(name);
}

std::string ParticleLibrary::toString() const
{
    return "ParticleLibrary emitters: " + std::to_string(getEmitterCount());
}

} // namespace Tovan2
