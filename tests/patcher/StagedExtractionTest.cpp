// Extraction below a game folder: every unsafe or failing archive leaves the game folder (and
// everything beside it) byte for byte as it was, with no temporary file left; a good one lands whole.
#include "patcher/StagedExtraction.h"
#include "tests/patcher/PatchFixtures.h"
#include "tests/support/TempFolder.h"

#include <cerrno>
#include <csignal>
#include <new>
#include <regex>
#include <set>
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

// Fault seams: a disk that fills after a number of bytes, renames that fail at chosen calls,
// removals that fail for names containing a given text.
std::size_t g_bytesLeft = 0;
// The replaced file operations receive no context argument, so their settings live in globals.
// Each extraction that uses them must set them anew through the helpers below.
std::set<int> g_failingRenames;
// Counts every rename of one extraction, both those that put files in place and those that restore
// backups while undoing.
int g_renameCalls = 0;
std::string g_unlinkFailsFor;

// Acts like a disk with g_bytesLeft bytes free: it writes what still fits, possibly less than
// asked, and fails with ENOSPC once nothing is left. A caller therefore has to handle a short
// write before it sees the error.
ssize_t writeUntilFull(int fd, const void* data, size_t size)
{
    if (g_bytesLeft == 0)
        return errno = ENOSPC, -1;
    // With 12 bytes left, a 10-byte file is written whole and leaves 2. The next file gets 2 bytes
    // written, and its following write fails.
    const size_t count = std::min(size, g_bytesLeft);
    g_bytesLeft -= count;
    return ::write(fd, data, count);
}

// Looks up the number of this call and then counts it, so failing calls count as well. For the set
// {1, 2} the first rename works and the next two fail with EIO.
int renameOrFail(int fromFolder, const char* from, int toFolder, const char* to)
{
    if (g_failingRenames.count(g_renameCalls++))
        return errno = EIO, -1;
    return ::renameat(fromFolder, from, toFolder, to);
}

// Matches any part of the name, so ".tmp" or ".bak" covers a whole kind of file without knowing
// its numbers. Folder removals through this function are matched the same way.
int unlinkOrFail(int folder, const char* name, int flags)
{
    if (!g_unlinkFailsFor.empty() && std::string(name).find(g_unlinkFailsFor) != std::string::npos)
        return errno = EACCES, -1;
    return ::unlinkat(folder, name, flags);
}

patcher::FileOperations fullDiskAfter(std::size_t bytes)
{
    // Sets the budget when called, so files written earlier by the fixture do not use it up. Only
    // write is replaced; the other operations stay real.
    g_bytesLeft = bytes;
    patcher::FileOperations operations = patcher::FileOperations::system();
    operations.write = writeUntilFull;
    return operations;
}

// Renames fail at the given calls (counted from 0), removals of names containing the text.
patcher::FileOperations failing(std::set<int> renameCalls, std::string unlinkText = "")
{
    g_failingRenames = std::move(renameCalls);
    // Starts the count again, which makes the call numbers in a table row hold whatever
    // extractions ran before.
    g_renameCalls = 0;
    g_unlinkFailsFor = std::move(unlinkText);
    patcher::FileOperations operations = patcher::FileOperations::system();
    operations.renameat = renameOrFail;
    operations.unlinkat = unlinkOrFail;
    return operations;
}

// Makes one rename fail and lets the later ones succeed, so the undo that follows can restore its
// backups.
patcher::FileOperations renameFailsAt(int call)
{
    return failing({call});
}

// Temporary and backup names carry the process and a counter; tests compare them as one pattern.
std::string withoutStagingNumbers(const std::string& name)
{
    // For example, ".larkpatch-1234-1.tmp" becomes ".larkpatch-*.tmp". The ending stays, so a
    // temporary file and a backup remain distinct.
    return std::regex_replace(name, std::regex("\\.larkpatch-[0-9]+-[0-9]+\\."), ".larkpatch-*.");
}

