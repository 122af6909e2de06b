/*
 * Checks how an archive finds its entries and that damaged data is never handed out as good. The
 * archive opens its file on first use and indexes the entries by normalised name; look-ups then
 * move a cursor, and the entry under it can be opened and read byte by byte. Most damage tests
 * write a zip file, spoil it and read it through a newly registered archive, so nothing carries
 * over from the file before. Others keep one archive object to show that it closes after a failed
 * entry and opens again on the next read.
 */
#include "engine/core/files/FileArchive.h"

#include "engine/core/files/DataFile.h"
#include "tests/core/files/FilesTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{

using filestest::writeBytes;
using filestest::ZipEntry;
using testsupport::TempFolder;
using Buffer = Tovan2::MemoryBuffer_t<unsigned char>;

// As for any empty buffer, the string is built without touching the data pointer.
std::string fileArchiveContentOf(const Buffer& buffer)
{
    return buffer.size() > 0 ? std::string(reinterpret_cast<const char*>(buffer.data()), buffer.size())
                             : std::string();
}

class FileArchiveTest : public testing::Test
{
protected:
    // Archive and entry paths in the tests are relative, so m_in has to start after the folder
    // exists, and it is declared after it for that reason.
    FileArchiveTest() : m_in(m_temp.path()) {}
    ~FileArchiveTest() override { Tovan2::setRegisteredArchive(nullptr); }

    // Reads the entry through a freshly registered archive over the file.
    bool readThroughArchive(const std::string& zipPath, const std::string& entry, std::string& content)
    {
        // A new archive each time means a new index. The tests rewrite one file name again and
        // again and must not see entries from its previous content.
        Tovan2::FileArchive archive(zipPath, 2);
        Tovan2::setRegisteredArchive(&archive);
        Buffer buffer;
        bool ok = Tovan2::readFileToBuffer(entry, buffer, 2);
        // Copied on failure too: the local buffer is then still empty, so the caller never keeps
        // the text of an earlier read.
        content = fileArchiveContentOf(buffer);
        Tovan2::setRegisteredArchive(nullptr);
        return ok;
    }

    TempFolder m_temp;
    testsupport::CurrentFolder m_in;
};

TEST_F(FileArchiveTest, EntriesAreFoundWithoutRegardToCase)
{
    ASSERT_TRUE(filestest::writeZip("data.dat",
                                    {{"Images/Title.PNG", "png", 0}, {"script/a.lua", "lua", Z_DEFLATED}}));
    Tovan2::FileArchive archive("", 0);
    // Making the archive opens nothing; the first look-up does.
    EXPECT_FALSE(archive.isOpen());
    ASSERT_TRUE(archive.locate("images/title.png"));
    EXPECT_TRUE(archive.isOpen());
    // The look-up ignores case, but the entry keeps the spelling stored in the archive.
    EXPECT_EQ(archive.entryName(), "Images/Title.PNG");
    EXPECT_EQ(archive.entryInfo().uncompressed_size, 3u);
    EXPECT_TRUE(archive.locate("IMAGES\\.\\title.png"));
    EXPECT_TRUE(archive.locate("Script/A.LUA"));
    EXPECT_FALSE(archive.locate("script/b.lua"));
    // "Images" is only the start of an entry's name, and no entry of that name exists, so it isn't
    // found.
    EXPECT_FALSE(archive.locate("Images"));
}

TEST_F(FileArchiveTest, OddNamesAreHandled)
{
    // 300 characters are more than the archive indexes. Neither the full name nor its first 255
    // characters may find the entry, so an overlong name is left out and not cut short.
    const std::string longName(300, 'n');
    ASSERT_TRUE(filestest::writeZip(
        "names.zip",
        {{longName, "long", 0}, {"Same.txt", "first", 0}, {"same.TXT", "second", 0}, {"after", "", 0}}));
    Tovan2::FileArchive archive("names.zip", 2);
    EXPECT_FALSE(archive.locate(longName));
    EXPECT_FALSE(archive.locate(longName.substr(0, 255)));
    // An entry left out for its name doesn't stop the ones after it from being indexed.
    EXPECT_TRUE(archive.locate("after"));
    // Of two names that differ in case only, the first in the archive is found.
    ASSERT_TRUE(archive.locate("SAME.txt"));
    EXPECT_EQ(archive.entryName(), "Same.txt");
}

