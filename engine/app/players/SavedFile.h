#pragma once
// What every saved file of the players folder shares (player list, profile files, high scores):
// telling a missing file from an unreadable one, keeping a file that cannot be used aside instead of
// overwriting it at the next save, and creating only the classes that a file may hold.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tovan2
{

class AbstractProperty;
class BaseObject;
class PropertyStore;

// The class names a saved file may create objects of; any other type keyword is refused unread.
using ClassAllowList = std::vector<std::string>;

// The most a saved file may hold. What lies beyond is left out with a logged error, and the file is
// kept aside, so that a damaged or hostile file can neither hold up the start nor grow at each save.
constexpr int32_t MAX_SAVED_PLAYERS = 1000;
constexpr int32_t MAX_SCORE_TABLES = 256;
constexpr int32_t MAX_SCORE_ENTRIES = 1000; // in one table
// The element children any element of a saved file keeps when it is read (every list of the player
// list, of a profile and of the score tables; each reader keeps no more than this): what follows
// them is read for its nesting alone, counted and dropped, so that a list of any length costs no
// more to read than the part kept.
constexpr int32_t MAX_SAVED_LIST_ENTRIES = 1000;
static_assert(MAX_SAVED_PLAYERS <= MAX_SAVED_LIST_ENTRIES && MAX_SCORE_TABLES <= MAX_SAVED_LIST_ENTRIES &&
                  MAX_SCORE_ENTRIES <= MAX_SAVED_LIST_ENTRIES,
              "a saved list's reader keeps what the read kept");

// The nodes (elements, attributes, texts) one profile of the player list may hold as it is read:
// a profile as the game writes it holds a few hundred. A player list at its cap of profiles may
// build that many times MAX_SAVED_PLAYERS; other saved files keep the usual allowance of a read.
constexpr size_t MAX_SAVED_PROFILE_NODES = 1024;

// Refused entries of one file are logged one by one up to this many; the backup's log line counts
// them all.
constexpr int32_t MAX_LOGGED_REFUSALS = 16;

enum class SavedFileLoad
{
    Missing,    // no file on disk: a first run
    Loaded,     // read and parsed into the store
    Unreadable, // present but damaged, too large or not well-formed XML
};

// Reads the store's path with the store's mode into the store, every list up to
// MAX_SAVED_LIST_ENTRIES (each list says how many it left unread: getEntriesLeftUnread); what is
// kept builds at most keptNodes nodes (0: the usual allowance).
SavedFileLoad loadSavedFile(PropertyStore& store, size_t keptNodes = 0);

// loadSavedFile; a file that is there but cannot be read is kept aside at once, since the next save
// would replace it. True when the store holds the file.
bool loadSavedFileOrKeepAside(PropertyStore& store, size_t keptNodes = 0);

// Moves the file stored under the mode's on-disk name to the first free name of "<file>.bak",
// "<file>.1.bak", "<file>.2.bak", ... and logs the reason with both names. An existing backup is
// never replaced. The backup's path, or empty when there was nothing to move or no name was free.
std::string keepSavedFileAside(const std::string& path, uint32_t mode, const std::string& reason);

// Whether the entry's type keyword is on the list; when it is not, logged with the file's path
// when log is set.
bool isAllowedClass(const AbstractProperty& entry, const ClassAllowList& allowed, const std::string& file,
                    bool log = true);

// The object that the engine's object factory makes of the node, when the node's type keyword is
// on the list; empty otherwise (logged as isAllowedClass logs it), and when there is no factory.
std::shared_ptr<BaseObject> createAllowedObject(const std::shared_ptr<AbstractProperty>& node,
                                                const ClassAllowList& allowed, const std::string& file,
                                                bool log = true);

// Logs that the file holds more entries of a kind than it may: count found, limit kept, and how many
// of the rest were not even read.
void logSavedFileOverLimit(const std::string& file, const char* what, size_t count, int32_t limit,
                           size_t unread = 0);

} // namespace Tovan2
