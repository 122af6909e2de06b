/*
 * Keeps what the resource kinds share: a normalised file name, a file mode, a loaded flag and an
 * error code. Property nodes or Lua tables fill in the file and mode, derived kinds can read the
 * bytes through the two protected helpers, and unload returns the flag and the error to their
 * start state. The loaded flag and the error are independent, so a resource can report both at
 * once.
 */
#include "engine/core/resources/ResourceObject.h"

#include "engine/core/files/DataFile.h"
#include "engine/core/files/FileSystem.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/resources/ResourceManagerBase.h"

namespace Tovan2
{

ResourceObject::ResourceObject() = default;

ResourceObject::ResourceObject(const std::string& file) : m_file(normalizeResourcePath(file)) {}

ResourceObject::~ResourceObject() = default;

void ResourceObject::setFile(const std::string& file)
{
    m_file = normalizeResourcePath(file);
}

// The match is exact and case-sensitive: "zip" sets mode to 2 and returns true, while "ZIP"
// returns false and leaves mode as it was.
bool ResourceObject::fileModeOf(const std::string& text, uint32_t& mode)
{
    static const struct
    {
        const char* text;
        uint32_t mode;
    } modes[] = {{"file", 0}, {"zip", 2}, {"encryptfile", 4}, {"encryptzip", 6}};
    for (const auto& entry : modes)
        if (text == entry.text)
        {
            mode = entry.mode;
            return true;
        }
    return false;
}

void ResourceObject::loadFromProperties(const PropertyNode& node)
{
    // A missing key keeps the current value, so what the constructor or an earlier definition set
    // survives.
    if (node.getValue("file"))
        setFile(node.getString("file"));
    if (node.getValue("archive"))
        fileModeOf(node.getString("archive"), m_fileMode);
}

void ResourceObject::loadFromLua(const LuaVar& table)
{
    std::string text;
    if (table.readString("file", text))
        setFile(text);
    // text may still hold the file name here; it is used as a mode only when readString reports a
    // value.
    if (table.readString("archive", text))
        fileModeOf(text, m_fileMode);
}

void ResourceObject::prepare(ResourceManagerBase* /*manager*/) {}

void ResourceObject::complete(ResourceManagerBase* /*manager*/) {}

void ResourceObject::unload(ResourceManagerBase* manager)
{
    if (manager)
        manager->wake();
    // The file name, mode and weight stay, so the resource can be loaded again.
    m_error = ERROR_NONE;
    m_loaded = false;
}

bool ResourceObject::isSameFile(const std::shared_ptr<ResourceObject>& other) const
{
    // The file mode is not compared: the same name with mode 0 and with mode 2 counts as the same
    // file.
    return other && !m_file.empty() && m_file == other->m_file;
}

std::string ResourceObject::describe() const
{
    // A failed load of a.png gives: "a.png" Loaded. Error: File not found. [3]
    std::string text = "\"" + m_file + "\"";
    if (m_loaded)
        text += " Loaded.";
    if (m_error != ERROR_NONE)
        text += std::string(" Error: ") + getErrorText(m_error) + " [" + std::to_string(m_error) + "]";
    return text;
}

std::string ResourceObject::toString() const
{
    return ToStringable::toString() + describe();
}

const char* ResourceObject::getErrorText(int code)
{
    switch (code)
    {
    case ERROR_NONE:
        return "None.";
    case ERROR_UNSPECIFIED:
        return "Unspecified.";
    case ERROR_OUT_OF_MEMORY:
        return "Out of memory.";
    case ERROR_PREREQUISITES:
        return "Prerequisites not fulfilled.";
    case ERROR_FILE_NOT_FOUND:
        return "File not found.";
    case ERROR_FILENAME_EMPTY:
        return "Filename is empty.";
    case ERROR_INVALID_FORMAT:
        return "Invalid format.";
    case ERROR_SUBRESOURCE:
        return "A sub-resource didn't load.";
    case ERROR_TOO_BIG:
        return "The file or the dimensions is too big.";
    default:
        return "Unknown.";
    }
}

bool ResourceObject::readFile(MemoryBuffer_t<unsigned char>& buffer) const
{
    // An empty name fails here, before the file layer is called.
    return !m_file.empty() && readFileToBuffer(m_file, buffer, m_fileMode);
}

DataFileResult ResourceObject::readFileResult(MemoryBuffer_t<unsigned char>& buffer) const
{
    return m_file.empty() ? DataFileResult::Missing
                          : readDataFile(m_file, buffer, m_fileMode, MAX_DATA_FILE_SIZE);
}

} // namespace Tovan2
