/*
 * Loads ResourceImage objects from pictures written to a temporary folder and checks the frames,
 * textures, alpha flags and error codes that result. A test writes a picture, builds a resource
 * from a string of XML attributes, loads and completes it, then compares frame pixels with the
 * source pixels the fixture kept. File names are relative, so the fixture makes its folder the
 * current one. Other tests read descriptions from Lua tables, and the last ones take images
 * straight from the renderer, draw into them through a context and step an animation.
 */
#include "engine/render/images/ResourceImage.h"

#include "engine/core/files/DataFile.h"
#include "engine/core/files/FileArchive.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/property/PropertyStore.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/image/PixelOperations.h"
#include "engine/render/images/Image.h"
#include "tests/core/files/FilesTestSupport.h"
#include "tests/render/renderer/DrawingSetup.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <set>
#include <sys/stat.h>

namespace
{

using Tovan2::ImageData;
using Tovan2::ResourceImage;
using Tovan2::ResourceObject;

class ResourceImageTest : public ::testing::Test
{
protected:
    // The archive test registers a pointer to a local archive. Clearing it here also covers a test
    // body that an ASSERT leaves early, so the next test does not inherit it.
    ~ResourceImageTest() override { Tovan2::setRegisteredArchive(nullptr); }

    // What the resource manager does: load, then complete on the main thread.
    static void loadImage(ResourceImage& resource)
    {
        resource.load(nullptr);
        // Set after a failure too: a failed resource counts as loaded and carries an error. Its
        // completion is skipped, and getImage stays null.
        resource.markLoaded();
        if (!resource.hasError())
            resource.complete(nullptr);
    }

    std::shared_ptr<ResourceImage> described(const std::string& attributes)
    {
        Tovan2::PropertyStore store;
        // ASSERT needs a function returning void, so a parse failure is recorded here and the
        // function goes on. The id is what getNode looks up below.
        EXPECT_TRUE(store.parseText("<root><Image id=\"i\" " + attributes + "/></root>"));
        auto resource = std::make_shared<ResourceImage>(&setup.renderer);
        resource->loadFromProperties(*store.getNode("i"));
        return resource;
    }

    void writePicture(const std::string& name, int width, int height, int alpha = 255)
    {
        // Replaces the pixels of the previous picture. They are stored row by row, so (x, y) of
        // the latest picture is pixels[y * width + x].
        pixels = picturetest::patternPixels(width, height, [alpha](int, int) { return alpha; });
        filestest::writeBytes(folder / name, picturetest::pngFromArgb(width, height, pixels));
    }

    static std::set<const ImageData*> texturesOf(const ResourceImage& resource)
    {
        std::set<const ImageData*> textures;
        for (const auto& frame : resource.getImage()->getFrames())
            textures.insert(frame->getImageData().get());
        return textures;
    }

    static uint32_t framePixel(const ResourceImage& resource, int frame, int x, int y)
    {
        // The coordinates count from the frame's own corner, not the texture's, so callers need
        // not allow for padding or for which texture holds the frame.
        const auto& f = resource.getImage()->getFrame(frame);
        return *f->getPixelAddress(x, y);
    }