TEST_F(FileArchiveTest, WalksEntriesAndReadsBytes)
{
    ASSERT_TRUE(
        filestest::writeZip("pack.zip", {{"one", "1", 0}, {"two", "22", Z_DEFLATED}, {"three", "", 0}}));
    Tovan2::FileArchive archive("pack.zip", 0);
    // The archive already has this name, so adding it again leaves the list at one.
    archive.addName("pack.zip");
    EXPECT_EQ(archive.getNames().size(), 1u);

    std::vector<std::string> names;
    // The walk follows the order of the archive and includes the empty entry.
    for (bool more = archive.firstEntry(); more; more = archive.nextEntry())
        names.push_back(archive.entryName());
    EXPECT_EQ(names, (std::vector<std::string>{"one", "two", "three"}));

    ASSERT_TRUE(archive.openEntry("two"));
    EXPECT_TRUE(archive.isEntryOpen());
    EXPECT_FALSE(archive.atEnd());
    EXPECT_EQ(archive.readByte(), '2');
    EXPECT_EQ(archive.readByte(), '2');
    // At the end readByte() returns -1, a value outside the range of a byte, so it can't be
    // mistaken for data.
    EXPECT_EQ(archive.readByte(), -1);
    EXPECT_TRUE(archive.atEnd());
    // minizip compares the CRC when an entry read to its end is closed, so the result of closing
    // matters as much as that of reading.
    EXPECT_TRUE(archive.closeCurrent());
    EXPECT_FALSE(archive.isEntryOpen());

    // Moving the cursor closes an entry left open.
    ASSERT_TRUE(archive.openEntry("one"));
    EXPECT_TRUE(archive.locate("three"));
    EXPECT_FALSE(archive.isEntryOpen());

    // A new name closes the open file, so the entries of the old archive are no longer found.
    archive.setArchiveName("other.zip");
    EXPECT_FALSE(archive.isOpen());
    EXPECT_FALSE(archive.locate("one"));
}

TEST_F(FileArchiveTest, DamagedEntriesAreFailedReads)
{
    const std::string content = filestest::sampleBytes(3000);
    // The true CRC of the plain content. The cases either spoil it or keep it and lie about the
    // size instead.
    const uint32_t crc = filestest::crcOf(content);
    struct Case
    {
        const char* what;
        ZipEntry entry;
    };
    // With the flag set to true, the entry records the size and CRC given after it, whatever they
    // really are. The wrong CRCs differ in one bit, the lowest or the highest. The false sizes for
    // 3000 bytes are 3001, 2999 and 3010, then 1 GiB and 16 bytes less than 4 GiB, which must end
    // as failed reads too.
    const Case cases[] = {
        {"stored, wrong CRC", {"e", content, 0, true, content.size(), crc ^ 1}},
        {"deflated, wrong CRC", {"e", content, Z_DEFLATED, true, content.size(), crc ^ 0x80000000u}},
        {"deflated, claims more", {"e", content, Z_DEFLATED, true, content.size() + 1, crc}},
        {"deflated, claims less", {"e", content, Z_DEFLATED, true, content.size() - 1, crc}},
        {"stored, claims more", {"e", content, 0, true, content.size() + 10, crc}},
        {"deflated, claims 1 GiB", {"e", content, Z_DEFLATED, true, 1u << 30, crc}},
        {"deflated, claims 4 GiB", {"e", content, Z_DEFLATED, true, 0xFFFFFFF0u, crc}},
    };
    std::string got;
    for (const Case& c : cases)
    {
        ASSERT_TRUE(filestest::writeZip("bad.zip", {{"ok", "fine", 0}, c.entry})) << c.what;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(readThroughArchive("bad.zip", "e", got)) << c.what;
        testing::internal::GetCapturedStderr();
        // The damage stays with its entry: another one in the same file still reads.
        EXPECT_TRUE(readThroughArchive("bad.zip", "ok", got)) << c.what;
        EXPECT_EQ(got, "fine");
    }
    // The same entry told the truth reads back.
    ASSERT_TRUE(filestest::writeZip("good.zip", {{"e", content, Z_DEFLATED, true, content.size(), crc}}));
    ASSERT_TRUE(readThroughArchive("good.zip", "e", got));
    EXPECT_EQ(got, content);
}

