// The font resource: reading font files and their pictures, the error each failure leaves, and
// what it answers as a resource.
#include "engine/text/fonts/ResourceFont.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"
#include "engine/render/images/ResourceImage.h"
#include "engine/text/fonts/BitmapFont.h"
#include "engine/text/fonts/FontLayer.h"
#include "tests/core/files/FilesTestSupport.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/text/fonts/FontTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using namespace Tovan2;

// Members are built in the order they are declared and destroyed in reverse, so folder must stay
// ahead of current, which takes its path. The relative "fonts/..." paths used below rely on both
// standing before SetUp runs.
class ResourceFontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(setup.init(), Renderer::ERROR_NONE);
        std::filesystem::create_directory("fonts");
        // Twelve columns hold two glyph cells of 6 × 8: B's sx of 6 puts it on columns 6 to 11,
        // where the pattern is 0, while columns 0 to 5 are 255.
        const auto pixels = picturetest::patternPixels(12, 8, [](int x, int) { return x < 6 ? 255 : 0; });
        filestest::writeBytes("fonts/glyphs.png", picturetest::pngFromArgb(12, 8, pixels));
        // This file exists but holds plain text, so a failure to decode can be told apart from
        // "none.png", which is never written.
        filestest::writeBytes("fonts/junk.png", "no picture at all");
    }

    // Each call overwrites the same fonts/test.xml, so a test may load several texts in turn. The
    // resource is returned even when loading failed, and the caller has to check its error.
    std::shared_ptr<ResourceFont> load(const std::string& text)
    {
        filestest::writeBytes("fonts/test.xml", text);
        auto resource = std::make_shared<ResourceFont>(setup.renderer.get());
        resource->setFile("fonts/test.xml");
        resource->load(nullptr);
        // The second step runs only after a clean first one. A failed resource therefore reaches
        // the tests with load() alone behind it, and is still expected to count as loaded.
        if (!resource->hasError())
            resource->complete(nullptr);
        return resource;
    }

    testsupport::TempFolder folder;
    testsupport::CurrentFolder current{folder.path()};
    d3dtest::D3DSetup setup{64, 64};
    // B has to spell out its zero bearings, because the attributes for its place in the picture
    // are the last parameter of glyph().
    const std::string glyphs =
        fonttest::glyph("A", 7, 6, 8) + fonttest::glyph("B", 7, 6, 8, 0, 0, " sx=\"6\" sy=\"0\"");
};

// The error and the font are checked separately: text that does not parse, or has no "font" node,
// leaves no font, while a faulty font node or picture leaves an error beside a font that still
// exists.
TEST_F(ResourceFontTest, EachFailureLeavesItsErrorAndTheResourceLoaded)
{
    struct Case
    {
        const char* what;
        std::string text;
        int error;
        bool font;
    };
    // Entries that are merely skipped must leave no error. The last case uses #110000, one past
    // the highest Unicode code point, 10FFFF.
    const Case cases[] = {
        {"good, no pictures", fonttest::fontFile("", glyphs), ResourceObject::ERROR_NONE, true},
        {"not XML", "this is no font", ResourceObject::ERROR_SUBRESOURCE, false},
        {"empty file", "", ResourceObject::ERROR_SUBRESOURCE, false},
        {"no font node", "<root><Node id=\"other\"/></root>", ResourceObject::ERROR_INVALID_FORMAT, false},
        {"no chars", "<root><Font id=\"font\"/></root>", ResourceObject::ERROR_INVALID_FORMAT, true},
        {"glyph without width",
         fonttest::fontFile("", "<Glyph c=\"A\" sw=\"1\" sh=\"1\" bx=\"0\" by=\"0\"/>"),
         ResourceObject::ERROR_INVALID_FORMAT, true},
        {"layer without colour",
         fonttest::fontFile("", glyphs, fonttest::vector("layers", fonttest::layer("padding=\"0\""))),
         ResourceObject::ERROR_INVALID_FORMAT, true},
        {"missing picture", fonttest::fontFile("image=\"none.png\"", glyphs),
         ResourceObject::ERROR_FILE_NOT_FOUND, true},
        {"missing layer mask",
         fonttest::fontFile(
             "", glyphs,
             fonttest::vector("layers", fonttest::layer("mask=\"none.png\" color=\"0\" padding=\"0\""))),
         ResourceObject::ERROR_FILE_NOT_FOUND, true},
        {"a picture that is no picture", fonttest::fontFile("image=\"junk.png\"", glyphs),
         ResourceObject::ERROR_INVALID_FORMAT, true},
        {"a mask without image on the font node is ignored", fonttest::fontFile("mask=\"none.png\"", glyphs),
         ResourceObject::ERROR_NONE, true},
        {"a kerning entry that cannot be read is skipped",
         fonttest::fontFile("", glyphs,
                            fonttest::vector("newkerning", "<Kerning chars=\"#;A\" width=\"1\"/>"
                                                           "<Kerning chars=\"AB\" width=\"nan\"/>")),
         ResourceObject::ERROR_NONE, true},
        {"a glyph beyond Unicode is skipped",
         fonttest::fontFile("", glyphs + fonttest::glyph("#110000", 1, 1, 1)), ResourceObject::ERROR_NONE,
         true},
    };
    for (const Case& c : cases)
    {
        auto resource = load(c.text);
        EXPECT_TRUE(resource->isLoaded()) << c.what;
        EXPECT_EQ(resource->getError(), c.error) << c.what << ": " << resource->describe();
        EXPECT_EQ(resource->getFont() != nullptr, c.font) << c.what;
        EXPECT_EQ(resource->getContent(), resource->getFont()) << c.what;
        // Unloading has to clear the error along with the content, after failed loads as well as
        // good ones.
        resource->unload(nullptr);
        EXPECT_FALSE(resource->isLoaded());
        EXPECT_FALSE(resource->hasError());
        EXPECT_EQ(resource->getContent(), nullptr);
    }
}