// What differs between two snapshots: new or changed names with their new state, removed ones as "gone".
std::map<std::string, std::string> changes(const std::map<std::string, std::string>& before,
                                           const std::map<std::string, std::string>& after)
{
    // Works in two passes: the names after the run find new and changed entries, the names before
    // it find removed ones. Equal entries are left out, so an empty map means that nothing
    // changed.
    std::map<std::string, std::string> changed;
    for (const auto& [name, state] : after)
        if (!before.count(name) || before.at(name) != state)
            changed[withoutStagingNumbers(name)] = state;
    for (const auto& [name, state] : before)
        if (!after.count(name))
            changed[withoutStagingNumbers(name)] = "gone";
    return changed;
}

// Counts this process's entries under /proc/self/fd, which ties the test to Linux. The descriptor
// used for the listing is included each time, so only the difference between two counts means
// anything.
std::size_t openDescriptors()
{
    std::size_t count = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd");
         it != std::filesystem::directory_iterator(); ++it)
        ++count;
    return count;
}

// Puts the game folder beside an "outside" folder with a file of its own. An entry that climbs out
// as "../outside/secret.txt" would hit a real file, and a snapshot of the common root would show
// it.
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

    // The result ends in a slash when no name is given, so the prepare steps can append a relative
    // name directly.
    std::string game(const std::string& relative = "") const { return m_root / ("game/" + relative); }

    // Opens the archive and extracts it into the game folder with the given operations. A failure
    // to open is returned at once, so a status seen by a test may come from either step.
    PatchStatus extract(std::vector<unsigned char> zip,
                        patcher::FileOperations operations = patcher::FileOperations::system())
    {
        // Keeps the bytes in the fixture, so they outlive the archive reader that works on them in
        // memory.
        m_zip = std::move(zip);
        patcher::PayloadArchive archive;
        PatchStatus status = archive.open(m_zip);
        if (!status.ok())
            return status;
        // Clears the record so that it covers this extraction only; the callback then adds one
        // text such as "2/4 Apps/empty/" per reported entry.
        m_progress.clear();
        return patcher::StagedExtraction(operations)
            .extract(
                archive, game(),
                [this](std::size_t index, std::size_t count, const std::string& name)
                { m_progress.push_back(std::to_string(index) + "/" + std::to_string(count) + " " + name); });
    }

    testsupport::TempFolder m_root{"larkspur-patch"};
    std::vector<unsigned char> m_zip;
    std::vector<std::string> m_progress;
};

TEST_F(Extraction, WritesFilesAndFoldersAndReportsEveryEntryInOrder)
{
    // Mixes a replaced file, an empty folder, a new file in a new folder with non-ASCII names, and
    // a second replacement, so each kind of target is covered in one archive.
    const PatchStatus status =
        extract(zipOf({file("engine/commontext.xml", "<strings>中文</strings>"), folder("Apps/empty/"),
                       file("新/文件.txt", "new"), file("fonts/body.xml", "<font zh/>")}));
    ASSERT_TRUE(status.ok()) << status.detail;
    EXPECT_EQ(readText(game("engine/commontext.xml")), "<strings>中文</strings>");
    EXPECT_EQ(readText(game("新/文件.txt")), "new");
    EXPECT_EQ(readText(game("fonts/body.xml")), "<font zh/>");
    EXPECT_EQ(snapshot(game("Apps")), (std::map<std::string, std::string>{{"empty", "folder"}}));
    EXPECT_EQ(m_progress, (std::vector<std::string>{"1/4 engine/commontext.xml", "2/4 Apps/empty/",
                                                    "3/4 新/文件.txt", "4/4 fonts/body.xml"}));
    // Nothing but the targets: no temporary or backup file beside them.
    EXPECT_EQ(snapshot(game("engine")).size(), 1u);
    EXPECT_EQ(snapshot(game("fonts")).size(), 1u);
}

