#include "engine/app/players/PlayerManager.h"

#include "engine/app/players/PlayerListStore.h"
#include "engine/app/players/PlayerName.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/files/BackgroundFileWriter.h"
#include "engine/core/files/FileMode.h"
#include "engine/core/files/FileSystem.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/binding/LuaWrapperBase.h"
#include "engine/core/property/PropertyStore.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/property/PropertyVector.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Tovan2
{

namespace
{

// The folder's path inside the saved-data folder, created; empty when the system gives no
// saved-data folder, so that nothing is ever read or written outside it.
std::string savedSubfolder(const std::string& name)
{
    const std::string root = getSavedDataFolder();
    if (root.empty())
        return root;
    const std::string folder = root + "/" + name;
    makeDirectories(folder);
    return folder;
}

// A file, folder or link of the name, so that a rename never replaces anything.
bool fileOrFolderExists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

std::string versionMismatch(const std::string& found, const std::string& expected)
{
    return "was written for version '" + found + "', not '" + expected + "'";
}

// A name read from a file as the log shows it: control bytes escaped, a long one cut.
std::string printableName(const std::string& name)
{
    constexpr size_t kShown = 80;
    std::string shown;
    for (size_t i = 0; i < name.size() && i < kShown; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F)
        {
            char escaped[5];
            std::snprintf(escaped, sizeof(escaped), "\\x%02X", c);
            shown += escaped;
        }
        else
        {
            shown += static_cast<char>(c);
        }
    }
    if (name.size() > kShown)
        shown += "...";
    return shown;
}

// Entries of a player list that no reader uses are lost at its next save: each is named in the
// log (up to the usual count), and their number is returned.
int32_t logUnusedEntries(const PropertyNode& node, std::initializer_list<const char*> used,
                         const std::string& file)
{
    int32_t unused = 0;
    for (const PropertyPtr& entry : node.getChildren())
    {
        const std::string& name = entry->getName();
        if (std::any_of(used.begin(), used.end(), [&](const char* known) { return name == known; }))
            continue;
        if (unused++ < MAX_LOGGED_REFUSALS)
            logPrintf("The saved file '%s' holds '%s', which a player list does not use; it is dropped.\n",
                      file.c_str(), printableName(name).c_str());
    }
    // What the read left out past the limit is not used either.
    return int32_t(std::min<size_t>(size_t(unused) + node.getEntriesLeftUnread(), size_t(INT32_MAX)));
}

// Whether a list anywhere in the entry lost entries to the read's limit.
bool lostEntriesInTheRead(const AbstractProperty& entry)
{
    if (entry.getEntriesLeftUnread() > 0)
        return true;
    if (auto* vector = dynamic_cast<const PropertyVector*>(&entry))
        return std::any_of(vector->getElements().begin(), vector->getElements().end(),
                           [](const PropertyPtr& element)
                           { return element && lostEntriesInTheRead(*element); });
    if (auto* node = dynamic_cast<const PropertyNode*>(&entry))
        return std::any_of(node->getChildren().begin(), node->getChildren().end(),
                           [](const PropertyPtr& child) { return child && lostEntriesInTheRead(*child); });
    return false;
}

// The listed profile made from its saved text; null when it cannot be made, or is made under
// another name (then it would be another profile).
std::shared_ptr<AbstractPlayer> makeListed(const std::string& saved, const std::string& name,
                                           const ClassAllowList& classes, const std::string& file)
{
    PropertyNodePtr node = PlayerListStore::readElement(saved);
    auto player =
        std::dynamic_pointer_cast<AbstractPlayer>(node ? createAllowedObject(node, classes, file) : nullptr);
    if (!player || makeUnambiguousFileName(player->getName().str()) != makeUnambiguousFileName(name))
        return nullptr;
    return player;
}

void logUnreadableProfile(const std::string& file, const std::string& name)
{
    logPrintf("The saved file '%s' holds the profile '%s', which cannot be read; it is left out.\n",
              file.c_str(), printableName(name).c_str());
}

// A refusal of the kept player: the manager's own line, whichever click or script brought it, never
// counted among a script's reports (which may hold back a repeated line).
void logKeptPlayerRefusal(const std::string& line)
{
    const bool own = LuaWrapperBase::setInEnginesOwnWork(true);
    logFault("PlayerManager: %s\n", line.c_str());
    LuaWrapperBase::setInEnginesOwnWork(own);
}

} // namespace

