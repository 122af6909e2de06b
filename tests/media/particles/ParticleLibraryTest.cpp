// Particle libraries read from the data folder and the data archive, plain and scrambled; the kit's
// reason for refusing a file kept and logged; textures the device cannot hold refused at load; and
// the particle resource's codes for files that are missing, empty or no regular file.
#include "engine/media/particles/ParticleLibrary.h"
#include "engine/core/files/DataFile.h"
#include "engine/core/files/FileArchive.h"
#include "engine/core/resources/ResourceSound.h"
#include "engine/media/particles/ParticleManager.h"
#include "tests/core/files/FilesTestSupport.h"
#include "tests/render/renderer/DrawingSetup.h"
#include "tests/support/ParticleFiles.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace
{

using namespace Tovan2;
using particletest::TextureEntry;

// Builds a particle file with one emitter, "glow", whose texture index 0 points at the file's only
// texture: a white picture side pixels wide and a single pixel high. Only the width varies, so a
// test of the size limit needs no more than about a thousand pixels of data.
std::string texturedFile(int side)
{
    particletest::EmitterDesc emitter = particletest::burstEmitter("glow");
    emitter.texture = 0;
    const std::vector<uint32_t> pixels(size_t(side), 0xFFFFFFFFu);
    return particletest::particleFile({emitter},
                                      {TextureEntry{1, picturetest::pngFromArgb(side, 1, pixels)}});
}

// The order of the members matters. The current folder is set from the temporary one, so relative
// names such as "data.dat" resolve inside it, and the manager is given a pointer to the renderer
// in setup. As members are destroyed in reverse, the manager goes before the renderer it was
// given.
class ParticleLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(manager.init(&setup.renderer), 1); }
    // A test may register the address of an archive that is its own local variable. Clearing it
    // here also covers a test that an ASSERT ended early, so the next test never starts with a
    // pointer to a destroyed archive.
    ~ParticleLibraryTest() override { setRegisteredArchive(nullptr); }

    // Each load gets a library of its own, so emitters or a load error left by one case cannot
    // make the next one pass.
    std::shared_ptr<ParticleLibrary> newLibrary()
    {
        return std::dynamic_pointer_cast<ParticleLibrary>(manager.createLibrary());
    }

    testsupport::TempFolder folder;
    testsupport::CurrentFolder current{folder.path()};
    drawingtest::DrawingSetup setup;
    ParticleManager manager;
};

TEST_F(ParticleLibraryTest, FilesLoadFromTheFolderAndTheArchivePlainOrScrambled)
{
    const std::string file = texturedFile(4);
    std::string scrambled = file;
    // Scrambling works in place, hence the copy: file itself must stay plain for the other
    // entries.
    scrambleData(reinterpret_cast<unsigned char*>(scrambled.data()), int64_t(scrambled.size()));
    filestest::writeBytes(folder / "plain.lkpx", file);
    filestest::writeBytes(folder / "hidden.lkpx.!", scrambled);
    // The archive holds a plain and a scrambled entry under names that the folder does not have,
    // so a load that looked in the wrong place would fail. Scrambled data is stored with ".!"
    // after its name, while the load asks for the name without it.
    ASSERT_TRUE(
        filestest::writeZip(folder / "data.dat", {{"zipped.lkpx", file}, {"both.lkpx.!", scrambled}}));
    FileArchive archive("data.dat", 0);

    // Mode 0 has the kit read the file by name; mode 1 takes the default mode (the folder here).
    const std::pair<const char*, int> cases[] = {
        {"plain.lkpx", 0}, {"plain.lkpx", 1}, {"hidden.lkpx", 4}, {"zipped.lkpx", 2}, {"both.lkpx", 6}};
    for (const auto& [name, mode] : cases)
    {
        // The modes are bits: 2 asks for the archive and 4 for scrambled data, so 6 is both. The
        // archive is registered from the first case that needs it, which leaves the folder cases
        // before it to run without one.
        if (mode & 2)
            setRegisteredArchive(&archive);
        auto library = newLibrary();
        EXPECT_EQ(library->load(name, mode), 0)
            << name << " in mode " << mode << ": " << library->getLoadError();
        EXPECT_TRUE(library->hasEmitter("glow")) << name;
    }
    // The archive is still registered here, but "hidden.lkpx" lies only in the folder. Mode 2 must
    // therefore fail and not fall back to the folder.
    auto wrongMode = newLibrary();
    testing::internal::CaptureStderr();
    EXPECT_EQ(wrongMode->load("hidden.lkpx", 2), -3);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(wrongMode->getLoadError(), "File not found.");
}

