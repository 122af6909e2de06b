/*
 * Checks that a data file reads the same whether it lies on disk or in an archive, plain or
 * scrambled. The mode picks the form: 2 reads from the registered archive, 4 looks for the
 * scrambled file under its name with ".!" added, 6 does both and 0 neither. The scrambler is
 * tested first, since the later tests use it to make their files. The others run in a temporary
 * folder with relative paths and share one process-wide registered archive, which the fixture
 * clears at the end. Failed reads must leave the caller's buffer as it was.
 */
#include "engine/core/files/DataFile.h"

#include "engine/core/files/FileArchive.h"
#include "engine/core/files/FileMode.h"
#include "engine/core/files/FileSystem.h"
#include "tests/core/files/FilesTestSupport.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{

using filestest::writeBytes;
using filestest::ZipEntry;
using testsupport::TempFolder;
using Buffer = Tovan2::MemoryBuffer_t<unsigned char>;

// An empty buffer is handled apart, so the string is never built from the data pointer of a buffer
// that may hold no memory.
std::string contentOf(const Buffer& buffer)
{
    return buffer.size() > 0 ? std::string(reinterpret_cast<const char*>(buffer.data()), buffer.size())
                             : std::string();
}

// Works on its own copy, so the caller keeps the original. Scrambling is its own inverse, so this
// also unscrambles.
std::string scrambled(std::string bytes)
{
    Tovan2::scrambleData(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int64_t>(bytes.size()));
    return bytes;
}

TEST(Scrambler, TwiceRestoresAndTopBitsStay)
{
    const std::string original = filestest::sampleBytes(1000);
    const std::string once = scrambled(original);
    EXPECT_NE(once, original);
    EXPECT_EQ(scrambled(once), original);
    size_t changed = 0;
    for (size_t i = 0; i < original.size(); ++i)
    {
        // The masks leave the top bit alone, so a byte below 0x80 stays below it and a byte from
        // 0x80 up stays there.
        EXPECT_EQ(once[i] & 0x80, original[i] & 0x80) << "byte " << i;
        changed += once[i] != original[i];
    }
    // A mask may be 0 and leave its byte unchanged, so the test asks for more than half of the
    // 1000 bytes to differ, not for all of them.
    EXPECT_GT(changed, original.size() / 2);
}

TEST(Scrambler, MasksRepeatEvery256Bytes)
{
    // Each byte is XORed with a mask, so scrambling zeros yields the masks themselves. 1024 bytes
    // hold four periods of 256, of which the second and the last are compared with the first.
    const std::string masks = scrambled(std::string(1024, '\0'));
    for (size_t i = 0; i < 256; ++i)
    {
        EXPECT_EQ(masks[i], masks[i + 256]) << i;
        EXPECT_EQ(masks[i], masks[i + 768]) << i;
        EXPECT_EQ(masks[i] & 0x80, 0) << i;
    }
}

TEST(Scrambler, NonPositiveSizesDoNothing)
{
    std::string bytes = "abc";
    Tovan2::scrambleData(reinterpret_cast<unsigned char*>(bytes.data()), 0);
    Tovan2::scrambleData(reinterpret_cast<unsigned char*>(bytes.data()), -5);
    // A null pointer is ignored even with a positive size.
    Tovan2::scrambleData(nullptr, 10);
    EXPECT_EQ(bytes, "abc");
}

// The first use builds the table; threads racing for it must all see the same table.
TEST(Scrambler, FirstUseFromManyThreadsAgrees)
{
    // All strings exist before the first thread starts, and the vector doesn't grow afterwards, so
    // the references held by the threads stay valid. Each thread writes to its own string only.
    std::vector<std::string> results(8, std::string(512, '\0'));
    std::vector<std::thread> threads;
    for (std::string& result : results)
        threads.emplace_back([&result]()
                             { Tovan2::scrambleData(reinterpret_cast<unsigned char*>(result.data()), 512); });
    // The results may be read only after every thread has been joined.
    for (std::thread& thread : threads)
        thread.join();
    for (const std::string& result : results)
        EXPECT_EQ(result, results[0]);
}

