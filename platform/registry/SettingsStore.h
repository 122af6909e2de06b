#pragma once
// The settings store: a tree of keys holding named text values, one file per scope. The
// machine-wide scope is read-only to the program; the user's scope is written back whole and
// atomically by save. Key paths are segments separated by '\'; paths and value names compare
// without regard to ASCII case and keep the spelling they were first given.
//
// A scope whose file is missing is empty. A file that is not a settings file (or cannot be read) is
// read as empty; in one that is, each line that does not match is skipped and the rest is read.
// Either is reported on the debug output, and the file stays as it is: the first save of the user's
// scope keeps it aside ("user.settings.bak", then ".1.bak", ...) before it writes the new one, so
// that what could not be read is never lost.
#include "platform/registry/SettingsFile.h"

#include <string>
#include <vector>

namespace platform::registry
{

enum class Scope
{
    Machine,
    User,
};

// The folder of the scopes' files: "larkspur" in the user's settings folder.
std::string defaultFolder();
// The file of a scope in the folder: "machine.settings" or "user.settings".
std::string scopeFilePath(Scope scope, const std::string& folder);

class SettingsStore
{
public:
    // Reads the scope's file as it is now.
    explicit SettingsStore(Scope scope, const std::string& folder = defaultFolder());

    // Removes the temporary files that save left in the folder when its process was killed
    // mid-save: regular files named exactly as it names them ("user.settings.<pid>-<n>.tmp") whose
    // process is gone, or is this one (a process id reused after a restart). Call it at start, before
    // this process saves. Every other file stays. Each removal is logged; the count removed.
    static int removeStaleTemporaryFiles(const std::string& folder = defaultFolder());

    Scope getScope() const { return m_scope; }
    bool isWritable() const { return m_scope == Scope::User; }
    const std::string& getFilePath() const { return m_path; }
    // Why the file was read as empty; empty when it was read or is missing.
    const std::string& getLoadError() const { return m_loadError; }
    // How many of its lines were skipped.
    size_t getSkippedLineCount() const { return m_skippedLines; }

    // Whether the key exists (it can be opened).
    bool hasKey(const std::string& path) const;
    // Creates the key and its missing parents, or finds it. False for a read-only scope or an
    // invalid path.
    bool createKey(const std::string& path);
    // Deletes the key with all its subkeys and values; false when it is missing or read-only.
    bool deleteKey(const std::string& path);
    // Names of the key's direct subkeys, in folded-name order.
    std::vector<std::string> getSubkeyNames(const std::string& path) const;

    // The key's values in the order they were first set; none for a missing key.
    std::vector<SettingsValue> getValues(const std::string& path) const;
    // False when the key or the value is missing.
    bool getValue(const std::string& path, const std::string& name, std::string& text) const;
    // Sets a value of an existing key, replacing one of the same name; false when the key is
    // missing or the scope is read-only.
    bool setValue(const std::string& path, const std::string& name, const std::string& text);
    // False when the key or the value is missing or the scope is read-only.
    bool deleteValue(const std::string& path, const std::string& name);

    // Whether the file save would write stays within MAX_SETTINGS_FILE_SIZE (a larger one is not
    // saved, as the next start would refuse it whole).
    bool fitsFile() const;

    // Replaces the scope's file with the store's keys: written to a temporary file beside it and
    // renamed over it, so the file is either the old one or the new one. Creates the folder. A file
    // that was not read whole is kept aside first. False for a read-only scope or when anything
    // fails.
    bool save();

private:
    Scope m_scope;
    std::string m_path;
    std::string m_loadError;
    size_t m_skippedLines = 0;
    // The file on disk holds what the store could not read.
    bool m_keepAside = false;
    SettingsTree m_tree;
};

} // namespace platform::registry