TEST_F(Extraction, AReadOnlyTargetIsReplacedAndStaysReadOnly)
{
    // A file without write permission cannot be opened for writing, yet a rename over it needs
    // only a writable folder.
    ASSERT_EQ(::chmod(game("fonts/body.xml").c_str(), 0444), 0);
    ASSERT_TRUE(extract(zipOf({file("fonts/body.xml", "<font zh/>")})).ok());
    EXPECT_EQ(readText(game("fonts/body.xml")), "<font zh/>");
    struct stat info
    {
    };
    ASSERT_EQ(::stat(game("fonts/body.xml").c_str(), &info), 0);
    // The replacement has the old file's 0444, so the mode is carried over and not taken from the
    // umask as for a new file.
    EXPECT_EQ(info.st_mode & 0777, 0444u);
}

TEST_F(Extraction, ALaterEntryOfTheSamePathWins)
{
    ASSERT_TRUE(
        extract(zipOf({file("engine/commontext.xml", "first"), file("engine/commontext.xml", "second")}))
            .ok());
    EXPECT_EQ(readText(game("engine/commontext.xml")), "second");
    // Two entries were written for the same path and one file remains, so the temporary file of
    // the losing entry is cleaned up too.
    EXPECT_EQ(snapshot(game("engine")).size(), 1u);
    // Progress counts entries and not distinct targets, so the overwritten one is reported as
    // well.
    EXPECT_EQ(m_progress.size(), 2u);
}

TEST_F(Extraction, ProgressStaysRightBeyond65535Entries)
{
    // 70000 folder entries and one file exceed a 16-bit counter, which would start again from zero
    // at 65536.
    std::vector<patchpack::PayloadFile> files(70000, folder("many/"));
    files.push_back(file("many/last.txt", "end"));
    ASSERT_TRUE(extract(zipOf(files)).ok());
    ASSERT_EQ(m_progress.size(), 70001u);
    // Samples every 9999th report. The last index visited is 69993, still a folder entry, so the
    // text is "69994/70001 many/"; the file at the end is checked on its own.
    for (std::size_t i = 0; i < m_progress.size(); i += 9999)
        EXPECT_EQ(m_progress[i], std::to_string(i + 1) + "/70001 many/");
    EXPECT_EQ(m_progress.back(), "70001/70001 many/last.txt");
    EXPECT_EQ(readText(game("many/last.txt")), "end");
}

struct FailureCase
{
    const char* name;
    std::vector<patchpack::PayloadFile> files;
    // The kind of failure expected. Names and file types refused by rule give UnsafeEntry, errors
    // from the file system give WriteFailed, and bad archive data gives EntryUnreadable.
    PatchFailure failure;
    std::string detailPart;
    // Changes the game folder before the snapshot is taken, so links made here count as part of
    // the state that must survive.
    std::function<void(const std::string& game)> prepare = {};
    // Changes the finished archive bytes, for contents the packer would not produce itself, such
    // as a NUL inside a name.
    std::function<void(std::vector<unsigned char>& zip)> damage = {};
    // A function and not a ready value, because the seams set globals when called. It runs right
    // before the extraction and not while the table is being built.
    std::function<patcher::FileOperations()> operations = patcher::FileOperations::system;
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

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
    // Covers the whole root, so the outside folder and anything dropped beside the game are
    // compared too.
    const std::map<std::string, std::string> before = snapshot(m_root.path());

    const PatchStatus status = extract(zip, c.operations());
    EXPECT_EQ(status.failure, c.failure) << status.detail;
    EXPECT_NE(status.detail.find(c.detailPart), std::string::npos) << status.detail;
    // Temporary files or folders may have existed during the run. The flag must be false once
    // everything has been undone, which the snapshot comparison confirms.
    EXPECT_FALSE(status.folderChanged) << status.detail;
    EXPECT_EQ(snapshot(m_root.path()), before);
}

