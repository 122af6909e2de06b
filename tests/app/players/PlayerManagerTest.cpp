/*
 * Tests PlayerManager on real files: adding, choosing, renaming, deleting, saving and reading back
 * player profiles. Many cases let one manager, or the test itself, write the files and a second
 * manager read them, then check the names, the current profile, the Lua global, the log and what
 * is left on disk. One scrambled list file holds the profiles, and a profile with more to store
 * has a file of its own beside it. Loading makes only the current profile into an object; the
 * others are held as text until they are chosen. Input that cannot be used is logged, and the file
 * that held it is kept under a backup name.
 */
#include "engine/app/players/PlayerManager.h"

#include "engine/app/players/PlayerName.h"
#include "engine/core/files/FileMode.h"
#include "engine/core/files/FileSystemTestHooks.h"
#include "engine/core/property/PropertyStore.h"
#include "engine/core/property/PropertyVector.h"
#include "engine/core/system/LogCapture.h"
#include "platform/os/FileSizeLimit.h"
#include "tests/app/players/PlayersTestSupport.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <lua.hpp>
#include <map>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Tovan2::playerstest
{
namespace
{

// Swaps the first match only. When there is none the test fails but the text comes back unchanged,
// since std::string::replace would throw on npos.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The hearts of such a profile are an attribute of its entry in the list file, so it has no file
// of its own.
std::shared_ptr<ProgressPlayer> progressPlayer(const std::string& name, int32_t hearts)
{
    auto player = std::make_shared<ProgressPlayer>();
    player->setName(name);
    player->hearts = hearts;
    return player;
}

// Notes go to the profile's own file and not to the list. With empty notes no such file is
// written, which the cases about file names rely on.
std::shared_ptr<NotesPlayer> notesPlayer(const std::string& name, const std::string& notes)
{
    auto player = std::make_shared<NotesPlayer>();
    player->setName(name);
    player->notes = notes;
    return player;
}

// Adds to the shared fixture one reader for each place a profile shows up: the list file, the
// manager's own list and the Lua global.
class PlayerManagerTest : public SavedDataTest
{
protected:
    // The name on disk ends in ".!". A PropertyStore in scrambled mode is given the path without
    // that ending, as in storedList, and finds this file.
    std::string listFile() const { return playersFolder() + "/players.plrs.!"; }

    // The player list as the file holds it, read back through a scrambled store.
    PropertyNodePtr storedList()
    {
        PropertyStore store(playersFolder() + "/players.plrs");
        store.setMode(FILEMODE_SCRAMBLED);
        EXPECT_TRUE(store.loadFile(store.getPath(), FILEMODE_SCRAMBLED));
        return store.getNode("players");
    }

    // Goes by index, so the result keeps the list's order, and it works for profiles still held as
    // text because getPlayerName does not need them loaded.
    std::vector<std::string> names(const PlayerManager& manager) const
    {
        std::vector<std::string> result;
        for (int32_t i = 0; i < manager.getPlayerCount(); ++i)
            result.push_back(manager.getPlayerName(i).str());
        return result;
    }

    // The Lua global "player"'s name, or "nil".
    std::string luaPlayerName()
    {
        lua_State* L = host->getInterpreter();
        // The stack height is compared around the call because a value left behind would pile up
        // with each use. The script tests for nil itself, as indexing a nil "player" would raise a
        // Lua error.
        const int top = lua_gettop(L);
        LuaVar name = host->doString("if player == nil then return 'nil' end return player.name");
        EXPECT_EQ(lua_gettop(L), top);
        return name.toString();
    }
};

TEST_F(PlayerManagerTest, ListRoundTripsThroughTheScrambledFile)
{
    {
        PlayerManager manager("1.0");
        manager.loadPlayerList();
        ASSERT_TRUE(manager.addPlayer(progressPlayer("Ann", 5)));
        ASSERT_TRUE(manager.addPlayer(progressPlayer("Bob", 7)));
        // Adding a profile also chooses it, so Bob is the current one up to this line.
        manager.selectPlayer("Ann");
        manager.savePlayerList();
    }
    // Only the scrambled name exists, and its bytes are not plain XML.
    EXPECT_EQ(filesIn(playersFolder()), std::vector<std::string>{"players.plrs.!"});
    EXPECT_EQ(readRaw(listFile()).find("<players"), std::string::npos);
    EXPECT_NE(unscrambled(listFile()).find("playernames"), std::string::npos);

    PlayerManager again("1.0");
    again.loadPlayerList();
    EXPECT_EQ(names(again), (std::vector<std::string>{"Ann", "Bob"}));
    auto ann = std::dynamic_pointer_cast<ProgressPlayer>(again.getLoadedPlayer(0));
    ASSERT_TRUE(ann) << "profiles come back as the class that saved them";
    EXPECT_EQ(ann->hearts, 5);
    EXPECT_EQ(again.getCurrentPlayer(), ann);
    EXPECT_EQ(luaPlayerName(), "Ann");
    EXPECT_FALSE(again.getLoadedPlayer(1)) << "a profile not chosen is read when it is";
    // Lets go of Ann before Bob is chosen. A profile that is still held elsewhere stays loaded,
    // and the check that index 0 is no longer loaded would then fail.
    ann.reset();
    again.selectPlayer("Bob");
    auto bob = std::dynamic_pointer_cast<ProgressPlayer>(again.getLoadedPlayer(1));
    ASSERT_TRUE(bob) << "profiles come back as the class that saved them";
    EXPECT_EQ(bob->hearts, 7);
    EXPECT_EQ(again.getCurrentPlayer(), bob);
    EXPECT_FALSE(again.getLoadedPlayer(0)) << "the one chosen before is held as saved again";
    // A profile that stores nothing of its own never gets an own file.
    EXPECT_EQ(filesIn(playersFolder()), std::vector<std::string>{"players.plrs.!"});
}

TEST_F(PlayerManagerTest, ListWithoutProfilesHasVersionAndNoCurrentPlayer)
{
    PlayerManager manager("1.0");
    manager.savePlayerList();
    PropertyNodePtr list = storedList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->getType(), "Players");
    EXPECT_EQ(list->getString("version"), "1.0");
    // Without a current profile the attribute is left out altogether, not written with an empty
    // value.
    EXPECT_FALSE(list->hasProperty("currentplayer"));
    ASSERT_TRUE(list->getVector("playernames"));
    EXPECT_EQ(list->getVector("playernames")->size(), 0);
}

TEST_F(PlayerManagerTest, CurrentPlayerNamingNoProfileFallsBackToTheFirst)
{
    // "Zed" matches neither entry, so the current place goes to Ann at index 0 and the two
    // profiles load as usual.
    writeScrambled(listFile(), R"(<root><Players id="players" version="1.0" currentplayer="Zed">
        <Vector id="playernames"><Player name="Ann"/><Player name="Bob"/></Vector></Players></root>)");
    PlayerManager manager("1.0");
    manager.loadPlayerList();
    ASSERT_EQ(names(manager), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(manager.getCurrentPlayer(), manager.getLoadedPlayer(0));
}

// Saved in the background, the list and the profile's own file reach the disk by the time the
// manager reads again or ends, with the latest state.
TEST_F(PlayerManagerTest, SavesInTheBackgroundAreOnDiskWhenTheManagerReadsOrEnds)
{
    {
        PlayerManager manager("1.0");
        // From here on a save may return before its bytes are on disk, so whatever reads the files
        // has to wait for it.
        manager.setBackgroundSaving(true);
        ASSERT_TRUE(manager.addPlayer(progressPlayer("Ann", 3)));
        ASSERT_TRUE(manager.addPlayer(notesPlayer("Bob", "first")));
        manager.selectPlayer("Bob");
        ASSERT_EQ(manager.getCurrentPlayer()->getName().str(), "Bob");
        // The change is made in memory only, and the save after it has to carry it to disk. If the
        // read that follows did not wait, it could bring back "first" from the older file.
        std::static_pointer_cast<NotesPlayer>(manager.getCurrentPlayer())->notes = "latest";
        manager.savePlayerList();
        // Reading waits for the writes in hand.
        manager.loadPlayerFile();
        EXPECT_EQ(std::static_pointer_cast<NotesPlayer>(manager.getCurrentPlayer())->notes, "latest");
        // No save is asked for after Cy is added and chosen. The end of the scope has to finish
        // the writes these two calls started, or the next manager would not list Cy.
        ASSERT_TRUE(manager.addPlayer(progressPlayer("Cy", 1)));
        manager.selectPlayer("Cy");
    }
    PlayerManager again("1.0");
    // The allowed classes are checked when a list is read, not when a profile is added: Bob went
    // in above without this call, but would be left out here without it.
    again.setPlayerClasses({"Player", "NotesPlayer"});
    again.loadPlayerList();
    EXPECT_EQ(names(again), (std::vector<std::string>{"Ann", "Bob", "Cy"}));
    again.selectPlayer("Bob");
    ASSERT_EQ(again.getCurrentPlayer()->getName().str(), "Bob");
    EXPECT_EQ(std::static_pointer_cast<NotesPlayer>(again.getCurrentPlayer())->notes, "latest");
}

// Entries no reader uses would vanish at the next save without a word: each is named (escaped)
// and the file is kept aside once; the profiles beside them load as ever.
TEST_F(PlayerManagerTest, EntriesAListDoesNotUseAreNamedAndTheFileKeptAside)
{
    // Holds three things that a player list has no use for: the attribute "junk", a String whose
    // id contains a tab, and a Node beside the list. The log shows the tab as \x09, and the 200
    // characters of the String's value count as part of one entry, which gives 3 in all.
    const std::string bytes = R"(<root><Players id="players" version="1.0" currentplayer="Ann" junk="x">
        <Vector id="playernames"><Player name="Ann"/></Vector><String id="bad&#9;name">)" +
                              std::string(200, 'j') + R"(</String></Players><Node id="extra"/></root>)";
    writeScrambled(listFile(), bytes);
    testing::internal::CaptureStderr();
    PlayerManager manager("1.0");
    manager.loadPlayerList();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(names(manager), std::vector<std::string>{"Ann"});
    for (const char* named : {"holds 'extra', which", "holds 'junk', which", "holds 'bad\\x09name', which"})
        EXPECT_NE(log.find(named), std::string::npos) << named << "\n" << log;
    EXPECT_NE(log.find("held 3 entries a player list does not use"), std::string::npos) << log;
    EXPECT_EQ(unscrambled(listFile() + ".bak"), bytes);

    // A list of only what it uses says nothing of the kind.
    manager.savePlayerList();
    testing::internal::CaptureStderr();
    PlayerManager again("1.0");
    again.loadPlayerList();
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("does not use"), std::string::npos);
    EXPECT_EQ(names(again), std::vector<std::string>{"Ann"});
}

