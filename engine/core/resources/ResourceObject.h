#pragma once
// The base of every loadable resource: a file name, the file mode it is read with, the load state
// and an error code with fixed texts. Failures are recorded, never thrown: a resource whose load
// failed keeps its code, counts as loaded all the same (so it is never retried) and lookups treat
// it as absent.
//
// The load contract of every kind: check the file and build the content (a new content object
// replaces the previous one); on failure setError with the fitting code; markLoaded in every case.
// load may run on the resource loader thread: it reads through readFileToBuffer and makes no
// graphics call. What needs the main thread (textures) happens in complete, which the manager
// calls there before it hands the resource out. Two loads may run at once (the loader thread's
// and one on demand on a caller's thread): a load calls the manager for nothing but
// shareLoader, and uses what it shares with other loads (a shared decoder) under its lock.
#include "engine/core/containers/MemoryBuffer.h"
#include "engine/core/files/DataFile.h"
#include "engine/core/object/BaseObject.h"
#include "engine/core/object/ToStringable.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Tovan2
{

class LuaState;
class LuaVar;
class PropertyNode;
class ResourceManagerBase;

class ResourceObject : public BaseObject, public ToStringable
{
public:
    enum eError : int
    {
        ERROR_NONE = -1,
        ERROR_UNSPECIFIED = 0,
        ERROR_OUT_OF_MEMORY = 1,
        ERROR_PREREQUISITES = 2,
        ERROR_FILE_NOT_FOUND = 3,
        ERROR_FILENAME_EMPTY = 4,
        ERROR_INVALID_FORMAT = 5,
        ERROR_SUBRESOURCE = 6,
        ERROR_TOO_BIG = 7,
    };

    ResourceObject();
    // The file name is normalised as a resource path.
    explicit ResourceObject(const std::string& file);
    ~ResourceObject() override;

    // "file" and "archive" ("file" 0, "zip" 2, "encryptfile" 4, "encryptzip" 6; other texts keep
    // the mode).
    virtual void loadFromProperties(const PropertyNode& node);
    virtual void loadFromLua(const LuaVar& table);
    // Called for every resource of a section when the section is queued; nothing here.
    virtual void prepare(ResourceManagerBase* manager);
    virtual void load(ResourceManagerBase* manager) = 0;
    // Main-thread completion of a successful load, before the resource is handed out; may record
    // an error. Nothing here.
    virtual void complete(ResourceManagerBase* manager);
    // The bytes complete would hand to the graphics device (what its main-thread work grows with);
    // 0 when it has none to hand over.
    virtual uint64_t completionBytes() const { return 0; }
    // The object lookups hand out.
    virtual std::shared_ptr<BaseObject> getContent() = 0;
    // Back to not loaded without error; wakes the manager's loader. The manager may be null.
    virtual void unload(ResourceManagerBase* manager);
    // True when this file name is not empty and equals the other's.
    virtual bool isSameFile(const std::shared_ptr<ResourceObject>& other) const;
    // The quoted file name, " Loaded." when loaded, and " Error: <text> [<code>]" with an error.
    virtual std::string describe() const;

    std::string toString() const override;

    void markLoaded() { m_loaded = true; }
    void setError(int code) { m_error = code; }

    const std::string& getFile() const { return m_file; }
    void setFile(const std::string& file);
    bool isLoaded() const { return m_loaded; }
    int getError() const { return m_error; }
    bool hasError() const { return m_error != ERROR_NONE; }
    int getWeight() const { return m_weight; }
    uint32_t getFileMode() const { return m_fileMode; }
    void setFileMode(uint32_t mode) { m_fileMode = mode; }

    // The text of an error code; "Unknown." for codes outside the table.
    static const char* getErrorText(int code);
    // The file mode of an "archive" text; false (mode untouched) for other texts.
    static bool fileModeOf(const std::string& text, uint32_t& mode);
    // Declares the Lua class "ResourceObject" (no base) once, then the kind's class on it, once.
    static void registerKindLuaClass(LuaState& host, const std::string& className);

protected:
    // Reads the resource's file with its file mode; false when it cannot be read.
    bool readFile(MemoryBuffer_t<unsigned char>& buffer) const;
    // The same with the data layer's reason, so that a kind tells a missing file from one that is
    // there but empty or unusable. No file name reads as missing.
    DataFileResult readFileResult(MemoryBuffer_t<unsigned char>& buffer) const;
    // Takes the file name as written, without normalising it.
    void setFileUnchanged(const std::string& file) { m_file = file; }

private:
    std::string m_file;
    bool m_loaded = false;
    int m_error = ERROR_NONE;
    int m_weight = 1;
    uint32_t m_fileMode = 1;
};

using ResourcePtr = std::shared_ptr<ResourceObject>;

} // namespace Tovan2
