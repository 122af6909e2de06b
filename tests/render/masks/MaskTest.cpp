/*
 * Checks picture masks from raw values up to sprite hit tests. MaskData packs 8-bit levels into
 * bits by a threshold. Mask gets such data from a file named in its properties, or straight from a
 * frame, and reports a failed load through an error code. A hit mask answers a point with HIT,
 * MISS or UNDECIDED, from a mask it was given or one it builds from its frame. The file tests
 * describe a mask first and load it afterwards, with a temporary folder as the place of the bare
 * file names.
 */
#include "engine/render/masks/Mask.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/property/PropertyStore.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/image/PixelOperations.h"
#include "engine/render/images/ImageLoader.h"
#include "engine/render/masks/iHitMask.h"
#include "tests/core/files/FilesTestSupport.h"
#include "tests/render/renderer/DrawingSetup.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using Tovan2::Mask;
using Tovan2::MaskData;

TEST(MaskData, ThresholdsGiveTheirCutOffs)
{
    // A threshold is a fraction of the level range, so 0.5 becomes 128 and 0.25 becomes 64. Values
    // outside 0 to 1 are held to the ends: -1 gives 0 and 2 gives 255.
    const std::pair<float, int> cases[] = {{0.5f, 128}, {0.0f, 0},   {-1.0f, 0},
                                           {1.0f, 255}, {2.0f, 255}, {0.25f, 64}};
    for (const auto& entry : cases)
        EXPECT_EQ(MaskData::cutOff(entry.first), entry.second) << entry.first;
}

TEST(MaskData, BitsAreSetFromTheCutOffMostSignificantFirst)
{
    // Nine values need nine bits, so the packed form takes two bytes. Rows are not padded to whole
    // bytes: the index is y * 3 + x throughout.
    MaskData data(8, 3, 3);
    // 128 and 127 sit on either side of the cut-off for 0.5, which shows that a level equal to the
    // cut-off counts as set.
    const uint8_t values[9] = {128, 127, 0, 255, 0, 0, 0, 0, 200};
    std::copy(values, values + 9, data.values());
    data.toBits(0.5f);
    EXPECT_EQ(data.getBitsPerValue(), 1);
    ASSERT_EQ(data.byteCount(), 2u);
    // Pixel (0, 1) is index 3: bit 4 of the first byte.
    EXPECT_EQ(data.values()[0], 0x80 | 0x10);
    // Pixel (2, 2) is index 8, the first bit of the second byte; the seven bits behind it stay
    // zero.
    EXPECT_EQ(data.values()[1], 0x80);
    EXPECT_TRUE(data.getBit(0, 0));
    EXPECT_FALSE(data.getBit(1, 0));
    EXPECT_TRUE(data.getBit(0, 1));
    EXPECT_TRUE(data.getBit(2, 2));
    // Without a range check on x, (3, 0) would land on index 3, which is set and belongs to pixel
    // (0, 1).
    EXPECT_FALSE(data.getBit(3, 0));
    EXPECT_FALSE(data.getBit(-1, 0));

    // A threshold of 0 gives the cut-off 0, which any level reaches, so the values need no filling
    // before the conversion.
    MaskData all(8, 2, 1);
    all.toBits(0.0f);
    EXPECT_TRUE(all.getBit(0, 0) && all.getBit(1, 0));
}

class MaskFileTest : public ::testing::Test
{
protected:
    // Only describes the mask; the caller has to call load() before there is data. The property
    // store is gone when this returns, so the later load works from what the mask took out of it
    // here.
    std::shared_ptr<Mask> described(const std::string& attributes)
    {
        Tovan2::PropertyStore store;
        EXPECT_TRUE(store.parseText("<root><Mask id=\"m\" " + attributes + "/></root>"));
        auto mask = std::make_shared<Mask>();
        mask->loadFromProperties(*store.getNode("m"));
        return mask;
    }

    // The levels are given row by row, top row first, and there must be at least width * height of
    // them, because the row iterators are advanced without a check.
    void writeGrey(const std::string& name, int width, int height, std::vector<uint8_t> levels)
    {
        picturetest::PngPicture grey;
        grey.width = width;
        grey.height = height;
        grey.colorType = PNG_COLOR_TYPE_GRAY;
        for (int y = 0; y < height; ++y)
            grey.rows.emplace_back(levels.begin() + y * width, levels.begin() + (y + 1) * width);
        filestest::writeBytes(folder / name, picturetest::encodePng(grey));
    }