    // The order matters: the folder must exist before it becomes the current one, and it is
    // destroyed after CurrentFolder.
    testsupport::TempFolder folder;
    testsupport::CurrentFolder current{folder.path()};
    drawingtest::DrawingSetup setup;
    std::vector<uint32_t> pixels;
};

TEST_F(ResourceImageTest, PaddedFramesSitInsideTheirBorder)
{
    writePicture("p.png", 64, 32);
    auto image = described("file=\"p.png\" columncount=\"2\" padding=\"true\"");
    loadImage(*image);
    ASSERT_FALSE(image->hasError()) << image->describe();
    ASSERT_EQ(image->getImage()->getFrameCount(), 2);
    const auto& first = image->getImage()->getFrame(0);
    const auto& second = image->getImage()->getFrame(1);
    EXPECT_EQ(first->getImageData(), second->getImageData());
    // Each 32x32 frame gets a border of one pixel on every side and so takes 34x34. Two side by
    // side make 68x34, with the second frame starting at 34 + 1 = 35.
    EXPECT_EQ(first->getImageData()->getWidth(), 68);
    EXPECT_EQ(first->getImageData()->getHeight(), 34);
    EXPECT_EQ(first->getPixelRect(), Tovan2::Rectangle_t<int>(1, 1, 32, 32));
    EXPECT_EQ(second->getPixelRect(), Tovan2::Rectangle_t<int>(35, 1, 32, 32));
    EXPECT_EQ(framePixel(*image, 1, 0, 0), pixels[32]);
    EXPECT_EQ(framePixel(*image, 1, 31, 31), pixels[31 * 64 + 63]);
    // The border repeats the frame's edge.
    EXPECT_EQ(*Tovan2::getPixelAddress(*second->getImageData(), 34, 1), pixels[32]);
    EXPECT_FALSE(first->getImageData()->hasAlpha());
}

struct SplitCase
{
    const char* name;
    int width;
    const char* attributes;
    // Number of distinct textures expected; the size below applies to each of them.
    size_t textures;
    int textureWidth;
    int textureHeight;
};

TEST_F(ResourceImageTest, PicturesTooWideForOneTextureSplitIntoFrameTextures)
{
    // A width of 1200 does not go into one texture, so each 600-wide frame gets its own, 602 with
    // a border on both sides. A width of 1000 stays whole unless separate frames are asked for,
    // which gives two of 500.
    const SplitCase cases[] = {
        {"wide, unpadded", 1200, "padding=\"false\"", 2, 600, 600},
        {"wide, padded", 1200, "padding=\"true\"", 2, 602, 602},
        {"fits", 1000, "padding=\"false\"", 1, 1000, 600},
        {"fits, separate", 1000, "padding=\"false\" separateframes=\"true\"", 2, 500, 600},
    };
    for (const SplitCase& entry : cases)
    {
        writePicture("wide.png", entry.width, 600);
        auto image = described(std::string("file=\"wide.png\" columncount=\"2\" ") + entry.attributes);
        loadImage(*image);
        ASSERT_FALSE(image->hasError()) << entry.name << ": " << image->describe();
        ASSERT_EQ(image->getImage()->getFrameCount(), 2) << entry.name;
        const auto textures = texturesOf(*image);
        EXPECT_EQ(textures.size(), entry.textures) << entry.name;
        for (const ImageData* texture : textures)
        {
            EXPECT_EQ(texture->getWidth(), entry.textureWidth) << entry.name;
            EXPECT_EQ(texture->getHeight(), entry.textureHeight) << entry.name;
        }
        const int frameWidth = entry.width / 2;
        // For a width of 1200, pixel (5, 7) of the second frame is source index 7 * 1200 + 600 + 5
        // = 9005, padded or not.
        EXPECT_EQ(framePixel(*image, 1, 5, 7), pixels[7 * entry.width + frameWidth + 5]) << entry.name;
    }
}

struct CountCase
{
    const char* attributes;
    int frames;
    int columns;
};

TEST_F(ResourceImageTest, FrameCountsFollowColumnsRowsAndFrames)
{
    writePicture("grid.png", 60, 60);
    // The missing count is derived from the other two. Three columns by two rows give 6 frames; 5
    // frames in 2 rows need 3 columns, as 2.5 rounds up; columns alone mean a single row. A given
    // frame count wins over the grid, so 5 frames in 2 columns stay 5.
    const CountCase cases[] = {
        {"framecount=\"5\" columncount=\"2\"", 5, 2},
        {"columncount=\"3\" rowcount=\"2\"", 6, 3},
        {"framecount=\"5\" rowcount=\"2\"", 5, 3},
        {"columncount=\"4\"", 4, 4},
    };
    for (const CountCase& entry : cases)
    {
        auto image = described(std::string("file=\"grid.png\" padding=\"false\" ") + entry.attributes);
        EXPECT_EQ(image->getFrameCount(), entry.frames) << entry.attributes;
        EXPECT_EQ(image->getColumnCount(), entry.columns) << entry.attributes;
        loadImage(*image);
        ASSERT_FALSE(image->hasError()) << entry.attributes;
        EXPECT_EQ(image->getImage()->getFrameCount(), entry.frames) << entry.attributes;
    }
}

struct ErrorCase
{
    const char* name;
    const char* attributes;
    int error;
};

TEST_F(ResourceImageTest, FailuresRecordTheirCodes)
{
    writePicture("ok.png", 8, 8);
    // With a single frame there is nothing to split, so unlike a wide sheet this picture cannot be
    // spread over several textures.
    writePicture("huge.png", 1100, 1030);
    writePicture("sixteen.png", 16, 16);
    filestest::writeBytes(folder / "text.png", "this is no picture at all");
    filestest::writeBytes(folder / "empty.png", "");
    // At four bytes a pixel the claimed size would need 40 GB, so the header has to be judged
    // before any pixel memory is taken.
    filestest::writeBytes(folder / "vast.png", picturetest::pngClaiming(100000, 100000));
    const std::string jpeg = picturetest::encodeJpeg(8, 8, std::vector<uint32_t>(64, 0xFF808080u));
    filestest::writeBytes(folder / "vast.jpg", picturetest::jpegClaiming(jpeg, 65500, 65500));
    // The expected codes also fix the order of the checks. The definition file does not exist, yet
    // it reports its kind and not a missing file, so the name is judged first. A missing picture
    // and a missing mask differ: the mask reports a subresource error.
    const ErrorCase cases[] = {
        {"empty file", "file=\"empty.png\"", ResourceObject::ERROR_INVALID_FORMAT},
        {"header beyond the picture limits (png)", "file=\"vast.png\"", ResourceObject::ERROR_TOO_BIG},
        {"header beyond the picture limits (jpeg)", "file=\"vast.jpg\"", ResourceObject::ERROR_TOO_BIG},
        {"definition file", "file=\"font.XML\"", ResourceObject::ERROR_PREREQUISITES},
        {"missing", "file=\"none.png\"", ResourceObject::ERROR_FILE_NOT_FOUND},
        {"empty name", "", ResourceObject::ERROR_FILENAME_EMPTY},
        {"file is its own mask", "file=\"ok.png\" mask=\"ok.png\"", ResourceObject::ERROR_UNSPECIFIED},
        {"not a picture", "file=\"text.png\"", ResourceObject::ERROR_INVALID_FORMAT},
        {"too big", "file=\"huge.png\" padding=\"false\"", ResourceObject::ERROR_TOO_BIG},
        {"missing mask", "file=\"ok.png\" mask=\"nomask.png\"", ResourceObject::ERROR_SUBRESOURCE},
        {"mask smaller than the picture", "file=\"sixteen.png\" mask=\"ok.png\"",
         ResourceObject::ERROR_SUBRESOURCE},
    };
    for (const ErrorCase& entry : cases)
    {
        auto image = described(entry.attributes);
        loadImage(*image);
        EXPECT_TRUE(image->isLoaded()) << entry.name;
        EXPECT_EQ(image->getError(), entry.error) << entry.name << ": " << image->describe();
        EXPECT_EQ(image->getImage(), nullptr) << entry.name;
    }
    ResourceImage withoutRenderer(nullptr, "ok.png", "", 1, 0);
    loadImage(withoutRenderer);
    EXPECT_EQ(withoutRenderer.getError(), ResourceObject::ERROR_PREREQUISITES);
}

TEST_F(ResourceImageTest, APathThatIsNoRegularFileFailsAtOnce)
{
    // Opening a FIFO for reading blocks until a writer appears, and reading /dev/zero has no end.
    // Without a check of the file type before the read, loading either would hang.
    ASSERT_EQ(::mkfifo((folder / "fifo.png").c_str(), 0600), 0);
    // The link leads to a device, so it is the target's type that must count.
    std::filesystem::create_symlink("/dev/zero", folder / "zero.png");
    for (const char* name : {"fifo.png", "zero.png"})
    {
        auto image = described(std::string("file=\"") + name + "\"");
        loadImage(*image);
        EXPECT_TRUE(image->hasError()) << name;
        EXPECT_EQ(image->getImage(), nullptr) << name;
    }
}

TEST_F(ResourceImageTest, MaskOnlyImagesAreWhiteWithTheGreyAsAlpha)
{
    picturetest::PngPicture grey;
    grey.width = 2;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    grey.rows = {{0x40, 0xFF}};
    filestest::writeBytes(folder / "m.png", picturetest::encodePng(grey));
    auto image = described("mask=\"m.png\" padding=\"false\"");
    loadImage(*image);
    ASSERT_FALSE(image->hasError()) << image->describe();
    // The grey value 0x40 becomes the alpha byte over white, giving 0x40FFFFFF.
    EXPECT_EQ(framePixel(*image, 0, 0, 0), 0x40FFFFFFu);
    EXPECT_EQ(framePixel(*image, 0, 1, 0), 0xFFFFFFFFu);
    const ImageData& texture = *image->getImage()->getFirstFrame()->getImageData();
    EXPECT_TRUE(texture.isAlphaMask());
    EXPECT_TRUE(texture.hasAlpha());
}

TEST_F(ResourceImageTest, ASeparateMaskGivesTheAlpha)
{
    writePicture("colour.png", 2, 1);
    picturetest::PngPicture grey;
    grey.width = 2;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    grey.rows = {{0x00, 0x90}};
    filestest::writeBytes(folder / "alpha.png", picturetest::encodePng(grey));
    auto image = described("file=\"colour.png\" mask=\"alpha.png\" padding=\"false\"");
    loadImage(*image);
    ASSERT_FALSE(image->hasError()) << image->describe();
    // The colour comes from the picture and the alpha from the mask: 0x90 replaces the 255 that
    // writePicture stored.
    EXPECT_EQ(framePixel(*image, 0, 1, 0), 0x90000000u | (pixels[1] & 0xFFFFFF));
    EXPECT_EQ(framePixel(*image, 0, 0, 0) >> 24, 0u);
    const ImageData& texture = *image->getImage()->getFirstFrame()->getImageData();
    EXPECT_TRUE(texture.hasAlpha());
    EXPECT_FALSE(texture.isAlphaMask());
}

TEST_F(ResourceImageTest, TheAlphaChoiceOverridesThePixels)
{
    writePicture("half.png", 4, 4, 128);
    // With no attribute the flag follows the pixels, whose alpha of 128 makes it true. The
    // attribute set to false turns it off although the pixels are unchanged.
    const std::pair<const char*, bool> cases[] = {
        {"", true}, {"usealphachannel=\"false\"", false}, {"usealphachannel=\"true\"", true}};
    for (const auto& entry : cases)
    {
        auto image = described(std::string("file=\"half.png\" ") + entry.first);
        loadImage(*image);
        ASSERT_FALSE(image->hasError());
        EXPECT_EQ(image->getImage()->getFirstFrame()->getImageData()->hasAlpha(), entry.second)
            << entry.first;
    }
    writePicture("opaque.png", 4, 4, 255);
    auto opaque = described("file=\"opaque.png\"");
    loadImage(*opaque);
    EXPECT_FALSE(opaque->getImage()->getFirstFrame()->getImageData()->hasAlpha());
}

TEST_F(ResourceImageTest, TheFolderTheArchiveAndScrambledFilesGiveTheSameFrames)
{
    writePicture("art.png", 40, 20, 200);
    const std::string file = picturetest::pngFromArgb(40, 20, pixels);
    std::string scrambled = file;
    Tovan2::scrambleData(reinterpret_cast<unsigned char*>(scrambled.data()), int64_t(scrambled.size()));
    // The scrambled file carries the extra suffix .! on disk and in the archive, while the
    // descriptions below name it without.
    filestest::writeBytes(folder / "secret.png.!", scrambled);
    ASSERT_TRUE(filestest::writeZip(folder / "data.dat", {{"art.png", file}, {"secret.png.!", scrambled}}));
    Tovan2::FileArchive archive("data.dat", 0);
    Tovan2::setRegisteredArchive(&archive);

    std::vector<std::vector<uint32_t>> results;
    for (const char* attributes :
         {"file=\"art.png\"", "file=\"art.png\" archive=\"zip\"",
          "file=\"secret.png\" archive=\"encryptfile\"", "file=\"secret.png\" archive=\"encryptzip\""})
    {
        auto image = described(std::string(attributes) + " columncount=\"2\"");
        loadImage(*image);
        ASSERT_FALSE(image->hasError()) << attributes << ": " << image->describe();
        std::vector<uint32_t> seen;
        for (int f = 0; f < 2; ++f)
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x)
                    seen.push_back(framePixel(*image, f, x, y));
        results.push_back(seen);
    }
    for (size_t i = 1; i < results.size(); ++i)
        EXPECT_EQ(results[i], results[0]) << i;
    // Ties the first result to the source picture; comparing the four routes with each other would
    // not notice if all were wrong alike.
    EXPECT_EQ(results[0][0], pixels[0]);
}