PlayerManager::PlayerManager(const std::string& version) : m_version(version) {}

PlayerManager::~PlayerManager() = default;

uint32_t PlayerManager::getFileMode() const
{
    return m_scrambled ? FILEMODE_SCRAMBLED : 0;
}

std::string PlayerManager::resolveName(const std::string& name) const
{
    if (!name.empty())
        return name;
    return m_currentPlayer ? m_currentPlayer->getName().str() : std::string();
}

std::string PlayerManager::listFilePath() const
{
    const std::string folder = savedSubfolder(m_playersFolder);
    return folder.empty() ? folder : folder + "/players.plrs";
}

std::string PlayerManager::playerFilePath(const std::string& name) const
{
    const std::string safeName = makeUnambiguousFileName(resolveName(name));
    const std::string folder = safeName.empty() ? std::string() : savedSubfolder(m_playersFolder);
    return folder.empty() ? folder : folder + "/" + safeName + ".plr";
}

std::string PlayerManager::saveFolderPath(const std::string& name) const
{
    const std::string safeName = makeUnambiguousFileName(resolveName(name));
    const std::string root = safeName.empty() ? std::string() : getSavedDataFolder();
    return root.empty() ? root : root + "/" + m_saveGamesFolder + "/" + safeName;
}

bool PlayerManager::hasPlayer(const std::string& name) const
{
    // Names that differ only in characters that show nothing look the same in the list.
    const std::string safeName = makeUnambiguousFileName(name);
    const std::string seen = cleanPlayerName(name);
    for (int32_t i = 0; i < getPlayerCount(); ++i)
    {
        const std::string& listed = getPlayerName(i).str();
        if (makeUnambiguousFileName(listed) == safeName || cleanPlayerName(listed) == seen)
            return true;
        // An older version's file of the listed profile may still be named so ("#;" was "#23;",
        // which is the name "#" now): the new profile would read it as its own.
        if (makeSafeFileName(listed) == safeName)
            return true;
    }
    return false;
}

int32_t PlayerManager::findPlayer(const std::string& name) const
{
    const std::string safeName = makeUnambiguousFileName(resolveName(name));
    for (int32_t i = 0; i < getPlayerCount(); ++i)
        if (makeUnambiguousFileName(getPlayerName(i).str()) == safeName)
            return i;
    return -1;
}

const UTF8String& PlayerManager::getPlayerName(int32_t index) const
{
    static const UTF8String none;
    if (index < 0 || index >= getPlayerCount())
        return none;
    const Listed& listed = m_listed[size_t(index)];
    // A profile in full may have been renamed since it was listed.
    return listed.player ? listed.player->getName() : listed.name;
}

PlayerManager::PlayerPtr PlayerManager::getLoadedPlayer(int32_t index) const
{
    return index >= 0 && index < getPlayerCount() ? m_listed[size_t(index)].player : nullptr;
}

void PlayerManager::setCurrentPlayer(const PlayerPtr& player)
{
    m_currentPlayer = player;
    publishCurrentPlayer();
}

void PlayerManager::publishCurrentPlayer()
{
    iEngineContext* context = getEngineContext();
    LuaState* host = context ? context->getLuaState() : nullptr;
    if (!host || !host->getInterpreter())
        return;
    LuaVar globals = host->getGlobals();
    if (m_currentPlayer)
        globals["player"] = m_currentPlayer->getLuaTable();
    else
        globals["player"].setNil();
}