// Files that cannot be used: each is kept aside under a new backup name, the loss is logged, and
// the manager starts without profiles.
TEST_F(PlayerManagerTest, UnusableListIsKeptAsideAndProgressStartsEmpty)
{
    // One unusable file. "what" names the case in a failure, "scramble" tells whether the bytes
    // are scrambled on their way to disk, and "logged" is the reason the log has to give.
    struct Case
    {
        const char* what;
        std::string bytes; // as stored on disk
        bool scramble;
        const char* logged;
    };
    const std::string otherVersion = R"(<root><Players id="players" version="0.9" currentplayer="Ann">
        <Vector id="playernames"><Player name="Ann"/></Vector></Players></root>)";
    // A missing version is treated as an empty one and refused like any other mismatch. The last
    // entry passes its length, 4 bytes and the 7 of "garbage", because its first byte is zero and
    // a plain C string would end there.
    const Case cases[] = {
        {"another version", otherVersion, true, "version '0.9', not '1.0'"},
        {"no version", R"(<root><Players id="players"><Vector id="playernames"><Player name="Ann"/>
            </Vector></Players></root>)",
         true, "version '', not '1.0'"},
        {"broken XML", "<root><Players id=\"players\" version=\"1.0\"><Vector", true, "could not be read"},
        {"unscrambled XML", otherVersion, false, "could not be read"},
        {"no player list", "<root><Node id=\"other\"/></root>", true, "holds no player list"},
        {"profiles in a node, not a vector", R"(<root><Players id="players" version="1.0" currentplayer="Ann">
            <Node id="playernames"><Player name="Ann"/></Node></Players></root>)",
         true, "\"playernames\" is no vector"},
        {"profiles as a value", R"(<root><Players id="players" version="1.0" playernames="Ann"/></root>)",
         true, "\"playernames\" is no vector"},
        {"binary noise", std::string("\x00\xff\x10\x80garbage", 11), false, "could not be read"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        // Every case starts with an empty folder: a backup left by the case before would push the
        // next one to a higher number than the ".1.bak" expected below.
        fs::remove_all(playersFolder(), ignored);
        fs::create_directories(playersFolder());
        if (c.scramble)
            writeScrambled(listFile(), c.bytes);
        else
            writeRaw(listFile(), c.bytes);
        // An older backup is there already and must survive.
        writeRaw(listFile() + ".bak", "older backup");

        testing::internal::CaptureStderr();
        PlayerManager manager("1.0");
        manager.loadPlayerList();
        const std::string log = testing::internal::GetCapturedStderr();

        EXPECT_EQ(manager.getPlayerCount(), 0);
        EXPECT_FALSE(manager.getCurrentPlayer());
        EXPECT_EQ(luaPlayerName(), "nil");
        EXPECT_EQ(readRaw(listFile() + ".bak"), "older backup");
        // The plain ".bak" name is taken by the older backup, so the new one gets the number 1 in
        // front of its ending.
        const std::string kept = listFile() + ".1.bak";
        EXPECT_EQ(c.scramble ? unscrambled(kept) : readRaw(kept), c.bytes) << "the file itself is kept";
        // The file is moved and not copied, so no list is there until the next save writes one.
        EXPECT_FALSE(fs::exists(listFile()));
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_NE(log.find("players.plrs.!.1.bak"), std::string::npos) << log;

        // The next save starts a fresh list beside the backups.
        manager.savePlayerList();
        EXPECT_EQ(filesIn(playersFolder()),
                  (std::vector<std::string>{"players.plrs.!", "players.plrs.!.1.bak", "players.plrs.!.bak"}));
    }
}

// The list obeys what addPlayer does: every profile has a name and no two share one. Whatever is left
// out stays in the backup.
TEST_F(PlayerManagerTest, ProfilesWithoutANameOrWithATakenNameAreSkipped)
{
    // Of the five entries two are kept, Ann with 1 heart and Bob. Three are skipped: the one with
    // no name attribute, the one with an empty name and the second Ann, which is the count of 3 in
    // the log.
    const std::string list = R"(<root><Players id="players" version="1.0" currentplayer="Bob">
        <Vector id="playernames"><Player name="Ann" hearts="1"/><Player hearts="2"/><Player name="" hearts="3"/>
        <Player name="Ann" hearts="4"/><Player name="Bob" hearts="5"/></Vector></Players></root>)";
    writeScrambled(listFile(), list);

    testing::internal::CaptureStderr();
    PlayerManager manager("1.0");
    manager.loadPlayerList();
    const std::string log = testing::internal::GetCapturedStderr();

    ASSERT_EQ(names(manager), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(manager.getCurrentPlayer()->getName().str(), "Bob");
    EXPECT_NE(log.find("a profile without a name"), std::string::npos) << log;
    EXPECT_NE(log.find("a second profile named 'Ann'"), std::string::npos) << log;
    EXPECT_NE(log.find("held 3 profile(s)"), std::string::npos) << log;
    EXPECT_EQ(unscrambled(listFile() + ".bak"), list);
    // Ann has been held as text since the load, because Bob is current. Choosing her reads that
    // text, and her hearts show which of the two entries was kept: 1 from the first, 4 from the
    // second.
    manager.selectPlayer("Ann");
    auto ann = std::dynamic_pointer_cast<ProgressPlayer>(manager.getCurrentPlayer());
    ASSERT_TRUE(ann);
    EXPECT_EQ(ann->hearts, 1) << "the first wins";
}

