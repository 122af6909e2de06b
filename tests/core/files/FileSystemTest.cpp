/*
 * Runs the file system calls on real files and folders, with a temporary folder for each test, and
 * checks the outcome with std::filesystem, raw reads and stat rather than with the functions under
 * test. The saved-data and permission tests also depend on process-wide state, namely an
 * environment variable and the umask, which are set through scoped objects. Those objects have to
 * be alive before the first call that creates anything, since a mode is fixed at creation.
 */
#include "engine/core/files/FileSystem.h"

#include "tests/core/files/FilesTestSupport.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestEngineContext.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

using filestest::permissionsOf;
using filestest::readBytes;
using filestest::writeBytes;
using testsupport::TempFolder;
namespace fs = std::filesystem;

// Restores the process's umask after a test that sets its own.
class ScopedUmask
{
public:
    // umask() sets the new mask and returns the previous one, so a single call both saves and
    // replaces it.
    explicit ScopedUmask(mode_t mask) : m_old(umask(mask)) {}
    ~ScopedUmask() { umask(m_old); }

private:
    mode_t m_old;
};

TEST(FileSystem, FileExistsCountsFilesOnly)
{
    TempFolder temp;
    writeBytes(temp / "file.txt", "x");
    fs::create_directory(temp / "folder");
    EXPECT_TRUE(Tovan2::fileExists(temp / "file.txt"));
    EXPECT_TRUE(Tovan2::fileExists(temp.path() + "\\file.txt"));
    EXPECT_FALSE(Tovan2::fileExists(temp / "folder"));
    EXPECT_FALSE(Tovan2::fileExists(temp / "missing"));
    EXPECT_FALSE(Tovan2::fileExists(""));
}

TEST(FileSystem, MakeDirectoriesCreatesTheWholePath)
{
    TempFolder temp;
    // Mixed, doubled and trailing separators in one path must still give the plain folder chain
    // a/b/c.
    Tovan2::makeDirectories(temp.path() + "/a\\b//c/");
    EXPECT_TRUE(fs::is_directory(temp / "a/b/c"));
    // A file in the way is left alone, and nothing is reported.
    writeBytes(temp / "file", "x");
    Tovan2::makeDirectories(temp / "file");
    Tovan2::makeDirectories(temp / "file/below");
    EXPECT_EQ(readBytes(temp / "file"), "x");
}

TEST(FileSystem, DeleteDirectoryRemovesNestedFolders)
{
    // Three spellings of the same folder, each with a fresh tree. The tree holds an empty folder,
    // a hidden file and a file three levels down, because a folder can be removed only once
    // everything in it is gone.
    for (const char* suffix : {"", "/", "\\"})
    {
        TempFolder temp;
        const std::string root = temp / "root";
        fs::create_directories(root + "/a/b/c");
        fs::create_directories(root + "/empty");
        writeBytes(root + "/top.txt", "1");
        writeBytes(root + "/a/b/c/deep.txt", "2");
        writeBytes(root + "/a/.hidden", "3");
        EXPECT_TRUE(Tovan2::deleteDirectory(root + suffix)) << "suffix '" << suffix << "'";
        EXPECT_FALSE(fs::exists(root));
    }
}

TEST(FileSystem, DeleteDirectoryNeverFollowsLinks)
{
    TempFolder temp;
    // This folder stands beside root and is reached from it only through links, so a loss here
    // means that a link was followed.
    const std::string outside = temp / "outside";
    const std::string root = temp / "root";
    fs::create_directories(outside + "/inner");
    writeBytes(outside + "/keep.txt", "keep");
    writeBytes(outside + "/inner/keep2.txt", "keep2");
    fs::create_directories(root + "/sub");
    fs::create_directory_symlink(outside, root + "/linkToFolder");
    fs::create_directory_symlink(outside, root + "/sub/linkToFolder");
    fs::create_symlink(outside + "/keep.txt", root + "/linkToFile");
    // The target doesn't exist, so a test that looks through the link finds nothing. The link
    // itself must still be removed, or root would not be empty.
    fs::create_symlink(temp / "nowhere", root + "/dangling");

    // A link named as the folder itself is refused outright.
    const std::string linkAsRoot = temp / "linkAsRoot";
    fs::create_directory_symlink(outside, linkAsRoot);
    EXPECT_FALSE(Tovan2::deleteDirectory(linkAsRoot));
    // With a trailing slash, path lookup goes through the link to the folder behind it, so the
    // slash must be gone before the name is tested for being a link.
    EXPECT_FALSE(Tovan2::deleteDirectory(linkAsRoot + "/"));
    EXPECT_TRUE(fs::is_symlink(linkAsRoot));

    EXPECT_TRUE(Tovan2::deleteDirectory(root));
    EXPECT_FALSE(fs::exists(root));
    EXPECT_EQ(readBytes(outside + "/keep.txt"), "keep");
    EXPECT_EQ(readBytes(outside + "/inner/keep2.txt"), "keep2");
}

TEST(FileSystem, DeleteDirectoryFailures)
{
    TempFolder temp;
    EXPECT_FALSE(Tovan2::deleteDirectory(""));
    EXPECT_FALSE(Tovan2::deleteDirectory("a"));
    EXPECT_FALSE(Tovan2::deleteDirectory(temp / "missing"));
    writeBytes(temp / "file", "x");
    EXPECT_FALSE(Tovan2::deleteDirectory(temp / "file"));
    EXPECT_TRUE(fs::exists(temp / "file"));
}