TEST_F(ParticleLibraryTest, TheKitsReasonIsKeptAndLogged)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // An empty reason marks a file that must load; the others must be refused with exactly the
    // text given.
    const Case cases[] = {
        {"garbage texture",
         particletest::particleFile({particletest::burstEmitter("a")}, {TextureEntry{1, "junk"}}),
         "Bad PNG texture."},
        // The atlases hold 1022 pixels a side inside their border: a larger texture would draw as an
        // untextured square.
        {"texture of 1023 pixels", texturedFile(1023), "Texture too large."},
        {"texture of 1022 pixels", texturedFile(1022), ""},
    };
    for (const Case& c : cases)
    {
        MemoryBuffer_t<unsigned char> data;
        data.resize(int32_t(c.bytes.size()));
        std::memcpy(data.data(), c.bytes.data(), c.bytes.size());
        auto library = newLibrary();
        testing::internal::CaptureStderr();
        // The bytes are already in memory and no such file exists in the folder: the name passed
        // here is what the log must show.
        const int result = manager.loadLibrary(*library, "effect.lkpx", data);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(library->getLoadError(), c.reason) << c.name;
        if (*c.reason)
        {
            EXPECT_EQ(result, -3) << c.name;
            EXPECT_NE(log.find("effect.lkpx"), std::string::npos) << c.name << ": " << log;
            EXPECT_NE(log.find(c.reason), std::string::npos) << c.name << ": " << log;
        }
        else
        {
            EXPECT_EQ(result, 0) << c.name;
        }
    }
}

// This uses no fixture, because the fixture's SetUp would give the manager a renderer. Starting
// without one still succeeds, so the failure can only show when the texture is made. The emitter
// in the file is well formed, yet the refused library must not offer it.
TEST(ParticleLibrary, ALibraryWhoseTextureTheDeviceCannotMakeIsRefused)
{
    // Without a renderer the device has no atlas to put a texture in.
    ParticleManager manager;
    ASSERT_EQ(manager.init(nullptr), 1);
    const std::string bytes = texturedFile(4);
    MemoryBuffer_t<unsigned char> data;
    data.resize(int32_t(bytes.size()));
    std::memcpy(data.data(), bytes.data(), bytes.size());
    auto library = std::dynamic_pointer_cast<ParticleLibrary>(manager.createLibrary());
    testing::internal::CaptureStderr();
    EXPECT_EQ(manager.loadLibrary(*library, "textured.lkpx", data), -3);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(library->getLoadError(), "The device could not make a texture.");
    EXPECT_FALSE(library->hasEmitter("glow"));
}

TEST_F(ParticleLibraryTest, TheResourceTellsAMissingFileFromOneThatCannotBeRead)
{
    filestest::writeBytes(folder / "good.lkpx", texturedFile(4));
    filestest::writeBytes(folder / "empty.lkpx", "");
    filestest::writeBytes(folder / "junk.lkpx", "LKPX, and nothing a particle file holds");
    // Opening a FIFO for reading normally blocks until a writer comes, and /dev/zero never reaches
    // an end. A loader that did not check the file type first would hang this test. The second is
    // reached through a symbolic link, so the check has to look at the link's target.
    ASSERT_EQ(::mkfifo((folder / "fifo.lkpx").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder / "zero.lkpx");
    const std::pair<const char*, int> cases[] = {
        {"good.lkpx", ResourceObject::ERROR_NONE},
        {"none.lkpx", ResourceObject::ERROR_FILE_NOT_FOUND},
        {"empty.lkpx", ResourceObject::ERROR_UNSPECIFIED},
        {"junk.lkpx", ResourceObject::ERROR_UNSPECIFIED},
    };
    for (const auto& [name, error] : cases)
    {
        ResourceParticle resource(&manager);
        resource.setFile(name);
        testing::internal::CaptureStderr();
        resource.load(nullptr);
        testing::internal::GetCapturedStderr();
        // Loaded means that the attempt is over, not that it worked: the flag is set for the
        // failing files too, and only the error code tells them apart.
        EXPECT_TRUE(resource.isLoaded()) << name;
        EXPECT_EQ(resource.getError(), error) << name << ": " << resource.describe();
    }
    // Refused at once, never read or waited on.
    for (const char* name : {"fifo.lkpx", "zero.lkpx"})
    {
        ResourceParticle resource(&manager);
        resource.setFile(name);
        testing::internal::CaptureStderr();
        resource.load(nullptr);
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(resource.hasError()) << name;
        // The resource shows only that there was an error, so the same name is loaded directly
        // through a library to see the reason.
        auto library = newLibrary();
        testing::internal::CaptureStderr();
        EXPECT_EQ(library->load(name, 0), -3) << name;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(library->getLoadError(), "Not a regular file.") << name;
    }
}

} // namespace
