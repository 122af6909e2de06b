/*
 * Loads one particle file through the manager and makes emitters from it by name. The load methods
 * differ in where the bytes come from, but both end in adopt, which prepares the file and either
 * keeps it or records and logs the reason. Until a file is kept, the queries answer with null,
 * zero, false or an empty name. The results are 0 for success, -1 when a file is already held, -2
 * without a manager and -3 for a refused file.
 */
#include "engine/media/particles/ParticleLibrary.h"

#include "engine/core/files/DataFile.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/media/particles/ParticleManager.h"
#include "platform/particles/EffectFile.h"
#include "platform/particles/Emitter.h"
#include "platform/particles/ParticleFile.h"

#include <algorithm>
#include <cstring>

namespace Tovan2
{

namespace
{

// Gives the loader a buffer it can share, independent of how long the caller keeps its own.
std::shared_ptr<const MemoryBuffer_t<unsigned char>> copyBytes(const unsigned char* bytes, size_t size)
{
    auto copy = std::make_shared<MemoryBuffer_t<unsigned char>>();
    copy->resize(static_cast<int32_t>(size));
    // memcpy must not be given a null pointer even for zero bytes, and an empty buffer may have
    // one.
    if (size > 0)
        std::memcpy(copy->data(), bytes, size);
    return copy;
}

const char* readFailure(DataFileResult result, bool exists)
{
    switch (result)
    {
    // One result covers two cases, so the caller's existence test picks the message.
    case DataFileResult::Missing:
        return exists ? "The file is empty or not a regular file." : "File not found.";
    case DataFileResult::TooLarge:
        return "File too large.";
    default:
        return "Cannot read the file.";
    }
}

} // namespace

ParticleLibrary::ParticleLibrary(ParticleManager* manager) : m_manager(manager) {}

ParticleLibrary::~ParticleLibrary()
{
    if (m_file && m_manager)
        m_file->release();
}

int ParticleLibrary::adopt(const std::string& fileName,
                           std::shared_ptr<platform::particles::ParticleFile> file, const std::string& reason)
{
    // Success clears the error of an earlier failed attempt; a failure without a reason still gets
    // a text.
    m_loadError = file ? std::string() : reason.empty() ? std::string("Refused.") : reason;
    // A texture the device cannot hold would leave the emitters drawing untextured squares.
    if (file && !file->prepare())
    {
        // Dropping the file sends this case through the same refusal below, so m_file is set only
        // for a prepared file.
        file.reset();
        m_loadError = "The device could not make a texture.";
    }
    if (!file)
    {
        logFault("Particles: the file \"%s\" was refused: %s\n", logName(fileName).c_str(),
                 m_loadError.c_str());
        return -3;
    }
    m_file = std::move(file);
    return 0;
}

int ParticleLibrary::load(const std::string& fileName, int mode)
{
    // A library keeps its first file for life. A failed load leaves m_file null, so another
    // attempt is allowed.
    if (m_file)
        return -1;
    if (!m_manager)
        return -2;
    std::string reason;
    // Mode 0 leaves the reading to the manager; any other mode reads the bytes here and has them
    // parsed from memory.
    if (mode == 0)
    {
        auto file = m_manager->loadFile(fileName, &reason);
        return adopt(fileName, std::move(file), reason);
    }
    // The data layer reads the folder or the archive, plain or scrambled, as the mode says.
    auto bytes = std::make_shared<MemoryBuffer_t<unsigned char>>();
    const DataFileResult read =
        readDataFile(fileName, *bytes, static_cast<uint32_t>(mode),
                     static_cast<int64_t>(platform::particles::fileformat::MAX_FILE_SIZE));
    // Whether the file exists is asked only after a failed read, to word the reason.
    if (read != DataFileResult::Read)
        return adopt(fileName, nullptr,
                     readFailure(read, dataFileExists(fileName, static_cast<uint32_t>(mode))));
    auto file = m_manager->loadFromMemory(std::move(bytes), &reason);
    return adopt(fileName, std::move(file), reason);
}

int ParticleLibrary::loadFromMemory(const MemoryBuffer_t<unsigned char>& data, const std::string& fileName)
{
    if (m_file)
        return -1;
    if (!m_manager)
        return -2;
    std::string reason;
    // A negative size is raised to 0 first, since the cast to size_t would turn -1 into a huge
    // length. The file name serves only the log message.
    auto file = m_manager->loadFromMemory(
        copyBytes(data.data(), static_cast<size_t>(std::max(0, data.size()))), &reason);
    return adopt(fileName, std::move(file), reason);
}

std::shared_ptr<platform::particles::Emitter> ParticleLibrary::getEmitter(const std::string& name,
                                                                          uint32_t variation) const
{
    // The new emitter belongs to the caller; an unknown name or a library without a file gives
    // null, which ParticleEffect::start takes as inactive.
    if (!m_file || !m_file->hasEmitter(name))
        return nullptr;
    return std::shared_ptr<platform::particles::Emitter>(m_file->createEmitter(name, variation));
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