TEST_F(FileArchiveTest, AFailedEntryClosesTheArchiveWhichReopens)
{
    const std::string content = "some content";
    // The first entry records a CRC of 0, which doesn't match its content, while the second is
    // sound.
    ASSERT_TRUE(filestest::writeZip(
        "bad.zip", {{"bad", content, 0, true, content.size(), 0}, {"good", content, Z_DEFLATED}}));
    Tovan2::FileArchive archive("bad.zip", 2);
    Tovan2::setRegisteredArchive(&archive);
    Buffer buffer;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Tovan2::readFileToBuffer("bad", buffer, 2));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("'bad'"), std::string::npos);
    // The failure closes the archive, and the next read opens it again without any help from the
    // caller.
    EXPECT_FALSE(archive.isOpen());
    // The failed read left the buffer as empty as it was before.
    EXPECT_EQ(buffer.size(), 0);
    ASSERT_TRUE(Tovan2::readFileToBuffer("good", buffer, 2));
    EXPECT_EQ(fileArchiveContentOf(buffer), content);
}

// A cut into the entries or their directory fails; what reads at all reads whole.
TEST_F(FileArchiveTest, TruncatedArchivesNeverReadWrong)
{
    const std::string first = "first entry";
    const std::string second = filestest::sampleBytes(300);
    ASSERT_TRUE(filestest::writeZip("full.zip", {{"a", first, 0}, {"b", second, Z_DEFLATED}}));
    const std::string bytes = filestest::readBytes("full.zip");
    const size_t endRecord = 22; // the archive's last record, which locates the directory
    std::string got;
    // Tries every length from 0 up to one byte short of the whole file.
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        writeBytes("cut.zip", bytes.substr(0, length));
        testing::internal::CaptureStderr();
        const bool readA = readThroughArchive("cut.zip", "a", got);
        if (readA)
        {
            EXPECT_EQ(got, first) << length;
        }
        const bool readB = readThroughArchive("cut.zip", "b", got);
        if (readB)
        {
            EXPECT_EQ(got, second) << length;
        }
        testing::internal::GetCapturedStderr();
        // At a length of 22 bytes less than the whole, the directory is complete but its locating
        // record is gone, so both entries must fail. Longer cuts fall inside that record; there a
        // read may succeed, provided the content is right.
        if (length <= bytes.size() - endRecord)
        {
            EXPECT_FALSE(readA) << length;
            EXPECT_FALSE(readB) << length;
        }
    }
}

// Any single damaged byte either leaves the entry readable as it was or fails the read.
TEST_F(FileArchiveTest, EveryDamagedByteIsCaught)
{
    const std::string first = "first entry, stored";
    const std::string second = filestest::sampleBytes(200);
    ASSERT_TRUE(filestest::writeZip("full.zip", {{"a", first, 0}, {"b", second, Z_DEFLATED}}));
    const std::string bytes = filestest::readBytes("full.zip");
    std::string got;
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        // The three masks flip the lowest bit, the highest bit and all eight bits of the byte.
        for (unsigned char flip : {0x01, 0x80, 0xFF})
        {
            // Starts from the intact bytes each time, so exactly one byte is wrong.
            std::string damaged = bytes;
            damaged[i] = static_cast<char>(damaged[i] ^ flip);
            writeBytes("bad.zip", damaged);
            testing::internal::CaptureStderr();
            if (readThroughArchive("bad.zip", "a", got))
            {
                // A successful read is allowed, since some bytes don't affect the content, but it
                // has to give the original text. Damage to a name merely means that the entry
                // isn't found.
                EXPECT_EQ(got, first) << "byte " << i << " ^ " << int(flip);
            }
            if (readThroughArchive("bad.zip", "b", got))
            {
                EXPECT_EQ(got, second) << "byte " << i << " ^ " << int(flip);
            }
            testing::internal::GetCapturedStderr();
        }
    }
}

