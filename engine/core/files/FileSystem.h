#pragma once
// The engine's view of files and folders. Paths are UTF-8 with "/" as separator and are
// relative to the data folder, which the application makes the current folder; "\" is
// accepted as a separator too. Failures are reported through results, never shown.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Tovan2
{

// True when a file (not a folder) exists at the path.
bool fileExists(const std::string& path);

// Creates every missing folder along the path (0755, less the umask). Failures are
// ignored: the later file write is what reports them.
void makeDirectories(const std::string& path);

// Deletes the folder with everything in it. Symbolic links inside are removed as links,
// never followed; a path that is itself a symbolic link is refused. True only when
// everything went.
bool deleteDirectory(const std::string& folder);

// The process's current folder; empty on failure.
std::string getCurrentDirectory();

// The full path of the program file, and its folder (up to the last separator).
std::string getModuleFileName();
std::string getModuleDirectory();

// The root under which every game of the vendor keeps saved data: the user's data
// folder + "/Brindle/Games", created on demand. Empty when the system gives no folder.
std::string getCommonSavedRoot();

// The game id of a game that has not named itself.
constexpr const char* UNTITLED_GAME_ID = "<untitled>";

// The game id that names this game's saved-data folder: the engine context's, or UNTITLED_GAME_ID
// without one.
std::string getSavedDataGameId();

// The root + "/" + makeSafeFileName(game id), created. Player files and high scores
// live below it.
std::string getSavedDataFolder();
// The same for a game id given by the caller.
std::string getSavedDataFolder(const std::string& gameId);

// The saved-data folder + "/_temp", created.
std::string getSavedTempFolder();

// Appends the name of every entry of the folder except "." and ".." (files and folders,
// in the order the system gives them). False when the folder cannot be read.
bool listDirectory(const std::string& folder, std::vector<std::string>& names);

// Saved files keep the user's own permissions on this platform: nobody else is given
// access. Always true; kept so that savers need not know.
bool grantEveryoneAccess(const std::string& path);

// The UTF-8 of the code point's lower-case form (one or more code points); the code
// point itself when it has none; empty for 0.
std::string lowerCodePoint(uint32_t codePoint);

// The text with every code point lower-cased as by lowerCodePoint. Bytes that do not
// change are copied as they are, so malformed UTF-8 passes through.
std::string toLowerUnicode(const std::string& text);

// The file-safe form of a player or game name: printable ASCII only, never starting
// with a dot or space, never ending with a dot, no reserved device name; every other
// code point is written "#" + upper-case hex.
std::string makeSafeFileName(const std::string& name);

// makeSafeFileName with every escape ended by ";" ("#E9;1" and "#E91;" stay apart) and each byte
// that is no UTF-8 written "#X" + two hex digits + ";": two different names never share a form.
// Player files are named so; makeSafeFileName gives the names older versions used.
std::string makeUnambiguousFileName(const std::string& name);

// The part of the normalised path before its last "/"; empty when there is none.
std::string getDirectoryPart(const std::string& path);
// The part of the normalised path after its last "/"; the whole path when there is none.
std::string getFileNamePart(const std::string& path);
// The text after the last ".", lower-cased (ASCII); empty when the name ends with ".";
// the whole name unchanged when it has no ".".
std::string getFileExtension(const std::string& name);
// The path without its last "." and what follows, when that "." is in the last component.
std::string removeExtension(const std::string& path);

// "\" becomes "/", runs of "/" collapse, "./" components go and "x/../" components
// cancel out ("a\b//c/./d" gives "a/b/c/d", "a/../b" gives "b").
std::string normalizePath(const std::string& path);
// normalizePath without a leading "/".
std::string normalizeResourcePath(const std::string& path);

// fopen over a UTF-8 path; null on failure.
std::FILE* openFile(const char* mode, const std::string& path);
// Opens a regular file for binary reading; null for anything else (a folder, a FIFO, a device),
// which is refused without waiting on it.
std::FILE* openFileForReading(const std::string& path);

// Why openFileForReading gave no file.
enum class ReadOpenFailure
{
    None,
    Missing,        // nothing there, a folder (as for fileExists), or no access
    NotRegularFile, // a FIFO, a device or a socket: never read, since it may never end
};
std::FILE* openFileForReading(const std::string& path, ReadOpenFailure& failure);

// Replaces the file's content as one step: the bytes go to a temporary file in the same
// folder, which is flushed to disk and renamed over the file. On any failure the
// temporary file is removed, the old file is left as it was, and the result is false.
// A new file gets 0644 less the umask; a replaced file keeps its permissions, less any
// group or world write.
bool writeFileAtomic(const std::string& path, const void* data, size_t size);

// Why writeFileAtomic failed: the step, and the system's error number it met there.
struct AtomicWriteFailure
{
    const char* step = "";
    int error = 0;
};
// As above; on failure, failure says why.
bool writeFileAtomic(const std::string& path, const void* data, size_t size, AtomicWriteFailure& failure);
// The failure for a log line: the system's text for the error, what it most likely means (the
// file-size limit, a full disk, no permission, ...) and the step, e.g. "File too large (over the
// file-size limit) while writing it".
std::string describeWriteFailure(const AtomicWriteFailure& failure);
// The log line of a save that failed, with its reason; what was saved before is kept.
void logSaveFailure(const std::string& path, const AtomicWriteFailure& failure);

// Removes the temporary files that writeFileAtomic left in the folder when its process was killed
// mid-save: regular files named exactly as it names them (".<file>.<pid>-<n>.tmp") whose process
// is gone, or is this one (a process id reused after a restart). Call it before this process saves
// into the folder. Every other file stays. Each removal is logged; the count removed.
int removeStaleTemporaryFiles(const std::string& folder);

} // namespace Tovan2
