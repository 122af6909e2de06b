/*
 * Runs SettingsStore against real files in a temporary folder of its own for each test. A store
 * reads its scope's file when it is constructed, changes its keys and values in memory, and writes
 * them out in save; the tests therefore open a second store to see what reached the disk. The
 * user's file can be changed, the machine's only read. Much of the rest concerns what must not be
 * lost: damaged files are kept aside before they are replaced, and a failed save leaves no
 * temporary file. Log text is checked by capturing stderr around the calls that write it.
 */
#include "platform/registry/SettingsStore.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using platform::registry::Scope;
using platform::registry::SettingsStore;
using platform::registry::SettingsValue;

// The key must be created before values can be set in it, except where a test writes the file by
// hand.
const std::string GAME_KEY = "Software\\Brindle\\Games\\larkspur";

// Gives each test a fresh folder and direct access to the files behind the store, so that contents
// can be planted and compared without going through the code under test.
class SettingsStoreTest : public testing::Test
{
protected:
    // A fatal failure here keeps the test body from running without its folder.
    void SetUp() override { ASSERT_TRUE(m_temp.made()) << m_temp.error(); }

    // The stream is a temporary that closes at the end of its statement, so the file is complete
    // before a store opens it. Binary mode keeps the bytes as given.
    void writeText(Scope scope, const std::string& text) const
    {
        fs::create_directories(m_folder);
        std::ofstream(platform::registry::scopeFilePath(scope, m_folder), std::ios::binary) << text;
    }

    // A file that cannot be opened gives an empty string, not a failure.
    std::string readText(Scope scope) const
    {
        std::ifstream in(platform::registry::scopeFilePath(scope, m_folder), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The three members depend on one another in this order. The settings folder itself is only
    // named here, not created, which lets the first test check that reading does not make it.
    testsupport::TempFolder m_temp{"settings-store"};
    fs::path m_root = m_temp.path();
    std::string m_folder = (m_root / "larkspur").string();
};

TEST_F(SettingsStoreTest, MissingFileIsAnEmptyStoreWithoutError)
{
    SettingsStore store(Scope::User, m_folder);
    EXPECT_TRUE(store.getLoadError().empty());
    EXPECT_FALSE(store.hasKey(GAME_KEY));
    EXPECT_TRUE(store.getValues(GAME_KEY).empty());
    std::string text;
    EXPECT_FALSE(store.getValue(GAME_KEY, "fullscreen", text));
    EXPECT_FALSE(fs::exists(m_folder)); // reading creates nothing
}

TEST_F(SettingsStoreTest, SavedKeysAndValuesReadBackInAnotherStore)
{
    {
        // The inner scope ends this store first, so what the next one finds can only have come
        // from the file.
        SettingsStore store(Scope::User, m_folder);
        ASSERT_TRUE(store.createKey(GAME_KEY));
        ASSERT_TRUE(store.createKey("Software\\Brindle\\Games\\other\\deep"));
        EXPECT_TRUE(store.setValue(GAME_KEY, "fullscreen", "boolean:true"));
        EXPECT_TRUE(store.setValue(GAME_KEY, "soundvolume", "number:0.500000"));
        EXPECT_TRUE(store.setValue(GAME_KEY, "name", "string:a \"b\"\n\\c"));
        EXPECT_TRUE(store.save());
    }
    SettingsStore store(Scope::User, m_folder);
    EXPECT_TRUE(store.getLoadError().empty());
    EXPECT_TRUE(store.hasKey("Software\\Brindle\\Games\\other\\deep"));
    // Lists the direct children only: "deep" lies one level further down and is missing from the
    // names.
    EXPECT_EQ(store.getSubkeyNames("Software\\Brindle\\Games"),
              (std::vector<std::string>{"larkspur", "other"}));
    std::vector<SettingsValue> values = store.getValues(GAME_KEY);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].name, "fullscreen");
    EXPECT_EQ(values[0].text, "boolean:true");
    EXPECT_EQ(values[1].text, "number:0.500000");
    EXPECT_EQ(values[2].text, "string:a \"b\"\n\\c");
    // No temporary file is left beside the saved one.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1);
}

TEST_F(SettingsStoreTest, NamesCompareWithoutCaseAndKeepTheirFirstSpelling)
{
    SettingsStore store(Scope::User, m_folder);
    ASSERT_TRUE(store.createKey(GAME_KEY));
    ASSERT_TRUE(store.setValue(GAME_KEY, "FullScreen", "boolean:true"));
    // Both the path and the name differ in case from the first call, yet they meet the same value:
    // its text is replaced, its spelling stays, and no second value appears.
    ASSERT_TRUE(store.setValue("software\\BRINDLE\\games\\LARKSPUR", "fullscreen", "boolean:false"));

    std::vector<SettingsValue> values = store.getValues(GAME_KEY);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].name, "FullScreen");
    EXPECT_EQ(values[0].text, "boolean:false");
    EXPECT_EQ(store.getSubkeyNames("SOFTWARE\\brindle\\GAMES"), std::vector<std::string>{"larkspur"});
}