// Changes the CRC stored for the text (in both headers), so its data no longer matches.
void spoilCrcOf(std::vector<unsigned char>& zip, const std::string& text)
{
    // Computes the same CRC-32 that ZIP stores for the uncompressed text, so the value can be
    // searched for without parsing the headers.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
    const std::string stored{char(crc), char(crc >> 8), char(crc >> 16), char(crc >> 24)};
    std::string spoiled = stored;
    // XOR with a value other than zero always changes the byte, so the stored CRC cannot match by
    // chance.
    spoiled[0] = char(spoiled[0] ^ 0x5a);
    // Replaces it in both headers, so they still agree with each other and the mismatch with the
    // data is the only fault.
    replaceAll(zip, stored, spoiled);
}

// A valid replacement of an existing file. Paired with a bad entry it shows that the good one is
// not left behind when the whole archive fails.
const auto kGood = file("engine/commontext.xml", "<strings>中文</strings>");
// The temporary file the second staged entry of this process gets.
const std::string kSecondTemporary = ".larkpatch-" + std::to_string(::getpid()) + "-1.tmp";
// 4000 + 1 + 200 gives 4201 characters, above the limit of 4096 named in the expected message.
const std::string kLongName = std::string(4000, 'n') + "/" + std::string(200, 'm');

