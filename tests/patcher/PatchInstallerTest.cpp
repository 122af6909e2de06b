// The installer on a game folder: install marks it, the next run uninstalls, and the marker goes
// only when the uninstall succeeded. The program's own payloads give back the data folder exactly.
#include "patcher/PatchInstaller.h"
#include "patcher/EmbeddedPayloads.h"
#include "resources/larkpatchResources.h"
#include "tests/patcher/PatchFixtures.h"
#include "tests/support/SourceFiles.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <new>
#include <unistd.h>

namespace
{

using namespace patchtest;
using patcher::PatchAction;
using patcher::PatchFailure;
using patcher::PatchInstaller;

// Each test starts from its own game folder holding the English table and a font file, plus two
// small payloads. Tests may change a payload member or the folder first and then call installer(),
// which builds a fresh object. What one step leaves for the next is therefore what lies on disk,
// above all the marker file Apps/za2zo/1.
class Installer : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so no test writes into a
        // folder that was not made.
        ASSERT_TRUE(m_game.made());
        writeText(m_game / "engine/commontext.xml", "english");
        writeText(m_game / "fonts/body.xml", "<font/>");
        // The install payload replaces a file that exists and adds the marker, whose two folders
        // do not exist yet. Both kinds of change have to be undone later.
        m_install = payloadOf({file("engine/commontext.xml", "中文"), file("Apps/za2zo/1", "marker")});
        // This payload does not name the marker, so removing it has to come from the uninstall
        // itself and not from the extracted files.
        m_uninstall = payloadOf({file("engine/commontext.xml", "english")});
    }

    // Builds a new PatchInstaller on every call. It takes the payload members as they are at that
    // moment, which is how a test can swap in a damaged payload halfway through.
    PatchInstaller installer() const { return PatchInstaller(m_game.path(), {m_install, m_uninstall}); }

    testsupport::TempFolder m_game{"larkspur-patch-game"};
    std::vector<unsigned char> m_install;
    std::vector<unsigned char> m_uninstall;
};

TEST_F(Installer, InstallsThenTheNextRunUninstallsBackToTheOriginal)
{
    // The snapshot maps each name to "folder" or to "file:" and its text, so comparing two of them
    // catches changed text as well as added or missing names.
    const auto original = snapshot(m_game.path());
    ASSERT_TRUE(installer().isGameFolder());
    EXPECT_FALSE(installer().isInstalled());

    // The empty braces pass no progress callback. With no marker on disk, run picks Install; the
    // identical call further down finds the marker and picks Uninstall.
    const patcher::PatchOutcome first = installer().run({});
    EXPECT_EQ(first.action, PatchAction::Install);
    ASSERT_TRUE(first.status.ok()) << first.status.detail;
    EXPECT_EQ(readText(m_game / "engine/commontext.xml"), "中文");
    EXPECT_TRUE(installer().isInstalled());

    const patcher::PatchOutcome second = installer().run({});
    EXPECT_EQ(second.action, PatchAction::Uninstall);
    ASSERT_TRUE(second.status.ok()) << second.status.detail;
    EXPECT_FALSE(installer().isInstalled());
    // The marker's folders went with it.
    EXPECT_EQ(snapshot(m_game.path()), original);
}

TEST_F(Installer, AFailedUninstallKeepsTheMarkerForAnotherTry)
{
    // Calls install directly, so this step does not depend on how run chooses its action.
    ASSERT_TRUE(installer().install({}).ok());
    // Halving the payload cuts off its trailer, which sits in the last nine bytes, so unpacking
    // fails before there is an archive to extract. The next installer() call picks up the cut
    // bytes.
    m_uninstall.resize(m_uninstall.size() / 2);
    // Taken after the install, so the last comparison shows that the failed uninstall restored no
    // file and removed none.
    const auto installed = snapshot(m_game.path());
    const patcher::PatchOutcome outcome = installer().run({});
    EXPECT_EQ(outcome.action, PatchAction::Uninstall);
    EXPECT_EQ(outcome.status.failure, PatchFailure::PayloadCorrupt);
    // With the marker still there, the next run chooses Uninstall again instead of installing over
    // a patched folder.
    EXPECT_TRUE(installer().isInstalled());
    EXPECT_EQ(snapshot(m_game.path()), installed);
}

