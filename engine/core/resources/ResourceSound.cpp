/*
 * Loads sounds, streams and particle libraries through kits that create the content objects. Sound
 * and particle files are read into memory here and handed to their kit, while a stream passes on
 * only its file name and mode after an existence check. A failure becomes an error code, and the
 * resource is marked loaded either way. The kit has to be set before load, because a load without
 * one ends with an error.
 */
#include "engine/core/resources/ResourceSound.h"

#include "engine/core/files/DataFile.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/resources/ResourceKits.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"

#include <cstdio>

namespace Tovan2
{

namespace
{

// An absent key leaves out untouched, so the member's current value serves as the default.
void readFloat(const PropertyNode& node, const char* key, float& out)
{
    if (const PropertyValuePtr value = node.getValue(key))
        out = value->toFloat();
}

// Only a file that is not there is "File not found.". An empty file is there: its no bytes go to the
// kit, which refuses them as it would any unusable content. What cannot be read at all (a device, a
// FIFO, a file over the size limit, damaged data) is refused the same way, unread.
enum class ReadOutcome
{
    Missing,
    HandToKit,
    Refused,
};

// There is no default label: a result that is not listed also ends as Refused.
ReadOutcome classify(DataFileResult result)
{
    switch (result)
    {
    case DataFileResult::Read:
    case DataFileResult::Empty:
        return ReadOutcome::HandToKit;
    case DataFileResult::Missing:
        return ReadOutcome::Missing;
    case DataFileResult::NotRegularFile:
    case DataFileResult::TooLarge:
    case DataFileResult::Damaged:
        break;
    }
    return ReadOutcome::Refused;
}

} // namespace

void ResourceSound::loadFromProperties(const PropertyNode& node)
{
    ResourceObject::loadFromProperties(node);
    readFloat(node, "volume", m_volume);
    readFloat(node, "panning", m_panning);
    readFloat(node, "pitch", m_pitch);
}

void ResourceSound::loadFromLua(const LuaVar& table)
{
    ResourceObject::loadFromLua(table);
    table.readNumber("volume", m_volume);
    table.readNumber("panning", m_panning);
    table.readNumber("pitch", m_pitch);
}

void ResourceSound::load(ResourceManagerBase* /*manager*/)
{
    // Made before the file is read, so the previous content is replaced even when the read fails.
    // After a failed load an object can therefore be present together with an error.
    m_content = m_kit ? m_kit->createSound(m_volume, m_panning, m_pitch) : nullptr;
    MemoryBuffer_t<unsigned char> data;
    const ReadOutcome outcome = classify(readFileResult(data));
    // The order of the tests matters. A missing file is reported as missing even when there is no
    // kit, and a null kit gives null content above, so the content test stops the chain before
    // m_kit is dereferenced.
    if (outcome == ReadOutcome::Missing)
        setError(ERROR_FILE_NOT_FOUND);
    else if (outcome == ReadOutcome::Refused || !m_content ||
             m_kit->loadSound(*m_content, getFile(), data) < 0)
        setError(ERROR_UNSPECIFIED);
    // Set after a failure too, or nextUnloadedResource would keep returning this resource and the
    // rest of its section would never get a turn.
    markLoaded();
}

void ResourceSound::unload(ResourceManagerBase* manager)
{
    ResourceObject::unload(manager);
    m_content.reset();
}

std::string ResourceSound::toString() const
{
    char length[32] = "NULL";
    if (m_content && m_kit)
        std::snprintf(length, sizeof length, "%d ms", m_kit->getLengthMs(*m_content));
    // With %.1f a float takes at most 42 characters, sign included, so the text fits. A sound of
    // 1500 ms at volume 1 gives " Object: 1500 ms; Volume: 1.0; ".
    char text[96];
    std::snprintf(text, sizeof text, " Object: %s; Volume: %.1f; ", length, static_cast<double>(m_volume));
    return ResourceObject::toString() + text;
}

void ResourceStream::loadFromProperties(const PropertyNode& node)
{
    ResourceObject::loadFromProperties(node);
    if (node.getValue("syncpointsfile"))
        m_syncPointsFile = node.getString("syncpointsfile");
    readFloat(node, "volume", m_volume);
    readFloat(node, "panning", m_panning);
}

void ResourceStream::loadFromLua(const LuaVar& table)
{
    ResourceObject::loadFromLua(table);
    // The key is spelled in mixed case here and in lower case in property nodes.
    table.readString("syncPointsFile", m_syncPointsFile);
    table.readNumber("volume", m_volume);
    table.readNumber("panning", m_panning);
}

void ResourceStream::load(ResourceManagerBase* /*manager*/)
{
    // Dropped first, so that a missing file leaves no stream from an earlier load.
    m_content.reset();
    // The chain stops at the first failure. The second condition also assigns m_content, which the
    // third relies on being set. A sync points file that is named but does not exist is no error;
    // one that exists but cannot be read gives ERROR_SUBRESOURCE and leaves the stream in place.
    if (getFile().empty() || !dataFileExists(getFile(), getFileMode()))
        setError(ERROR_FILE_NOT_FOUND);
    else if (!m_kit || !(m_content = m_kit->createStream(getFile(), getFileMode(), m_volume, m_panning)))
        setError(ERROR_UNSPECIFIED);
    else if (!m_syncPointsFile.empty() && dataFileExists(m_syncPointsFile, getFileMode()) &&
             !m_kit->readSyncPoints(*m_content, m_syncPointsFile, getFileMode()))
        setError(ERROR_SUBRESOURCE);
    markLoaded();
}

void ResourceStream::unload(ResourceManagerBase* manager)
{
    ResourceObject::unload(manager);
    m_content.reset();
}

std::string ResourceStream::toString() const
{
    return ResourceObject::toString() + " Object: " + (m_content ? "not 0" : "NULL") + "; SyncPoints: \"" +
           m_syncPointsFile + "\"";
}

void ResourceParticle::load(ResourceManagerBase* /*manager*/)
{
    m_content = m_kit ? m_kit->createLibrary() : nullptr;
    MemoryBuffer_t<unsigned char> data;
    // readFileResult is not used because it applies MAX_DATA_FILE_SIZE, while particle files have
    // a limit of their own; the check for an empty name is therefore repeated here.
    const DataFileResult read = getFile().empty()
                                    ? DataFileResult::Missing
                                    : readDataFile(getFile(), data, getFileMode(), MAX_PARTICLE_FILE_SIZE);
    // A refused file has its own branch so that its name is logged; its error code is the same as
    // for a library the kit rejects.
    const ReadOutcome outcome = classify(read);
    if (outcome == ReadOutcome::Missing)
        setError(ERROR_FILE_NOT_FOUND);
    else if (outcome == ReadOutcome::Refused)
    {
        // There, but too large, damaged or no regular file: the kit could not take it.
        logFault("Particles: the file \"%s\" cannot be read.\n", logName(getFile()).c_str());
        setError(ERROR_UNSPECIFIED);
    }
    else if (!m_content || m_kit->loadLibrary(*m_content, getFile(), data) < 0)
        setError(ERROR_UNSPECIFIED);
    markLoaded();
}

void ResourceParticle::unload(ResourceManagerBase* manager)
{
    ResourceObject::unload(manager);
    m_content.reset();
}

} // namespace Tovan2