// The pictures are named without a folder although they lie in fonts/ and the current folder is
// its parent, so they are found only if the path is taken from the font file.
TEST_F(ResourceFontTest, PicturesComeFromTheFontFilesFolderAndMasksAreColouredByTheirLayer)
{
    auto resource = load(fonttest::fontFile(
        "image=\"glyphs.png\"", glyphs,
        fonttest::vector("layers", fonttest::layer("mask=\"glyphs.png\" color=\"#FF00FF00\" padding=\"0\"") +
                                       fonttest::layer("color=\"#FFFF0000\" padding=\"1\"") +
                                       fonttest::layer("image=\"glyphs.png\" color=\"0\" padding=\"0\""))));
    ASSERT_FALSE(resource->hasError()) << resource->describe();
    const auto& font = resource->getFont();
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->getImage(), nullptr);
    EXPECT_EQ(font->getImage()->getFirstFrame()->getPixelRect(), Rectangle_t<int>(0, 0, 12, 8));
    // The same file serves as main image and as the first layer's mask; being marked as an alpha
    // mask there must not carry over to this image.
    EXPECT_FALSE(font->getImage()->getFirstFrame()->getImageData()->isAlphaMask());
    ASSERT_EQ(font->getLayerCount(), 3);
    ASSERT_NE(font->getLayer(0)->getImage(), nullptr);
    EXPECT_TRUE(font->getLayer(0)->getImage()->getFirstFrame()->getImageData()->isAlphaMask());
    EXPECT_EQ(font->getLayer(1)->getImage(), nullptr) << "the layer draws from the main image";
    EXPECT_NE(font->getLayer(2)->getImage(), nullptr);
    EXPECT_FALSE(font->hasOwnColors()) << "the first layer is a mask";
    // The largest of the layers' paddings 0, 1 and 0.
    EXPECT_FLOAT_EQ(font->getMaxPadding(), 1.0f);
    EXPECT_EQ(font->getDefaultColor().packed, 0u);

    // With no layers at all, the main image alone decides, and the font has its own colours.
    auto plain = load(fonttest::fontFile("image=\"glyphs.png\"", glyphs));
    ASSERT_NE(plain->getFont(), nullptr);
    EXPECT_TRUE(plain->getFont()->hasOwnColors());
}

TEST_F(ResourceFontTest, SameFileOnlyForAnotherFontOfTheSameNamedFile)
{
    // Nothing is loaded here and none of the named files exist: the comparison works on type and
    // file name alone.
    ResourceFont a, b, unnamed, otherUnnamed;
    a.setFile("fonts/a.xml");
    b.setFile("fonts/a.xml");
    auto same = std::make_shared<ResourceFont>();
    same->setFile("fonts/a.xml");
    // It has the very same path as a, so only its type can make the answer false.
    auto image = std::make_shared<ResourceImage>();
    image->setFile("fonts/a.xml");
    auto other = std::make_shared<ResourceFont>();
    other->setFile("fonts/b.xml");
    EXPECT_TRUE(a.isSameFile(same));
    EXPECT_FALSE(a.isSameFile(image));
    EXPECT_FALSE(a.isSameFile(other));
    EXPECT_FALSE(a.isSameFile(nullptr));
    // Two fonts without a file do not match each other, even though neither name differs.
    EXPECT_FALSE(unnamed.isSameFile(std::make_shared<ResourceFont>()));
}

TEST_F(ResourceFontTest, ItsTextSaysWhetherItHoldsAFont)
{
    auto resource = load(fonttest::fontFile("", glyphs));
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix; "Loaded." may stand anywhere.
    EXPECT_EQ(resource->toString().rfind(" Object: not 0; ", 0), 0u) << resource->toString();
    EXPECT_NE(resource->toString().find("Loaded."), std::string::npos);
    ResourceFont empty;
    EXPECT_EQ(empty.toString().rfind(" Object: NULL; ", 0), 0u);
}

} // namespace