    // Must stay declared before the member below, which takes its path from this one. Destruction
    // runs the other way round, so the folder outlives its user.
    testsupport::TempFolder folder;
    testsupport::CurrentFolder current{folder.path()};
};

TEST_F(MaskFileTest, KindKeysNameTheFileAndTheLastOneWins)
{
    // The two pictures are opposites, so the bits read back further down tell which file was
    // really loaded, not just which name was kept.
    writeGrey("a.png", 2, 1, {10, 250});
    writeGrey("b.png", 2, 1, {250, 10});
    auto both = described("alphamask=\"a.png\" bitmask=\"b.png\" hitmaskthreshold=\"0.5\"");
    EXPECT_EQ(both->getKind(), Mask::KIND_BITS);
    EXPECT_EQ(both->getFile(), "b.png");
    both->load(nullptr);
    ASSERT_FALSE(both->hasError()) << both->describe();
    EXPECT_TRUE(both->getPixel(0, 0));
    EXPECT_FALSE(both->getPixel(1, 0));

    // An alpha mask keeps whole levels instead of bits, so the 250 of the picture comes back
    // unchanged.
    auto alpha = described("alphamask=\"a.png\"");
    alpha->load(nullptr);
    ASSERT_NE(alpha->getData(), nullptr);
    EXPECT_EQ(alpha->getData()->getBitsPerValue(), 8);
    EXPECT_EQ(alpha->getData()->values()[1], 250);
    // Unloading keeps the data.
    alpha->unload(nullptr);
    EXPECT_TRUE(alpha->isLoaded());
    EXPECT_NE(alpha->getData(), nullptr);

    auto lut = described("colorlut=\"a.png\"");
    lut->load(nullptr);
    ASSERT_NE(lut->getData(), nullptr);
    EXPECT_EQ(lut->getData()->getBitsPerValue(), 32);
}

TEST_F(MaskFileTest, FailuresAndFrames)
{
    filestest::writeBytes(folder / "junk.png", "not a picture, not at all");
    filestest::writeBytes(folder / "empty.png", "");
    filestest::writeBytes(folder / "vast.png", picturetest::pngClaiming(100000, 100000));
    // A good 1 x 1 picture padded past the pictures' size limit (a sparse file: nothing is
    // written): a mask is a picture and is read under the pictures' limit, not the data files'.
    const std::string tiny = picturetest::pngFromArgb(1, 1, {0xFFFFFFFFu});
    filestest::writeBytes(folder / "padded.png", tiny);
    // One byte above the limit is the smallest size that has to be refused. The picture at the
    // front is valid, so only the size can cause the error.
    ASSERT_EQ(::truncate((folder / "padded.png").c_str(), Tovan2::ImageLoader::MAX_FILE_SIZE + 1), 0);
    const std::pair<const char*, int> cases[] = {
        {"", Mask::ERROR_FILENAME_EMPTY},
        {"bitmask=\"none.png\"", Mask::ERROR_FILE_NOT_FOUND},
        {"bitmask=\"junk.png\"", Mask::ERROR_UNSPECIFIED},
        {"bitmask=\"empty.png\"", Mask::ERROR_UNSPECIFIED},
        {"bitmask=\"vast.png\"", Mask::ERROR_UNSPECIFIED},
        {"alphamask=\"padded.png\"", Mask::ERROR_UNSPECIFIED},
    };
    for (const auto& entry : cases)
    {
        auto mask = described(entry.first);
        mask->load(nullptr);
        // A failed load still counts as loaded. Whoever uses a mask has to look at the error or
        // the data, not at this flag.
        EXPECT_TRUE(mask->isLoaded());
        EXPECT_EQ(mask->getError(), entry.second) << entry.first;
        EXPECT_EQ(mask->getData(), nullptr);
    }
    // 64 rows shared by 4 frames give 16 rows each. A mask without data has the frame height 0.
    writeGrey("tall.png", 1, 64, std::vector<uint8_t>(64, 255));
    auto framed = described("bitmask=\"tall.png\" framecount=\"4\"");
    framed->load(nullptr);
    EXPECT_EQ(framed->getFrameHeight(), 16);
    EXPECT_EQ(Mask().getFrameHeight(), 0);

    // A Lua table keeps no order of its string keys, so colorLUT winning over alphaMask has to
    // come from an order of precedence, not from its place in the text.
    Tovan2::LuaState host;
    Mask fromLua;
    fromLua.loadFromLua(host.doString(
        "return {alphaMask = 'x.png', colorLUT = 'y.png', hitmaskThreshold = 0.25, frameCount = 3}"));
    EXPECT_EQ(fromLua.getKind(), Mask::KIND_COLOR_LUT);
    EXPECT_EQ(fromLua.getFile(), "y.png");
    EXPECT_FLOAT_EQ(fromLua.getThreshold(), 0.25f);
    EXPECT_EQ(fromLua.getFrameCount(), 3);
}