TEST_F(SettingsStoreTest, ValuesNeedAnExistingKeyAndAValidPath)
{
    SettingsStore store(Scope::User, m_folder);
    // Setting a value does not create its key; only createKey does.
    EXPECT_FALSE(store.setValue(GAME_KEY, "fullscreen", "boolean:true"));
    // An empty path, a backslash at the start or end, two in a row, and a control character.
    for (const char* path : {"", "\\Software", "Software\\", "Software\\\\Brindle", "Soft\nware"})
        EXPECT_FALSE(store.createKey(path)) << path;
    // Some of the refused paths begin with a good "Software" segment; the path is turned down
    // whole, without leaving that parent behind.
    EXPECT_FALSE(store.hasKey("Software"));
}

TEST_F(SettingsStoreTest, DeletingAKeyTakesItsSubkeysButNotItsNeighbours)
{
    SettingsStore store(Scope::User, m_folder);
    ASSERT_TRUE(store.createKey("A\\B\\C"));
    ASSERT_TRUE(store.createKey("A b"));
    ASSERT_TRUE(store.setValue("A\\B", "v", "string:x"));
    // "A\Bc" starts with the text "A\B" but is no subkey of it. Deleting by a plain comparison of
    // beginnings would take it along.
    ASSERT_TRUE(store.createKey("A\\Bc"));

    EXPECT_TRUE(store.deleteKey("a\\b"));

    EXPECT_FALSE(store.hasKey("A\\B"));
    EXPECT_FALSE(store.hasKey("A\\B\\C"));
    EXPECT_TRUE(store.hasKey("A b"));
    EXPECT_TRUE(store.hasKey("A\\Bc"));
    // The key went with the first call, so there is nothing left to delete, and the result says
    // so.
    EXPECT_FALSE(store.deleteKey("A\\B"));
}

TEST_F(SettingsStoreTest, DeletingAValueKeepsTheOthersInOrder)
{
    SettingsStore store(Scope::User, m_folder);
    ASSERT_TRUE(store.createKey(GAME_KEY));
    for (const char* name : {"a", "b", "c"})
        ASSERT_TRUE(store.setValue(GAME_KEY, name, name));
    // Deletes "b" through another case; the second call, with the exact name, then finds nothing.
    EXPECT_TRUE(store.deleteValue(GAME_KEY, "B"));
    EXPECT_FALSE(store.deleteValue(GAME_KEY, "b"));
    std::vector<SettingsValue> values = store.getValues(GAME_KEY);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].name, "a");
    EXPECT_EQ(values[1].name, "c");
}

TEST_F(SettingsStoreTest, MachineScopeIsReadOnly)
{
    // Written by hand, as a store of this scope does not write its file.
    writeText(Scope::Machine, "larkspur-settings 1\n[" + GAME_KEY + "]\n\"usehints\"=\"boolean:false\"\n");
    const std::string before = readText(Scope::Machine);

    SettingsStore store(Scope::Machine, m_folder);
    std::string text;
    ASSERT_TRUE(store.getValue(GAME_KEY, "usehints", text));
    EXPECT_EQ(text, "boolean:false");
    EXPECT_FALSE(store.isWritable());
    EXPECT_FALSE(store.createKey("Software\\Other"));
    // The key and the value both exist, so the refusal comes from the scope and not from a missing
    // name.
    EXPECT_FALSE(store.setValue(GAME_KEY, "usehints", "boolean:true"));
    EXPECT_FALSE(store.deleteValue(GAME_KEY, "usehints"));
    EXPECT_FALSE(store.deleteKey(GAME_KEY));
    EXPECT_FALSE(store.save());
    EXPECT_EQ(readText(Scope::Machine), before);
}

