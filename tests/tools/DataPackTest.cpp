// The packer's archives read back through the engine's own data-file reader, plain and scrambled.
#include "engine/core/files/DataFile.h"
#include "engine/core/files/FileArchive.h"
#include "engine/core/files/FileMode.h"
#include "tests/support/TempFolder.h"
#include "tools/datapack/DataPacker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{

namespace fs = std::filesystem;

// Lays out three files in three subfolders of "data" inside a temporary folder. The tests count on
// exactly three entries, so a file added in the set-up changes their expected numbers.
class DataPackTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.made()) << m_temp.error();
        write("data/properties/application.xml", "<root/>");
        write("data/script/Main.lua", "-- main\n");
        // Longer than the scrambler's 256-byte mask cycle, with bytes of every value.
        std::string binary;
        // 37 is odd, so any 256 steps in a row go through each byte value once; 1000 bytes run
        // through nearly four such rounds.
        for (int i = 0; i < 1000; ++i)
            binary.push_back(static_cast<char>(i * 37));
        write("data/images/picture.png", binary);
    }

    // The registered archive is a local object of a test, so the pointer is cleared here too, in
    // case a test is left early.
    void TearDown() override { Tovan2::setRegisteredArchive(nullptr); }

    void write(const std::string& relative, const std::string& bytes)
    {
        const fs::path path = m_root / relative;
        fs::create_directories(path.parent_path());
        // Binary mode keeps line ends and other bytes as given. The stream is a temporary that
        // closes at the end of the statement, so the file is complete before anything is packed.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::string read(const std::string& relative)
    {
        std::ifstream in(m_root / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The file as the game reads it from the registered archive with the mode.
    std::string readFromArchive(const std::string& name, uint32_t mode)
    {
        Tovan2::MemoryBuffer_t<unsigned char> buffer;
        // A text of its own tells a file that is not found from one that is empty.
        if (!Tovan2::readFileToBuffer(name, buffer, mode))
            return "<missing>";
        return std::string(reinterpret_cast<const char*>(buffer.data()), buffer.size());
    }

    // Must stay declared before the root path, which is initialised from it.
    testsupport::TempFolder m_temp{"datapack-test"};
    fs::path m_root = m_temp.path();
};

TEST_F(DataPackTest, EveryFileReadsBackThroughTheArchive)
{
    // Both archives are written beside "data" and not in it, so the second round again packs three
    // files.
    for (bool scrambled : {false, true})
    {
        SCOPED_TRACE(scrambled ? "scrambled" : "plain");
        datapack::PackOptions options;
        options.scrambled = scrambled;
        const std::string archivePath = (m_root / (scrambled ? "scrambled.dat" : "plain.dat")).string();
        const datapack::PackResult result =
            datapack::packFolder((m_root / "data").string(), archivePath, options);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.entries, 3);
        // The name with this suffix must not be left behind once packing has succeeded.
        EXPECT_FALSE(fs::exists(archivePath + ".partial"));

        Tovan2::FileArchive archive(archivePath,
                                    Tovan2::FILEMODE_ARCHIVE | (scrambled ? Tovan2::FILEMODE_SCRAMBLED : 0));
        Tovan2::setRegisteredArchive(&archive);
        const uint32_t mode = archive.getMode();
        for (const char* name : {"properties/application.xml", "script/Main.lua", "images/picture.png"})
            EXPECT_EQ(readFromArchive(name, mode), read(std::string("data/") + name)) << name;
        // A scrambled archive holds only the suffixed names; a plain one only the plain names.
        EXPECT_EQ(readFromArchive("script/Main.lua",
                                  scrambled ? Tovan2::FILEMODE_ARCHIVE
                                            : Tovan2::FILEMODE_ARCHIVE | Tovan2::FILEMODE_SCRAMBLED),
                  "<missing>");
        // Must come before the closing brace, where the archive is destroyed while the engine
        // would still point to it.
        Tovan2::setRegisteredArchive(nullptr);
    }
}

TEST_F(DataPackTest, ArchiveInsideTheFolderLeavesItselfOut)
{
    const std::string archivePath = (m_root / "data/data.dat").string();
    datapack::PackOptions options;
    ASSERT_TRUE(datapack::packFolder((m_root / "data").string(), archivePath, options).ok);
    // Packing again must not take the first archive in.
    const datapack::PackResult again = datapack::packFolder((m_root / "data").string(), archivePath, options);
    ASSERT_TRUE(again.ok) << again.error;
    // The folder now holds four files, the first archive among them, yet the count stays at three.
    EXPECT_EQ(again.entries, 3);
}

TEST_F(DataPackTest, MissingFolderFailsWithoutWritingAnything)
{
    const std::string archivePath = (m_root / "out.dat").string();
    const datapack::PackResult result =
        datapack::packFolder((m_root / "no-such-folder").string(), archivePath, datapack::PackOptions());
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("not a folder"), std::string::npos);
    // The archive's path lies in a folder that does exist, so its absence shows that the packer
    // wrote nothing there, not that it could not.
    EXPECT_FALSE(fs::exists(archivePath));
}

} // namespace