// Takes two digits for each byte, so "713f" gives 0x71 and 0x3f. A single digit left at the end is
// dropped, and a pair that doesn't start with a hex digit makes std::stoi throw.
std::string fromHex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The exact bytes of scrambled files and saved games. Should this test fail, every scrambled file
// already written (data archives, player files, high scores) has become unreadable.
TEST(Scrambler, OutputIsPinnedBothWays)
{
    // 300 bytes run past the 256 masks, so the last 44 use the first masks again.
    std::string crossing(300, '\0');
    for (size_t i = 0; i < crossing.size(); ++i)
        crossing[i] = static_cast<char>((i * 37 + 11) % 251);
    const struct
    {
        const char* name;
        std::string plain;
        std::string scrambled;
    } cases[] = {
        {"short text", "<players version=\"1\"/>\n",
         fromHex("713f314162502c335c62623b057824113d750a6d474a6e")},
        {"past one period of the masks", crossing,
         fromHex("467f085a84f1b753444985eebae0503f65dd949b91572c778a918511456d18cbeeee2c037147838f"
                 "b67d0f48cbc8c79547686684e6f97635140f89d7c84e723c7b98aba74e0d78b4e9dcbd3d370c8efd"
                 "d0ff22606fbe92f7776c3051abd4ed243d302091d8917e0e718f85c29659345b97a6ebf40e706fb6"
                 "98804b402c64c3d2ef44244363b88ebd1346329880fc855751248bb3f957567d778ebab430240c1e"
                 "d9e6d02e096ae090a1802f470ac7efd1c8660512e4cb856e76734bfae8ee7578600eb8a6d96e2439"
                 "f5ebb893676d049cfbba393a660ab7ada25e4f751291a9b44720190bf793dc012239f0efa3ce337a"
                 "23f6b3be47013e0b9cadb438717150d989a64e1846b7f98c8d0f472cfcbe9f86231f56dddfa86231"
                 "4853c3a88a335e092ca8e5dc3f0141cdf0a4c036")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A digit lost from the hex text shows up here as a wrong length, before the contents are
        // compared.
        ASSERT_EQ(c.scrambled.size(), c.plain.size());
        EXPECT_EQ(scrambled(c.plain), c.scrambled);
        EXPECT_EQ(scrambled(c.scrambled), c.plain);
    }
}

// Runs each test in a fresh data folder with no archive registered.
class DataFile : public testing::Test
{
protected:
    // m_in needs the path of m_temp, so m_temp has to be declared first. Destruction runs the
    // other way round: m_in ends before the folder does.
    DataFile() : m_in(m_temp.path()) {}
    // The registration is process-wide, so it is cleared for the tests that follow.
    ~DataFile() override { Tovan2::setRegisteredArchive(nullptr); }

    bool read(const std::string& path, uint32_t mode)
    {
        return Tovan2::readFileToBuffer(path, m_buffer, mode);
    }

    TempFolder m_temp;
    testsupport::CurrentFolder m_in;
    Buffer m_buffer;
};

TEST_F(DataFile, SameBytesFromEveryForm)
{
    // 70000 bytes are more than 64 KiB, so the larger file doesn't fit in a single block of that
    // size.
    const std::string content = filestest::sampleBytes(70000);
    const std::string small = "<root/>";
    std::filesystem::create_directory("sub");
    writeBytes("sub/file.bin", content);
    writeBytes("sub/file.bin.!", scrambled(content));
    // Together with the two files on disk, this gives each of the four modes a source of its own
    // for sub/file.bin. The small file exists in the archive only, with names in mixed case.
    ASSERT_TRUE(filestest::writeZip("data.dat", {
                                                    {"sub/file.bin", content, Z_DEFLATED},
                                                    {"sub/file.bin.!", scrambled(content), 0},
                                                    {"Small.XML", small, 0},
                                                    {"small.xml.!", scrambled(small), Z_DEFLATED},
                                                }));
    Tovan2::FileArchive archive("", 0);
    // An archive made without a name takes data.dat when the current folder has one, and its mode
    // of 0 then becomes the archive mode.
    EXPECT_EQ(archive.getArchiveName(), "data.dat");
    EXPECT_EQ(archive.getMode(), Tovan2::FILEMODE_ARCHIVE);
    Tovan2::setRegisteredArchive(&archive);

    for (uint32_t mode : {0u, 2u, 4u, 6u})
    {
        Buffer buffer;
        // The path is normalised before the look-up: the backslash becomes a slash, and the "."
        // and the doubled slash drop out, which leaves sub/file.bin.
        ASSERT_TRUE(Tovan2::readFileToBuffer("sub\\.//file.bin", buffer, mode)) << "mode " << mode;
        EXPECT_EQ(contentOf(buffer), content) << "mode " << mode;
    }
    ASSERT_TRUE(read("small.xml", 2));
    EXPECT_EQ(contentOf(m_buffer), small);
    // Case is ignored for the scrambled name as well: "SMALL.xml" with ".!" added finds the entry
    // "small.xml.!".
    ASSERT_TRUE(read("SMALL.xml", 6));
    EXPECT_EQ(contentOf(m_buffer), small);
}

TEST_F(DataFile, DefaultModeFollowsTheRegisteredArchive)
{
    const std::string plain = "plain file";
    const std::string packed = "packed and scrambled";
    // The file on disk and the archive entry share a name but differ in content, so the text read
    // tells which source was used.
    writeBytes("a.txt", plain);
    ASSERT_TRUE(filestest::writeZip("pack.zip", {{"a.txt.!", scrambled(packed), Z_DEFLATED}}));

    ASSERT_TRUE(read("a.txt", Tovan2::FILEMODE_USE_DEFAULT));
    EXPECT_EQ(contentOf(m_buffer), plain);
    {
        // Mode 6 is 2 and 4 together, so a default read of "a.txt" looks for the entry "a.txt.!"
        // and unscrambles it.
        Tovan2::FileArchive archive("pack.zip", 6);
        Tovan2::setRegisteredArchive(&archive);
        EXPECT_EQ(Tovan2::getDefaultFileMode(), 6u);
        ASSERT_TRUE(read("a.txt", Tovan2::FILEMODE_USE_DEFAULT));
        EXPECT_EQ(contentOf(m_buffer), packed);
        // A mode given outright wins over the archive's mode, so the file on disk is read although
        // an archive is registered.
        ASSERT_TRUE(read("a.txt", 0));
        EXPECT_EQ(contentOf(m_buffer), plain);
    }
    // Destroying the registered archive unregisters it.
    EXPECT_EQ(Tovan2::getRegisteredArchive(), nullptr);
    EXPECT_EQ(Tovan2::getDefaultFileMode(), 0u);
    ASSERT_TRUE(read("a.txt", Tovan2::FILEMODE_USE_DEFAULT));
    EXPECT_EQ(contentOf(m_buffer), plain);
}

TEST_F(DataFile, FailedReadsLeaveTheBufferAlone)
{
    writeBytes("empty.txt", "");
    std::filesystem::create_directory("folder");
    ASSERT_TRUE(filestest::writeZip("pack.zip", {{"here.txt", "here", 0}}));
    // The buffer starts with known bytes, so a failed read that cleared, resized or partly filled
    // it would show in the comparison after the last failure.
    m_buffer.resize(3);
    std::memcpy(m_buffer.data(), "old", 3);

    EXPECT_FALSE(read("missing.txt", 0));
    // An empty file counts as a failed read here. readDataFile() is the call that tells it from a
    // missing one.
    EXPECT_FALSE(read("empty.txt", 0));
    EXPECT_FALSE(read("folder", 0));
    EXPECT_FALSE(read("here.txt", 4)); // the scrambled name is not on disk
    EXPECT_FALSE(read("here.txt", 2)); // no archive registered
    Tovan2::FileArchive archive("pack.zip", 0);
    Tovan2::setRegisteredArchive(&archive);
    EXPECT_FALSE(read("missing.txt", 2));
    // The archive holds "here.txt" but not "here.txt.!", and the plain entry doesn't stand in for
    // the scrambled one.
    EXPECT_FALSE(read("here.txt", 6));
    EXPECT_EQ(contentOf(m_buffer), "old");
    // The same buffer and archive now give a successful read, so the failures above came from the
    // requests and not from the set-up.
    EXPECT_TRUE(read("here.txt", 2));
    EXPECT_EQ(contentOf(m_buffer), "here");
}

// A device or a FIFO in the data folder is refused unread (a FIFO would wait for a writer, "/dev/zero"
// never ends) with a line in the log; an empty file is told from a missing one.
TEST_F(DataFile, EachKindOfUnreadableFileHasItsReason)
{
    writeBytes("empty.txt", "");
    std::filesystem::create_directory("folder");
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", "zero"), 0);
    // A read of /dev/null ends at once and would look like an empty file. The expected result
    // shows that the kind of file is checked before its content.
    ASSERT_EQ(symlink("/dev/null", "null"), 0);
    using Result = Tovan2::DataFileResult;
    // A folder is reported as missing, not as an irregular file, and so gets no such line in the
    // log.
    const std::pair<const char*, Result> cases[] = {
        {"missing.txt", Result::Missing}, {"folder", Result::Missing},      {"empty.txt", Result::Empty},
        {"pipe", Result::NotRegularFile}, {"zero", Result::NotRegularFile}, {"null", Result::NotRegularFile},
    };
    for (const auto& [name, expected] : cases)
    {
        SCOPED_TRACE(name);
        m_buffer.resize(3);
        std::memcpy(m_buffer.data(), "old", 3);
        testing::internal::CaptureStderr();
        EXPECT_EQ(Tovan2::readDataFile(name, m_buffer, 0, Tovan2::MAX_DATA_FILE_SIZE), expected);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(contentOf(m_buffer), "old");
        // The log line must appear for the irregular files and must not appear for the missing or
        // empty ones.
        EXPECT_EQ(log.find("is not a regular file") != std::string::npos, expected == Result::NotRegularFile)
            << log;
        EXPECT_FALSE(read(name, 0));
    }

    Tovan2::ReadOpenFailure failure = Tovan2::ReadOpenFailure::None;
    EXPECT_EQ(Tovan2::openFileForReading("pipe", failure), nullptr);
    EXPECT_EQ(failure, Tovan2::ReadOpenFailure::NotRegularFile);
    EXPECT_EQ(Tovan2::openFileForReading("folder", failure), nullptr);
    EXPECT_EQ(failure, Tovan2::ReadOpenFailure::Missing);
    std::FILE* file = Tovan2::openFileForReading("empty.txt", failure);
    ASSERT_NE(file, nullptr);
    // The call before left Missing in this variable, so None shows that a successful open resets
    // it. An empty file opens normally; being empty matters only to the read.
    EXPECT_EQ(failure, Tovan2::ReadOpenFailure::None);
    // The caller owns the opened file and has to close it.
    std::fclose(file);
}

// A FIFO named as the data archive is refused without waiting for a writer.
TEST_F(DataFile, AnArchiveThatIsNoRegularFileIsRefusedWithoutWaiting)
{
    ASSERT_EQ(mkfifo("data.dat", 0600), 0);
    // Making the archive object doesn't open the file yet. The FIFO is first met by the read
    // below, so that is where a wait would happen.
    Tovan2::FileArchive archive("data.dat", 2);
    Tovan2::setRegisteredArchive(&archive);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(read("x", 2));
    EXPECT_FALSE(archive.locate("y"));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("'data.dat' is not a regular file"), std::string::npos) << log;
}