// Each file put in place takes one rename, counted from 0: failing call 1 stops at the second file
// and call 2 at the third, so earlier files must be restored from their backups. In "diskFull" the
// 12 bytes cover the 10 of "made first" and run out in the next file, and the new folders must
// disappear again.
INSTANTIATE_TEST_SUITE_P(
    Table, ExtractionFailure,
    testing::Values(
        FailureCase{
            "parentFolder", {kGood, file("../outside/secret.txt", "x")}, PatchFailure::UnsafeEntry, "\"..\""},
        FailureCase{
            "absolute", {kGood, file("/tmp/larkspur-absolute", "x")}, PatchFailure::UnsafeEntry, "absolute"},
        FailureCase{"climbsOut", {kGood, file("a/../../b", "x")}, PatchFailure::UnsafeEntry, "a/../../b"},
        FailureCase{
            "backslash", {kGood, file("..\\outside\\secret.txt", "x")}, PatchFailure::UnsafeEntry, "\\"},
        FailureCase{"drive", {kGood, file("C:/outside.txt", "x")}, PatchFailure::UnsafeEntry, ":"},
        FailureCase{"linkEntry",
                    {kGood, symbolicLink("engine/link", "/etc/passwd")},
                    PatchFailure::UnsafeEntry,
                    "link"},
        FailureCase{"nulInName",
                    {kGood, file("engine/cut@off.xml", "x")},
                    PatchFailure::UnsafeEntry,
                    "engine/cut\\x00off.xml: a NUL in the name",
                    {},
                    [](std::vector<unsigned char>& zip)
                    { replaceAll(zip, "cut@off", std::string("cut\0off", 7)); }},
        FailureCase{"notUtf8",
                    {kGood, file("engine/bad\xff.xml", "x")},
                    PatchFailure::UnsafeEntry,
                    "engine/bad\\xFF.xml: "},
        FailureCase{"fileAndFolder",
                    {kGood, file("fonts/x.xml", "x"), file("fonts", "x")},
                    PatchFailure::UnsafeEntry,
                    "fonts"},
        FailureCase{"fileBelowAFile",
                    {kGood, file("new/a", "x"), file("new/a/b/c.txt", "y")},
                    PatchFailure::UnsafeEntry,
                    "new/a: a file and a folder"},
        FailureCase{"fileAndFolderEntry",
                    {kGood, folder("new/a/"), file("new/a", "x")},
                    PatchFailure::UnsafeEntry,
                    "new/a: a file and a folder"},
        FailureCase{"anotherEntrysTemporary",
                    {file("engine/" + kSecondTemporary, "evil"), kGood},
                    PatchFailure::UnsafeEntry,
                    "temporary"},
        FailureCase{"temporaryNameAsFolder",
                    {kGood, file(".larkpatch-x/a.txt", "x")},
                    PatchFailure::UnsafeEntry,
                    "temporary"},
        FailureCase{
            "nameTooLong", {kGood, file(kLongName, "x")}, PatchFailure::UnsafeEntry, "longer than 4096"},
        FailureCase{
            "targetIsAFolder", {kGood, file("fonts", "x")}, PatchFailure::WriteFailed, "Is a directory"},
        FailureCase{"targetIsALink",
                    {kGood, file("engine/alias.xml", "x")},
                    PatchFailure::UnsafeEntry,
                    "link",
                    [](const std::string& game) {
                        // The target is relative to the link's own folder: two levels up from
                        // game/engine lies the root, so it leads to the real secret.txt. A write
                        // that followed the link would change that file and show in the snapshot.
                        ASSERT_EQ(::symlink("../../outside/secret.txt", (game + "engine/alias.xml").c_str()),
                                  0);
                    }},
        FailureCase{"linkedFolder",
                    {kGood, file("linked/secret.txt", "x")},
                    PatchFailure::WriteFailed,
                    "linked",
                    [](const std::string& game)
                    { ASSERT_EQ(::symlink("../outside", (game + "linked").c_str()), 0); }},
        FailureCase{"badCrc",
                    {kGood, file("fonts/body.xml", "<font zh/>")},
                    PatchFailure::EntryUnreadable,
                    "CRC",
                    {},
                    [](std::vector<unsigned char>& zip) { spoilCrcOf(zip, "<font zh/>"); }},
        FailureCase{"diskFull",
                    {file("new/folder/a.txt", "made first"), kGood},
                    PatchFailure::WriteFailed,
                    "engine/commontext.xml: No space left on device",
                    {},
                    {},
                    [] { return fullDiskAfter(12); }},
        FailureCase{"renameFails",
                    {kGood, file("fonts/body.xml", "<font zh/>"), file("new/b.txt", "b")},
                    PatchFailure::WriteFailed,
                    "fonts/body.xml: Input/output error",
                    {},
                    {},
                    [] { return renameFailsAt(1); }},
        FailureCase{"lastRenameFails",
                    {kGood, file("fonts/body.xml", "<font zh/>"), file("new/b.txt", "b")},
                    PatchFailure::WriteFailed,
                    "new/b.txt",
                    {},
                    {},
                    [] { return renameFailsAt(2); }}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The real limit, not a seam: a process whose file size is capped gets EFBIG from write.
TEST_F(Extraction, AFileSizeLimitFailsTheWriteAndLeavesEverythingAsItWas)
{
    // The first file stays below the 4096-byte cap set in the child and the second, at 65536
    // bytes, exceeds it. One file has therefore already been staged in a new folder when the
    // failure comes.
    const std::vector<unsigned char> zip =
        zipOf({file("new/a.txt", "small"), file("engine/commontext.xml", std::string(64 * 1024, 'z'))});
    const std::map<std::string, std::string> before = snapshot(m_root.path());
    // The limit is set in a child process because it applies to the whole process and a lowered
    // hard limit cannot normally be raised again.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // By default SIGXFSZ ends the process. Ignoring it makes write return EFBIG, which is the
        // error the extraction has to handle.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const PatchStatus status = extract(zip);
        // googletest results recorded in the child do not reach the parent, so the verdict travels
        // as the exit code. The _exit below also skips destructors and exit handlers, which leaves
        // the fixture to the parent.
        const bool expected = status.failure == PatchFailure::WriteFailed &&
                              status.detail == "engine/commontext.xml: File too large";
        ::_exit(expected ? 0 : 1);
    }
    int result = 0;
    // Waits for the child to finish before the folder is compared, so no extraction is still
    // running.
    ASSERT_EQ(::waitpid(child, &result, 0), child);
    // Requires a normal exit as well as code 0, so a child killed by a signal fails the test too.
    EXPECT_TRUE(WIFEXITED(result) && WEXITSTATUS(result) == 0);
    EXPECT_EQ(snapshot(m_root.path()), before);
}

// When undoing a failure fails too, or a backup cannot be removed after success, the status says
// the folder changed and names what stays; the original of a file not restored is kept.
struct UndoCase
{
    const char* name;
    std::vector<patchpack::PayloadFile> files;
    // Numbers of the rename calls that fail, counted from 0 and including the renames made while
    // undoing.
    std::set<int> failingRenames;
    std::string unlinkFailsFor;
    // Each part must occur in the detail after the staging numbers are replaced by "*", so the
    // texts use that form.
    std::vector<std::string> detailParts;
    // Keys and values have the form that changes() returns: the new state of a name or "gone". A
    // name not listed here must be as it was before.
    std::map<std::string, std::string> stays; // what differs afterwards
};

void PrintTo(const UndoCase& c, std::ostream* out)
{
    *out << c.name;
}

class UndoFailure : public Extraction, public testing::WithParamInterface<UndoCase>
{
};

TEST_P(UndoFailure, IsReportedWithWhatStays)
{
    const UndoCase& c = GetParam();
    const std::map<std::string, std::string> before = snapshot(game());
    // Arms the rename and removal failures for this one extraction; the argument is evaluated
    // before extract begins its work.
    const PatchStatus status = extract(zipOf(c.files), failing(c.failingRenames, c.unlinkFailsFor));
    EXPECT_EQ(status.failure, PatchFailure::WriteFailed) << status.detail;
    EXPECT_TRUE(status.folderChanged) << status.detail;
    for (const std::string& part : c.detailParts)
        EXPECT_NE(withoutStagingNumbers(status.detail).find(part), std::string::npos) << status.detail;
    // An exact comparison, so a leftover the row does not list fails the test even if the detail
    // mentions it.
    EXPECT_EQ(changes(before, snapshot(game())), c.stays);
}

// Written as a snapshot shows a file, so that it can be compared with table values directly.
const std::string kEnglish = "file:<strings>english</strings>";
const std::string kChinese = "file:<strings>中文</strings>";

// In "originalNotRestored" rename 0 puts the table in place, rename 1 fails for the font, and
// rename 2 is the attempt to restore the table, so the backup stays. In "newFileStays" the new
// file is in place when rename 1 fails; it cannot be removed, and its folder is then not empty.
// The last row has no failing rename: all files are written, yet a backup that cannot be removed
// still gives WriteFailed.
INSTANTIATE_TEST_SUITE_P(
    Table, UndoFailure,
    testing::Values(
        UndoCase{"originalNotRestored",
                 {kGood, file("fonts/body.xml", "<font zh/>")},
                 {1, 2},
                 "",
                 {"fonts/body.xml: Input/output error",
                  "engine/commontext.xml could not be restored (Input/output error); its original is kept as "
                  "engine/.larkpatch-*.bak"},
                 {{"engine/.larkpatch-*.bak", kEnglish}, {"engine/commontext.xml", kChinese}}},
        UndoCase{"temporaryStays",
                 {kGood},
                 {0},
                 ".tmp",
                 {"engine/.larkpatch-*.tmp stays: Permission denied"},
                 {{"engine/.larkpatch-*.tmp", kChinese}}},
        UndoCase{
            "newFileStays",
            {file("new/b.txt", "b"), kGood},
            {1},
            "b.txt",
            {"the new file new/b.txt stays: Permission denied", "the folder new stays: Directory not empty"},
            {{"new", "folder"}, {"new/b.txt", "file:b"}}},
        UndoCase{"backupStaysAfterSuccess",
                 {kGood},
                 {},
                 ".bak",
                 {"every file was written", "engine/.larkpatch-*.bak stays: Permission denied"},
                 {{"engine/.larkpatch-*.bak", kEnglish}, {"engine/commontext.xml", kChinese}}}),
    [](const testing::TestParamInfo<UndoCase>& info) { return std::string(info.param.name); });

TEST_F(Extraction, NamesThatOnlyShareABeginningAreNoFileAndFolderClash)
{
    // "new/a" is a folder because of "new/a/c", while "new/a-b" and "new/a.txt" merely begin with
    // the same letters. A clash check therefore has to compare whole path parts, up to a slash.
    ASSERT_TRUE(extract(zipOf({file("new/a-b", "1"), file("new/a/c", "2"), file("new/a.txt", "3")})).ok());
    EXPECT_EQ(snapshot(game("new")),
              (std::map<std::string, std::string>{
                  {"a", "folder"}, {"a-b", "file:1"}, {"a.txt", "file:3"}, {"a/c", "file:2"}}));
}

// Memory running out (here inside the progress callback) ends in a failure status: no exception
// leaves, no descriptor stays open, and the folder is as it was.
TEST_F(Extraction, RunningOutOfMemoryIsAFailureThatLeavesNothingBehind)
{
    const std::map<std::string, std::string> before = snapshot(m_root.path());
    m_zip = zipOf({file("new/a.txt", "a"), kGood, file("fonts/body.xml", "<font zh/>")});
    patcher::PayloadArchive archive;
    ASSERT_TRUE(archive.open(m_zip).ok());
    // Counted after the archive is open and before the extraction, so the later count differs only
    // by what the extraction itself failed to close.
    const std::size_t descriptors = openDescriptors();
    PatchStatus status;
    EXPECT_NO_THROW(
        status = patcher::StagedExtraction().extract(archive, game(),
                                                     [](std::size_t index, std::size_t, const std::string&)
                                                     {
                                                         // Throws at the third and last entry, when the
                                                         // earlier two have been reported, so there is staged
                                                         // work to undo.
                                                         if (index == 3)
                                                             throw std::bad_alloc();
                                                     }));
    EXPECT_EQ(status.failure, PatchFailure::WriteFailed);
    EXPECT_EQ(status.detail, "out of memory");
    EXPECT_FALSE(status.folderChanged);
    // Every descriptor opened for folders or files has been closed again, even though the work was
    // left through an exception.
    EXPECT_EQ(openDescriptors(), descriptors);
    EXPECT_EQ(snapshot(m_root.path()), before);
}

// New files get what the umask allows, as any other program's would.
struct UmaskCase
{
    mode_t umask;
    // The mode is 0666 without the bits of the umask: 0666 with 022 removed gives 0644, and with
    // 077 removed gives 0600.
    mode_t newFileMode;
};

void PrintTo(const UmaskCase& c, std::ostream* out)
{
    *out << std::oct << "umask 0" << c.umask;
}

class NewFileMode : public Extraction, public testing::WithParamInterface<UmaskCase>
{
};

TEST_P(NewFileMode, FollowsTheUmask)
{
    // The umask belongs to the whole process. It is put back right after the extraction and before
    // the first assertion, which could leave the test early and pass the value on to later ones.
    const mode_t previous = ::umask(GetParam().umask);
    // One file goes into a folder the extraction has to make and one into a folder that exists,
    // since both must follow the same rule.
    const PatchStatus status = extract(zipOf({file("new/a.txt", "a"), file("engine/new.xml", "n")}));
    ::umask(previous);
    ASSERT_TRUE(status.ok()) << status.detail;
    for (const char* name : {"new/a.txt", "engine/new.xml"})
    {
        struct stat info
        {
        };
        ASSERT_EQ(::stat(game(name).c_str(), &info), 0);
        // The mask 07777 also covers the set-user, set-group and sticky bits, so none of them may
        // be set on a new file.
        EXPECT_EQ(info.st_mode & 07777, GetParam().newFileMode) << name;
    }
}

// No name generator is given, so googletest numbers these cases; PrintTo supplies the octal umask
// in the output.
INSTANTIATE_TEST_SUITE_P(Table, NewFileMode,
                         testing::Values(UmaskCase{022, 0644}, UmaskCase{077, 0600}, UmaskCase{002, 0664},
                                         UmaskCase{0, 0666}));

} // namespace
