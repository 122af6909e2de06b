// Extraction below a game folder: every unsafe or failing archive leaves the game folder (and
// everything beside it) byte for byte as it was, with no temporary file left; a good one lands whole.
#include "patcher/StagedExtraction.h"
#include "tests/patcher/PatchFixtures.h"
#include "tests/support/TempFolder.h"

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

namespace
{

using namespace patchtest;
using patcher::PatchFailure;
using patcher::PatchStatus;

// Fault seams: a disk that fills after a number of bytes, a rename that fails at its n-th call.
std::size_t g_bytesLeft = 0;
int g_renamesLeft = 0;

ssize_t writeUntilFull(int fd, const void* data, size_t size)
{
    if (g_bytesLeft == 0)
        return errno = ENOSPC, -1;
    const size_t count = std::min(size, g_bytesLeft);
    g_bytesLeft -= count;
    return ::write(fd, data, count);
}

int renameThenFail(int fromFolder, const char* from, int toFolder, const char* to)
{
    if (g_renamesLeft-- == 0)
        return errno = EIO, -1;
    return ::renameat(fromFolder, from, toFolder, to);
}

patcher::FileOperations fullDiskAfter(std::size_t bytes)
{
    g_bytesLeft = bytes;
    return {writeUntilFull, patcher::FileOperations::system().renameat};
}

patcher::FileOperations renameFailsAt(int call)
{
    g_renamesLeft = call;
    return {patcher::FileOperations::system().write, renameThenFail};
}

class Extraction : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.made());
        writeText(game("engine/commontext.xml"), "<strings>english</strings>");
        writeText(game("fonts/body.xml"), "<font/>");
        writeText(m_root / "outside/secret.txt", "secret");
    }

    std::string game(const std::string& relative = "") const { return m_root / ("game/" + relative); }

    PatchStatus extract(std::vector<unsigned char> zip,
                        patcher::FileOperations operations = patcher::FileOperations::system())
    {
        m_zip = std::move(zip);
        patcher::PayloadArchive archive;
        PatchStatus status = archive.open(m_zip);
        if (!status.ok())
            return status;
        m_progress.clear();
        return patcher::StagedExtraction(operations).extract(
            archive, game(), [this](std::size_t index, std::size_t count, const std::string& name)
            { m_progress.push_back(std::to_string(index) + "/" + std::to_string(count) + " " + name); });
    }

    testsupport::TempFolder m_root{"larkspur-patch"};
    std::vector<unsigned char> m_zip;
    std::vector<std::string> m_progress;
};

TEST_F(Extraction, WritesFilesAndFoldersAndReportsEveryEntryInOrder)
{
    const PatchStatus status =
        extract(zipOf({file("engine/commontext.xml", "<strings>中文</strings>"), folder("Apps/empty/"),
                       file("新/文件.txt", "new"), file("fonts/body.xml", "<font zh/>")}));
    ASSERT_TRUE(status.ok()) << status.detail;
    EXPECT_EQ(readText(game("engine/commontext.xml")), "<strings>中文</strings>");
    EXPECT_EQ(readText(game("新/文件.txt")), "new");
    EXPECT_EQ(readText(game("fonts/body.xml")), "<font zh/>");
    EXPECT_EQ(snapshot(game("Apps")), (std::map<std::string, std::string>{{"empty", "folder"}}));
    EXPECT_EQ(m_progress, (std::vector<std::string>{"1/4 engine/commontext.xml", "2/4 Apps/empty/", "3/4 新/文件.txt",
                                                    "4/4 fonts/body.xml"}));
    // Nothing but the targets: no temporary or backup file beside them.
    EXPECT_EQ(snapshot(game("engine")).size(), 1u);
    EXPECT_EQ(snapshot(game("fonts")).size(), 1u);
}