TEST(FileSystem, ListDirectory)
{
    TempFolder temp;
    writeBytes(temp / "b.txt", "");
    fs::create_directory(temp / "a");
    // Names are added to what the list already holds, so "kept" must survive. The sort is needed
    // because a directory is read in no fixed order, and the exact comparison also shows that "."
    // and ".." are left out.
    std::vector<std::string> names{"kept"};
    ASSERT_TRUE(Tovan2::listDirectory(temp.path(), names));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b.txt", "kept"}));
    std::vector<std::string> none;
    EXPECT_FALSE(Tovan2::listDirectory(temp / "missing", none));
    EXPECT_TRUE(none.empty());
}

TEST(FileSystem, CurrentAndModuleFolders)
{
    TempFolder temp;
    {
        testsupport::CurrentFolder in(temp.path());
        // Both sides are made canonical because the temporary path may itself run through a link,
        // while the system reports the current folder resolved.
        EXPECT_EQ(fs::canonical(Tovan2::getCurrentDirectory()), fs::canonical(temp.path()));
    }
    const std::string program = Tovan2::getModuleFileName();
    const std::string folder = Tovan2::getModuleDirectory();
    // This has to stop the test: with an empty folder the next check would compare just "/" with
    // the first character of the program path and pass for any absolute path.
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(program.substr(0, folder.size() + 1), folder + "/");
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST(FileSystem, SavedDataFolders)
{
    TempFolder temp;
    // The saved-data root is taken from this variable, which keeps the test out of the user's real
    // data.
    testsupport::ScopedEnv home("LARKSPUR_DATA_HOME", temp.path());
    ScopedUmask mask(022);

    const std::string root = Tovan2::getCommonSavedRoot();
    EXPECT_EQ(root, temp.path() + "/Brindle/Games");
    EXPECT_TRUE(fs::is_directory(root));

    // With no engine context yet, a placeholder id is used, and its angle brackets are escaped
    // like those of any other id.
    EXPECT_EQ(Tovan2::getSavedDataGameId(), "<untitled>");
    EXPECT_EQ(Tovan2::getSavedDataFolder(), root + "/#3Cuntitled#3E");

    testsupport::TestEngineContext context;
    // The colon becomes "#3A" and the final dot "#2E", while the inner space stays. Asking for the
    // folder also creates it.
    context.gameId = "Ward: Night.";
    const std::string folder = Tovan2::getSavedDataFolder();
    EXPECT_EQ(folder, root + "/Ward#3A Night#2E");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(permissionsOf(folder), 0755u);

    const std::string tempFolder = Tovan2::getSavedTempFolder();
    EXPECT_EQ(tempFolder, folder + "/_temp");
    EXPECT_TRUE(fs::is_directory(tempFolder));
}

TEST(FileSystem, SavedFilesAndFoldersGiveNoOneElseWriteAccess)
{
    TempFolder temp;
    // Masks 0 and 022 both leave 0755 for folders and 0644 for files, since write access for
    // others is never requested; 077 cuts them to 0700 and 0600. The folder names use the mask in
    // decimal, so 022 makes "m18".
    for (mode_t mask : {mode_t(0), mode_t(022), mode_t(077)})
    {
        ScopedUmask scoped(mask);
        const std::string folder = temp / ("m" + std::to_string(mask));
        Tovan2::makeDirectories(folder + "/sub");
        EXPECT_EQ(permissionsOf(folder), 0755u & ~mask);
        EXPECT_EQ(permissionsOf(folder + "/sub"), 0755u & ~mask);
        ASSERT_TRUE(Tovan2::writeFileAtomic(folder + "/new.dat", "abc", 3));
        EXPECT_EQ(permissionsOf(folder + "/new.dat"), 0644u & ~mask);
        // Despite its name the call reports success and leaves the mode as it was.
        EXPECT_TRUE(Tovan2::grantEveryoneAccess(folder + "/new.dat"));
        EXPECT_EQ(permissionsOf(folder + "/new.dat"), 0644u & ~mask);
    }

    // A replaced file keeps its owner's stricter choice and loses any write for others.
    ScopedUmask scoped(0);
    writeBytes(temp / "private.dat", "old");
    chmod((temp / "private.dat").c_str(), 0600);
    ASSERT_TRUE(Tovan2::writeFileAtomic(temp / "private.dat", "new", 3));
    EXPECT_EQ(permissionsOf(temp / "private.dat"), 0600u);
    writeBytes(temp / "open.dat", "old");
    // Both results are the old mode limited to 0644: 0600 stays 0600, while 0777 loses its execute
    // bits as well as the write bits for others.
    chmod((temp / "open.dat").c_str(), 0777);
    ASSERT_TRUE(Tovan2::writeFileAtomic(temp / "open.dat", "new", 3));
    EXPECT_EQ(permissionsOf(temp / "open.dat"), 0644u);
}

TEST(FileSystem, OpenFile)
{
    TempFolder temp;
    writeBytes(temp / "a.bin", "data");
    std::FILE* file = Tovan2::openFileForReading(temp.path() + "\\a.bin");
    ASSERT_NE(file, nullptr);
    char buffer[8] = {};
    // Eight bytes are requested and four exist, so the count shows that reading ends at the end of
    // the file. The caller owns the handle and closes it.
    EXPECT_EQ(std::fread(buffer, 1, sizeof(buffer), file), 4u);
    std::fclose(file);
    EXPECT_EQ(Tovan2::openFileForReading(temp / "missing"), nullptr);
    EXPECT_EQ(Tovan2::openFile(nullptr, temp / "a.bin"), nullptr);
}

} // namespace