bool PlayerManager::addPlayer(const PlayerPtr& player)
{
    if (!player)
        return false;
    const std::string& name = player->getName().str();
    if (cleanPlayerName(name) != name || cleanPlayerName(name).empty())
    {
        logPrintf("A profile cannot be named \"%s\": a name needs a visible character, and none that shows "
                  "nothing.\n",
                  logName(name).c_str());
        return false;
    }
    if (hasPlayer(name))
        return false;
    if (m_listed.empty())
        setCurrentPlayer(player);
    m_listed.push_back(Listed{player->getName(), player, std::string()});
    if (m_currentPlayer && isCurrentPlayerKept() && player != m_currentPlayer)
        logKeptPlayerRefusal("the profile \"" + logName(name) + "\" is listed but not chosen: \"" +
                             logName(m_currentPlayer->getName().str()) + "\" plays on");
    else
        selectPlayer(player->getName().str());
    savePlayerList();
    return true;
}

PlayerManager::CurrentKeep PlayerManager::keepCurrentPlayer()
{
    if (CurrentKeep alive = m_currentKeep.lock())
        return alive;
    CurrentKeep made = std::make_shared<int>(0);
    m_currentKeep = made;
    return made;
}

void PlayerManager::selectPlayer(const std::string& name)
{
    const int32_t index = findPlayer(name);
    if (index < 0)
        return;
    if (m_currentPlayer && isCurrentPlayerKept() && m_listed[size_t(index)].player != m_currentPlayer)
    {
        logKeptPlayerRefusal("\"" + logName(getPlayerName(index).str()) + "\" is not chosen: \"" +
                             logName(m_currentPlayer->getName().str()) +
                             "\" plays on and stays the current profile");
        return;
    }
    // Held here: the previous profile's hooks may change the list.
    const PlayerPtr next =
        m_listed[size_t(index)].player ? m_listed[size_t(index)].player : readListed(index);
    if (!next)
        return;
    if (m_currentPlayer)
    {
        savePlayerFile();
        m_currentPlayer->deactivate();
    }
    setCurrentPlayer(next);
    keepUnheldAsText();
    loadPlayerFile();
}

PlayerManager::PlayerPtr PlayerManager::readListed(int32_t index)
{
    Listed& listed = m_listed[size_t(index)];
    const std::string file = listFilePath();
    const std::string shown = printableName(listed.name.str());
    const PlayerPtr player = makeListed(listed.saved, listed.name.str(), m_playerClasses, file);
    if (!player)
    {
        logUnreadableProfile(file, listed.name.str());
        keepSavedFileAside(file, getFileMode(), "held the profile '" + shown + "', which could not be read");
        m_listed.erase(m_listed.begin() + index);
        return nullptr;
    }
    if (player->hasDamagedEntries())
        keepSavedFileAside(file, getFileMode(), "held the profile '" + shown + "' with damaged entries");
    listed.player = player;
    std::string().swap(listed.saved);
    return player;
}

void PlayerManager::keepUnheldAsText()
{
    for (Listed& listed : m_listed)
    {
        // One held elsewhere too may still be changed through that hold: it stays in full.
        if (!listed.player || listed.player == m_currentPlayer || listed.player.use_count() > 1)
            continue;
        PropertyNode node(std::string(), "AbstractPlayer");
        listed.player->saveToProperties(node);
        listed.name = listed.player->getName();
        listed.saved = PlayerListStore::elementText(node);
        listed.player.reset();
    }
}

void PlayerManager::deletePlayer(const std::string& name)
{
    const int32_t index = findPlayer(name);
    if (index < 0)
        return;
    const PlayerPtr player = m_listed[size_t(index)].player;
    const std::string playerName = getPlayerName(index).str();
    if (player && player == m_currentPlayer && isCurrentPlayerKept())
    {
        logKeptPlayerRefusal("\"" + logName(playerName) +
                             "\" is not deleted: it plays on and stays the current profile");
        return;
    }
    if (player && player == m_currentPlayer)
    {
        player->deactivate();
        setCurrentPlayer(nullptr);
    }
    // A save of its file still in hand would bring it back.
    deleteSaveFolder(playerName);
    // Both names: the plain one that the path gives and the one the file mode stores it under.
    const std::string file = playerFilePath(playerName);
    if (!file.empty())
    {
        std::remove(file.c_str());
        std::remove(scrambledFileName(file, getFileMode()).c_str());
    }
    // Found again: the hooks may have changed the list.
    const int32_t listed = findPlayer(playerName);
    if (listed >= 0)
        m_listed.erase(m_listed.begin() + listed);
    savePlayerList();
}