TEST_F(PlayerManagerTest, ProfilesBeyondTheLimitAreLeftOutAndKeptAside)
{
    std::string profiles;
    // The loop runs up to and including the limit, so the list holds one profile too many, from p0
    // to the one numbered MAX_SAVED_PLAYERS.
    for (int32_t i = 0; i <= MAX_SAVED_PLAYERS; ++i)
        profiles += "<Player name=\"p" + std::to_string(i) + "\"/>";
    const std::string list = R"(<root><Players id="players" version="1.0"><Vector id="playernames">)" +
                             profiles + "</Vector></Players></root>";
    writeScrambled(listFile(), list);

    testing::internal::CaptureStderr();
    PlayerManager manager("1.0");
    manager.loadPlayerList();
    const std::string log = testing::internal::GetCapturedStderr();

    EXPECT_EQ(manager.getPlayerCount(), MAX_SAVED_PLAYERS);
    // The list names no current profile, so p0 takes the place and is the one object the factory
    // makes.
    EXPECT_EQ(progressFactory->created, 1) << "only the current profile is made, nothing past the limit";
    EXPECT_NE(log.find("profiles, more than"), std::string::npos) << log;
    EXPECT_EQ(unscrambled(listFile() + ".bak"), list);
    // This save replaces the oversized list with one cut to the limit. The first load has already
    // used the ".bak" name, so if the second load refused anything it would show as ".1.bak".
    manager.savePlayerList();
    PlayerManager again("1.0");
    again.loadPlayerList();
    EXPECT_EQ(again.getPlayerCount(), MAX_SAVED_PLAYERS);
    EXPECT_FALSE(fs::exists(listFile() + ".1.bak")) << "what was saved loads whole";
}

// A list of far more profiles than a player can have is read up to the limit and no further: the
// first profiles are kept, the count of the rest is logged as left unread, and the file is kept
// aside whole.
TEST_F(PlayerManagerTest, AHugeListIsReadOnlyUpToTheLimit)
{
    const int32_t count = 100 * MAX_SAVED_PLAYERS;
    std::string profiles;
    // An entry takes 18 characters and its digits, so 26 apiece leaves room for eight digits and
    // the string does not have to be moved while it grows.
    profiles.reserve(size_t(count) * 26);
    for (int32_t i = 0; i < count; ++i)
        profiles += "<Player name=\"p" + std::to_string(i) + "\"/>";
    const std::string list =
        R"(<root><Players id="players" version="1.0" currentplayer="p5"><Vector id="playernames">)" +
        profiles + "</Vector></Players></root>";
    writeScrambled(listFile(), list);

    testing::internal::CaptureStderr();
    PlayerManager manager("1.0");
    manager.loadPlayerList();
    const std::string log = testing::internal::GetCapturedStderr();

    ASSERT_EQ(manager.getPlayerCount(), MAX_SAVED_PLAYERS);
    // The profiles kept are the first ones in file order, so the last name in the list is the
    // limit less one, counted from p0.
    EXPECT_EQ(manager.getPlayerName(MAX_SAVED_PLAYERS - 1).str(),
              "p" + std::to_string(MAX_SAVED_PLAYERS - 1));
    EXPECT_EQ(manager.getCurrentPlayer()->getName().str(), "p5");
    // The list holds 100 times the limit and reading stops at the limit, so the unread rest is 99
    // times the limit.
    const std::string unread = std::to_string(count - MAX_SAVED_PLAYERS);
    EXPECT_NE(log.find("holds " + std::to_string(count) + " profiles, more than the " +
                       std::to_string(MAX_SAVED_PLAYERS) + " it may; the rest are left out (" + unread +
                       " of them unread)"),
              std::string::npos)
        << log;
    EXPECT_EQ(unscrambled(listFile() + ".bak"), list);
}

// Only the current profile is read in full. The others are held as the list file holds them, and
// the next save writes them back byte for byte, with what their class does not read; chosen, a
// profile is read in full and the one before it goes back to what it saves.
TEST_F(PlayerManagerTest, ProfilesNotChosenAreWrittenBackAsTheyWereRead)
{
    {
        // A real save supplies the starting text. Its spacing and attribute order are the writer's
        // own, which the comparison byte for byte below depends on.
        PlayerManager manager("1.0");
        ASSERT_TRUE(manager.addPlayer(progressPlayer("Ann", 5)));
        ASSERT_TRUE(manager.addPlayer(progressPlayer("Bob", 7)));
        ASSERT_TRUE(manager.addPlayer(progressPlayer("Cy", 9)));
        manager.selectPlayer("Ann");
        manager.savePlayerList();
    }
    const std::string bob = R"(<Player name="Bob" hearts="7" />)";
    // Gives Bob what ProgressPlayer does not read: the attribute "mood" and a vector with a string
    // and an empty node. The "&amp;" has to come back as it is, neither turned into a bare "&" nor
    // escaped twice, and the line breaks and indentation are part of the comparison as well.
    const std::string bobWithMore = "<Player name=\"Bob\" hearts=\"7\" mood=\"calm\">\n"
                                    "                <Vector id=\"badges\">\n"
                                    "                    <String>gold &amp; silver</String>\n"
                                    "                    <Node id=\"plain\" />\n"
                                    "                </Vector>\n"
                                    "            </Player>";
    std::string list = unscrambled(listFile());
    const size_t at = list.find(bob);
    ASSERT_NE(at, std::string::npos) << list;
    list.replace(at, bob.size(), bobWithMore);
    writeScrambled(listFile(), list);
    // The factory counts over the whole test, so the checks below use the difference from this
    // value.
    const int createdBefore = progressFactory->created;

    PlayerManager manager("1.0");
    manager.loadPlayerList();
    ASSERT_EQ(names(manager), (std::vector<std::string>{"Ann", "Bob", "Cy"}));
    EXPECT_EQ(progressFactory->created - createdBefore, 1) << "only the current profile is made";
    EXPECT_TRUE(manager.getLoadedPlayer(0));
    EXPECT_FALSE(manager.getLoadedPlayer(1));
    EXPECT_FALSE(manager.getLoadedPlayer(2));
    // In this save Ann is written from her object, Bob and Cy from the text they were read as. The
    // result has to match the file in both cases.
    manager.savePlayerList();
    EXPECT_EQ(unscrambled(listFile()), list) << "byte for byte";

    // Choosing Cy makes the second object. Ann is held by nobody else, so her object is given up
    // and she is kept as text again.
    manager.selectPlayer("Cy");
    EXPECT_EQ(progressFactory->created - createdBefore, 2);
    EXPECT_FALSE(manager.getLoadedPlayer(0)) << "the profile chosen before is held as saved again";
    auto cy = std::dynamic_pointer_cast<ProgressPlayer>(manager.getLoadedPlayer(2));
    ASSERT_TRUE(cy);
    EXPECT_EQ(cy->hearts, 9);
    cy->hearts = 10;
    manager.savePlayerList();
    // Just two places may differ from the list as it was read: the current name and Cy's hearts.
    // Bob's additional entries have to be there still, after two saves, though he was never made
    // into an object.
    const std::string expected =
        replaced(replaced(list, "currentplayer=\"Ann\"", "currentplayer=\"Cy\""),
                 "<Player name=\"Cy\" hearts=\"9\"", "<Player name=\"Cy\" hearts=\"10\"");
    EXPECT_EQ(unscrambled(listFile()), expected);
    EXPECT_EQ(filesIn(playersFolder()), std::vector<std::string>{"players.plrs.!"})
        << "nothing is kept aside";

    // Held elsewhere too, a profile stays in full when another is chosen: what is changed through
    // that hold is saved.
    manager.selectPlayer("Ann");
    EXPECT_EQ(manager.getLoadedPlayer(2), cy);
    cy->hearts = 11;
    manager.savePlayerList();
    EXPECT_NE(unscrambled(listFile()).find(R"(<Player name="Cy" hearts="11" />)"), std::string::npos);
}

