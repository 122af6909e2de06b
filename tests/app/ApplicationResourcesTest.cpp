/*
 * Loads images, masks and a script through the application's resource manager and reads data
 * through its archive. The resource tests build an application with a null renderer, declare
 * sections in an XML file, queue one and poll until the loader is done before they look anything
 * up. The archive test works on process-wide state, the registered archive and the default file
 * mode, which the application sets and takes back. The fixture clears that registration after each
 * test.
 */
#include "tests/app/ApplicationTestSupport.h"

#include "engine/app/resources/ResourceManager.h"
#include "engine/core/files/DataFile.h"
#include "engine/core/files/FileArchive.h"
#include "engine/core/files/FileMode.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyStore.h"
#include "engine/core/resources/ResourceScript.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"
#include "engine/render/images/ResourceImage.h"
#include "engine/render/masks/Mask.h"
#include "engine/render/renderer/null/RendererNull.h"
#include "tests/core/files/FilesTestSupport.h"
#include "tests/support/PictureFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace Tovan2::test
{
namespace
{

constexpr const char* kManifest = "properties/application.xml";

class ApplicationResourcesTest : public ApplicationFolderTest
{
protected:
    void TearDown() override
    {
        // The registration belongs to the process and not to the fixture. Left in place by a test
        // that stopped early, it would reach the next test's file reads.
        setRegisteredArchive(nullptr);
        ApplicationFolderTest::TearDown();
    }

    // An application with its Lua state, object factory, a null renderer and the resource manager.
    std::unique_ptr<Application> makeApplication()
    {
        // The core script must be in place before createObjectFactory, which creates the Lua state
        // that runs it. The renderer and the resource manager follow.
        writeCoreLuaScript("data");
        enter("data");
        auto app = std::make_unique<Application>(kManifest);
        app->createObjectFactory();
        app->setRenderer(std::make_unique<RendererNull>(nullptr, nullptr));
        app->createResourceManager();
        return app;
    }
};

TEST_F(ApplicationResourcesTest, ASectionFileOfImagesMasksAndAScriptLoadsWhileTheMainThreadTicks)
{
    auto app = makeApplication();
    ResourceManager& resources = *app->getResourceManager();
    EXPECT_EQ(app->getServices().getResources(), &resources);

    // The left 32 columns get 255 and the right 32 get 0. The mask made from the same picture is
    // therefore set at x 0 and clear at x 40, as checked below.
    const auto pixels = picturetest::patternPixels(64, 32, [](int x, int) { return x < 32 ? 255 : 0; });
    writeFile("data/art/hero.png", picturetest::pngFromArgb(64, 32, pixels));
    // Twenty more pictures give the loader a real queue to work through while the main thread
    // polls.
    for (int i = 0; i < 20; ++i)
        writeFile("data/art/tile" + std::to_string(i) + ".png", picturetest::pngFromArgb(64, 32, pixels));
    std::string tiles;
    for (int i = 0; i < 20; ++i)
        tiles +=
            "<Image id=\"tile" + std::to_string(i) + "\" file=\"art/tile" + std::to_string(i) + ".png\"/>";
    writeFile("data/sections.xml", R"(<root><Vector id="Sections">
        <Section name="level">
          <Image id="hero" file="art\hero.png" columncount="2" padding="true"/>
          <Mask id="heromask" bitmask="art/hero.png"/>
          <Script id="intro" file="script/intro.lua"/>)" +
                                       tiles + R"(
        </Section>
        <Section name="extra" ondemand="true"><Image id="hero" file="art/tile3.png"/></Section>
      </Vector></root>)");
    resources.addSectionFile("sections.xml");
    resources.reloadSections();
    ASSERT_NE(resources.getSection("level"), nullptr);
    ASSERT_TRUE(resources.loadSection("level", true));
    // Twenty tiles, the image, the mask and the script make 23, one for each entry. The "extra"
    // section is on demand and adds nothing.
    EXPECT_EQ(resources.getQueuedWeight(), 23);

    int ticks = 0;
    // Polling is bounded, so a loader that never finishes fails the next assertion after some
    // seconds and does not block the test run.
    while (!resources.isLoadingDone() && ticks < 20000)
    {
        ++ticks;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    ASSERT_TRUE(resources.isLoadingDone());
    EXPECT_EQ(resources.getFinishedWeight(), 23);

    std::shared_ptr<Image> hero = resources.getImage("hero", "level");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getFrameCount(), 2);
    // Two columns split the 64 pixels into frames 32 wide. With padding on, the first frame starts
    // at 1, 1 and not at the picture's corner.
    EXPECT_EQ(hero->getFirstFrame()->getPixelRect(), Rectangle_t<int>(1, 1, 32, 32));
    EXPECT_EQ(resources.getImage("hero:level"), hero);
    // "hero" alone is the one of the later section.
    EXPECT_EQ(resources.getImage("hero"), resources.getImage("hero", "extra"));
    EXPECT_NE(resources.getImage("hero"), hero);
    EXPECT_NE(resources.getImage("tile7:level"), nullptr);

    std::shared_ptr<Mask> mask = resources.getMask("heromask");
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(mask->getPixel(0, 0));
    EXPECT_FALSE(mask->getPixel(40, 0));
    EXPECT_EQ(resources.getMask("hero", "level"), nullptr) << "an image is no mask";
    EXPECT_NE(std::dynamic_pointer_cast<ResourceScript>(resources.getResource("intro")), nullptr);

    LuaState& lua = *app->getLuaState();
    EXPECT_FALSE(lua.doString("return tovan.waitingFor('level')").toBool());
    EXPECT_FALSE(lua.doString("return tovan.startLoading('extra')").toBool());
    EXPECT_TRUE(lua.getClass("ResourceImage").isTable());
    EXPECT_TRUE(lua.getClass("Mask").isTable());
}

TEST_F(ApplicationResourcesTest, TheImageKindExistsOnlyWithARenderer)
{
    auto app = makeApplication();
    PropertyStore store;
    ASSERT_TRUE(store.parseText("<root><Image id=\"i\" file=\"a.png\"/></root>"));
    EXPECT_NE(
        std::dynamic_pointer_cast<ResourceImage>(app->getObjectFactory()->createObject(store.getNode("i"))),
        nullptr);
    // The kind goes with the renderer, even in a factory that already exists: the same node now
    // creates nothing.
    app->setRenderer(nullptr);
    EXPECT_EQ(app->getObjectFactory()->createObject(store.getNode("i")), nullptr);
}

TEST_F(ApplicationResourcesTest, TheApplicationsArchiveIsTheOneDataReadsUse)
{
    // The archive is written relative to the current folder, so the folder has to be entered
    // first.
    enter("data");
    ASSERT_TRUE(filestest::writeZip("data.dat", {{"inside.txt", "from the archive"}}));
    Application app(kManifest);
    MemoryBuffer_t<unsigned char> buffer;
    // The file is on disk inside the zip, but without an archive set on the application an archive
    // read finds nothing.
    EXPECT_FALSE(readFileToBuffer("inside.txt", buffer, FILEMODE_ARCHIVE));

    // Handing over the archive does two things at once: it registers it for the free reading
    // functions and makes archive reads the default. The application stays the owner, so both
    // pointers are the same.
    app.setFileArchive(std::make_unique<FileArchive>("", 0));
    EXPECT_EQ(getRegisteredArchive(), app.getFileArchive());
    EXPECT_EQ(getDefaultFileMode(), FILEMODE_ARCHIVE);
    ASSERT_TRUE(readFileToBuffer("inside.txt", buffer, FILEMODE_USE_DEFAULT));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), buffer.size()), "from the archive");

    // Removing the archive must undo both effects. A registration left behind would point to a
    // deleted archive.
    app.setFileArchive(nullptr);
    EXPECT_EQ(getRegisteredArchive(), nullptr);
    EXPECT_EQ(getDefaultFileMode(), 0u);
    EXPECT_FALSE(readFileToBuffer("inside.txt", buffer, FILEMODE_ARCHIVE));
}

} // namespace
} // namespace Tovan2::test