TEST_F(ResourceImageTest, UnloadKeepsAnImageWhoseDataIsLockedForUse)
{
    writePicture("u.png", 4, 4);
    auto image = described("file=\"u.png\"");
    loadImage(*image);
    ASSERT_NE(image->getImage(), nullptr);
    // A shared owner of its own, so the data can still be changed whatever unload does to the
    // image.
    auto data = image->getImage()->getFirstFrame()->getImageData();
    data->setLockedDataValid(true);
    image->unload(nullptr);
    EXPECT_TRUE(image->isLoaded());
    EXPECT_NE(image->getImage(), nullptr);
    data->setLockedDataValid(false);
    image->unload(nullptr);
    EXPECT_FALSE(image->isLoaded());
    EXPECT_EQ(image->getImage(), nullptr);
}

TEST_F(ResourceImageTest, LuaDescriptionsReadCountsRectanglesAndOffsets)
{
    Tovan2::LuaState host;
    Tovan2::LuaVar table = host.doString(
        "return {file = 'a.png', frameCount = 5.7, rowCount = 2, padding = true, separateFrames = true,"
        " useAlphaChannel = false, sourceRect = {1, 2, w = 30, h = 40, maxX = 100}, offset = {3, y = 4}}");
    ResourceImage image(&setup.renderer);
    image.loadFromLua(table);
    EXPECT_EQ(image.getFrameCount(), 5);
    EXPECT_EQ(image.getColumnCount(), 3);
    EXPECT_EQ(image.getPadding(), ResourceImage::PADDING_ON);
    EXPECT_TRUE(image.getSeparateFrames());
    EXPECT_EQ(image.getUseAlphaChannel(), ResourceImage::ALPHA_OPAQUE);
    // maxX gives the right edge and overrides the first positional value: x = 100 - 30 = 70. With
    // no maxY, y stays at the positional 2.
    EXPECT_EQ(image.getSourceRect(), Tovan2::Rectangle_t<int>(70, 2, 30, 40));
    EXPECT_EQ(image.getOffset().x, 3);
    EXPECT_EQ(image.getOffset().y, 4);
}

