#pragma once
// The player profiles: the list, the current profile, the player-list file that holds them all and
// each profile's own file, in the "players" folder of the saved-data folder, scrambled. The current
// profile's Lua table is the Lua global "player".
//
// Only the current profile is held in full. The others are held by their names and the text of
// what the list file holds for them (see PlayerListStore): a profile is read in full when it is
// chosen, and goes back to its text when another one is, unless something else still holds it;
// the list's save writes a profile held so as it was read. A list of a thousand profiles so costs
// a few MB, not the hundreds its profiles in full would.
//
// Invariant kept by every caller: whenever the list is not empty there is a current profile, and it
// is one of the listed ones. Names compare by their file-safe forms (makeUnambiguousFileName).
#include "engine/app/players/AbstractPlayer.h"
#include "engine/app/players/SavedFile.h"
#include "engine/core/containers/ROVodiru.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
    // new one's own file; the previous one is then held as its text again (unless it is held
    // elsewhere too). A name that is not
    // listed changes nothing. A profile read in full here that cannot be made is left out of the
    // list with a logged line (the list file is kept aside first, so nothing is lost) and the
    // current profile stays; one read with damaged entries is chosen, and the list file that held
    // it is kept aside before the next save replaces it.
    void selectPlayer(const std::string& name);
    // Removes the listed profile, its save-games folder and its own file, then saves the list. The
    // current profile is deactivated first and "player" becomes nil; callers select another one
    // first when others remain. A name that is not listed changes nothing.
    void deletePlayer(const std::string& name);
    // While a keep lives, the current profile stays current: choosing another one or deleting it is
    // refused with a line, and a profile added joins the list unchosen, with a line. A game under
    // way keeps its player so: whatever its screens open, its progress stays that player's.
    using CurrentKeep = std::shared_ptr<const void>;
    CurrentKeep keepCurrentPlayer();
    bool isCurrentPlayerKept() const { return !m_currentKeep.expired(); }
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

    // The listed profiles, in order.
    int32_t getPlayerCount() const { return int32_t(m_listed.size()); }
    // Empty text outside the list.
    const UTF8String& getPlayerName(int32_t index) const;
    // The listed profile held in full: the current one (and one held elsewhere too); null for one
    // held as its text, and outside the list.
    PlayerPtr getLoadedPlayer(int32_t index) const;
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
    // A listed profile: its name, and either the profile in full or the text of its saved element.
    struct Listed
    {
        UTF8String name;
        PlayerPtr player;
        std::string saved;
    };

    // The name itself, or the current profile's name for empty text.
    std::string resolveName(const std::string& name) const;
    void readPlayers(const PropertyNode& players, const std::string& file);
    // The profile made from its saved text; null (logged, the list file kept aside and the profile
    // left out of the list) when it cannot be made.
    PlayerPtr readListed(int32_t index);
    // Every listed profile held in full but the current one goes back to its text, unless it is
    // held elsewhere too.
    void keepUnheldAsText();
    void setCurrentPlayer(const PlayerPtr& player);
    // Renames the files and save-games folders that older versions named by makeSafeFileName to the
    // names makeUnambiguousFileName gives, where those are free. An older name that is another
    // listed profile's newer name holds that profile's file, unless that profile's own older file
    // is still there (then this one moves first, and the other after it).
    void adoptOlderFileNames();

    // A store written as the saving mode says: on the background writer, or here and now.
    void saveStore(PropertyStore& store);

    std::unique_ptr<BackgroundFileWriter> m_writer;
    std::vector<Listed> m_listed;
    std::string m_version;
    std::string m_playersFolder = "players";
    std::string m_saveGamesFolder = "savegames";
    PlayerPtr m_currentPlayer;
    // Shared by the keeps alive; expired when none is.
    std::weak_ptr<const void> m_currentKeep;
    bool m_scrambled = true;
    ClassAllowList m_playerClasses = {"AbstractPlayer", "Player", "CarePlayer"};
};

} // namespace Tovan2
