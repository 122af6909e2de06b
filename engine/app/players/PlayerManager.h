#pragma once
// The player profiles: the list, the current profile, the player-list file that holds them all and
// each profile's own file, in the "players" folder of the saved-data folder, scrambled. The current
// profile's Lua table is the Lua global "player".
//
// Invariant kept by every caller: whenever the list is not empty there is a current profile, and it
// is one of the listed ones. Names compare by their file-safe forms (makeUnambiguousFileName).
#include "engine/app/players/AbstractPlayer.h"
#include "engine/app/players/SavedFile.h"
#include "engine/core/containers/ROVodiru.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Tovan2
{

class BackgroundFileWriter;
class PropertyStore;

class PlayerManager
{
public:
    using PlayerPtr = std::shared_ptr<AbstractPlayer>;

    explicit PlayerManager(const std::string& version);
    PlayerManager(const PlayerManager&) = delete;
    PlayerManager& operator=(const PlayerManager&) = delete;
    virtual ~PlayerManager();

    // Reads the player list. A list of another version, or one that cannot be read, is kept aside
    // as a backup and the manager starts without profiles; a missing one changes nothing.
    virtual void loadPlayerList();
    // Writes the player list (in one step: a crash keeps the old file), then the current profile's
    // own file.
    virtual void savePlayerList();

    // From now on the list and the profiles' files are written on a thread of the manager's own,
    // so that a save never stalls a frame (the latest save of a file wins; the old file or the new
    // is on disk, never a mix). Reading, deleting and the manager's end wait for writes in hand.
    void setBackgroundSaving(bool on);
    // Returns once every save asked for so far is on disk (or has failed, logged).
    void waitForSaves();

    // The game's way of adding a profile: it becomes current when it is the first, is appended,
    // selected and saved. False, and nothing changes, for an empty pointer or a name that is taken.
    bool addPlayer(const PlayerPtr& player);
    // Makes the listed profile current, saving and deactivating the previous one and loading the
    // new one's own file. A name that is not listed changes nothing.
    void selectPlayer(const std::string& name);
    // Removes the listed profile, its save-games folder and its own file, then saves the list. The
    // current profile is deactivated first and "player" becomes nil; callers select another one
    // first when others remain. A name that is not listed changes nothing.
    void deletePlayer(const std::string& name);
    // Whether the name is taken: a listed profile has its file-safe form or looks the same, or the
    // name's form is the file name an older version gave a listed profile (whose file may still be
    // there).
    bool hasPlayer(const std::string& name) const;
    // The position of the first profile with the name (empty: the current profile's name); -1 when
    // there is none.
    int32_t findPlayer(const std::string& name = std::string()) const;
    // Sets the Lua global "player" to the current profile's table, or nil without one.
    void publishCurrentPlayer();

    // The current profile's own file: written only when the profile stores something in it; read
    // only when its version matches (another version is kept aside as a backup).
    void loadPlayerFile();
    void savePlayerFile();

    // The plain names; on disk the files carry the scrambled suffix of the file mode. Building a
    // file name creates its folder.
    std::string listFilePath() const;
    // name empty: the current profile.
    std::string playerFilePath(const std::string& name = std::string()) const;
    std::string saveFolderPath(const std::string& name = std::string()) const;
    // Deletes the profile's save-games folder with everything in it; a missing folder is no error.
    void deleteSaveFolder(const std::string& name = std::string());

    const ROVodiru<PlayerPtr>& getPlayers() const { return m_players; }
    const PlayerPtr& getCurrentPlayer() const { return m_currentPlayer; }
    const std::string& getVersion() const { return m_version; }
    bool isScrambled() const { return m_scrambled; }
    // The file mode of every store of this manager.
    uint32_t getFileMode() const;

    // The profile classes the player list may create ("AbstractPlayer", "Player", "CarePlayer" by
    // default); the game replaces the list when it saves other classes.
    const ClassAllowList& getPlayerClasses() const { return m_playerClasses; }
    void setPlayerClasses(const ClassAllowList& classes) { m_playerClasses = classes; }

private:
    // The name itself, or the current profile's name for empty text.
    std::string resolveName(const std::string& name) const;
    void readPlayers(const PropertyNode& players, const std::string& file);
    void setCurrentPlayer(const PlayerPtr& player);
    // Renames the files and save-games folders that older versions named by makeSafeFileName to the
    // names makeUnambiguousFileName gives, where those are free. An older name that is another
    // listed profile's newer name holds that profile's file, unless that profile's own older file
    // is still there (then this one moves first, and the other after it).
    void adoptOlderFileNames();

    // A store written as the saving mode says: on the background writer, or here and now.
    void saveStore(PropertyStore& store);

    std::unique_ptr<BackgroundFileWriter> m_writer;
    ROVodiru<PlayerPtr> m_players;
    std::string m_version;
    std::string m_playersFolder = "players";
    std::string m_saveGamesFolder = "savegames";
    PlayerPtr m_currentPlayer;
    bool m_scrambled = true;
    ClassAllowList m_playerClasses = {"AbstractPlayer", "Player", "CarePlayer"};
};

} // namespace Tovan2
