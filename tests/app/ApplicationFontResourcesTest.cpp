// Fonts as resources of the application: declared in section files under "Font", loaded by the
// resource loader with their pictures, and looked up by name through the resource manager.
#include "tests/app/ApplicationTestSupport.h"

#include "engine/app/resources/ResourceManager.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyStore.h"
#include "engine/render/renderer/null/RendererNull.h"
#include "engine/text/fonts/BitmapFont.h"
#include "engine/text/fonts/FontLayer.h"
#include "engine/text/fonts/ResourceFont.h"
#include "tests/core/files/FilesTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace Tovan2::test
{
namespace
{

class ApplicationFontResourcesTest : public ApplicationFolderTest
{
protected:
    // Copies two real fonts with their pictures into the test's folder, then builds the
    // application in steps. The object factory exists before the renderer is set, and the resource
    // manager comes last. The null renderer is enough for fonts to be created, as the last test
    // shows by taking it away.
    std::unique_ptr<Application> makeApplication()
    {
        writeCoreLuaScript("data");
        for (const char* file : {"body.xml", "body.png", "title.xml", "title.png", "title_outline.png"})
            writeFile(std::string("data/fonts/") + file,
                      testsupport::readSourceFile(std::string("data/fonts/") + file));
        enter("data");
        auto app = std::make_unique<Application>("properties/application.xml");
        app->createObjectFactory();
        app->setRenderer(std::make_unique<RendererNull>(nullptr, nullptr));
        app->createResourceManager();
        return app;
    }
};

TEST_F(ApplicationFontResourcesTest, TheGamesFontsLoadFromASectionAndAreFoundByName)
{
    auto app = makeApplication();
    ResourceManager& resources = *app->getResourceManager();
    // Test files are written relative to the test's root, while the application reads relative to
    // the current folder, which is "data" by now. Hence "data/sections.xml" here and
    // "sections.xml" in addSectionFile. One path uses a backslash and must load all the same.
    writeFile("data/sections.xml", R"(<root><Vector id="Sections">
        <Section name="fonts">
          <Font id="body" file="fonts/body.xml"/>
          <ResourceFont id="title" file="fonts\title.xml"/>
          <Font id="broken" file="fonts/missing.xml"/>
        </Section>
        <Section name="art" ondemand="true"><Font id="body" file="fonts/title.xml"/></Section>
      </Vector></root>)");
    resources.addSectionFile("sections.xml");
    resources.reloadSections();
    ASSERT_TRUE(resources.loadSection("fonts", true));
    // Loading goes on while the main thread polls isLoadingDone. The limit of 20000 turns, at
    // least 100 microseconds each, makes a stuck loader fail the test after some two seconds or
    // more and not hang it.
    for (int ticks = 0; !resources.isLoadingDone() && ticks < 20000; ++ticks)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    ASSERT_TRUE(resources.isLoadingDone());

    auto body = std::dynamic_pointer_cast<BitmapFont>(resources.getFont("body", "fonts"));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getLayerCount(), 1);
    ASSERT_NE(body->getLayer(0)->getImage(), nullptr) << "the picture was made on the main thread";
    EXPECT_TRUE(body->canDisplay(0xE9));
    auto title = std::dynamic_pointer_cast<BitmapFont>(resources.getFont("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getLayerCount(), 2);
    EXPECT_EQ(resources.getFont("title:fonts"), title);
    // "body" alone is the one of the later section, loaded on demand.
    EXPECT_NE(resources.getFont("body"), nullptr);
    EXPECT_NE(resources.getFont("body"), body);
    // The missing file did not keep the section from finishing. Its font is simply not found, the
    // same answer as for a name that was never declared.
    EXPECT_EQ(resources.getFont("broken", "fonts"), nullptr);
    EXPECT_EQ(resources.getFont("nothing"), nullptr);
    EXPECT_EQ(resources.getImage("body", "fonts"), nullptr) << "a font is no image";
    EXPECT_TRUE(app->getLuaState()->getClass("ResourceFont").isTable());
}

TEST_F(ApplicationFontResourcesTest, TheFontKindExistsOnlyWithARenderer)
{
    auto app = makeApplication();
    PropertyStore store;
    ASSERT_TRUE(
        store.parseText(R"(<root><Font id="f" file="a.xml"/><ResourceFont id="g" file="b.xml"/></root>)"));
    // Both element names, "Font" and "ResourceFont", must produce the same class.
    for (const char* name : {"f", "g"})
        EXPECT_NE(std::dynamic_pointer_cast<ResourceFont>(
                      app->getObjectFactory()->createObject(store.getNode(name))),
                  nullptr)
            << name;
    // Taking the renderer away must also withdraw the font kind from the existing factory: the
    // node that gave a font a moment ago now gives null.
    app->setRenderer(nullptr);
    EXPECT_EQ(app->getObjectFactory()->createObject(store.getNode("f")), nullptr);
}

} // namespace
} // namespace Tovan2::test