TEST_F(MaskFileTest, APathThatIsNoRegularFileFailsAtOnce)
{
    // Opening a FIFO for reading blocks until a writer comes, and /dev/zero has no end. A loader
    // that simply opened and read them would hang here rather than fail.
    ASSERT_EQ(::mkfifo((folder / "fifo.png").c_str(), 0600), 0);
    // The name itself is a link, so the kind of file has to be judged by what the link leads to.
    std::filesystem::create_symlink("/dev/zero", folder / "zero.png");
    for (const char* name : {"fifo.png", "zero.png"})
    {
        auto mask = described(std::string("bitmask=\"") + name + "\"");
        mask->load(nullptr);
        EXPECT_TRUE(mask->hasError()) << name;
        EXPECT_EQ(mask->getData(), nullptr) << name;
    }
}

// A sprite's hit face over a frame of its own.
class TestHitMask : public Tovan2::iHitMask
{
public:
    std::shared_ptr<Tovan2::ImageFrame> getImageFrame() override { return frame; }
    std::shared_ptr<Tovan2::ImageFrame> frame;
};

class HitMaskTest : public ::testing::Test
{
protected:
    // A frame whose alpha is 255 where the pattern has '#', 0 elsewhere.
    std::shared_ptr<Tovan2::ImageFrame> frameOf(const std::vector<std::string>& rows)
    {
        // The first row sets the width, so there must be at least one row and none may be longer
        // than the first. The colour is black in both cases; alpha alone tells the pixels apart.
        auto frame = setup.makeFrame(int(rows[0].size()), int(rows.size()));
        for (size_t y = 0; y < rows.size(); ++y)
            for (size_t x = 0; x < rows[y].size(); ++x)
                *Tovan2::getPixelAddress(*frame->getImageData(), int(x), int(y)) =
                    rows[y][x] == '#' ? 0xFF000000u : 0x00000000u;
        return frame;
    }

    drawingtest::DrawingSetup setup;
};

TEST_F(HitMaskTest, NoMaskAndNoThresholdIsUndecided)
{
    TestHitMask hit;
    hit.frame = frameOf({"##", "##"});
    // With nothing to decide by, a point inside the frame is UNDECIDED, which isHit() reports as
    // no hit. A point outside is a MISS even without a mask.
    EXPECT_EQ(hit.hitTest({0, 0}), TestHitMask::UNDECIDED);
    EXPECT_FALSE(hit.isHit({0, 0}));
    EXPECT_EQ(hit.hitTest({-1, -1}), TestHitMask::MISS);
}

TEST_F(HitMaskTest, AThresholdBuildsAMaskFromTheFrameAndRebuildsForANewSize)
{
    TestHitMask hit;
    hit.setThreshold(0.5f);
    hit.frame = frameOf({"#...", "...."});
    // Fractions fall into the pixel that contains them: (0.5, 0.5) tests pixel (0, 0).
    EXPECT_EQ(hit.hitTest({0.5f, 0.5f}), TestHitMask::HIT);
    EXPECT_EQ(hit.hitTest({1, 0}), TestHitMask::MISS);
    auto first = hit.getMask();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(hit.hitTest({0, 0}), TestHitMask::HIT);
    // The mask is kept between tests; building it anew for each point would give another pointer.
    EXPECT_EQ(hit.getMask(), first);
    hit.frame = frameOf({"..", ".#", ".."});
    EXPECT_EQ(hit.hitTest({1, 1}), TestHitMask::HIT);
    // The old mask is still held by first, so its address cannot be reused and a different pointer
    // proves that a new mask was built.
    EXPECT_NE(hit.getMask(), first);
}