// A profile read when it is chosen that cannot be made is left out with a line, and the file that
// held it is kept aside: the current profile and the others stay. One named current at the start
// gives its place to the first that reads.
TEST_F(PlayerManagerTest, AProfileThatCannotBeReadWhenChosenIsLeftOutAndKeptAside)
{
    // ScoreEntry is among the classes allowed below, so Zed passes the check made when the list is
    // read. The failure comes later, when a player is to be made from his entry.
    const std::string list = R"(<root><Players id="players" version="1.0" currentplayer="Ann">
        <Vector id="playernames"><Player name="Ann" hearts="1"/><ScoreEntry name="Zed"/>)"
                             R"(<Player name="Bob" hearts="2"/></Vector></Players></root>)";
    writeScrambled(listFile(), list);
    {
        PlayerManager manager("1.0");
        manager.setPlayerClasses({"Player", "ScoreEntry"});
        manager.loadPlayerList();
        ASSERT_EQ(names(manager), (std::vector<std::string>{"Ann", "Zed", "Bob"}));
        // Zed is still held as text, so nothing has been found wrong with him yet and there is no
        // reason for a backup.
        EXPECT_FALSE(fs::exists(listFile() + ".bak"));

        testing::internal::CaptureStderr();
        manager.selectPlayer("Zed");
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(names(manager), (std::vector<std::string>{"Ann", "Bob"}));
        ASSERT_TRUE(manager.getCurrentPlayer());
        EXPECT_EQ(manager.getCurrentPlayer()->getName().str(), "Ann") << "the current profile stays";
        EXPECT_EQ(luaPlayerName(), "Ann");
        EXPECT_NE(log.find("holds the profile 'Zed', which cannot be read; it is left out"),
                  std::string::npos)
            << log;
        EXPECT_EQ(unscrambled(listFile() + ".bak"), list) << "what was left out is kept";
        // With Zed left out, Bob has moved from index 2 to index 1. He still has to be read from
        // his own text, which his 2 hearts show.
        manager.selectPlayer("Bob");
        auto bob = std::dynamic_pointer_cast<ProgressPlayer>(manager.getCurrentPlayer());
        ASSERT_TRUE(bob);
        EXPECT_EQ(bob->hearts, 2);
    }

    std::error_code ignored;
    fs::remove_all(playersFolder(), ignored);
    // Now the list names Zed as current, so the load itself has to read him. He fails, and Ann
    // takes the place as the first entry that can be read.
    writeScrambled(listFile(), replaced(list, "currentplayer=\"Ann\"", "currentplayer=\"Zed\""));
    PlayerManager manager("1.0");
    manager.setPlayerClasses({"Player", "ScoreEntry"});
    manager.loadPlayerList();
    EXPECT_EQ(names(manager), (std::vector<std::string>{"Ann", "Bob"}));
    ASSERT_TRUE(manager.getCurrentPlayer());
    EXPECT_EQ(manager.getCurrentPlayer()->getName().str(), "Ann");
    EXPECT_TRUE(fs::exists(listFile() + ".bak"));

    // Many that cannot be read at the start: the first few are named, and all are counted.
    fs::remove_all(playersFolder(), ignored);
    // The list names no current profile and the 40 bad entries, z0 to z39, stand before Ann. The
    // load therefore tries and drops every one of them before it reaches her.
    std::string unreadable;
    for (int i = 0; i < 40; ++i)
        unreadable += "<ScoreEntry name=\"z" + std::to_string(i) + "\"/>";
    writeScrambled(listFile(), R"(<root><Players id="players" version="1.0"><Vector id="playernames">)" +
                                   unreadable + R"(<Player name="Ann"/></Vector></Players></root>)");
    testing::internal::CaptureStderr();
    PlayerManager many("1.0");
    many.setPlayerClasses({"Player", "ScoreEntry"});
    many.loadPlayerList();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(names(many), std::vector<std::string>{"Ann"});
    size_t lines = 0;
    // Counts the log lines by counting their shared phrase, searching on from just past the start
    // of the last match. The lines stop at MAX_LOGGED_REFUSALS, while the closing line gives the
    // full 40.
    for (size_t at = log.find("which cannot be read"); at != std::string::npos;
         at = log.find("which cannot be read", at + 1))
        ++lines;
    EXPECT_EQ(lines, size_t(MAX_LOGGED_REFUSALS)) << log;
    EXPECT_NE(log.find("held 40 profile(s) that could not be read"), std::string::npos) << log;
}

TEST_F(PlayerManagerTest, MissingListChangesNothingAndKeepsNothingAside)
{
    PlayerManager manager("1.0");
    manager.loadPlayerList();
    EXPECT_EQ(manager.getPlayerCount(), 0);
    // Loading writes nothing either: no empty list appears in the folder, and no backup, as there
    // was no file to keep.
    EXPECT_EQ(filesIn(playersFolder()), std::vector<std::string>{});
}

TEST_F(PlayerManagerTest, ListCreatesOnlyAllowedClasses)
{
    // "NotesPlayer" has a factory, but the list may not hold it unless the game says so.
    const std::string list = R"(<root><Players id="players" version="1.0" currentplayer="Eve">
        <Vector id="playernames"><Player name="Ann" hearts="3"/><NotesPlayer name="Eve"/>
        <GameNode name="Node"/><String>Text</String></Vector></Players></root>)";
    writeScrambled(listFile(), list);

    testing::internal::CaptureStderr();
    PlayerManager manager("1.0");
    manager.loadPlayerList();
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(names(manager), std::vector<std::string>{"Ann"});
    // The list names Eve as current, but her class is refused. Ann is the only entry left and
    // takes the place.
    EXPECT_EQ(manager.getCurrentPlayer(), manager.getLoadedPlayer(0));
    EXPECT_EQ(notesFactory->created, 0) << "a refused class is never created";
    EXPECT_EQ(progressFactory->created, 1);
    EXPECT_NE(log.find("'NotesPlayer'"), std::string::npos) << log;
    EXPECT_NE(log.find("'GameNode'"), std::string::npos) << log;
    // What was left out is not lost: the file is kept aside before the next save replaces it.
    EXPECT_EQ(unscrambled(listFile() + ".bak"), list);

    // The same list is written anew for a manager that allows NotesPlayer. Eve is now listed and
    // current, while GameNode and String are refused as before.
    writeScrambled(listFile(), list);
    PlayerManager allowing("1.0");
    allowing.setPlayerClasses({"Player", "NotesPlayer"});
    allowing.loadPlayerList();
    EXPECT_EQ(names(allowing), (std::vector<std::string>{"Ann", "Eve"}));
    EXPECT_TRUE(std::dynamic_pointer_cast<NotesPlayer>(allowing.getCurrentPlayer()));
}

TEST_F(PlayerManagerTest, ProfileWithDamagedEntriesLoadsAndTheFileIsKeptAside)
{
    // A negative number of hearts is the damage. It costs the profile that value but not its place
    // in the list. Bob is named as current so that Ann stays unread until she is chosen.
    const std::string list = R"(<root><Players id="players" version="1.0" currentplayer="Bob">
        <Vector id="playernames"><Player name="Ann" hearts="-4"/><Player name="Bob" hearts="2"/></Vector>
        </Players></root>)";
    writeScrambled(listFile(), list);

    PlayerManager manager("1.0");
    manager.loadPlayerList();
    EXPECT_EQ(names(manager), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(manager.getCurrentPlayer(), manager.getLoadedPlayer(1));
    EXPECT_FALSE(fs::exists(listFile() + ".bak")) << "a profile not chosen is not read yet";

    // Read when chosen, the damaged profile is chosen and the file is kept aside.
    testing::internal::CaptureStderr();
    manager.selectPlayer("Ann");
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(manager.getCurrentPlayer());
    EXPECT_EQ(manager.getCurrentPlayer()->getName().str(), "Ann");
    EXPECT_EQ(unscrambled(listFile() + ".bak"), list) << "the file as it was, before the next save";
    EXPECT_NE(log.find("held the profile 'Ann' with damaged entries"), std::string::npos) << log;
}

