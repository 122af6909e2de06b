/*
 * Moves a property tree between memory and disk. Loading runs from loadFiles() through loadFile(),
 * which picks the plain or the archive and scrambled route by mode, to readAndParse(), which hands
 * the bytes to the parser; children are added only once a file has parsed. Errors travel back as a
 * read result, a parsed flag and an error record, and loadFile() alone decides how to report them.
 * Saving builds the name and the complete bytes first, then writes them in one atomic step. The
 * mode is resolved through getEffectiveMode() on both ways.
 */
#include "engine/core/property/PropertyStore.h"

#include "engine/core/containers/MemoryBuffer.h"
#include "engine/core/files/DataFile.h"
#include "engine/core/files/FileMode.h"
#include "engine/core/files/FileSystem.h"
#include "engine/core/property/XmlListCut.h"
#include "engine/core/property/XmlParsing.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogName.h"
#include "engine/core/system/PlatformHelpers.h"

#include <tinyxml.h>

namespace Tovan2
{

namespace
{

constexpr const char* FILE_TOO_LARGE = "File too large.";

// Gives the place in the form path(row) : column n: "text". With the current directory /game, an
// error in data/a.xml at row 3, column 7 starts with /game/data/a.xml(3) : column 7. A path that
// starts with a slash is used as it is.
std::string describeXmlError(const std::string& path, const detail::XmlParseError& error)
{
    std::string where = path;
    if (where.empty() || where[0] != '/')
        where = getCurrentDirectory() + "/" + path;
    return where + "(" + std::to_string(error.row) + ") : column " + std::to_string(error.column) + ": \"" +
           error.description + "\"";
}

} // namespace

PropertyStore::PropertyStore(const std::string& path) : PropertyNode(std::string(), "root"), m_path(path)
{
    // Without a path the file list stays empty, and loadFiles() then reads nothing and returns
    // true.
    if (!path.empty())
        m_files.pushBack(path);
}

void PropertyStore::copySettingsFrom(const PropertyStore& other)
{
    // The file list is emptied before it is refilled, so copying from itself would lose it.
    if (&other == this)
        return;
    m_files = ROVodiru<std::string>();
    m_files.reserve(other.m_files.size());
    for (const std::string& file : other.m_files)
        m_files.pushBack(file);
    m_path = other.m_path;
    m_mode = other.m_mode;
    m_typedStyle = other.m_typedStyle;
    m_condenseWhitespace = other.m_condenseWhitespace;
    m_keepComments = other.m_keepComments;
    m_childLimitPath = other.m_childLimitPath;
    m_childLimitKeep = other.m_childLimitKeep;
    m_childLimited = other.m_childLimited;
}

PropertyPtr PropertyStore::clone() const
{
    // Created without a path, because the constructor would put that path in the file list;
    // copySettingsFrom() brings the list and the path over as they are, even where they differ.
    auto copy = std::make_shared<PropertyStore>();
    copy->setName(m_name);
    copy->setType(m_type);
    copy->copySettingsFrom(*this);
    for (const PropertyPtr& child : getChildren())
        copy->add(child->clone());
    return copy;
}

void PropertyStore::assign(const PropertyPtr& other)
{
    PropertyNode::assign(other);
    // A plain node is a valid source too: its children are shared, and this store keeps its own
    // files, path and flags.
    if (auto* store = dynamic_cast<const PropertyStore*>(other.get()))
        copySettingsFrom(*store);
}

uint32_t PropertyStore::getEffectiveMode() const
{
    return effectiveFileMode(m_mode);
}

bool PropertyStore::loadFiles()
{
    const uint32_t mode = getEffectiveMode();
    bool allLoaded = true;
    for (int32_t i = 0; i < m_files.size(); ++i)
    {
        const std::string file = m_files[i];
        // loadFile() stands first in the condition so that a failure does not keep later files
        // from being read. Files add to the same store, so a child from a later file replaces an
        // earlier one of the same name, and what loaded before a failure stays.
        allLoaded = loadFile(file, mode) && allLoaded;
    }
    return allLoaded;
}

// The result is a DataFileResult as an int, which loadFile() casts back. It tells only how the
// read went: a file read in full but malformed returns Read with parsed false and the error filled
// in.
int PropertyStore::readAndParse(const std::string& name, uint32_t mode, detail::XmlParseError& error,
                                bool& parsed)
{
    parsed = false;
    if (m_childLimited)
    {
        detail::XmlListCut cut(m_childLimitPath, m_childLimitKeep, m_childLimitNodes);
        const DataFileResult read =
            readDataFileInPieces(name, mode, detail::MAX_XML_BYTES,
                                 [&cut](const unsigned char* data, size_t size)
                                 { cut.feed(reinterpret_cast<const char*>(data), size); });
        // Pieces fed before a read failed are dropped with the cut; the store is touched only
        // after a complete read.
        if (read == DataFileResult::Read)
            parsed = parseCut(cut, error);
        return static_cast<int>(read);
    }
    MemoryBuffer_t<unsigned char> buffer;
    const DataFileResult read = readDataFile(name, buffer, mode, detail::MAX_XML_BYTES);
    if (read == DataFileResult::Read)
        parsed = parseInto(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(buffer.size()),
                           error);
    return static_cast<int>(read);
}

bool PropertyStore::loadFile(const std::string& path, uint32_t mode)
{
    const std::string name = normalizePath(path);
    detail::XmlParseError error;
    bool parsed = false;

    // Any mode but 0 takes this route, which reports to the log only. Here an empty file counts as
    // one that could not be loaded, while the plain route below passes it to the parser.
    if (mode != 0)
    {
        const auto read = static_cast<DataFileResult>(readAndParse(name, mode, error, parsed));
        if (read == DataFileResult::TooLarge)
            error.description = FILE_TOO_LARGE;
        else if (read != DataFileResult::Read)
        {
            // The mode given may stand for the process-wide default, so it is resolved before its
            // bits are tested for the message.
            const bool scrambled = (effectiveFileMode(mode) & FILEMODE_SCRAMBLED) != 0;
            logPrintf("The %s file '%s' couldn't be loaded.\n", scrambled ? "ENCRYPTED" : "ZIP",
                      logName(name).c_str());
            return false;
        }
        else if (parsed)
            return true;
        // A damaged save is worth a line in the log, though not a message box.
        logString(std::string(), "Error loading XML file. " + describeXmlError(name, error) + "\n");
        return false;
    }

    if (!fileExists(name))
    {
        const std::string missing = "The file '" + name + "' could not be found.";
        if (fileExists(name + SCRAMBLED_SUFFIX))
        {
            logString(std::string(), missing + " Trying the encrypted version...\n");
            // The mode is now nonzero, so the second call takes the branch above and cannot come
            // back here: the fallback goes one step deep at most.
            return loadFile(name, FILEMODE_SCRAMBLED);
        }
        showMessageBox(name, "XML file not found.");
        return false;
    }
    // An empty file parses as empty text, which TinyXML reports as an empty document. What is no
    // regular file (a FIFO would block the read) is refused unread.
    const auto read = static_cast<DataFileResult>(readAndParse(name, 0, error, parsed));
    if (read == DataFileResult::TooLarge)
        error.description = FILE_TOO_LARGE;
    else if (read == DataFileResult::NotRegularFile)
        error.description = "Not a regular file.";
    else if (read == DataFileResult::Missing || read == DataFileResult::Damaged)
        error.description = "File could not be read.";
    else if (read == DataFileResult::Empty)
        parsed = parseInto("", 0, error);
    // Any result but Read or Empty leaves parsed false, so those cases reach the message box with
    // the description set above.
    if (parsed)
        return true;
    showMessageBox(describeXmlError(name, error), "Error loading XML file.");
    return false;
}

bool PropertyStore::isLoadable(const std::string& path) const
{
    const uint32_t mode = getEffectiveMode();
    // In archive mode there is no loose file to look for, so only the other modes are tested for
    // existence first.
    if (!(mode & FILEMODE_ARCHIVE) && !fileExists(scrambledFileName(path, mode)))
        return false;
    MemoryBuffer_t<unsigned char> buffer;
    if (readDataFile(path, buffer, mode, detail::MAX_XML_BYTES) != DataFileResult::Read)
        return false;
    // Parsed into a document of its own that is dropped on return, which leaves the store's
    // children untouched.
    TiXmlDocument document;
    detail::XmlParseError error;
    return detail::parseXmlDocument(document, reinterpret_cast<const char*>(buffer.data()),
                                    static_cast<size_t>(buffer.size()), m_condenseWhitespace, error);
}

std::string PropertyStore::savedFileName() const
{
    return m_path.empty() ? std::string() : scrambledFileName(m_path, getEffectiveMode());
}

std::string PropertyStore::savedBytes()
{
    std::string text = toXmlText();
    // Scrambling works in place on the text and leaves its length as it is, so the result can be
    // written with text.size().
    if (getEffectiveMode() & FILEMODE_SCRAMBLED)
        scrambleData(reinterpret_cast<unsigned char*>(&text[0]), static_cast<int64_t>(text.size()));
    return text;
}

bool PropertyStore::save()
{
    if (m_path.empty())
        return false;
    // The files keep the user's own permissions: nobody else is granted access.
    const std::string target = savedFileName();
    // The bytes are complete before the write begins. A store without a path returns false
    // silently, while a failed write is also logged.
    const std::string text = savedBytes();
    AtomicWriteFailure failure;
    if (writeFileAtomic(target, text.data(), text.size(), failure))
        return true;
    logSaveFailure(target, failure);
    return false;
}

} // namespace Tovan2
