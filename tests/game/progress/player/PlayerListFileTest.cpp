// Profiles in the player list file on disk: a file edited by hand or damaged keeps the profiles
// that can be used, logs what was lost and keeps the file aside before the next save replaces it.
#include "engine/app/players/SavedFile.h"
#include "engine/core/files/DataFile.h"
#include "engine/core/files/FileSystem.h"
#include "tests/game/progress/player/ProfileTest.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/game/InstalledProfiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace progresstest
{
namespace
{

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk, which the scrambled text and the byte-for-byte
// comparisons depend on. A file that cannot be opened gives an empty string.
std::string readRaw(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Scrambling is its own inverse: the tests call this both to read the list file's XML and to write
// it back. It works on its own copy, so the caller's string stays as it was.
std::string scrambled(std::string bytes)
{
    Tovan2::scrambleData(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int64_t>(bytes.size()));
    return bytes;
}

// Changes the first match only; Ann is saved before Bob, so a value both have is edited in hers. A
// missing pattern fails the test, as the case would otherwise run on a file that was never
// damaged.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// One way to damage the list file, and what must be left of it after loading. The last two members
// have defaults, so a case may leave them out.
struct FileCase
{
    const char* name;
    // The list file's XML, edited.
    std::function<std::string(const std::string&)> edit;
    // In list order; empty when no profile can be read.
    std::vector<std::string> expectedNames;
    // A line the log must hold, when not empty.
    std::string expectedLog = std::string();
    // What the current profile kept of the file, when set.
    std::function<void(const CarePlayer&)> checkKept = nullptr;
};

// Gives each test its own data folder, so the list files are really written and read on disk.
class PlayerListFileTest : public ProfileTest, public testing::WithParamInterface<FileCase>
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        ASSERT_TRUE(m_root.made()) << m_root.error();
        context->gameId = "larkspur";
    }

    // Names of the files in the players folder.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        // The folder must exist, or the iterator throws. It lists entries in no fixed order, hence
        // the sort below.
        for (const auto& entry : fs::directory_iterator(Tovan2::getSavedDataFolder() + "/players"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    // Must stay declared before m_dataHome, which takes its path from it. Members are destroyed in
    // reverse order, so the variable's scope ends before the folder's.
    testsupport::TempFolder m_root{"profile-list-test"};
    testsupport::ScopedEnv m_dataHome{"LARKSPUR_DATA_HOME", m_root.path()};
};

// Saves Ann and Bob with one manager, edits the file on disk, then loads it with a second one. The
// names, the backup and the log are compared with the case, each profile is chosen in turn, and a
// third manager reads the list saved afterwards.
TEST_P(PlayerListFileTest, UsableProfilesLoadAndTheFileIsKeptAside)
{
    const FileCase& c = GetParam();
    std::string listFile;
    {
        // This manager has its own scope, so its installation ends before the second manager is
        // installed.
        Tovan2::PlayerManager manager("1.0");
        gametest::InstalledProfiles installed(&manager);
        auto ann = std::make_shared<CarePlayer>(Tovan2::UTF8String("Ann"));
        // Leaves unlockedShift="2" in the file, and the next line a money of 25. The cases below
        // search for exactly these texts, so changing the values here means changing them there.
        ann->unlockNext(1, 1);
        ann->setMoney(25);
        ASSERT_TRUE(manager.addPlayer(ann));
        ASSERT_TRUE(manager.addPlayer(std::make_shared<CarePlayer>(Tovan2::UTF8String("Bob"))));
        manager.selectPlayer("Ann");
        manager.savePlayerList();
        listFile = manager.listFilePath();
    }
    // On disk the list's name carries this ending after the path the manager gives.
    const std::string onDisk = listFile + ".!";
    const std::string xml = scrambled(readRaw(onDisk));
    // A readable tag proves that the text was unscrambled before a case edits it.
    ASSERT_NE(xml.find("<CarePlayer"), std::string::npos) << xml;
    const std::string edited = c.edit(xml);
    // The unnamed stream closes at the end of the statement, so the whole file is written before
    // it is loaded.
    std::ofstream(onDisk, std::ios::binary) << scrambled(edited);

    Tovan2::PlayerManager manager("1.0");
    gametest::InstalledProfiles installed(&manager);
    // Both streams are captured, and only around the load, so messages from the saving above
    // cannot satisfy the checks on the log.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    manager.loadPlayerList();
    const std::string log = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();

    std::vector<std::string> names;
    for (int32_t i = 0; i < manager.getPlayerCount(); ++i)
        names.push_back(manager.getPlayerName(i).str());
    EXPECT_EQ(names, c.expectedNames);
    const std::vector<std::string> kept = files();
    EXPECT_TRUE(std::any_of(kept.begin(), kept.end(),
                            [](const std::string& name) { return name.find(".bak") != std::string::npos; }))
        << "the damaged file is kept aside";
    // The backup must equal the edited text in full, including entries that the load cut off or
    // never read.
    EXPECT_EQ(scrambled(readRaw(onDisk + ".bak")), edited) << "the file is kept aside whole";
    EXPECT_FALSE(log.empty());
    // An empty expected line is found in any text, so for cases without one the check above, that
    // something was logged, is what counts.
    EXPECT_NE(log.find(c.expectedLog), std::string::npos) << log;
    if (c.checkKept)
    {
        // No profile has been chosen in this manager yet: the current one is Ann, as the list was
        // saved with her chosen.
        auto* current = dynamic_cast<CarePlayer*>(manager.getCurrentPlayer().get());
        ASSERT_NE(current, nullptr);
        c.checkKept(*current);
    }
    // Each profile is read in full when it is chosen, as the game's own class.
    for (const std::string& name : c.expectedNames)
    {
        manager.selectPlayer(name);
        auto* chosen = dynamic_cast<CarePlayer*>(manager.getCurrentPlayer().get());
        ASSERT_NE(chosen, nullptr) << name;
        EXPECT_EQ(chosen->getName().str(), name);
    }
    // The next save writes a sound list beside the backup.
    manager.savePlayerList();
    // A new manager counts what is on disk, not what the second one holds. For a file that could
    // not be read the count is 0.
    Tovan2::PlayerManager again("1.0");
    again.loadPlayerList();
    EXPECT_EQ(again.getPlayerCount(), int32_t(c.expectedNames.size()));
}

// Shares the folder and the file listing with tests that have no FileCase. They must not call
// GetParam, which has no value here.
class PlayerListHoldTest : public PlayerListFileTest
{
};

// Only the chosen profile is held in full: the others are held as the list file holds them, read
// when they are chosen, and the list's save writes them back byte for byte.
TEST_F(PlayerListHoldTest, ProfilesNotChosenAreHeldAsSavedAndWrittenBackUnchanged)
{
    std::string listFile;
    {
        Tovan2::PlayerManager manager("1.0");
        gametest::InstalledProfiles installed(&manager);
        auto ann = std::make_shared<CarePlayer>(Tovan2::UTF8String("Ann"));
        ann->unlockNext(1, 1);
        ann->setMoney(25);
        // Ann and Bob are given different kinds of data, such as a set entry, money, a heart score
        // and a present, so the round trip covers more than plain numbers.
        ann->getMgTutStat().insert("xray");
        ASSERT_TRUE(manager.addPlayer(ann));
        auto bob = std::make_shared<CarePlayer>(Tovan2::UTF8String("Bob"));
        bob->setMoney(7);
        bob->getShiftStats(1, 1).recordHeartScore(40);
        bob->addPresent("flowers");
        ASSERT_TRUE(manager.addPlayer(bob));
        manager.selectPlayer("Ann");
        manager.savePlayerList();
        listFile = manager.listFilePath() + ".!";
    }
    // The bytes that both later saves must reproduce.
    const std::string saved = readRaw(listFile);

    Tovan2::PlayerManager manager("1.0");
    gametest::InstalledProfiles installed(&manager);
    manager.loadPlayerList();
    ASSERT_EQ(manager.getPlayerCount(), 2);
    EXPECT_EQ(manager.getPlayerName(1).str(), "Bob");
    // Ann is read in full by the load itself, because she was the chosen one when the list was
    // saved.
    EXPECT_NE(dynamic_cast<CarePlayer*>(manager.getLoadedPlayer(0).get()), nullptr);
    EXPECT_EQ(manager.getLoadedPlayer(1), nullptr) << "a profile not chosen is not read in full";
    // Bob goes back as the text that was held, while Ann is written anew from her object. Both
    // ways have to give the same bytes.
    manager.savePlayerList();
    EXPECT_EQ(readRaw(listFile), saved) << "byte for byte";

    manager.selectPlayer("Bob");
    EXPECT_EQ(manager.getLoadedPlayer(0), nullptr) << "the profile chosen before is held as saved again";
    auto* bob = dynamic_cast<CarePlayer*>(manager.getCurrentPlayer().get());
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(bob->getMoney(), 7);
    EXPECT_EQ(bob->getShiftStats(1, 1).highestHeartScore, 40);
    EXPECT_EQ(bob->getPresentsCount(), 1);
    // The list also records who is chosen, so Ann has to be current again before the bytes are
    // compared.
    manager.selectPlayer("Ann");
    manager.savePlayerList();
    EXPECT_EQ(readRaw(listFile), saved) << "chosen and left again, both are saved as they were";
    EXPECT_EQ(files(), std::vector<std::string>{"players.plrs.!"}) << "nothing is kept aside";
}

// A list at its cap of profiles, each as the game writes it (a few hundred nodes, far more in all
// than the usual allowance of a read), is read whole: none is lost and nothing is kept aside.
TEST_F(PlayerListHoldTest, AListAtItsCapOfProfilesIsReadWhole)
{
    // Saving a thousand profiles one by one is not needed: one real profile is saved, its XML is
    // copied under new names, and the result is put back in its place.
    std::string onDisk;
    {
        Tovan2::PlayerManager manager("1.0");
        gametest::InstalledProfiles installed(&manager);
        auto player = std::make_shared<CarePlayer>(Tovan2::UTF8String("p0"));
        player->unlockNext(1, 1);
        player->setMoney(25);
        player->getShiftStats(1, 1).recordHeartScore(40);
        player->getMgTutStat().insert("xray");
        ASSERT_TRUE(manager.addPlayer(player));
        manager.selectPlayer("p0");
        manager.savePlayerList();
        onDisk = manager.listFilePath() + ".!";
    }
    // The saved profile, written again under the cap's count of names.
    const std::string xml = scrambled(readRaw(onDisk));
    const size_t begin = xml.find("<CarePlayer name=\"p0\"");
    // The search starts at the opening tag. Had that tag not been found, this search would fail as
    // well, so the one check below covers both.
    const size_t end = xml.find("</CarePlayer>", begin);
    ASSERT_NE(end, std::string::npos) << xml;
    const std::string profile = xml.substr(begin, end + std::string("</CarePlayer>").size() - begin);
    std::string profiles;
    // Each copy gets its own name, from p0 up to the cap less one, so no two profiles in the list
    // share a name.
    for (int32_t i = 0; i < Tovan2::MAX_SAVED_PLAYERS; ++i)
        profiles += replaced(profile, "name=\"p0\"", "name=\"p" + std::to_string(i) + "\"") + "\n";
    // Keeps the text before and after the single profile, so the list's own frame stays as the
    // manager wrote it.
    std::ofstream(onDisk, std::ios::binary)
        << scrambled(xml.substr(0, begin) + profiles + xml.substr(end + std::string("</CarePlayer>").size()));

    Tovan2::PlayerManager manager("1.0");
    gametest::InstalledProfiles installed(&manager);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    manager.loadPlayerList();
    const std::string log = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    // A wrong count stops the test and shows the log, which tells what the load dropped.
    ASSERT_EQ(manager.getPlayerCount(), Tovan2::MAX_SAVED_PLAYERS) << log;
    EXPECT_EQ(manager.getPlayerName(Tovan2::MAX_SAVED_PLAYERS - 1).str(),
              "p" + std::to_string(Tovan2::MAX_SAVED_PLAYERS - 1));
    // Written out for a cap of 1000, where the names end at p999. If the cap changes, this name
    // has to change with it.
    manager.selectPlayer("p999");
    auto* last = dynamic_cast<CarePlayer*>(manager.getCurrentPlayer().get());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->getMoney(), 25);
    EXPECT_EQ(last->getShiftStats(1, 1).highestHeartScore, 40);
    for (const std::string& name : files())
        EXPECT_EQ(name.find(".bak"), std::string::npos) << name << ": nothing is kept aside";
}

// Ann's opening tag up to her name, so a case can put another element in front of her profile.
const std::string ANN = R"(<CarePlayer name="Ann")";

// Each case's name becomes part of its test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, PlayerListFileTest,
    testing::Values(
        FileCase{"ValuesOutOfRange",
                 [](const std::string& xml)
                 {
                     // Two numbers that parse but lie outside their ranges, in one file. They must
                     // not cost Ann her place in the list.
                     return replaced(replaced(xml, R"(unlockedShift="2")", R"(unlockedShift="99")"),
                                     R"(difficulty="1")", R"(difficulty="-7")");
                 },
                 {"Ann", "Bob"}},
        FileCase{"ValuesOfTheWrongKind",
                 [](const std::string& xml)
                 {
                     // The character reference stands for a line break, so levelId holds white
                     // space and no digit at all.
                     return replaced(replaced(xml, R"(difficulty="1")", R"(difficulty="hard")"),
                                     R"(levelId="1")", R"(levelId="&#10;")");
                 },
                 {"Ann", "Bob"}},
        FileCase{"MoneyThatIsNoNumber",
                 [](const std::string& xml) {
                     return replaced(xml, R"(<Integer id="money">25</Integer>)",
                                     R"(<Integer id="money">lots</Integer>)");
                 },
                 {"Ann", "Bob"}},
        FileCase{"MoneyBeyondAnyCount",
                 [](const std::string& xml)
                 {
                     // Twenty nines are about 10 to the power of 20, more than even an unsigned
                     // 64-bit number can hold, so the text is all digits and still cannot be
                     // converted.
                     return replaced(xml, R"(<Integer id="money">25</Integer>)",
                                     R"(<Integer id="money">99999999999999999999</Integer>)");
                 },
                 {"Ann", "Bob"}},
        FileCase{"ValueWhereAListBelongs",
                 [](const std::string& xml) {
                     // The empty tag is there because Ann is saved without tutorial records.
                     // Giving her one in the test above would make this pattern, and the one for a
                     // million records, miss.
                     return replaced(xml, R"(<Vector id="mgTutStat" />)",
                                     R"(<String id="mgTutStat">xray</String>)");
                 },
                 {"Ann", "Bob"}},
        FileCase{"HugeHintList",
                 [](const std::string& xml)
                 {
                     // The opening tag is built by hand because the pattern replaced below is the
                     // empty, self-closing one.
                     std::string hints = R"(<Vector id="dont_show_hints">)";
                     for (int id = 0; id < 3000; ++id)
                         hints += "<String>" + std::to_string(id) + "</String>";
                     return replaced(xml, R"(<Vector id="dont_show_hints" />)", hints + "</Vector>");
                 },
                 {"Ann", "Bob"}},
        // A list of any length is read up to its limit and no further: the first entries are kept,
        // and its whole length is logged with how many of them were never read.
        FileCase{"AMillionTutorialRecords",
                 [](const std::string& xml)
                 {
                     std::string records = R"(<Vector id="mgTutStat">)";
                     // An entry is 17 characters of tags, "mg" and up to 6 digits, so 25 at most.
                     // A million of them fit into the reserved size, and the string does not have
                     // to grow on the way.
                     records.reserve(28000000);
                     for (int i = 0; i < 1000000; ++i)
                         records += "<String>mg" + std::to_string(i) + "</String>";
                     return replaced(xml, R"(<Vector id="mgTutStat" />)", records + "</Vector>");
                 },
                 {"Ann", "Bob"},
                 "\"mgTutStat\" holds 1000000 entries; the first 1000 are kept (999000 of them unread)",
                 [](const CarePlayer& ann)
                 {
                     // The limit is 1000 entries taken from the front, so mg999 is the last one
                     // kept and mg1000 the first one lost. That leaves 1000000 - 1000 = 999000
                     // unread, as the log line says.
                     const CarePlayer::StringSet& records = ann.getMgTutStat();
                     EXPECT_EQ(records.size(), 1000u);
                     EXPECT_EQ(records.count("mg0"), 1u);
                     EXPECT_EQ(records.count("mg999"), 1u);
                     EXPECT_EQ(records.count("mg1000"), 0u);
                 }},
        FileCase{"HugeTrophyList",
                 [](const std::string& xml)
                 {
                     // The made-up entries go in front of the profile's own 30, which gives the
                     // 2030 in the log. The first 1000 are all unknown ids, so the real trophies
                     // fall among the 1030 unread.
                     std::string trophies = R"(<Vector id="trophies">)";
                     for (int i = 0; i < 2000; ++i)
                         trophies += R"(<Trophy id="NO_SUCH_TROPHY" awarded="true" shown="true"/>)";
                     return replaced(xml, R"(<Vector id="trophies">)", trophies);
                 },
                 {"Ann", "Bob"},
                 "\"trophies\" holds 2030 entries; the first 1000 are kept (1030 of them unread)"},
        FileCase{"UnknownClass",
                 [](const std::string& xml) { return replaced(xml, ANN, R"(<Hacker name="Eve"/>)" + ANN); },
                 {"Ann", "Bob"}},
        // A file that cannot be read at all keeps no profile; it is still kept aside.
        FileCase{"Truncated", [](const std::string& xml) { return xml.substr(0, xml.size() / 2); }, {}},
        // Nesting beyond the XML reader's depth makes the whole file unreadable.
        FileCase{"DeepNesting",
                 [](const std::string& xml)
                 {
                     // Every opened tag is closed again, so the XML is well formed and only its
                     // depth of 2000 can make the reader give up.
                     std::string deep;
                     for (int i = 0; i < 2000; ++i)
                         deep += "<Node>";
                     for (int i = 0; i < 2000; ++i)
                         deep += "</Node>";
                     // Placed after a list inside Ann's profile, yet Bob is lost too: the depth
                     // fails the reading of the whole file, not of one profile.
                     const std::string hints = R"(<Vector id="never_show_hints" />)";
                     return replaced(xml, hints, hints + deep);
                 },
                 {}}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace progresstest