TEST_F(PlayerManagerTest, NamesCompareByTheirFileSafeForms)
{
    // U+00E9 followed by "1", and U+0E91: older versions named both "#E91".
    const std::string first = "\xC3\xA9"
                              "1";
    const std::string second = "\xE0\xBA\x91";
    PlayerManager manager("1.0");
    ASSERT_TRUE(manager.addPlayer(progressPlayer("Bob", 1)));
    ASSERT_TRUE(manager.addPlayer(progressPlayer(first, 1)));
    // The second name is not listed yet. Compared by the older form, which both share, it would be
    // reported as taken.
    EXPECT_FALSE(manager.hasPlayer(second));
    EXPECT_TRUE(manager.hasPlayer(first));
    EXPECT_FALSE(manager.hasPlayer("bob")) << "the comparison is exact";
    EXPECT_EQ(manager.findPlayer(first), 1);
    EXPECT_EQ(manager.findPlayer(), 1) << "no name: the current profile";
    EXPECT_EQ(manager.findPlayer("Zed"), -1);
    EXPECT_FALSE(manager.addPlayer(progressPlayer(first, 2))) << "the name is taken";
    EXPECT_TRUE(manager.addPlayer(progressPlayer(second, 2))) << "another name, another file";
    EXPECT_EQ(manager.findPlayer(second), 2);
    EXPECT_FALSE(manager.addPlayer(progressPlayer("", 2)));
    EXPECT_FALSE(manager.addPlayer(nullptr));
    // The three are Bob and the two names in question; the refused additions have left nothing in
    // the list.
    EXPECT_EQ(manager.getPlayerCount(), 3);
    // A character written as a number is closed by a semicolon: U+00E9 and "1" become "#E9;1",
    // U+0E91 becomes "#E91;". Without the semicolon both would read "#E91" and the two profiles
    // would share one file.
    EXPECT_EQ(manager.playerFilePath(first), playersFolder() + "/#E9;1.plr");
    EXPECT_EQ(manager.playerFilePath(second), playersFolder() + "/#E91;.plr");
}

TEST_F(PlayerManagerTest, FilesNamedTheOlderWayAreStillRead)
{
    // "à1" made by an older version: its own file and save games under the older name "#E01".
    const std::string older = "\xC3\xA0"
                              "1";
    const std::string newer = "\xE0\xB8\x81"; // U+0E01, also "#E01" the older way
    {
        // Adding the profile is enough to write both the list and the profile's own file; no save
        // has to be asked for.
        PlayerManager manager("1.0");
        manager.setPlayerClasses({"NotesPlayer"});
        ASSERT_TRUE(manager.addPlayer(notesPlayer(older, "from before")));
    }
    // Puts the own file back under the name without the semicolon, "#E01" in place of "#E0;1". The
    // list holds the player's name and no file name, so the load has to look for the older form
    // itself.
    fs::rename(playersFolder() + "/#E0;1.plr.!", playersFolder() + "/#E01.plr.!");
    const std::string saves = getSavedDataFolder() + "/savegames";
    fs::create_directories(saves + "/#E01");
    writeRaw(saves + "/#E01/slot", "x");

    PlayerManager manager("1.0");
    manager.setPlayerClasses({"NotesPlayer"});
    testing::internal::CaptureStderr();
    manager.loadPlayerList();
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(names(manager), std::vector<std::string>{older});
    auto loaded = std::dynamic_pointer_cast<NotesPlayer>(manager.getCurrentPlayer());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->notes, "from before");
    // The load moves what it finds: the own file and the folder of save games now have the newer
    // name, and the older names are gone.
    EXPECT_TRUE(fs::exists(playersFolder() + "/#E0;1.plr.!"));
    EXPECT_FALSE(fs::exists(playersFolder() + "/#E01.plr.!"));
    EXPECT_EQ(manager.saveFolderPath(), saves + "/#E0;1");
    EXPECT_TRUE(fs::exists(saves + "/#E0;1/slot"));
    EXPECT_NE(log.find("#E01"), std::string::npos) << log;

    // The name that shared the older form is a name of its own, with nothing of "à1".
    ASSERT_TRUE(manager.addPlayer(notesPlayer(newer, "")));
    // The older form of this name is "#E01" too. The file of that name has been moved by now, so
    // the new profile starts with empty notes and does not pick up "from before".
    auto added = std::dynamic_pointer_cast<NotesPlayer>(manager.getCurrentPlayer());
    ASSERT_TRUE(added);
    EXPECT_EQ(added->notes, "");
    EXPECT_EQ(names(manager), (std::vector<std::string>{older, newer}));
}

// "#" is "#23;" now; "#;" was "#23;" in older versions (and is "#23;;" now).
const std::string HASH = "#";
// 23 is the hexadecimal code of "#". The older way wrote it as "#23" and kept the ";" after it,
// which gives "#23;". Now the number has a closing semicolon of its own, so the same name gives
// "#23;;".
const std::string HASH_SEMICOLON = "#;";

TEST_F(PlayerManagerTest, ANameWhoseFormIsAnOlderFileNameOfAListedProfileIsTaken)
{
    PlayerManager manager("1.0");
    manager.setPlayerClasses({"NotesPlayer"});
    ASSERT_TRUE(manager.addPlayer(notesPlayer(HASH_SEMICOLON, "semicolon")));
    // "#" would use the file "#23;", which is also where an older version kept the notes of "#;".
    // With "#;" already listed, a file of that name could belong to either of them, so the new
    // name counts as taken.
    EXPECT_TRUE(manager.hasPlayer(HASH));
    EXPECT_FALSE(manager.addPlayer(notesPlayer(HASH, "")));
    EXPECT_EQ(names(manager), std::vector<std::string>{HASH_SEMICOLON});
    EXPECT_EQ(manager.playerFilePath(HASH_SEMICOLON), playersFolder() + "/#23;;.plr");
}

// Sets up two names where the present file name of one is the older file name of the other, and
// reads their notes back through a new manager.
class CrossedFileNamesTest : public PlayerManagerTest
{
protected:
    // "#" listed first, then "#;" (a name of its own: its older name is "#"'s newer one).
    void listBoth(const std::string& hashNotes, const std::string& semicolonNotes)
    {
        // The order matters: "#;" can be added after "#", but not the other way round, as the case
        // above shows. Choosing "#" at the end makes it the profile that the next load reads
        // first.
        PlayerManager manager("1.0");
        manager.setPlayerClasses({"NotesPlayer"});
        ASSERT_TRUE(manager.addPlayer(notesPlayer(HASH, hashNotes)));
        ASSERT_TRUE(manager.addPlayer(notesPlayer(HASH_SEMICOLON, semicolonNotes)));
        manager.selectPlayer(HASH);
    }

    // Takes the form used in file names and not the player's name, so that each case spells out
    // which file it means.
    std::string file(const std::string& safeName) const
    {
        return playersFolder() + "/" + safeName + ".plr.!";
    }

    // Each profile's notes as a restarted manager reads them, by name.
    std::map<std::string, std::string> notesAfterRestart()
    {
        PlayerManager manager("1.0");
        manager.setPlayerClasses({"NotesPlayer"});
        testing::internal::CaptureStderr();
        manager.loadPlayerList();
        // Keeps the lines of the load alone; what is logged while the profiles are chosen below is
        // not part of it.
        log = testing::internal::GetCapturedStderr();
        std::map<std::string, std::string> notes;
        // A profile's own file is read when it is chosen, so each has to be chosen in turn. The
        // names were copied before the loop, so choosing does not disturb it.
        for (const std::string& name : names(manager))
        {
            manager.selectPlayer(name);
            notes[name] = std::dynamic_pointer_cast<NotesPlayer>(manager.getCurrentPlayer())->notes;
        }
        return notes;
    }

    // Replaced by each call of notesAfterRestart, so a check sees the log of the latest restart.
    std::string log;
};

TEST_F(CrossedFileNamesTest, TheNewerNameKeepsItsFileWhenTheOtherHasNone)
{
    // "#;" has no notes and so no file. Looking for its older name finds "#23;", which is the file
    // "#" uses today.
    listBoth("hash", "");
    ASSERT_TRUE(fs::exists(file("#23;")));
    ASSERT_FALSE(fs::exists(file("#23;;")));
    using Notes = std::map<std::string, std::string>;
    EXPECT_EQ(notesAfterRestart(), (Notes{{HASH, "hash"}, {HASH_SEMICOLON, ""}}));
    EXPECT_TRUE(fs::exists(file("#23;")));
    EXPECT_FALSE(fs::exists(file("#23;;")));
    // The log has to say that the file is left where it is. Moved to "#23;;", it would give the
    // notes "hash" to the wrong profile.
    EXPECT_NE(log.find("leaves"), std::string::npos) << log;
    EXPECT_EQ(notesAfterRestart(), (Notes{{HASH, "hash"}, {HASH_SEMICOLON, ""}})) << "and so at every start";
}