void PlayerManager::deleteSaveFolder(const std::string& name)
{
    waitForSaves();
    const std::string folder = saveFolderPath(name);
    if (!folder.empty())
        deleteDirectory(folder);
}

void PlayerManager::setBackgroundSaving(bool on)
{
    if (on && !m_writer)
        m_writer = std::make_unique<BackgroundFileWriter>();
    else if (!on)
        m_writer.reset();
}

void PlayerManager::waitForSaves()
{
    if (m_writer)
        m_writer->wait();
}

void PlayerManager::saveStore(PropertyStore& store)
{
    if (!m_writer)
    {
        store.save();
        return;
    }
    const std::string target = store.savedFileName();
    if (!target.empty())
        m_writer->write(target, store.savedBytes());
}

void PlayerManager::savePlayerList()
{
    PlayerListStore store(listFilePath());
    store.setMode(getFileMode());
    PropertyNodePtr players = store.addNode("players", "Players");
    players->add(new PropertyValue("version", m_version, true));
    if (m_currentPlayer)
        players->add(new PropertyValue("currentplayer", m_currentPlayer->getName().str(), true));
    PropertyVectorPtr names = players->addVector("playernames");
    for (const Listed& listed : m_listed)
    {
        if (listed.player)
            listed.player->saveToProperties(*names->addNode(std::string(), "AbstractPlayer"));
        else
            store.addKeptElement(*names, listed.saved);
    }
    saveStore(store);
    if (!m_listed.empty())
        savePlayerFile();
}

void PlayerManager::loadPlayerList()
{
    waitForSaves();
    const std::string file = listFilePath();
    // A save killed half-way leaves its temporary file; nothing else ever removes it.
    if (!file.empty())
        removeStaleTemporaryFiles(savedSubfolder(m_playersFolder));
    PropertyStore store(file);
    store.setMode(getFileMode());
    if (!loadSavedFileOrKeepAside(store, size_t(MAX_SAVED_PLAYERS) * MAX_SAVED_PROFILE_NODES))
        return;
    if (PropertyNodePtr players = store.getNode("players"))
    {
        const int32_t unused = logUnusedEntries(store, {"players"}, file) +
                               logUnusedEntries(*players, {"version", "currentplayer", "playernames"}, file);
        if (unused > 0)
            keepSavedFileAside(file, getFileMode(),
                               "held " + std::to_string(unused) + " entries a player list does not use");
        PropertyValuePtr version = players->getValue("version");
        const std::string found = version ? version->getText() : std::string();
        if (found == m_version)
            readPlayers(*players, file);
        else
            keepSavedFileAside(file, getFileMode(), versionMismatch(found, m_version));
    }
    else
    {
        keepSavedFileAside(file, getFileMode(), "holds no player list");
    }
    if (!m_listed.empty())
        loadPlayerFile();
}