TEST_F(Installer, FoldersOfTheMarkerThatHoldOtherFilesStay)
{
    // Puts a foreign file in Apps before the install, so the install adds only za2zo and the
    // marker inside it.
    writeText(m_game / "Apps/other.txt", "theirs");
    ASSERT_TRUE(installer().install({}).ok());
    ASSERT_TRUE(installer().uninstall({}).ok());
    // za2zo is gone from the snapshot while Apps and its file remain: the removal stops at the
    // first folder that is not empty.
    EXPECT_EQ(snapshot(m_game / "Apps"), (std::map<std::string, std::string>{{"other.txt", "file:theirs"}}));
}

TEST_F(Installer, RefusesAFolderWithoutTheGameOrAMissingPayload)
{
    const auto original = snapshot(m_game.path());
    // Only the payload needed for the requested action is left empty; the other one is filled, so
    // the failure can come from nothing else.
    EXPECT_EQ(PatchInstaller(m_game.path(), {{}, m_uninstall}).install({}).failure,
              PatchFailure::PayloadMissing);
    EXPECT_EQ(PatchInstaller(m_game.path(), {m_install, {}}).uninstall({}).failure,
              PatchFailure::PayloadMissing);
    // Both payloads are present here, so only the folder can be the reason. The fonts folder lies
    // inside the game but is not itself a game folder.
    EXPECT_EQ(PatchInstaller(m_game / "fonts", {m_install, m_uninstall}).install({}).failure,
              PatchFailure::NotGameFolder);
    EXPECT_EQ(snapshot(m_game.path()), original);
}

// Of the marker's folders, uninstall takes only those the install made; whatever was there before
// (even empty) stays, and so does a folder the player put something in.
struct FolderCase
{
    const char* name;
    // Paths relative to the game folder, created with their parents before the first install.
    std::vector<std::string> foldersBefore;
    // With 2, the second install finds the marker's folders already there. The uninstall must
    // still remove them, because it was the first install that made them.
    int installs;
    std::map<std::string, std::string> addedAfterInstall; // files
    // Snapshot entries expected on top of the state before the install, with values written as
    // "folder" or "file:" and the text.
    std::map<std::string, std::string> staysAfterUninstall;
};

// googletest finds PrintTo through the argument's namespace, so it has to stay beside the type.
// Failure messages then show the case name instead of raw bytes.
void PrintTo(const FolderCase& c, std::ostream* out)
{
    *out << c.name;
}

class MarkerFolders : public Installer, public testing::WithParamInterface<FolderCase>
{
};

