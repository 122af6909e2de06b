#pragma once
// The root of a property tree, read from and written to XML files. In the typed style every element's
// tag is its type keyword ("Integer", "Double", "Float", "Boolean", "String", "Vector", or a class name
// for a node) and its name is the attribute "id". Files are read plain from the data folder, from the
// data archive or scrambled, as the store's file mode says; saving replaces the file in one step.
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/property/PropertyNode.h"

#include <cstddef>
#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlElement;
class TiXmlNode;

namespace Tovan2
{

namespace detail
{
struct XmlParseError;
class XmlListCut;
} // namespace detail

class PropertyStore : public PropertyNode
{
public:
    // The path is the file save writes and, when not empty, the first file loadFiles reads.
    explicit PropertyStore(const std::string& path = std::string());

    // A store with the same files, path, mode and flags holding a clone of every child.
    PropertyPtr clone() const override;
    // The node part (children shared), then files, path, mode and flags.
    void assign(const PropertyPtr& other) override;

    // The writer's steps: one entry below the parent XML node (inNode: the parent is a node's element,
    // where untyped values become attributes), and its "id" attribute.
    virtual void writeElement(const AbstractProperty& entry, TiXmlNode* parent, bool inNode);
    virtual void writeId(const AbstractProperty& entry, TiXmlElement* element);

    // Reads every file of the file list into this store, in order; true only when all of them loaded.
    bool loadFiles();
    // Reads one file with an explicit mode. A malformed file adds nothing, and its error names the
    // file, line and column (a message box for plain files, the log otherwise). A file larger than
    // any property file may be, or no regular file at all, is refused before anything is read.
    bool loadFile(const std::string& path, uint32_t mode);
    // Whether the file can be read and parsed with the store's mode; changes nothing, shows nothing.
    bool isLoadable(const std::string& path) const;
    // Writes the whole store to its path with its mode, replacing the old file only when the new one
    // is complete. False when nothing was written.
    bool save();
    // What save writes, and where: for a writer of its own (a background one). The name is empty
    // when the store has no path.
    std::string savedFileName() const;
    std::string savedBytes();

    // Parses XML text and reads it into the store; false (and nothing added) when it is malformed,
    // beyond the reader's limits, or holds content TinyXML would leave unread (see XmlParsing.h).
    bool parseText(const std::string& text);
    bool parseText(const char* data, size_t size);
    // The document save writes, before any scrambling.
    std::string toXmlText();

    const ROVodiru<std::string>& getFiles() const { return m_files; }
    void addFile(const std::string& path) { m_files.pushBack(path); }
    const std::string& getPath() const { return m_path; }
    void setPath(const std::string& path) { m_path = path; }
    uint32_t getMode() const { return m_mode; }
    void setMode(uint32_t mode) { m_mode = mode; }
    // The mode, or the process-wide default mode when the mode says so.
    uint32_t getEffectiveMode() const;
    bool isTypedStyle() const { return m_typedStyle; }
    void setTypedStyle(bool typed) { m_typedStyle = typed; }
    bool isCondenseWhitespace() const { return m_condenseWhitespace; }
    void setCondenseWhitespace(bool condense) { m_condenseWhitespace = condense; }
    bool isKeepComments() const { return m_keepComments; }
    void setKeepComments(bool keep) { m_keepComments = keep; }
    // Lists that may hold only so many entries: of each element whose tags below the top element
    // are the path (such as "Players", "Vector"), or of every element and of the document itself
    // when the path is empty, loads read only the first keep element children. What follows them
    // up to the list's end is read for its nesting alone and dropped as it is read, so that an
    // overlong list costs no more than the part kept; a limited file is read from disk in pieces,
    // never whole. Each list that lost children says how many (getEntriesLeftUnread). What is kept
    // builds at most keptNodes nodes (elements, attributes, texts), 0 for the usual allowance of a
    // saved file: a file whose own lists at their caps hold more (a player list of whole profiles)
    // names its own.
    void limitChildren(const std::vector<std::string>& path, size_t keep, size_t keptNodes = 0);
    // The children the last load left unread, in all.
    size_t getChildrenLeftUnread() const { return m_childrenLeftUnread; }

private:
    void copySettingsFrom(const PropertyStore& other);
    // Parses the bytes with this store's whitespace setting and reads them in; nothing is added on error.
    bool parseInto(const char* data, size_t size, detail::XmlParseError& error);
    // Reads the file with the mode and parses it into the store (parsed tells whether that
    // succeeded); a limited store reads it in pieces through the cut, never whole.
    int readAndParse(const std::string& name, uint32_t mode, detail::XmlParseError& error, bool& parsed);
    bool parseCut(detail::XmlListCut& cut, detail::XmlParseError& error);
    bool readDocument(TiXmlDocument& document);
    PropertyPtr convertNode(TiXmlNode& xml) const;
    PropertyPtr convertElement(TiXmlElement& element) const;
    void writeValue(const AbstractProperty& entry, TiXmlNode* parent, bool inNode);

    ROVodiru<std::string> m_files;
    std::string m_path;
    uint32_t m_mode = 1;
    bool m_typedStyle = true;
    bool m_condenseWhitespace = true;
    bool m_keepComments = false;
    std::vector<std::string> m_childLimitPath;
    size_t m_childLimitKeep = 0;
    size_t m_childLimitNodes = 0;
    bool m_childLimited = false;
    size_t m_childrenLeftUnread = 0;
};

// Whether TinyXML parses the text without error.
bool isWellFormedXml(const std::string& text);

} // namespace Tovan2