void PlayerManager::readPlayers(const PropertyNode& players, const std::string& file)
{
    const PropertyVectorPtr names = players.getVector("playernames");
    if (!names)
    {
        // A node or a value in its place holds no profile this manager can read, and the next save
        // would replace it.
        keepSavedFileAside(file, getFileMode(), "holds no list of profiles (\"playernames\" is no vector)");
        return;
    }
    const ROVodiru<PropertyPtr>& elements = names->getElements();
    const size_t leftUnread = names->getEntriesLeftUnread();
    const int32_t count = std::min(elements.size(), MAX_SAVED_PLAYERS);
    const size_t found = size_t(elements.size()) + leftUnread;
    if (found > size_t(MAX_SAVED_PLAYERS))
        logSavedFileOverLimit(file, "profiles", found, MAX_SAVED_PLAYERS, leftUnread);
    int32_t skipped = int32_t(std::min<size_t>(found - size_t(count), size_t(INT32_MAX)));
    int32_t damaged = 0;
    // As addPlayer: every profile has a name, and no two share one.
    std::unordered_set<std::string> taken;
    for (int32_t i = 0; i < getPlayerCount(); ++i)
        taken.insert(makeUnambiguousFileName(getPlayerName(i).str()));
    for (int32_t i = 0; i < count; ++i)
    {
        const bool log = skipped < MAX_LOGGED_REFUSALS;
        // Only the class and the name are read now, the name as AbstractPlayer reads it; the
        // profile is read in full when it is chosen.
        const auto node = std::dynamic_pointer_cast<PropertyNode>(elements[i]);
        if (!elements[i] || !isAllowedClass(*elements[i], m_playerClasses, file, log) || !node)
        {
            ++skipped;
            continue;
        }
        // A profile whose lists the read cut short is read in full now, while the file is whole:
        // its reader logs what it left out, and the file is kept aside.
        PlayerPtr player;
        if (lostEntriesInTheRead(*node))
        {
            player = std::dynamic_pointer_cast<AbstractPlayer>(
                createAllowedObject(node, m_playerClasses, file, log));
            if (!player)
            {
                ++skipped;
                continue;
            }
        }
        const PropertyValuePtr nameValue = node->getValue("name");
        const std::string name = nameValue ? nameValue->getText() : std::string();
        const std::string safeName = makeUnambiguousFileName(name);
        if (safeName.empty() || !taken.insert(safeName).second)
        {
            const std::string what = safeName.empty() ? std::string("a profile without a name")
                                                      : "a second profile named '" + name + "'";
            if (log)
                logPrintf("The saved file '%s' holds %s; it is skipped.\n", file.c_str(), what.c_str());
            ++skipped;
            continue;
        }
        if (player && player->hasDamagedEntries())
            ++damaged;
        if (player)
            m_listed.push_back(Listed{UTF8String(name), player, std::string()});
        else
            m_listed.push_back(Listed{UTF8String(name), nullptr, PlayerListStore::elementText(*node)});
    }
    if (skipped > 0)
        keepSavedFileAside(file, getFileMode(),
                           "held " + std::to_string(skipped) + " profile(s) that could not be read");
    else if (damaged > 0)
        keepSavedFileAside(file, getFileMode(),
                           "held " + std::to_string(damaged) + " profile(s) with damaged entries");
    adoptOlderFileNames();
    // A current name that names no listed profile falls back to the first, and so does one that
    // cannot be read, so that the list always has a current profile.
    int32_t current = -1;
    if (PropertyValuePtr currentName = players.getValue("currentplayer"))
        current = currentName->getText().empty() ? -1 : findPlayer(currentName->getText());
    // Those that cannot be read are logged as the others left out are.
    int32_t unreadable = 0;
    while (!m_listed.empty())
    {
        const int32_t index = current < 0 || current >= getPlayerCount() ? 0 : current;
        Listed& listed = m_listed[size_t(index)];
        PlayerPtr player = listed.player;
        if (!player)
        {
            player = makeListed(listed.saved, listed.name.str(), m_playerClasses, file);
            if (!player)
            {
                if (unreadable++ < MAX_LOGGED_REFUSALS)
                    logUnreadableProfile(file, listed.name.str());
                m_listed.erase(m_listed.begin() + index);
                current = -1;
                continue;
            }
            if (player->hasDamagedEntries())
                keepSavedFileAside(file, getFileMode(),
                                   "held the profile '" + printableName(listed.name.str()) +
                                       "' with damaged entries");
            listed.player = player;
            std::string().swap(listed.saved);
        }
        setCurrentPlayer(player);
        break;
    }
    if (unreadable > 0)
        keepSavedFileAside(file, getFileMode(),
                           "held " + std::to_string(unreadable) + " profile(s) that could not be read");
    keepUnheldAsText();
}