TEST_F(ResourceImageTest, LuaDescriptionsWithNumbersThatAreNoneOrHugeReadDefinedCounts)
{
    Tovan2::LuaState host;
    const struct
    {
        const char* value;
        // Converting a double outside the range of int is undefined in C++, so the reader must
        // settle such values itself: not-a-number reads as 0, and infinities and huge numbers stop
        // at the nearest int limit.
        int count;
    } cases[] = {{"0/0", 0}, {"1/0", INT_MAX}, {"-1/0", INT_MIN}, {"1e30", INT_MAX}, {"-1e30", INT_MIN}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        const std::string v = c.value;
        // These pairs feed the extreme values into the derived counts and edges, where rows
        // multiply or divide and a width is taken from maxX. INT_MAX times INT_MAX or a division
        // by 0 rows must not stop the program.
        for (const std::string& fields :
             {"frameCount = " + v + ", rowCount = " + v, "columnCount = " + v + ", rowCount = " + v,
              "frameCount = " + v + ", rowCount = 3",
              "sourceRect = {w = " + v + ", h = " + v + ", minX = " + v + ", minY = " + v + "}",
              "sourceRect = {w = " + v + ", h = " + v + ", maxX = " + v + ", maxY = " + v + "}"})
        {
            ResourceImage image(&setup.renderer);
            image.loadFromLua(host.doString("return {file = 'a.png', " + fields + "}"));
            // A prefix test: just the descriptions that state a frame count have their count
            // compared, the others only have to be read.
            if (fields.rfind("frameCount", 0) == 0)
            {
                EXPECT_EQ(image.getFrameCount(), c.count) << fields;
            }
        }
    }
}