TEST_F(CrossedFileNamesTest, OlderFilesMoveInTurnToTheirNewerNames)
{
    listBoth("hash", "semicolon");
    // As an older version left them: "#" in "#23", "#;" in "#23;", and their save games so too.
    fs::rename(file("#23;"), file("#23"));
    // By now "#23;" is free. In the opposite order this rename would replace the file of "#" with
    // that of "#;".
    fs::rename(file("#23;;"), file("#23;"));
    const std::string saves = getSavedDataFolder() + "/savegames";
    fs::create_directories(saves + "/#23");
    writeRaw(saves + "/#23/slot", "hash");
    fs::create_directories(saves + "/#23;");
    writeRaw(saves + "/#23;/slot", "semicolon");

    using Notes = std::map<std::string, std::string>;
    // The manager has to move the files in the reverse order: "#23;" goes to "#23;;" first, and
    // then "#23" can take the name that is free. The save games follow the same path.
    EXPECT_EQ(notesAfterRestart(), (Notes{{HASH, "hash"}, {HASH_SEMICOLON, "semicolon"}})) << log;
    EXPECT_EQ(filesIn(playersFolder()),
              (std::vector<std::string>{"#23;.plr.!", "#23;;.plr.!", "players.plrs.!"}));
    EXPECT_EQ(readRaw(saves + "/#23;/slot"), "hash");
    EXPECT_EQ(readRaw(saves + "/#23;;/slot"), "semicolon");
    EXPECT_FALSE(fs::exists(saves + "/#23"));
}

TEST_F(PlayerManagerTest, NamesThatShowNothingOrLookLikeATakenOneAreRefused)
{
    PlayerManager manager("1.0");
    ASSERT_TRUE(manager.addPlayer(progressPlayer("Ann", 1)));
    testing::internal::CaptureStderr();
    // The three bytes are U+200B, a space of no width, so this name looks just like the listed
    // "Ann" and counts as taken.
    EXPECT_TRUE(manager.hasPlayer("Ann\xE2\x80\x8B"));
    EXPECT_FALSE(manager.addPlayer(progressPlayer("Ann\xE2\x80\x8B", 2)));
    EXPECT_TRUE(manager.hasPlayer("Ann\xEF\xB8\x8F")) << "a variation selector shows nothing";
    EXPECT_FALSE(manager.addPlayer(progressPlayer("Ann\xEF\xB8\x8F", 2)));
    // A wide space, U+3000, and U+200B make up the whole name. Nothing of it can be seen, so it is
    // refused even though no listed name looks like it.
    EXPECT_FALSE(manager.addPlayer(progressPlayer("\xE3\x80\x80\xE2\x80\x8B", 2)));
    EXPECT_FALSE(manager.addPlayer(progressPlayer(" Bob", 2)))
        << "blanks at the ends are the caller's to trim";
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("visible"), std::string::npos) << log;
    EXPECT_EQ(names(manager), std::vector<std::string>{"Ann"});
}

// Names that differ only in what stands between their words look the same in the list: whichever
// came first, typed or read from an older list, the other is taken.
TEST_F(PlayerManagerTest, NamesThatDifferOnlyInTheirSpacesAreOneProfile)
{
    // Seven spellings that look the same or nearly so. The last has blanks at both ends, which an
    // older list may hold although addPlayer refuses them. Its literal is split because "A" is a
    // hexadecimal digit and would be read as part of the escape before it.
    const char* const spellings[] = {
        "An na",
        "An\xC2\xA0na",     // U+00A0
        "An\xE2\x80\x87na", // U+2007
        "An\xE2\x80\xAFna", // U+202F
        "An\xE3\x80\x80na", // U+3000
        "An\tna",
        "\xE3\x80\x80"
        "An\xC2\xA0na ",
    };
    // Each spelling is listed once and compared with all seven, itself included, which makes 49
    // pairs. The result must not depend on which of the two came first.
    for (const char* first : spellings)
    {
        SCOPED_TRACE(std::string("listed: ") + first);
        std::error_code ignored;
        fs::remove_all(playersFolder(), ignored);
        fs::create_directories(playersFolder());
        // As an older list holds it: the name exactly as it was saved.
        writeScrambled(listFile(),
                       std::string(R"(<root><Players id="players" version="1.0"><Vector id="playernames">)") +
                           "<Player name=\"" + first + "\"/></Vector></Players></root>");
        PlayerManager manager("1.0");
        manager.loadPlayerList();
        ASSERT_EQ(manager.getPlayerCount(), 1);
        for (const char* typed : spellings)
        {
            EXPECT_TRUE(manager.hasPlayer(typed)) << "typed: " << typed;
            EXPECT_TRUE(manager.hasPlayer(cleanPlayerName(typed))) << "typed: " << typed;
            // The name is cleaned first so that it is refused for being taken. The last spelling
            // as it stands would be refused for its blanks at the ends, which would prove nothing
            // here.
            EXPECT_FALSE(manager.addPlayer(progressPlayer(cleanPlayerName(typed), 2))) << "typed: " << typed;
        }
        EXPECT_EQ(manager.getPlayerCount(), 1);
    }
    // The folder still holds the list of the last round, but this manager does not load it and so
    // starts empty.
    PlayerManager manager("1.0");
    ASSERT_TRUE(manager.addPlayer(progressPlayer("An na", 1)));
    EXPECT_FALSE(manager.hasPlayer("Anna")) << "a gap is not nothing";
    EXPECT_FALSE(manager.hasPlayer("An  na")) << "two spaces are wider than one";
}