TEST_F(Extraction, AReadOnlyTargetIsReplacedAndStaysReadOnly)
{
    ASSERT_EQ(::chmod(game("fonts/body.xml").c_str(), 0444), 0);
    ASSERT_TRUE(extract(zipOf({file("fonts/body.xml", "<font zh/>")})).ok());
    EXPECT_EQ(readText(game("fonts/body.xml")), "<font zh/>");
    struct stat info{};
    ASSERT_EQ(::stat(game("fonts/body.xml").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0444u);
}

TEST_F(Extraction, ALaterEntryOfTheSamePathWins)
{
    ASSERT_TRUE(extract(zipOf({file("engine/commontext.xml", "first"), file("engine/commontext.xml", "second")})).ok());
    EXPECT_EQ(readText(game("engine/commontext.xml")), "second");
    EXPECT_EQ(snapshot(game("engine")).size(), 1u);
    EXPECT_EQ(m_progress.size(), 2u);
}

TEST_F(Extraction, ProgressStaysRightBeyond65535Entries)
{
    std::vector<patchpack::PayloadFile> files(70000, folder("many/"));
    files.push_back(file("many/last.txt", "end"));
    ASSERT_TRUE(extract(zipOf(files)).ok());
    ASSERT_EQ(m_progress.size(), 70001u);
    for (std::size_t i = 0; i < m_progress.size(); i += 9999)
        EXPECT_EQ(m_progress[i], std::to_string(i + 1) + "/70001 many/");
    EXPECT_EQ(m_progress.back(), "70001/70001 many/last.txt");
    EXPECT_EQ(readText(game("many/last.txt")), "end");
}

struct FailureCase
{
    const char* name;
    std::vector<patchpack::PayloadFile> files;
    PatchFailure failure;
    std::string detailPart;
    std::function<void(const std::string& game)> prepare = {};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

    std::function<void(std::vector<unsigned char>& zip)> damage = {};
    std::function<patcher::FileOperations()> operations = patcher::FileOperations::system;
};

class ExtractionFailure : public Extraction, public testing::WithParamInterface<FailureCase>
{
};

TEST_P(ExtractionFailure, LeavesEverythingAsItWas)
{
    const FailureCase& c = GetParam();
    if (c.prepare)
        c.prepare(game());
    std::vector<unsigned char> zip = zipOf(c.files);
    if (c.damage)
        c.damage(zip);
    const std::map<std::string, std::string> before = snapshot(m_root.path());

    const PatchStatus status = extract(zip, c.operations());
    EXPECT_EQ(status.failure, c.failure) << status.detail;
    EXPECT_NE(status.detail.find(c.detailPart), std::string::npos) << status.detail;
    EXPECT_EQ(snapshot(m_root.path()), before);
}

// Changes the CRC stored for the text (in both headers), so its data no longer matches.
void spoilCrcOf(std::vector<unsigned char>& zip, const std::string& text)
{
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
    const std::string stored{char(crc), char(crc >> 8), char(crc >> 16), char(crc >> 24)};
    std::string spoiled = stored;
    spoiled[0] = char(spoiled[0] ^ 0x5a);
    replaceAll(zip, stored, spoiled);
}

const auto kGood = file("engine/commontext.xml", "<strings>中文</strings>");

INSTANTIATE_TEST_SUITE_P(
    Table, ExtractionFailure,
    testing::Values(
        FailureCase{"parentFolder", {kGood, file("../outside/secret.txt", "x")}, PatchFailure::UnsafeEntry, "\"..\""},
        FailureCase{"absolute", {kGood, file("/tmp/larkspur-absolute", "x")}, PatchFailure::UnsafeEntry, "absolute"},
        FailureCase{"climbsOut", {kGood, file("a/../../b", "x")}, PatchFailure::UnsafeEntry, "a/../../b"},
        FailureCase{"backslash", {kGood, file("..\\outside\\secret.txt", "x")}, PatchFailure::UnsafeEntry, "\\"},
        FailureCase{"drive", {kGood, file("C:/outside.txt", "x")}, PatchFailure::UnsafeEntry, ":"},
        FailureCase{"linkEntry", {kGood, symbolicLink("engine/link", "/etc/passwd")}, PatchFailure::UnsafeEntry, "link"},
        FailureCase{"nulInName", {kGood, file("engine/cut@off.xml", "x")}, PatchFailure::UnsafeEntry, "NUL",
                    {}, [](std::vector<unsigned char>& zip) { replaceAll(zip, "cut@off", std::string("cut\0off", 7)); }},
        FailureCase{"notUtf8", {kGood, file("engine/bad\xff.xml", "x")}, PatchFailure::UnsafeEntry, "UTF-8"},
        FailureCase{"fileAndFolder", {kGood, file("fonts/x.xml", "x"), file("fonts", "x")}, PatchFailure::UnsafeEntry,
                    "fonts"},
        FailureCase{"targetIsAFolder", {kGood, file("fonts", "x")}, PatchFailure::WriteFailed, "Is a directory"},
        FailureCase{"targetIsALink", {kGood, file("engine/alias.xml", "x")}, PatchFailure::UnsafeEntry, "link",
                    [](const std::string& game)
                    { ASSERT_EQ(::symlink("../../outside/secret.txt", (game + "engine/alias.xml").c_str()), 0); }},
        FailureCase{"linkedFolder", {kGood, file("linked/secret.txt", "x")}, PatchFailure::WriteFailed, "linked",
                    [](const std::string& game) { ASSERT_EQ(::symlink("../outside", (game + "linked").c_str()), 0); }},
        FailureCase{"badCrc", {kGood, file("fonts/body.xml", "<font zh/>")}, PatchFailure::EntryUnreadable, "CRC", {},
                    [](std::vector<unsigned char>& zip) { spoilCrcOf(zip, "<font zh/>"); }},
        FailureCase{"diskFull", {file("new/folder/a.txt", "made first"), kGood}, PatchFailure::WriteFailed,
                    "engine/commontext.xml: No space left on device", {}, {}, [] { return fullDiskAfter(12); }},
        FailureCase{"renameFails", {kGood, file("fonts/body.xml", "<font zh/>"), file("new/b.txt", "b")},
                    PatchFailure::WriteFailed, "fonts/body.xml: Input/output error", {}, {},
                    [] { return renameFailsAt(1); }},
        FailureCase{"lastRenameFails", {kGood, file("fonts/body.xml", "<font zh/>"), file("new/b.txt", "b")},
                    PatchFailure::WriteFailed, "new/b.txt", {}, {}, [] { return renameFailsAt(2); }}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The real limit, not a seam: a process whose file size is capped gets EFBIG from write.
TEST_F(Extraction, AFileSizeLimitFailsTheWriteAndLeavesEverythingAsItWas)
{
    const std::vector<unsigned char> zip =
        zipOf({file("new/a.txt", "small"), file("engine/commontext.xml", std::string(64 * 1024, 'z'))});
    const std::map<std::string, std::string> before = snapshot(m_root.path());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const PatchStatus status = extract(zip);
        const bool expected = status.failure == PatchFailure::WriteFailed &&
                              status.detail == "engine/commontext.xml: File too large";
        ::_exit(expected ? 0 : 1);
    }
    int result = 0;
    ASSERT_EQ(::waitpid(child, &result, 0), child);
    EXPECT_TRUE(WIFEXITED(result) && WEXITSTATUS(result) == 0);
    EXPECT_EQ(snapshot(m_root.path()), before);
}

} // namespace
