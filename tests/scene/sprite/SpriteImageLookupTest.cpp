// Images looked up by resource name: in property nodes with their section, in Lua descriptions with
// a colon or a section, and through the Lua method "setImage". A real image resource is loaded from
// a small PNG by the null renderer.
#include "tests/scene/sprite/SpriteTestSupport.h"

#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyStore.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/resources/ResourceSection.h"
#include "engine/render/images/ResourceImage.h"
#include "tests/core/files/FilesTestSupport.h"
#include "tests/render/renderer/DrawingSetup.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TempFolder.h"

namespace SpriteTesting
{
namespace
{

class SpriteImageLookupTest : public SpriteTest
{
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        // Two frames of 16 × 16 side by side.
        filestest::writeBytes(folder / "pair.png",
                              picturetest::pngFromArgb(32, 16, std::vector<uint32_t>(32 * 16, 0xFF336699u)));
        ASSERT_TRUE(store.parseText(
            "<root><Image id=\"pair\" file=\"pair.png\" framecount=\"2\" columncount=\"2\"/></root>"));
        auto resource = std::make_shared<ResourceImage>(&drawing.renderer);
        resource->loadFromProperties(*store.getNode("pair"));
        auto section = std::make_shared<ResourceSection>("art");
        section->store("pair", resource);
        manager.addSection(section);
        spriteServices->resources = &manager;
        image = manager.getContentAs<ResourceImage>("pair", "art")->getImage();
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->getFrameCount(), 2);
    }

    void TearDown() override
    {
        spriteServices->resources = nullptr;
        SpriteTest::TearDown();
    }

    Sprite* loaded(const std::vector<std::pair<std::string, std::string>>& keys)
    {
        PropertyNode node("sprite", "Sprite");
        for (const auto& key : keys)
            node.add(new PropertyValue(key.first, std::string(key.second)));
        Sprite* sprite = newSprite(0, 0, makeImage(1, 5, 5));
        sprite->loadFromProperties(&node);
        return sprite;
    }

    testsupport::TempFolder folder;
    testsupport::CurrentFolder current{folder.path()};
    drawingtest::DrawingSetup drawing;
    ResourceManagerBase manager{nullptr, nullptr, ResourceManagerBase::eLoaderMode::SYNCHRONOUS};
    PropertyStore store;
    std::shared_ptr<Image> image;
};

TEST_F(SpriteImageLookupTest, PropertyImageInItsSection)
{
    Sprite* sprite = loaded({{"image", "pair"}, {"section", "art"}, {"currentframe", "1"}});
    EXPECT_EQ(sprite->getImage(), image);
    EXPECT_EQ(sprite->getImageFrame(), image->getFrame(1));
    EXPECT_EQ(sprite->getRect(), Rectangle_t<float>(0, 0, 16, 16));
    // An image the section lacks clears the sprite's.
    EXPECT_EQ(loaded({{"image", "pair"}, {"section", "other"}})->getImage(), nullptr);
    // Without a section the name is looked up in every section.
    EXPECT_EQ(loaded({{"image", "pair"}})->getImage(), image);
    EXPECT_EQ(loaded({{"image", "pair:art"}})->getImage(), image);
}

TEST_F(SpriteImageLookupTest, LuaDescriptionNamesAnImageWithAColonOrASection)
{
    Sprite* sprite = newSprite();
    sprite->set(run("return {image = 'pair:art'}"));
    EXPECT_EQ(sprite->getImage(), image);
    sprite->setImage(nullptr);
    sprite->set(run("return {image = 'pair', section = 'art'}"));
    EXPECT_EQ(sprite->getImage(), image);
    // A text without either changes nothing.
    sprite->setImage(nullptr);
    sprite->set(run("return {image = 'pair'}"));
    EXPECT_EQ(sprite->getImage(), nullptr);
    // An unknown one clears it.
    sprite->setImage(image);
    sprite->set(run("return {image = 'pair:nowhere'}"));
    EXPECT_EQ(sprite->getImage(), nullptr);
}

TEST_F(SpriteImageLookupTest, LuaSetImageByName)
{
    Sprite* sprite = newSprite();
    expose("s", sprite);
    run("s.image = 'pair'");
    EXPECT_EQ(sprite->getImage(), image);
    EXPECT_EQ(run("return s.frameCount").toInt(), 2);
    run("s:setImage('missing')");
    EXPECT_EQ(sprite->getImage(), nullptr);
    run("s:setImage('pair:art') s:showLastFrame()");
    EXPECT_EQ(sprite->getImageFrame(), image->getFrame(1));
}

} // namespace
} // namespace SpriteTesting
