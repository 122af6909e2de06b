// The payload packer: the manifest is read strictly, and payloads are refused that an uninstall
// could not undo or that would put a file outside the game folder.
#include "tests/patcher/PatchFixtures.h"
#include "tests/support/TempFolder.h"

namespace
{

using namespace patchtest;

// One row is a manifest text and the part of the error it must cause. All rows share the same
// small source tree, so the manifest alone decides the result.
struct BuildCase
{
    const char* name;
    std::string manifest;
    std::string errorPart; // empty: builds
};

void PrintTo(const BuildCase& c, std::ostream* out)
{
    *out << c.name;
}

class PayloadBuild : public testing::TestWithParam<BuildCase>
{
};

TEST_P(PayloadBuild, BuildsOrSaysWhy)
{
    testsupport::TempFolder root{"larkspur-patchpack"};
    ASSERT_TRUE(root.made());
    // This is the only file in the game folder, so a manifest line for another game path has no
    // original that an uninstall could bring back.
    writeText(root / "game/engine/commontext.xml", "english");
    writeText(root / "zh/commontext.xml", "中文");
    writeText(root / "manifest.txt", GetParam().manifest);

    patchpack::PayloadInputs inputs;
    inputs.sourceRoot = root.path();
    inputs.gameFolder = root / "game";
    inputs.markerPath = "Apps/za2zo/1";
    std::string error;
    std::vector<unsigned char> install;
    std::vector<unsigned char> uninstall;
    // The && stops after a manifest that cannot be read, so error keeps that message. The lines
    // must also be read first because buildPayloads takes them from inputs.
    const bool built = patchpack::readManifest(root / "manifest.txt", inputs.lines, error) &&
                       patchpack::buildPayloads(inputs, install, uninstall, error);
    EXPECT_EQ(built, GetParam().errorPart.empty()) << error;
    if (!built)
    {
        // When a row that should build fails, errorPart is empty and this search always matches.
        // The comparison above is what reports that case.
        EXPECT_NE(error.find(GetParam().errorPart), std::string::npos) << error;
        return;
    }
    std::vector<unsigned char> archive;
    patcher::PayloadArchive reader;
    ASSERT_TRUE(patcher::PatchPayload::unpack(install, archive).ok());
    ASSERT_TRUE(reader.open(archive).ok());
    // The install archive holds the manifest's one file and then the marker, which the packer adds
    // from markerPath without a manifest line.
    ASSERT_EQ(reader.entries().size(), 2u);
    EXPECT_EQ(reader.entries()[0].name, "engine/commontext.xml");
    EXPECT_EQ(reader.entries()[1].name, "Apps/za2zo/1");
    std::vector<unsigned char> data;
    ASSERT_TRUE(reader.read(0, data).ok());
    EXPECT_EQ(data, bytesOf("中文"));

    std::vector<unsigned char> originals;
    ASSERT_TRUE(patcher::PatchPayload::unpack(uninstall, originals).ok());
    // Reuses the reader: opening the second archive replaces the first one's entries, so one entry
    // is left and index 0 now means the original file.
    ASSERT_TRUE(reader.open(originals).ok());
    ASSERT_EQ(reader.entries().size(), 1u);
    ASSERT_TRUE(reader.read(0, data).ok());
    EXPECT_EQ(data, bytesOf("english"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PayloadBuild,
    testing::Values(
        BuildCase{"oneFile", "# comment\n\nengine/commontext.xml   zh/commontext.xml  # the table\n", ""},
        BuildCase{"missingSource", "engine/commontext.xml zh/absent.xml\n", "zh/absent.xml"},
        BuildCase{"noOriginal", "engine/new.xml zh/commontext.xml\n", "no original"},
        BuildCase{"twice",
                  "engine/commontext.xml zh/commontext.xml\nengine/commontext.xml zh/commontext.xml\n",
                  "twice"},
        BuildCase{"marker", "Apps/za2zo/1 zh/commontext.xml\n", "marker"},
        BuildCase{"climbsOut", "../commontext.xml zh/commontext.xml\n", "not a plain file path"},
        BuildCase{"folder", "engine/ zh/commontext.xml\n", "not a plain file path"},
        BuildCase{"oneField", "engine/commontext.xml\n", "manifest.txt:1"},
        BuildCase{"threeFields", "\nengine/commontext.xml zh/commontext.xml extra\n", "manifest.txt:2"}),
    [](const testing::TestParamInfo<BuildCase>& info) { return std::string(info.param.name); });

TEST(PayloadBuild, TheSameInputsGiveTheSameBytes)
{
    const std::vector<patchpack::PayloadFile> files{file("a.txt", "alpha"), file("b/c.txt", "gamma")};
    // Each call packs from scratch, so equal results mean that the bytes depend on the given files
    // and nothing that varies between calls.
    EXPECT_EQ(payloadOf(files), payloadOf(files));
}

} // namespace
