// The installer on a game folder: install marks it, the next run uninstalls, and the marker goes
// only when the uninstall succeeded. The program's own payloads give back the data folder exactly.
#include "patcher/EmbeddedPayloads.h"
#include "patcher/PatchInstaller.h"
#include "resources/larkpatchResources.h"
#include "tests/patcher/PatchFixtures.h"
#include "tests/support/SourceFiles.h"
#include "tests/support/TempFolder.h"

#include <filesystem>

namespace
{

using namespace patchtest;
using patcher::PatchAction;
using patcher::PatchFailure;
using patcher::PatchInstaller;

class Installer : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_game.made());
        writeText(m_game / "engine/commontext.xml", "english");
        writeText(m_game / "fonts/body.xml", "<font/>");
        m_install = payloadOf({file("engine/commontext.xml", "中文"), file("Apps/za2zo/1", "marker")});
        m_uninstall = payloadOf({file("engine/commontext.xml", "english")});
    }

    PatchInstaller installer() const { return PatchInstaller(m_game.path(), {m_install, m_uninstall}); }

    testsupport::TempFolder m_game{"larkspur-patch-game"};
    std::vector<unsigned char> m_install;
    std::vector<unsigned char> m_uninstall;
};

TEST_F(Installer, InstallsThenTheNextRunUninstallsBackToTheOriginal)
{
    const auto original = snapshot(m_game.path());
    ASSERT_TRUE(installer().isGameFolder());
    EXPECT_FALSE(installer().isInstalled());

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
    ASSERT_TRUE(installer().install({}).ok());
    m_uninstall.resize(m_uninstall.size() / 2);
    const auto installed = snapshot(m_game.path());
    const patcher::PatchOutcome outcome = installer().run({});
    EXPECT_EQ(outcome.action, PatchAction::Uninstall);
    EXPECT_EQ(outcome.status.failure, PatchFailure::PayloadCorrupt);
    EXPECT_TRUE(installer().isInstalled());
    EXPECT_EQ(snapshot(m_game.path()), installed);
}

TEST_F(Installer, FoldersOfTheMarkerThatHoldOtherFilesStay)
{
    writeText(m_game / "Apps/other.txt", "theirs");
    ASSERT_TRUE(installer().install({}).ok());
    ASSERT_TRUE(installer().uninstall({}).ok());
    EXPECT_EQ(snapshot(m_game / "Apps"), (std::map<std::string, std::string>{{"other.txt", "file:theirs"}}));
}

TEST_F(Installer, RefusesAFolderWithoutTheGameOrAMissingPayload)
{
    const auto original = snapshot(m_game.path());
    EXPECT_EQ(PatchInstaller(m_game.path(), {{}, m_uninstall}).install({}).failure, PatchFailure::PayloadMissing);
    EXPECT_EQ(PatchInstaller(m_game.path(), {m_install, {}}).uninstall({}).failure, PatchFailure::PayloadMissing);
    EXPECT_EQ(PatchInstaller(m_game / "fonts", {m_install, m_uninstall}).install({}).failure,
              PatchFailure::NotGameFolder);
    EXPECT_EQ(snapshot(m_game.path()), original);
}

// The payloads built from tools/patchpack/manifest.txt and compiled into the program.
TEST(EmbeddedPayloads, InstallTheManifestAndUninstallBackToTheDataFolderByteForByte)
{
    namespace fs = std::filesystem;
    testsupport::TempFolder root{"larkspur-patch-data"};
    ASSERT_TRUE(root.made());
    const std::string game = root / "data";
    fs::copy(testsupport::sourcePath("data"), game, fs::copy_options::recursive);
    const auto original = snapshot(game);

    const PatchInstaller installer(game, patcher::embeddedPayloads(larkpatchResources()));
    std::size_t lastIndex = 0;
    std::size_t count = 0;
    const patcher::PatchStatus installed = installer.install(
        [&](std::size_t index, std::size_t total, const std::string&)
        {
            EXPECT_EQ(index, lastIndex + 1);
            lastIndex = index;
            count = total;
        });
    ASSERT_TRUE(installed.ok()) << installed.detail;
    EXPECT_EQ(lastIndex, count);
    EXPECT_TRUE(installer.isInstalled());

    std::vector<patchpack::ManifestLine> lines;
    std::string error;
    ASSERT_TRUE(patchpack::readManifest(testsupport::sourcePath("tools/patchpack/manifest.txt"), lines, error)) << error;
    EXPECT_EQ(count, lines.size() + 1); // and the marker
    for (const patchpack::ManifestLine& line : lines)
        EXPECT_EQ(readText(game + "/" + line.gamePath), testsupport::readSourceFile(line.source)) << line.gamePath;

    const patcher::PatchStatus uninstalled = installer.uninstall({});
    ASSERT_TRUE(uninstalled.ok()) << uninstalled.detail;
    EXPECT_EQ(snapshot(game), original);
}

} // namespace