// minizip reads a method it does not know raw and skips its CRC check: such an entry would load as
// whatever bytes it holds.
TEST_F(FileArchiveTest, OnlyStoredAndDeflatedEntriesAreRead)
{
    const std::string content = "packed with another method";
    ASSERT_TRUE(filestest::writeZip("odd.zip", {{"odd", content, 0}, {"ok", "fine", 0}}));
    // Method 12 in the first entry's local header and directory record; sizes and CRC stay true.
    std::string bytes = filestest::readBytes("odd.zip");
    // Each directory record starts with this signature, so the first match is the record of the
    // first entry, "odd".
    const size_t record = bytes.find("PK\x01\x02");
    // The file has to start with a local header, because the offset 8 used below counts from the
    // start of that header.
    ASSERT_EQ(bytes.compare(0, 4, "PK\x03\x04"), 0);
    ASSERT_NE(record, std::string::npos);
    // The method is a two-byte number with the low byte first, at offset 8 of the local header and
    // 10 of the directory record. Setting the low byte turns 0 into 12. Both places must agree, or
    // the entry would be refused for the mismatch and not for its method.
    bytes[8] = bytes[record + 10] = 12;
    writeBytes("odd.zip", bytes);
    std::string got;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(readThroughArchive("odd.zip", "odd", got));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(readThroughArchive("odd.zip", "ok", got));
    EXPECT_EQ(got, "fine");

    Tovan2::FileArchive archive("odd.zip", 2);
    ASSERT_TRUE(archive.locate("odd"));
    // The entry is found but refused before any of it is read. The archive stays open, unlike
    // after an entry that fails its CRC check.
    EXPECT_FALSE(archive.openCurrent());
    EXPECT_FALSE(archive.isEntryOpen());
    EXPECT_TRUE(archive.isOpen());
}

// Lookups normalise the name asked for; entries are indexed by their names normalised the same way,
// so every entry can be read. Of two entries with one normalised name, the first is found.
TEST_F(FileArchiveTest, EntriesAreFoundByTheirNormalisedNames)
{
    // Normalising turns backslashes into slashes, drops "." and doubled slashes, and lets ".."
    // cancel the folder before it, so "x/../up.txt" becomes "up.txt". "Same.txt" and "./same.txt"
    // end up with the same name once case is ignored.
    ASSERT_TRUE(filestest::writeZip("names.zip", {{"dir\\file.txt", "backslash", 0},
                                                  {"./dot.txt", "dot", 0},
                                                  {"a//b.txt", "double", Z_DEFLATED},
                                                  {"x/../up.txt", "up", 0},
                                                  {"Same.txt", "first", 0},
                                                  {"./same.txt", "second", 0}}));
    const std::pair<const char*, const char*> cases[] = {
        {"dir/file.txt", "backslash"},
        {"dir\\file.txt", "backslash"},
        {"dot.txt", "dot"},
        {"./dot.txt", "dot"},
        {"a/b.txt", "double"},
        {"A//B.TXT", "double"},
        {"up.txt", "up"},
        {"same.txt", "first"},
    };
    std::string got;
    for (const auto& [name, content] : cases)
    {
        // The content tells which entry was found, which matters for "same.txt", where two entries
        // compete.
        EXPECT_TRUE(readThroughArchive("names.zip", name, got)) << name;
        EXPECT_EQ(got, content) << name;
    }
}

// A damaged entry closes the archive; opening it again keeps the index of the unchanged file and
// builds a new one for a file that changed.
TEST_F(FileArchiveTest, TheIndexOutlivesAFailedEntryOfTheSameFile)
{
    const std::string content = "some content";
    ASSERT_TRUE(filestest::writeZip("pack.zip",
                                    {{"bad", content, 0, true, content.size(), 0}, {"good", content, 0}}));
    Tovan2::FileArchive archive("pack.zip", 2);
    Tovan2::setRegisteredArchive(&archive);
    Buffer buffer;
    testing::internal::CaptureStderr();
    // Each round closes the archive through the bad entry and opens it again through the good one,
    // so the kept index is used more than once.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(Tovan2::readFileToBuffer("bad", buffer, 2));
        EXPECT_FALSE(archive.isOpen());
        ASSERT_TRUE(Tovan2::readFileToBuffer("good", buffer, 2));
        EXPECT_EQ(fileArchiveContentOf(buffer), content);
    }
    // Leaves the archive closed before the file is replaced, so the next read has to open the new
    // one.
    EXPECT_FALSE(Tovan2::readFileToBuffer("bad", buffer, 2));
    ASSERT_TRUE(filestest::writeZip(
        "pack.zip", {{"bad", content, 0, true, content.size(), 0}, {"other", "other content", Z_DEFLATED}}));
    // An index kept from the old file would still list "good". It must be gone, and "other", which
    // only the new file has, must be found.
    EXPECT_FALSE(Tovan2::readFileToBuffer("good", buffer, 2));
    ASSERT_TRUE(Tovan2::readFileToBuffer("other", buffer, 2));
    EXPECT_EQ(fileArchiveContentOf(buffer), "other content");
    testing::internal::GetCapturedStderr();
}

} // namespace