TEST(RendererImages, CreateImageAndRenderImageMakeOneFrame)
{
    drawingtest::DrawingSetup setup;
    auto image = setup.renderer.createImage("img", 30, 20, true);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->getFrameCount(), 1);
    EXPECT_EQ(image->getFirstFrame()->getPixelRect(), Tovan2::Rectangle_t<int>(0, 0, 30, 20));
    EXPECT_TRUE(image->lockPixels());
    EXPECT_TRUE(image->unlockPixels());
    auto target = setup.renderer.createRenderImage("target", 16, 16);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->getFirstFrame()->getImageData()->hasAlpha());
    // One frame that is too wide gives null; it is not split or shrunk.
    EXPECT_EQ(setup.renderer.createImage("big", 2000, 10, false), nullptr);
    Tovan2::Image empty(std::vector<std::shared_ptr<Tovan2::ImageFrame>>{});
    EXPECT_FALSE(empty.lockPixels());
    EXPECT_EQ(empty.getFrame(0), nullptr);
}

TEST(ImageTest, AContextOfARenderImageDrawsIntoItAndOtherImagesGiveOneThatDrawsNothing)
{
    drawingtest::DrawingSetup setup;
    auto target = setup.renderer.createRenderImage("target", 16, 16);
    ASSERT_NE(target, nullptr);
    std::shared_ptr<Tovan2::Graphics> context = target->createGraphics();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->getRenderer(), &setup.renderer);
    // The cast yields the image data itself, or null if the context draws to something else, which
    // would fail the comparison.
    EXPECT_EQ(dynamic_cast<Tovan2::ImageData*>(context->getRenderTarget().get()),
              target->getFirstFrame()->getImageData().get());
    ASSERT_TRUE(context->beginFrame());
    EXPECT_EQ(setup.renderer.getActiveContextCount(), 1);
    context->endFrame();

    auto plain = setup.renderer.createImage("plain", 16, 16, true);
    ASSERT_NE(plain, nullptr);
    Tovan2::Image empty(std::vector<std::shared_ptr<Tovan2::ImageFrame>>{});
    for (const Tovan2::Image* image : {plain.get(), &empty})
    {
        // Images that cannot be drawn into still return a context, so callers need no null check.
        // It has no renderer, and its beginFrame refuses without raising the active count.
        std::shared_ptr<Tovan2::Graphics> none = image->createGraphics();
        ASSERT_NE(none, nullptr);
        EXPECT_EQ(none->getRenderer(), nullptr);
        EXPECT_FALSE(none->beginFrame()) << "nothing is drawn into the back buffer by mistake";
        EXPECT_EQ(setup.renderer.getActiveContextCount(), 0);
    }
}

TEST(ImageAnimationTest, AdvancesAndWrapsByFrameTime)
{
    drawingtest::DrawingSetup setup;
    auto data = setup.renderer.createImageData("strip", 30, 10, false);
    Tovan2::ImageAnimation animation;
    animation.image = std::make_shared<Tovan2::Image>(data, 3, 3);
    // With no frame time set, nothing advances and the 100 is not saved up; otherwise the 39 below
    // would already complete a frame of 40.
    EXPECT_FALSE(animation.advance(100));
    animation.frameTime = 40;
    EXPECT_FALSE(animation.advance(39));
    // 39 + 1 reaches 40, so time left over from earlier calls counts.
    EXPECT_TRUE(animation.advance(1));
    EXPECT_EQ(animation.frame, 1);
    // 80 is two frame times: from frame 1 to 2, then past the last of the three back to 0.
    EXPECT_TRUE(animation.advance(80));
    EXPECT_EQ(animation.frame, 0);
    EXPECT_EQ(animation.currentFrame(), animation.image->getFrame(0));
}

} // namespace