TEST_F(HitMaskTest, ToleranceWidensTheTest)
{
    TestHitMask hit;
    hit.setThreshold(0.5f);
    hit.setTolerance(2);
    hit.frame = frameOf({".....#"});
    // The only solid pixel is at x = 5. From 3 a tolerance of 2 just reaches it; from 2 the reach
    // ends at 4.
    EXPECT_EQ(hit.hitTest({3, 0}), TestHitMask::HIT);
    EXPECT_EQ(hit.hitTest({2, 0}), TestHitMask::MISS);
    // This point is outside the frame but within the tolerance of its corner, so the test has to
    // cut its search to the frame before reading pixels. The corner is empty, hence a miss.
    EXPECT_EQ(hit.hitTest({-1.5f, -1.5f}), TestHitMask::MISS);
}

TEST_F(HitMaskTest, PointsThatAreNoNumbersOrFarAwayMiss)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Adding INT_MAX to a coordinate or negating INT_MIN overflows an int, and converting NaN,
    // infinity or 1e30 to int is undefined in C++. The frame is solid throughout, so a point
    // wrongly pulled into it would show as a HIT.
    for (int tolerance : {0, 2, INT_MAX, INT_MIN})
    {
        TestHitMask hit;
        hit.setThreshold(0.5f);
        hit.setTolerance(tolerance);
        hit.frame = frameOf({"##", "##"});
        for (float value : {std::nanf(""), inf, -inf, 1e30f, -1e30f})
        {
            SCOPED_TRACE(testing::Message() << value << " with tolerance " << tolerance);
            EXPECT_EQ(hit.hitTest({value, 0.0f}), TestHitMask::MISS);
            EXPECT_EQ(hit.hitTest({0.0f, value}), TestHitMask::MISS);
        }
    }
}

TEST_F(HitMaskTest, AFrameOfAMultiFrameMaskTestsOnlyItsRows)
{
    // Eight rows in four frames make two rows each. Frame 0 has its solid pixel at (0, 0); the one
    // at (1, 3) of the sheet is (1, 1) of frame 1.
    auto sheet = frameOf({"#.", "..", "..", ".#", "..", "..", "..", ".."});
    auto mask = std::make_shared<Mask>(*sheet, Mask::KIND_BITS, 0.5f);
    mask->setFrameCount(4);
    TestHitMask hit;
    // The sprite's own frame is empty, so the hits below can only come from the mask.
    hit.frame = frameOf({"..", ".."});
    hit.setMask(mask);
    EXPECT_EQ(hit.hitTest({0, 0}), TestHitMask::HIT);
    hit.setFrame(1);
    EXPECT_EQ(hit.getFrame(), 1);
    EXPECT_EQ(hit.hitTest({0, 0}), TestHitMask::MISS);
    EXPECT_EQ(hit.hitTest({1, 1}), TestHitMask::HIT);
    // Valid frames are 0 to 3; a number past the end falls back to frame 0.
    hit.setFrame(4);
    EXPECT_EQ(hit.getFrame(), 0);

    TestHitMask copy(hit);
    // Copying shares the mask rather than duplicating it.
    EXPECT_EQ(copy.getMask(), mask);
    hit.clearMask();
    EXPECT_EQ(hit.getMask(), nullptr);
    EXPECT_LT(hit.getThreshold(), 0.0f);
}

TEST_F(HitMaskTest, AnAlphaMaskBecomesBitsWithTheSpritesThreshold)
{
    auto frame = frameOf({"#.", ".."});
    auto mask = std::make_shared<Mask>(*frame, Mask::KIND_ALPHA, 0.5f);
    TestHitMask hit;
    hit.frame = frame;
    hit.setMask(mask);
    // The mask's own 0.5 is not used for the decision: as long as the sprite has no threshold, an
    // alpha mask leaves the point undecided.
    EXPECT_EQ(hit.hitTest({0, 0}), TestHitMask::UNDECIDED);
    hit.setThreshold(0.9f);
    EXPECT_EQ(hit.hitTest({0, 0}), TestHitMask::HIT);
    // The conversion changes the shared mask itself, its kind as well as its threshold, so other
    // holders of the same mask see bits from then on.
    EXPECT_EQ(mask->getKind(), Mask::KIND_BITS);
    EXPECT_FLOAT_EQ(mask->getThreshold(), 0.9f);

    Tovan2::LuaState host;
    Tovan2::LuaVar table = host.newTable();
    hit.saveToLua(table);
    // 0.9 as a float differs from the double 0.9 by about 2e-8, so an exact comparison would fail.
    EXPECT_NEAR(Tovan2::LuaVar(table["hitMaskThreshold"]).toNumber(), 0.9, 1e-6);
}

} // namespace