// A profile renamed while it is current is found by its new name only: while it stays current,
// once another is chosen (it is held as its saved text again), and in the list read back.
TEST_F(PlayerManagerTest, ARenamedProfileIsFoundByItsNewNameOnly)
{
    // After the renaming the name may live in the object, in the text held for a profile not
    // chosen, or in the file. Each value leads to one of these, and the old name must not survive
    // in any of them.
    enum class After
    {
        StaysCurrent,
        AnotherChosen,
        ListReadAgain,
    };
    struct Case
    {
        const char* name;
        After after;
        const char* newName;
    };
    const Case cases[] = {
        {"while it stays current", After::StaysCurrent, "Cleo"},
        {"then another chosen", After::AnotherChosen, "Cleo"},
        {"then the list read again", After::ListReadAgain, "Cleo"},
        {"to a name with spaces, then another chosen", After::AnotherChosen, "Ann Marie"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        fs::remove_all(playersFolder(), ignored);
        fs::create_directories(playersFolder());
        // Held by pointer so that the case that reads the list again can put a new manager in its
        // place and share the checks below.
        auto manager = std::make_unique<PlayerManager>("1.0");
        ASSERT_TRUE(manager->addPlayer(progressPlayer("Ann", 1)));
        ASSERT_TRUE(manager->addPlayer(progressPlayer("Bob", 2)));
        manager->selectPlayer("Ann");
        ASSERT_EQ(manager->findPlayer(), 0);
        // The name is changed on the profile itself and the manager is not told. A lookup that
        // relied on a name noted when the profile was added would still find "Ann" and miss the
        // new one.
        manager->getCurrentPlayer()->setName(UTF8String(c.newName));
        if (c.after == After::AnotherChosen)
            manager->selectPlayer("Bob");
        if (c.after == After::ListReadAgain)
        {
            manager->savePlayerList();
            manager = std::make_unique<PlayerManager>("1.0");
            manager->loadPlayerList();
        }
        // Renaming does not move a profile: it keeps index 0 and Bob keeps index 1, also after the
        // list has been saved and read again.
        EXPECT_EQ(names(*manager), (std::vector<std::string>{c.newName, "Bob"}));
        EXPECT_EQ(manager->getPlayerName(0).str(), c.newName);
        EXPECT_EQ(manager->findPlayer(c.newName), 0);
        EXPECT_TRUE(manager->hasPlayer(c.newName));
        EXPECT_EQ(manager->findPlayer("Ann"), -1);
        EXPECT_FALSE(manager->hasPlayer("Ann"));
        EXPECT_EQ(manager->findPlayer("Bob"), 1);
        // Found by its new name, it can be chosen by it.
        manager->selectPlayer(c.newName);
        ASSERT_TRUE(manager->getCurrentPlayer());
        EXPECT_EQ(manager->getCurrentPlayer()->getName().str(), c.newName);
        EXPECT_EQ(manager->findPlayer(), 0);
        EXPECT_EQ(luaPlayerName(), c.newName);
    }
}

TEST_F(PlayerManagerTest, SelectingSavesTheOldOwnFileAndLoadsTheNewOne)
{
    PlayerManager manager("1.0");
    manager.setPlayerClasses({"NotesPlayer"});
    ASSERT_TRUE(manager.addPlayer(notesPlayer("Ann", "likes charts")));
    ASSERT_TRUE(manager.addPlayer(notesPlayer("Bob", "")));
    EXPECT_TRUE(fs::exists(playersFolder() + "/Ann.plr.!"));
    EXPECT_FALSE(fs::exists(playersFolder() + "/Ann.plr")) << "only the scrambled name is written";
    EXPECT_FALSE(fs::exists(playersFolder() + "/Bob.plr.!")) << "nothing of its own, no file";

    // The record of calls is shared by all players of this class, so it is cleared to leave only
    // what the next selection causes.
    NotesPlayer::calls().clear();
    manager.selectPlayer("Ann");
    // The old player is told to stop before the new one reads its file. Ann's notes come from disk
    // because choosing Bob had given up her object.
    EXPECT_EQ(NotesPlayer::calls(), (std::vector<std::string>{"Bob.deactivate", "Ann.loadOwnFile"}));
    EXPECT_EQ(luaPlayerName(), "Ann");
    manager.savePlayerList();

    // The own file is read back by a new run.
    PlayerManager again("1.0");
    again.setPlayerClasses({"NotesPlayer"});
    again.loadPlayerList();
    auto ann = std::dynamic_pointer_cast<NotesPlayer>(again.getCurrentPlayer());
    ASSERT_TRUE(ann);
    EXPECT_EQ(ann->getName().str(), "Ann");
    EXPECT_EQ(ann->notes, "likes charts");

    NotesPlayer::calls().clear();
    // The name is looked up before anything else happens, so the current player is neither
    // deactivated nor read again.
    again.selectPlayer("Nobody");
    EXPECT_EQ(again.getCurrentPlayer(), ann) << "a name that is not listed changes nothing";
    EXPECT_TRUE(NotesPlayer::calls().empty());
}

TEST_F(PlayerManagerTest, OwnFileOfAnotherVersionIsKeptAsideAndNotRead)
{
    {
        // Adding Ann writes her own file, which is marked with version "1.0" like the list.
        PlayerManager manager("1.0");
        manager.setPlayerClasses({"NotesPlayer"});
        ASSERT_TRUE(manager.addPlayer(notesPlayer("Ann", "old notes")));
    }
    // The list is rewritten for the new version; the own file stays of the old one.
    const std::string ownFile = playersFolder() + "/Ann.plr.!";
    const std::string oldOwnFile = readRaw(ownFile);
    // The list has to carry the new version. With the old one it would be refused as a whole and
    // Ann's own file would not be reached.
    writeScrambled(listFile(), R"(<root><Players id="players" version="2.0" currentplayer="Ann">
        <Vector id="playernames"><NotesPlayer name="Ann"/></Vector></Players></root>)");

    testing::internal::CaptureStderr();
    PlayerManager manager("2.0");
    manager.setPlayerClasses({"NotesPlayer"});
    manager.loadPlayerList();
    const std::string log = testing::internal::GetCapturedStderr();
    auto ann = std::dynamic_pointer_cast<NotesPlayer>(manager.getCurrentPlayer());
    ASSERT_TRUE(ann);
    // Only the own file is refused. Ann still comes from the list and stays current, with her
    // notes empty.
    EXPECT_EQ(ann->notes, "");
    // Both sides are compared as raw bytes, so the backup has to be the very file that was there,
    // still scrambled.
    EXPECT_EQ(readRaw(ownFile + ".bak"), oldOwnFile);
    EXPECT_NE(log.find("version '1.0', not '2.0'"), std::string::npos) << log;
}

TEST_F(PlayerManagerTest, DeletingRemovesFilesFoldersAndTheLuaPlayer)
{
    PlayerManager manager("1.0");
    manager.setPlayerClasses({"NotesPlayer"});
    ASSERT_TRUE(manager.addPlayer(notesPlayer("Ann", "notes")));
    ASSERT_TRUE(manager.addPlayer(notesPlayer("Bob", "more")));
    // Given a name, the path is that of the named profile, whoever is current. At this point that
    // is Bob, who was added last.
    const std::string saves = manager.saveFolderPath("Ann");
    EXPECT_EQ(saves, getSavedDataFolder() + "/savegames/Ann");
    fs::create_directories(saves + "/shift/deeper");
    writeRaw(saves + "/shift/deeper/slot", "x");
    // A file under the name without ".!" is put there by hand, since saving writes only the
    // scrambled one. Deleting has to remove both, along with the nested save games.
    writeRaw(playersFolder() + "/Ann.plr", "plain name too");
    ASSERT_TRUE(fs::exists(playersFolder() + "/Ann.plr.!"));

    manager.selectPlayer("Ann");
    NotesPlayer::calls().clear();
    manager.deletePlayer("Ann");
    // Ann is deactivated and no other player is loaded in her place. Bob is still listed, but he
    // does not become current by himself, which is why the Lua global is nil afterwards.
    EXPECT_EQ(NotesPlayer::calls(), std::vector<std::string>{"Ann.deactivate"});
    EXPECT_FALSE(manager.getCurrentPlayer());
    EXPECT_EQ(luaPlayerName(), "nil");
    EXPECT_FALSE(fs::exists(saves));
    EXPECT_TRUE(fs::exists(getSavedDataFolder() + "/savegames")) << "other profiles' folders stay";
    EXPECT_FALSE(fs::exists(playersFolder() + "/Ann.plr.!"));
    EXPECT_FALSE(fs::exists(playersFolder() + "/Ann.plr"));
    EXPECT_TRUE(fs::exists(playersFolder() + "/Bob.plr.!"));
    EXPECT_EQ(names(manager), std::vector<std::string>{"Bob"});

    // The list was saved without Ann; deleting someone unknown, or again, changes nothing.
    PropertyNodePtr list = storedList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->getVector("playernames")->size(), 1);
    manager.deletePlayer("Ann");
    EXPECT_EQ(names(manager), std::vector<std::string>{"Bob"});
}