TEST_F(DataFile, ArchiveWithoutFileFailsQuietly)
{
    // There is no data.dat in this folder, so the name stays empty and the mode stays 0.
    Tovan2::FileArchive unnamed("", 0);
    EXPECT_EQ(unnamed.getArchiveName(), "");
    EXPECT_EQ(unnamed.getMode(), 0u);
    Tovan2::FileArchive missing("missing.dat", 2);
    writeBytes("junk.dat", "this is not a zip file at all");
    Tovan2::FileArchive junk("junk.dat", 2);
    for (Tovan2::FileArchive* archive : {&unnamed, &missing, &junk})
    {
        Tovan2::setRegisteredArchive(archive);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(archive->locate("x"));
        EXPECT_FALSE(read("x", 2));
        EXPECT_FALSE(archive->firstEntry());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        // An archive counts as open once the attempt has been made, even when it found no usable
        // file. It then simply has no entries.
        EXPECT_TRUE(archive->isOpen());
    }
}

// A folder lists the same files, under the names a reader asks for, in every form of the data.
TEST_F(DataFile, AFolderListsTheFilesItsModeReads)
{
    std::filesystem::create_directories("pics/sub");
    writeBytes("pics/B.png", "b");
    writeBytes("pics/a.jpg", "a");
    writeBytes("pics/a.jpg.!", scrambled("a"));
    writeBytes("pics/sub/deep.png", "d");
    writeBytes("other.png", "o");
    // The entry "pics/" stands for the folder itself and must not be listed. "Pics/a.jpg.!"
    // belongs to the folder although its case differs, while the deeper file and the one outside
    // must stay out.
    ASSERT_TRUE(filestest::writeZip("data.dat", {
                                                    {"pics/", "", 0},
                                                    {"pics/B.png", "b", 0},
                                                    {"Pics/a.jpg.!", scrambled("a"), Z_DEFLATED},
                                                    {"pics/c.jpg", "c", 0},
                                                    {"pics/sub/deep.png", "d", 0},
                                                    {"other.png", "o", 0},
                                                }));
    Tovan2::FileArchive archive("", 0);
    Tovan2::setRegisteredArchive(&archive);

    struct Case
    {
        uint32_t mode;
        std::vector<std::string> expected;
    };
    // Without the scrambled mode, "a.jpg.!" is an ordinary file listed under its full name. With
    // it, only names ending in ".!" count, and they are listed without that ending, since reading
    // adds it again.
    const Case cases[] = {
        {0, {"B.png", "a.jpg", "a.jpg.!"}},
        {Tovan2::FILEMODE_SCRAMBLED, {"a.jpg"}},
        {Tovan2::FILEMODE_ARCHIVE, {"B.png", "a.jpg.!", "c.jpg"}},
        {Tovan2::FILEMODE_ARCHIVE | Tovan2::FILEMODE_SCRAMBLED, {"a.jpg"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        std::vector<std::string> names;
        ASSERT_TRUE(Tovan2::listDataFolder("pics", c.mode, names));
        // The order of the listing is not part of the promise, so both sides are sorted.
        std::sort(names.begin(), names.end());
        std::vector<std::string> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
        // Ties the listing to the reader: a listed name must open in the mode it was listed for.
        for (const std::string& name : names)
            EXPECT_TRUE(read("pics/" + name, c.mode)) << name;
    }
}

TEST_F(DataFile, AMissingFolderOrArchiveListsNothing)
{
    std::vector<std::string> names;
    EXPECT_FALSE(Tovan2::listDataFolder("nowhere", 0, names));
    // No archive is registered yet, so the archive mode has nothing to list. The default mode
    // below takes the archive mode from an archive whose file doesn't exist.
    EXPECT_FALSE(Tovan2::listDataFolder("nowhere", Tovan2::FILEMODE_ARCHIVE, names));
    Tovan2::FileArchive missing("missing.dat", Tovan2::FILEMODE_ARCHIVE);
    Tovan2::setRegisteredArchive(&missing);
    EXPECT_FALSE(Tovan2::listDataFolder("pics", Tovan2::FILEMODE_USE_DEFAULT, names));
    EXPECT_TRUE(names.empty());
}

} // namespace