// A bad line costs that line: the other settings are read, and the file itself is kept aside by the
// first save, so that the line is never lost.
TEST_F(SettingsStoreTest, DamagedLinesAreSkippedAndTheFileIsKeptAsideBeforeTheFirstSave)
{
    const std::string damaged = "larkspur-settings 1\n[" + GAME_KEY +
                                "]\n\"fullscreen\"=\"boolean:false\"\n\"usehints\"=\"boolean:tr\n"
                                "\"soundvolume\"=\"number:0.250000\"\n";
    writeText(Scope::User, damaged);

    // The capture spans the constructor, because that is where the file is read and the skipped
    // line logged. It has to end before the next one starts, as googletest allows one at a time.
    testing::internal::CaptureStderr();
    SettingsStore store(Scope::User, m_folder);
    const std::string log = testing::internal::GetCapturedStderr();

    std::string text;
    // Skipped lines are counted and are no load error; that is kept for a file that could not be
    // read as settings at all.
    EXPECT_TRUE(store.getLoadError().empty());
    EXPECT_EQ(store.getSkippedLineCount(), 1u);
    EXPECT_TRUE(store.getValue(GAME_KEY, "fullscreen", text));
    EXPECT_TRUE(store.getValue(GAME_KEY, "soundvolume", text));
    EXPECT_EQ(text, "number:0.250000");
    EXPECT_FALSE(store.getValue(GAME_KEY, "usehints", text));
    EXPECT_NE(log.find("user.settings"), std::string::npos) << log;
    EXPECT_NE(log.find("line 4"), std::string::npos) << log;
    EXPECT_EQ(readText(Scope::User), damaged) << "reading changes nothing";

    ASSERT_TRUE(store.setValue(GAME_KEY, "usehints", "boolean:true"));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(store.save());
    const std::string saveLog = testing::internal::GetCapturedStderr();
    const std::string backup = platform::registry::scopeFilePath(Scope::User, m_folder) + ".bak";
    // The save must tell the user where the old file went.
    EXPECT_NE(saveLog.find(backup), std::string::npos) << saveLog;
    std::ifstream kept(backup, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), damaged);

    // The saved file reads whole: the next save keeps nothing more aside.
    SettingsStore again(Scope::User, m_folder);
    EXPECT_EQ(again.getSkippedLineCount(), 0u);
    EXPECT_TRUE(again.getValue(GAME_KEY, "usehints", text));
    EXPECT_EQ(text, "boolean:true");
    ASSERT_TRUE(again.save());
    // The saved file and its one backup. A third entry would mean that a file without damage had
    // been kept aside too.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 2);
}

TEST_F(SettingsStoreTest, AFileThatIsNoSettingsFileReadsEmptyAndIsKeptAsideBesideOlderBackups)
{
    // The signature line is missing, so the whole text is refused, though the lines in it are well
    // formed.
    const std::string foreign = "[" + GAME_KEY + "]\n\"fullscreen\"=\"boolean:false\"\n";
    writeText(Scope::User, foreign);
    const std::string file = platform::registry::scopeFilePath(Scope::User, m_folder);
    // Takes the usual backup name in advance. The save must not write over it and moves on to
    // ".1.bak".
    std::ofstream(file + ".bak") << "an older backup";

    testing::internal::CaptureStderr();
    SettingsStore store(Scope::User, m_folder);
    EXPECT_FALSE(store.getLoadError().empty());
    EXPECT_FALSE(store.hasKey(GAME_KEY));
    EXPECT_EQ(readText(Scope::User), foreign);
    ASSERT_TRUE(store.createKey(GAME_KEY));
    ASSERT_TRUE(store.save());
    // Ends the capture and drops its text, which keeps the expected messages out of the test's
    // output.
    testing::internal::GetCapturedStderr();

    std::ifstream older(file + ".bak"), kept(file + ".1.bak");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(older), {}), "an older backup");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), foreign);
    EXPECT_TRUE(SettingsStore(Scope::User, m_folder).hasKey(GAME_KEY));
}

TEST_F(SettingsStoreTest, SettingsTooLargeForTheNextStartAreNotSaved)
{
    writeText(Scope::User, "larkspur-settings 1\n[" + GAME_KEY + "]\n\"kept\"=\"string:yes\"\n");
    SettingsStore store(Scope::User, m_folder);
    // Control bytes take four each when written: more than the cap from a quarter of it.
    ASSERT_TRUE(
        store.setValue(GAME_KEY, "big", std::string(platform::registry::MAX_SETTINGS_FILE_SIZE / 3, '\x01')));
    testing::internal::CaptureStderr();
    // The oversized value was accepted in memory; the size is checked only when saving. A third of
    // the cap at four characters a byte comes to four thirds of it.
    EXPECT_FALSE(store.save());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not saved"), std::string::npos);
    std::string text;
    // The file from before the failed save must still be there and readable.
    EXPECT_TRUE(SettingsStore(Scope::User, m_folder).getValue(GAME_KEY, "kept", text));
}

