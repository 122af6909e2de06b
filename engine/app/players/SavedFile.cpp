/*
 * Loads saved files under a child limit, moves unusable ones to a free backup name, and creates
 * objects only for listed class names. A load checks the on-disk name first, then parses into the
 * caller's store; an unreadable result goes straight to the backup search, which tries numbered
 * names until one is free. Object creation passes through the class check before the factory sees
 * the node. Nothing is kept between calls: the store and the file system hold all state.
 */
#include "engine/app/players/SavedFile.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/files/FileMode.h"
#include "engine/core/files/FileSystem.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyStore.h"
#include "engine/core/system/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace Tovan2
{

namespace
{

// Enough for years of failed loads; past it the file stays where it is.
constexpr int MAX_BACKUPS = 1000;

std::string backupName(const std::string& file, int number)
{
    return number == 0 ? file + ".bak" : file + "." + std::to_string(number) + ".bak";
}

// Renames without replacing: the link fails when the name is taken, so two runs can never pick
// the same backup name.
enum class MoveResult
{
    Moved,
    Taken,
    Failed,
};

MoveResult moveWithoutReplacing(const std::string& from, const std::string& to)
{
    if (link(from.c_str(), to.c_str()) == 0)
    {
        // For a moment the file has both names, so a stop between the two calls loses no data.
        unlink(from.c_str());
        return MoveResult::Moved;
    }
    // errno is read before any other call can overwrite it.
    if (errno == EEXIST)
        return MoveResult::Taken;
    // File systems without hard links: a checked rename is the best left.
    if (fileExists(to))
        return MoveResult::Taken;
    // rename would replace an existing target, hence the check just before it.
    return std::rename(from.c_str(), to.c_str()) == 0 ? MoveResult::Moved : MoveResult::Failed;
}

} // namespace

SavedFileLoad loadSavedFile(PropertyStore& store, size_t keptNodes)
{
    const uint32_t mode = store.getEffectiveMode();
    if (!fileExists(scrambledFileName(store.getPath(), mode)))
        return SavedFileLoad::Missing;
    // The limits must be set before loadFile, since they act while the file is parsed.
    store.limitChildren({}, size_t(MAX_SAVED_LIST_ENTRIES), keptNodes);
    return store.loadFile(store.getPath(), mode) ? SavedFileLoad::Loaded : SavedFileLoad::Unreadable;
}

bool loadSavedFileOrKeepAside(PropertyStore& store, size_t keptNodes)
{
    switch (loadSavedFile(store, keptNodes))
    {
    case SavedFileLoad::Missing:
        return false;
    case SavedFileLoad::Unreadable:
        keepSavedFileAside(store.getPath(), store.getEffectiveMode(), "could not be read");
        return false;
    case SavedFileLoad::Loaded:
        break;
    }
    return true;
}

std::string keepSavedFileAside(const std::string& path, uint32_t mode, const std::string& reason)
{
    const std::string file = scrambledFileName(path, mode);
    if (!fileExists(file))
        return std::string();
    // With ".bak" and ".1.bak" taken, numbers 0 and 1 give Taken and number 2 moves the file to
    // ".2.bak"; the last name tried is ".999.bak".
    for (int number = 0; number < MAX_BACKUPS; ++number)
    {
        const std::string backup = backupName(file, number);
        const MoveResult moved = moveWithoutReplacing(file, backup);
        if (moved == MoveResult::Taken)
            continue;
        if (moved == MoveResult::Moved)
        {
            logPrintf("The saved file '%s' %s; it was kept aside as '%s'.\n", file.c_str(), reason.c_str(),
                      backup.c_str());
            return backup;
        }
        // This failure is not about the name being taken, so further numbers are not tried.
        break;
    }
    logPrintf("The saved file '%s' %s, and it could not be kept aside; the next save replaces it.\n",
              file.c_str(), reason.c_str());
    return std::string();
}

bool isAllowedClass(const AbstractProperty& entry, const ClassAllowList& allowed, const std::string& file,
                    bool log)
{
    const std::string& className = entry.getType();
    // The match is exact and knows no inheritance: a derived class needs its own entry, and an
    // empty list refuses every entry.
    if (std::find(allowed.begin(), allowed.end(), className) != allowed.end())
        return true;
    if (log)
        logPrintf("The saved file '%s' names the class '%s', which it may not hold; the entry is skipped.\n",
                  file.c_str(), className.c_str());
    return false;
}

std::shared_ptr<BaseObject> createAllowedObject(const std::shared_ptr<AbstractProperty>& node,
                                                const ClassAllowList& allowed, const std::string& file,
                                                bool log)
{
    // A null node is refused without a log line.
    if (!node || !isAllowedClass(*node, allowed, file, log))
        return nullptr;
    iEngineContext* context = getEngineContext();
    ObjectFactory* factory = context ? context->getObjectFactory() : nullptr;
    return factory ? factory->createObject(node) : nullptr;
}

void logSavedFileOverLimit(const std::string& file, const char* what, size_t count, int32_t limit,
                           size_t unread)
{
    // The unread entries are part of count: 1200 found with 200 unread prints "holds 1200" and
    // "(200 of them unread)".
    const std::string unreadPart =
        unread > 0 ? " (" + std::to_string(unread) + " of them unread)" : std::string();
    logPrintf("Error: the saved file '%s' holds %zu %s, more than the %d it may; the rest are left out%s.\n",
              file.c_str(), count, what, static_cast<int>(limit), unreadPart.c_str());
}

} // namespace Tovan2