TEST_F(PlayerManagerTest, ScriptsSeeTheCurrentProfile)
{
    PlayerManager manager("1.0");
    lua_State* L = host->getInterpreter();
    const int top = lua_gettop(L);
    // Publishing while there is no current profile is allowed and leaves the global as nil.
    manager.publishCurrentPlayer();
    EXPECT_TRUE(host->doString("return player == nil").toBool());

    ASSERT_TRUE(manager.addPlayer(progressPlayer("Ann", 1)));
    ASSERT_TRUE(manager.addPlayer(progressPlayer("Bob", 2)));
    EXPECT_EQ(host->doString("return player:getName()").toString(), "Bob");
    EXPECT_EQ(host->doString("return player.name").toString(), "Bob");
    // Reading a field that was not published gives nil and raises no error, so the type is what is
    // checked.
    EXPECT_EQ(host->doString("return player.hearts").type(), LUA_TNIL) << "only the name is published";
    manager.selectPlayer("Ann");
    EXPECT_EQ(host->doString("return player.name").toString(), "Ann");
    // The player's metatable is the class "Player" itself, which is how a script finds methods
    // such as getName on it.
    EXPECT_TRUE(host->doString("return getClass('Player') == getmetatable(player)").toBool());
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(PlayerManagerTest, FailedSaveKeepsThePreviousList)
{
    PlayerManager manager("1.0");
    // The test keeps a pointer to the profile so that it can change the hearts later and make the
    // next save differ from the file.
    auto ann = progressPlayer("Ann", 1);
    ASSERT_TRUE(manager.addPlayer(ann));
    const std::string saved = readRaw(listFile());
    ann->hearts = 99;
    // A static variable can be read in the lambda below without a capture.
    static detail::AtomicWriteStep failing;
    // Lets each step of a save fail in turn: making the temporary file, writing it, flushing it
    // and renaming it over the list. The list is replaced only by the last step, so a failure at
    // any of them leaves the old bytes in place.
    for (auto step : {detail::AtomicWriteStep::Create, detail::AtomicWriteStep::Write,
                      detail::AtomicWriteStep::Sync, detail::AtomicWriteStep::Rename})
    {
        failing = step;
        detail::setAtomicWriteFailHook([](detail::AtomicWriteStep at) { return at == failing; });
        manager.savePlayerList();
        // The hook applies to the whole process, so it is taken out again before the checks and
        // before the save that is meant to work.
        detail::setAtomicWriteFailHook(nullptr);
        EXPECT_EQ(readRaw(listFile()), saved);
        EXPECT_EQ(filesIn(playersFolder()), std::vector<std::string>{"players.plrs.!"})
            << "no temporary file left";
    }
    // The failed saves have not harmed the state in memory: the same manager now writes the 99
    // hearts.
    manager.savePlayerList();
    PlayerManager again("1.0");
    again.loadPlayerList();
    ASSERT_EQ(again.getPlayerCount(), 1);
    EXPECT_EQ(std::dynamic_pointer_cast<ProgressPlayer>(again.getLoadedPlayer(0))->hearts, 99);
}

TEST_F(PlayerManagerTest, SaveBeyondTheFileSizeLimitKeepsThePreviousListAndTheProgramRuns)
{
    PlayerManager manager("1.0");
    auto ann = progressPlayer("Ann", 1);
    ASSERT_TRUE(manager.addPlayer(ann));
    const std::string saved = readRaw(listFile());

    // The limit applies to the whole process: the save runs in a child of its own.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The log lies one folder above the players' folder, so it does not show up in the list of
    // files checked at the end.
    const std::string logFile = playersFolder() + "/../save.log";
    if (child == 0)
    {
        const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // What the child writes to standard error goes to a file, because the parent can read that
        // once the child is gone.
        dup2(log, 2);
        // By default a write past the limit raises SIGXFSZ, which ends the process. After this
        // call the write has to fail with EFBIG instead, so that the save can report it and
        // return.
        platform::os::keepRunningPastFileSizeLimit();
        // 1024 bytes are too few for a list that holds the name of 8000 letters set below, so the
        // save is certain to hit the limit.
        const rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        ann->setName(std::string(8000, 'a'));
        manager.savePlayerList();
        // Leaves without running the exit handlers and destructors that the child has inherited
        // from the test program. The value 7 shows the parent that this line was reached.
        _exit(7);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Tells an ordinary end from one by a signal, which is how the child would end if the limit
    // had stopped it.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 7) << "the save returned and the program went on";
    const std::string log = readRaw(logFile);
    // The reason is built with strerror because its wording depends on the system's C library.
    EXPECT_NE(log.find("players.plrs.!' couldn't be saved: " + std::string(std::strerror(EFBIG)) +
                       " (over the file-size limit)"),
              std::string::npos)
        << log;
    EXPECT_EQ(readRaw(listFile()), saved);
    EXPECT_EQ(filesIn(playersFolder()), std::vector<std::string>{"players.plrs.!"})
        << "no temporary file left";
}

TEST_F(PlayerManagerTest, StartRemovesOnlyTheTemporaryFilesOfSavesCutShort)
{
    // A process id that is surely gone: a child that has ended and been waited for.
    const pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        _exit(0);
    // An ended child still holds its process id until it has been waited for. Only after this call
    // does the id belong to no process.
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const std::string deadPid = std::to_string(gone);
    const std::string ownPid = std::to_string(getpid());
    // The parent process plays the part of another running program whose save must not be
    // disturbed.
    const std::string livePid = std::to_string(getppid());

    // A temporary file is named with a dot, the name of the file being saved, another dot, the
    // process id, a dash, a number and ".tmp". The name in the middle need not be that of the
    // list: files for scores and single players are removed too. This run has no save under way,
    // so its own id can only come from an earlier process.
    const std::vector<std::string> leftovers = {
        ".players.plrs.!." + deadPid + "-0.tmp", ".scores.xml.!." + deadPid + "-12.tmp",
        ".Ann.plr.!." + ownPid + "-3.tmp", // a process id reused by this run
    };
    // The first name is complete but its process is alive. Each of the others misses a part of the
    // pattern, such as the leading dot, the number after the dash or the name of the file being
    // saved, and has to stay.
    const std::vector<std::string> others = {
        ".players.plrs.!." + livePid + "-0.tmp", // a save still under way
        "players.plrs.!." + deadPid + "-0.tmp",  // no leading dot
        ".players.plrs.!." + deadPid + ".tmp",
        ".players.plrs.!.x" + deadPid + "-0.tmp",
        ".players.plrs.!." + deadPid + "-0.tmp.bak",
        "." + deadPid + "-0.tmp",
        "notes.tmp",
    };
    for (const std::string& name : leftovers)
        writeRaw(playersFolder() + "/" + name, "half a save");
    for (const std::string& name : others)
        writeRaw(playersFolder() + "/" + name, "not ours");
    // The name fits the pattern and the process is gone, but this is a folder, and only files are
    // removed.
    fs::create_directories(playersFolder() + "/.folder." + deadPid + "-1.tmp");

    testing::internal::CaptureStderr();
    PlayerManager manager("1.0");
    manager.loadPlayerList();
    const std::string log = testing::internal::GetCapturedStderr();

    std::vector<std::string> expected = others;
    expected.push_back(".folder." + deadPid + "-1.tmp");
    // The names contain process ids that differ from run to run, so they are sorted here to match
    // the order in which filesIn returns them.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesIn(playersFolder()), expected);
    for (const std::string& name : leftovers)
        EXPECT_NE(log.find(name), std::string::npos) << log;
}

// While a game keeps its player, no other profile is chosen and the player is not deleted, each
// refusal with its line; a profile added is listed, saved and not chosen. Once the keeps are gone
// everything works as before.
TEST_F(PlayerManagerTest, AKeptPlayerStaysCurrentUntilTheLastKeepGoes)
{
    PlayerManager manager("1.0");
    manager.loadPlayerList();
    ASSERT_TRUE(manager.addPlayer(progressPlayer("Ann", 5)));
    ASSERT_TRUE(manager.addPlayer(progressPlayer("Bob", 7)));
    manager.selectPlayer("Ann");
    const std::shared_ptr<AbstractPlayer> ann = manager.getCurrentPlayer();
    // Two keeps are held on the same player to show that each counts for itself: the player is
    // released when the last one goes, not the first.
    PlayerManager::CurrentKeep first = manager.keepCurrentPlayer();
    PlayerManager::CurrentKeep second = manager.keepCurrentPlayer();
    LogCapture log;
    manager.selectPlayer("Bob");
    manager.deletePlayer("Ann");
    EXPECT_TRUE(manager.addPlayer(progressPlayer("Cy", 1)));
    const std::vector<std::string> lines = log.takeLines();
    // Each of the three calls above logs one line, in the order of the calls. Adding Cy returns
    // true all the same, because the profile is listed and only the choosing is refused.
    ASSERT_EQ(lines.size(), 3u) << testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("\"Bob\" is not chosen: \"Ann\" plays on"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\"Ann\" is not deleted"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("\"Cy\" is listed but not chosen"), std::string::npos) << lines[2];
    EXPECT_EQ(manager.getCurrentPlayer(), ann);
    EXPECT_EQ(luaPlayerName(), "Ann");
    EXPECT_EQ(names(manager), (std::vector<std::string>{"Ann", "Bob", "Cy"}));
    ASSERT_TRUE(storedList());
    // Cy is in the file without a call to save: adding writes the list even while the current
    // player is kept.
    EXPECT_EQ(storedList()->getVector("playernames")->size(), 3);

    first.reset();
    manager.selectPlayer("Bob");
    EXPECT_EQ(manager.getCurrentPlayer(), ann) << "a keep is still alive";
    second.reset();
    EXPECT_FALSE(manager.isCurrentPlayerKept());
    manager.selectPlayer("Bob");
    EXPECT_EQ(manager.getCurrentPlayer()->getName().str(), "Bob");
    // Ann is neither kept nor current any more, so the same call that was refused above now
    // removes her, and Bob stays current.
    manager.deletePlayer("Ann");
    EXPECT_EQ(names(manager), (std::vector<std::string>{"Bob", "Cy"}));
}

} // namespace
} // namespace Tovan2::playerstest