TEST_F(SettingsStoreTest, FolderInPlaceOfTheFileIsAnErrorNotACrash)
{
    // Makes a folder under the file's own name, so that it can neither be read as a file nor
    // replaced by one.
    fs::create_directories(platform::registry::scopeFilePath(Scope::User, m_folder));
    testing::internal::CaptureStderr();
    SettingsStore store(Scope::User, m_folder);
    // A store that failed to load still takes changes; the trouble comes back from the save.
    ASSERT_TRUE(store.createKey(GAME_KEY));
    EXPECT_FALSE(store.save());
    testing::internal::GetCapturedStderr();

    EXPECT_FALSE(store.getLoadError().empty());
    // The failed save leaves no temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1);
}

TEST_F(SettingsStoreTest, PipeInPlaceOfTheFileIsRefusedWithoutWaiting)
{
    fs::create_directories(m_folder);
    // Opening a pipe for reading normally waits for a writer. None comes here, so a plain open in
    // the constructor would hang the test.
    ASSERT_EQ(mkfifo(platform::registry::scopeFilePath(Scope::Machine, m_folder).c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    SettingsStore store(Scope::Machine, m_folder);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(store.getLoadError().empty());
    EXPECT_FALSE(store.hasKey(GAME_KEY));
}

TEST_F(SettingsStoreTest, StartRemovesOnlyTheTemporaryFilesOfSavesCutShort)
{
    // A process id that is surely gone: a child that has ended and been waited for.
    const pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        _exit(0);
    // Until it is waited for, an ended child still occupies its process id and could pass for a
    // running one.
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const std::string deadPid = std::to_string(gone);
    const std::string ownPid = std::to_string(getpid());
    // The parent that started this test serves as another process that is still running.
    const std::string livePid = std::to_string(getppid());

    // The pattern is the file name, a process id, a dash, a number and ".tmp". It counts as left
    // over when that process is gone or is this one, which has no save under way.
    const std::vector<std::string> leftovers = {
        "user.settings." + deadPid + "-0.tmp",
        "user.settings." + ownPid + "-17.tmp", // a process id reused by this run
    };
    // Near misses, which must stay: a running process, a dot in front, a missing number, a letter
    // before the id, a further ending, or the other scope's file.
    const std::vector<std::string> others = {
        "user.settings." + livePid + "-0.tmp", // a save still under way
        ".user.settings." + deadPid + "-0.tmp",
        "user.settings." + deadPid + ".tmp",
        "user.settings." + deadPid + "-.tmp",
        "user.settings.x" + deadPid + "-0.tmp",
        "user.settings." + deadPid + "-0.tmp.bak",
        "user.settings.bak",
        "machine.settings." + deadPid + "-0.tmp", // never written by the program
        "notes.tmp",
    };
    fs::create_directories(m_folder);
    for (const std::string& name : leftovers)
        std::ofstream(m_folder + "/" + name) << std::string(4096, 'x');
    for (const std::string& name : others)
        std::ofstream(m_folder + "/" + name) << "not ours";
    // Its name fits the pattern and its process is gone, but it is a folder, so it must be neither
    // removed nor counted.
    fs::create_directories(m_folder + "/user.settings." + deadPid + "-1.tmp");
    writeText(Scope::User, "kept");

    testing::internal::CaptureStderr();
    EXPECT_EQ(SettingsStore::removeStaleTemporaryFiles(m_folder), 2);
    const std::string log = testing::internal::GetCapturedStderr();

    // What must be left is the near misses, the settings file and the folder just made, and
    // nothing else.
    std::vector<std::string> expected = others;
    expected.push_back("user.settings");
    expected.push_back("user.settings." + deadPid + "-1.tmp");
    // Both lists are sorted because a directory is read in no fixed order.
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(m_folder))
        found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
    for (const std::string& name : leftovers)
        EXPECT_NE(log.find(name), std::string::npos) << log;
    EXPECT_EQ(readText(Scope::User), "kept");
    // A folder that does not exist yet, as on a first start, is no error.
    EXPECT_EQ(SettingsStore::removeStaleTemporaryFiles(m_folder + "/missing"), 0);
}

TEST_F(SettingsStoreTest, DefaultFolderIsInTheUsersSettingsFolder)
{
    const testsupport::ScopedEnv config("LARKSPUR_CONFIG_HOME", m_root.string());
    EXPECT_EQ(platform::registry::defaultFolder(), m_root.string() + "/larkspur");
    // The path is only put together from folder and scope; "/x" need not exist.
    EXPECT_EQ(platform::registry::scopeFilePath(Scope::User, "/x"), "/x/user.settings");
    EXPECT_EQ(platform::registry::scopeFilePath(Scope::Machine, "/x"), "/x/machine.settings");
}

} // namespace