TEST_P(MarkerFolders, UninstallTakesOnlyWhatTheInstallMade)
{
    const FolderCase& c = GetParam();
    for (const std::string& folder : c.foldersBefore)
        std::filesystem::create_directories(m_game / folder);
    // Taken after the case's own folders are made and before the install, so those folders already
    // belong to the expected result and a row need not list them again.
    std::map<std::string, std::string> expected = snapshot(m_game.path());
    for (int i = 0; i < c.installs; ++i)
        ASSERT_TRUE(installer().install({}).ok());
    for (const auto& [name, text] : c.addedAfterInstall)
        writeText(m_game / name, text);
    const patcher::PatchStatus status = installer().uninstall({});
    ASSERT_TRUE(status.ok()) << status.detail;
    // Inserting into a map keeps the value of a key that exists. A row can therefore add names
    // that stay, but cannot change the expected state of an earlier one.
    expected.insert(c.staysAfterUninstall.begin(), c.staysAfterUninstall.end());
    EXPECT_EQ(snapshot(m_game.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, MarkerFolders,
                         testing::Values(FolderCase{"noneBefore", {}, 1, {}, {}},
                                         FolderCase{"emptyAppsBefore", {"Apps"}, 1, {}, {}},
                                         FolderCase{"emptyMarkerFolderBefore", {"Apps/za2zo"}, 1, {}, {}},
                                         FolderCase{"installedTwice", {}, 2, {}, {}},
                                         FolderCase{"playersFileInTheMarkerFolder",
                                                    {},
                                                    1,
                                                    {{"Apps/za2zo/notes.txt", "mine"}},
                                                    {{"Apps", "folder"},
                                                     {"Apps/za2zo", "folder"},
                                                     {"Apps/za2zo/notes.txt", "file:mine"}}}),
                         [](const testing::TestParamInfo<FolderCase>& info)
                         { return std::string(info.param.name); });

// A marker reached through a link is no marker: the run installs, which the link in the way refuses,
// and nothing outside the game folder changes.
struct LinkedMarkerCase
{
    const char* name;
    std::string linkPath;   // below the game folder
    std::string linkTarget; // relative to the link
    // The failure depends on where the link sits: a linked folder on the way to the marker gives
    // WriteFailed, a link in the place of the marker file itself gives UnsafeEntry.
    PatchFailure failure;
};

void PrintTo(const LinkedMarkerCase& c, std::ostream* out)
{
    *out << c.name;
}

class LinkedMarker : public Installer, public testing::WithParamInterface<LinkedMarkerCase>
{
};

TEST_P(LinkedMarker, IsNotTakenForAnInstalledPatch)
{
    testsupport::TempFolder outside{"larkspur-patch-outside"};
    ASSERT_TRUE(outside.made());
    // The outside folder holds a real marker for either link to reach. A check that followed links
    // would find a file and report the patch as installed.
    writeText(outside / "Apps/za2zo/1", "marker");
    writeText(outside / "marker", "marker");
    const auto outsideBefore = snapshot(outside.path());
    // The target is joined to the outside folder: "Apps" leads to its Apps folder and "marker" to
    // the single file.
    const std::string target = outside / GetParam().linkTarget;
    // Makes only the folders above the link. For "Apps" that is the game folder itself; for
    // "Apps/za2zo/1" it creates Apps and za2zo as real folders, so just the last name is a link.
    std::filesystem::create_directories(std::filesystem::path(m_game / GetParam().linkPath).parent_path());
    ASSERT_EQ(::symlink(target.c_str(), (m_game / GetParam().linkPath).c_str()), 0);

    EXPECT_FALSE(installer().isInstalled());
    const patcher::PatchOutcome outcome = installer().run({});
    // The action is still Install although the run fails, because it is chosen from the marker
    // check before anything is written.
    EXPECT_EQ(outcome.action, PatchAction::Install);
    EXPECT_EQ(outcome.status.failure, GetParam().failure) << outcome.status.detail;
    EXPECT_EQ(snapshot(outside.path()), outsideBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinkedMarker,
    testing::Values(LinkedMarkerCase{"linkedFolder", "Apps", "Apps", PatchFailure::WriteFailed},
                    LinkedMarkerCase{"linkedMarker", "Apps/za2zo/1", "marker", PatchFailure::UnsafeEntry}),
    [](const testing::TestParamInfo<LinkedMarkerCase>& info) { return std::string(info.param.name); });

// Calls uninstall directly, since run would choose Install when the marker is reached through a
// link.
TEST_F(Installer, AMarkerThatCannotBeRemovedFailsTheUninstall)
{
    testsupport::TempFolder outside{"larkspur-patch-outside"};
    ASSERT_TRUE(outside.made());
    writeText(outside / "Apps/za2zo/1", "marker");
    ASSERT_EQ(::symlink((outside / "Apps").c_str(), (m_game / "Apps").c_str()), 0);
    const patcher::PatchStatus status = installer().uninstall({});
    // The restored table is already written when the marker's turn comes, so the status reports a
    // failure and a changed folder together.
    EXPECT_EQ(status.failure, PatchFailure::WriteFailed);
    // The detail gives the path first and the reason after the colon. Only the path is checked, so
    // the wording of the reason is free.
    EXPECT_NE(status.detail.find("Apps/za2zo/1: "), std::string::npos) << status.detail;
    EXPECT_TRUE(status.folderChanged);
    // The file behind the link is still there: removing the marker does not follow a linked folder
    // out of the game.
    EXPECT_EQ(readText(outside / "Apps/za2zo/1"), "marker");
}

TEST_F(Installer, RunningOutOfMemoryIsAFailureStatus)
{
    const auto original = snapshot(m_game.path());
    // Throws from the progress callback, a convenient point in the middle of the work. The
    // exception has to become a status and must not reach the caller.
    const auto throwing = [](std::size_t, std::size_t, const std::string&) { throw std::bad_alloc(); };
    patcher::PatchStatus status;
    EXPECT_NO_THROW(status = installer().install(throwing));
    EXPECT_EQ(status.detail, "out of memory");
    EXPECT_EQ(snapshot(m_game.path()), original);
    // A complete install comes first, so the uninstall below has a marker to keep when it fails.
    ASSERT_TRUE(installer().install({}).ok());
    EXPECT_NO_THROW(status = installer().uninstall(throwing));
    EXPECT_EQ(status.detail, "out of memory");
    EXPECT_TRUE(installer().isInstalled());
}

// The payloads built from tools/patchpack/manifest.txt and compiled into the program.
TEST(EmbeddedPayloads, InstallTheManifestAndUninstallBackToTheDataFolderByteForByte)
{
    namespace fs = std::filesystem;
    testsupport::TempFolder root{"larkspur-patch-data"};
    ASSERT_TRUE(root.made());
    const std::string game = root / "data";
    // Works on a copy because the test writes to the folder. The target does not exist yet, so the
    // recursive copy creates it with the contents of data directly below it.
    fs::copy(testsupport::sourcePath("data"), game, fs::copy_options::recursive);
    const auto original = snapshot(game);

    const PatchInstaller installer(game, patcher::embeddedPayloads(larkpatchResources()));
    std::size_t lastIndex = 0;
    std::size_t count = 0;
    const patcher::PatchStatus installed = installer.install(
        [&](std::size_t index, std::size_t total, const std::string&)
        {
            // Indexes start at 1 and have no gaps: lastIndex begins at 0, so the first call must
            // bring 1, the next 2, and so on.
            EXPECT_EQ(index, lastIndex + 1);
            lastIndex = index;
            count = total;
        });
    ASSERT_TRUE(installed.ok()) << installed.detail;
    // The last reported index equals the total, so progress reaches its end and does not stop
    // short.
    EXPECT_EQ(lastIndex, count);
    EXPECT_TRUE(installer.isInstalled());

    std::vector<patchpack::ManifestLine> lines;
    std::string error;
    ASSERT_TRUE(
        patchpack::readManifest(testsupport::sourcePath("tools/patchpack/manifest.txt"), lines, error))
        << error;
    EXPECT_EQ(count, lines.size() + 1); // and the marker
    // Compares each installed file with the source its manifest line names, so a swapped or stale
    // embedded file shows up with its game path.
    for (const patchpack::ManifestLine& line : lines)
        EXPECT_EQ(readText(game + "/" + line.gamePath), testsupport::readSourceFile(line.source))
            << line.gamePath;

    const patcher::PatchStatus uninstalled = installer.uninstall({});
    ASSERT_TRUE(uninstalled.ok()) << uninstalled.detail;
    // Compares the whole tree, so leftover files, folders or markers fail the test as surely as
    // changed bytes.
    EXPECT_EQ(snapshot(game), original);
}

} // namespace