void PlayerManager::adoptOlderFileNames()
{
    waitForSaves();
    const std::string folder = savedSubfolder(m_playersFolder);
    const std::string root = getSavedDataFolder();
    if (folder.empty() || root.empty())
        return;
    struct Adoption
    {
        std::string name;
        std::string older;
        std::string newer;
    };
    // Older names could be shared by two names; only one profile was ever listed under one, and it
    // came first.
    std::vector<Adoption> adoptions;
    std::unordered_set<std::string> claimed;
    // Each listed profile's older name by its newer one.
    std::unordered_map<std::string, std::string> olderOfNewer;
    for (int32_t i = 0; i < getPlayerCount(); ++i)
    {
        const std::string& name = getPlayerName(i).str();
        Adoption adoption{name, makeSafeFileName(name), makeUnambiguousFileName(name)};
        olderOfNewer[adoption.newer] = adoption.older;
        if (adoption.older != adoption.newer && claimed.insert(adoption.older).second)
            adoptions.push_back(adoption);
    }
    const auto fileOf = [&](const std::string& safeName)
    { return scrambledFileName(folder + "/" + safeName + ".plr", getFileMode()); };
    const auto savesOf = [&](const std::string& safeName)
    { return root + "/" + m_saveGamesFolder + "/" + safeName; };
    for (const auto& pathOf : {std::function<std::string(const std::string&)>(fileOf),
                               std::function<std::string(const std::string&)>(savesOf)})
    {
        // A profile whose newer name is taken by another's older file waits until that one has
        // moved on: rounds until no more move.
        std::vector<const Adoption*> pending;
        for (const Adoption& adoption : adoptions)
            pending.push_back(&adoption);
        bool moved = true;
        while (moved)
        {
            moved = false;
            for (auto it = pending.begin(); it != pending.end();)
            {
                const Adoption& adoption = **it;
                const std::string from = pathOf(adoption.older);
                const std::string to = pathOf(adoption.newer);
                if (!fileOrFolderExists(from))
                {
                    it = pending.erase(it);
                    continue;
                }
                // The older name is another listed profile's newer one ("#;" was "#23;", the name
                // "#" now): what is there is that profile's, unless that profile's own older file
                // is still there, so that it has not moved yet.
                const auto owner = olderOfNewer.find(adoption.older);
                if (owner != olderOfNewer.end() && !fileOrFolderExists(pathOf(owner->second)))
                {
                    logPrintf("The profile '%s' leaves '%s' to the profile whose name it is now.\n",
                              printableName(adoption.name).c_str(), from.c_str());
                    it = pending.erase(it);
                    continue;
                }
                if (fileOrFolderExists(to))
                {
                    ++it;
                    continue;
                }
                if (std::rename(from.c_str(), to.c_str()) == 0)
                {
                    logPrintf("The profile '%s' now keeps '%s' as '%s'.\n",
                              printableName(adoption.name).c_str(), from.c_str(), to.c_str());
                    moved = true;
                }
                else
                {
                    logPrintf("The profile '%s' could not take over '%s' as '%s': it starts without it.\n",
                              printableName(adoption.name).c_str(), from.c_str(), to.c_str());
                }
                it = pending.erase(it);
            }
        }
    }
}

void PlayerManager::savePlayerFile()
{
    if (!m_currentPlayer)
        return;
    auto player = std::make_shared<PropertyNode>("player", "AbstractPlayer");
    m_currentPlayer->saveOwnFile(*player);
    // A profile that stores nothing of its own never gets a file, and an old one stays untouched.
    if (player->size() == 0)
        return;
    PropertyStore store(playerFilePath());
    store.setMode(getFileMode());
    store.add(new PropertyValue("version", m_version));
    store.add(player);
    saveStore(store);
}

void PlayerManager::loadPlayerFile()
{
    waitForSaves();
    if (!m_currentPlayer)
        return;
    const std::string file = playerFilePath();
    PropertyStore store(file);
    store.setMode(getFileMode());
    if (!loadSavedFileOrKeepAside(store))
        return;
    PropertyValuePtr version = store.getValue("version");
    const std::string found = version ? version->getText() : std::string();
    if (!version || found != m_version)
    {
        keepSavedFileAside(file, getFileMode(), versionMismatch(found, m_version));
        return;
    }
    if (PropertyNodePtr player = store.getNode("player"))
        m_currentPlayer->loadOwnFile(*player);
}

} // namespace Tovan2
