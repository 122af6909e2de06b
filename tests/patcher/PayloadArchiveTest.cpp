// The archive read from memory: entries listed with their kind, data read whole and checked.
#include "tests/patcher/PatchFixtures.h"

namespace
{

using namespace patchtest;
using patcher::PatchFailure;
using patcher::PayloadArchive;

// Reads an archive back entry by entry. Names keep their stored form, including a folder's final
// slash and non-ASCII text, and an entry's position in the list is the index that read takes.
TEST(PayloadArchive, ListsFilesFoldersAndLinksInOrder)
{
    // The entry "by-attribute" has no final slash, so only its attribute value 0x10 makes it a
    // folder, while "fonts/" is one by name. The link must come out as a link and not as a folder.
    const std::vector<unsigned char> zip = zipOf({file("engine/a.xml", "alpha"),
                                                  folder("fonts/"),
                                                  {"by-attribute", {}, 0x10},
                                                  symbolicLink("link", "/etc"),
                                                  file("字体/正文.txt", "zh")});
    PayloadArchive archive;
    ASSERT_TRUE(archive.open(zip).ok());
    const auto& entries = archive.entries();
    ASSERT_EQ(entries.size(), 5u);
    const std::vector<std::string> names{"engine/a.xml", "fonts/", "by-attribute", "link", "字体/正文.txt"};
    const std::vector<bool> folders{false, true, true, false, false};
    const std::vector<bool> links{false, false, false, true, false};
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ(entries[i].name, names[i]);
        EXPECT_EQ(entries[i].isFolder, folders[i]) << names[i];
        EXPECT_EQ(entries[i].isSymbolicLink, links[i]) << names[i];
    }
    std::vector<unsigned char> data;
    // Reads the last entry before the first: the order is free, and the second read replaces the
    // earlier data instead of adding to it.
    ASSERT_TRUE(archive.read(4, data).ok());
    EXPECT_EQ(data, bytesOf("zh"));
    ASSERT_TRUE(archive.read(0, data).ok());
    EXPECT_EQ(data, bytesOf("alpha"));
}

TEST(PayloadArchive, AnArchiveWithoutEntriesOpensEmpty)
{
    PayloadArchive archive;
    // An archive without entries is a success with an empty list, which callers can tell apart
    // from bytes that are no archive.
    EXPECT_TRUE(archive.open(zipOf({})).ok());
    EXPECT_TRUE(archive.entries().empty());
}

TEST(PayloadArchive, BytesThatAreNoArchiveAreRefused)
{
    // The text is 44 bytes long, more than the 22 bytes of a ZIP end record, so it is refused for
    // its content and not merely for being short.
    const std::vector<unsigned char> text = bytesOf("just some text that is not an archive at all");
    PayloadArchive archive;
    EXPECT_EQ(archive.open(text).failure, PatchFailure::ArchiveUnreadable);
    std::vector<unsigned char> cut = zipOf({file("a", "alpha")});
    // Removes ten bytes from the end and so cuts into the end record, which a reader needs to find
    // the list of entries.
    cut.resize(cut.size() - 10);
    EXPECT_FALSE(archive.open(cut).ok());
}

TEST(PayloadArchive, DataThatDoesNotMatchItsCrcIsRefused)
{
    const std::string text(4000, 'x');
    std::vector<unsigned char> zip = zipOf({file("big.txt", text + "tail")});
    PayloadArchive archive;
    // Opened a first time only to learn the CRC the packer stored. The changed bytes are opened
    // again below.
    ASSERT_TRUE(archive.open(zip).ok());
    const std::uint32_t crc = archive.entries()[0].crc;
    // Change the stored CRC in both headers: the data no longer matches it.
    const std::string crcBytes{char(crc), char(crc >> 8), char(crc >> 16), char(crc >> 24)};
    // ZIP stores the CRC lowest byte first. Flipping its lowest bit changes just the first of the
    // four bytes, so the new value is sure to differ.
    const std::string otherCrc{char(crc ^ 1), char(crc >> 8), char(crc >> 16), char(crc >> 24)};
    replaceAll(zip, crcBytes, otherCrc);
    // Opening still succeeds because the data is not checked at that point. The mismatch comes out
    // when the entry is read, with the entry's name in the detail.
    ASSERT_TRUE(archive.open(zip).ok());
    std::vector<unsigned char> data;
    const patcher::PatchStatus status = archive.read(0, data);
    EXPECT_EQ(status.failure, PatchFailure::EntryUnreadable);
    EXPECT_NE(status.detail.find("big.txt"), std::string::npos);
}

// 65,535 entries or more without a zip64 record: the count is a placeholder and the listing runs
// to the end of the central directory, also when bytes stand in front of the archive.
TEST(PayloadArchive, ManyEntriesAreListedToTheEndWithOrWithoutBytesInFront)
{
    // 65600 equal folder entries and one file make 65601, more than a 16-bit count can hold.
    // Repeated names are kept as separate entries.
    std::vector<patchpack::PayloadFile> files(65600, folder("many/"));
    files.push_back(file("many/last.txt", "end"));
    const std::vector<unsigned char> zip = zipOf(files);
    // With 1000 bytes in front, the offsets stored in the archive are 1000 too small for the whole
    // buffer, so the reader has to find the shift and add it.
    for (const std::size_t leading : {0u, 1000u})
    {
        std::vector<unsigned char> bytes(leading, 'S');
        bytes.insert(bytes.end(), zip.begin(), zip.end());
        PayloadArchive archive;
        const patcher::PatchStatus status = archive.open(bytes);
        ASSERT_TRUE(status.ok()) << leading << ": " << status.detail;
        ASSERT_EQ(archive.entries().size(), files.size()) << leading;
        std::vector<unsigned char> data;
        // Reads the very last entry, which works only if the listing ran to the end and the shift
        // was applied to the data offset as well.
        ASSERT_TRUE(archive.read(files.size() - 1, data).ok()) << leading;
        EXPECT_EQ(data, bytesOf("end"));
    }
}

} // namespace
