// What the application gives dialogs through the scene context: the window's size to centre in,
// and the definitions that name painters.
#include "tests/app/ApplicationTestSupport.h"

#include "engine/app/data/DataManager.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/render/renderer/null/RenderWindowFixed.h"
#include "engine/render/renderer/null/RendererNull.h"

#include <gtest/gtest.h>

#include <memory>

namespace Tovan2::test
{
namespace
{

class ApplicationDialogServices : public ApplicationFolderTest
{
};

TEST_F(ApplicationDialogServices, ViewSizeComesFromTheRenderersWindow)
{
    // No renderer has been set yet, so getViewSize has no window to ask and must return false.
    Application app("properties/application.xml");
    // Start values that no window would report: the check after the failed call can then tell that
    // width was left alone and not set to 0.
    int width = -1, height = -1;
    EXPECT_FALSE(app.getServices().getViewSize(width, height));
    EXPECT_EQ(width, -1);

    RenderWindowFixed window(320, 200);
    app.setRenderer(std::make_unique<RendererNull>(nullptr, &window));
    ASSERT_TRUE(app.getServices().getViewSize(width, height));
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    // The window is a local declared after app, so it is destroyed first. Dropping the renderer
    // here keeps the application from holding one that points to a window already gone.
    app.setRenderer(nullptr);
}

TEST_F(ApplicationDialogServices, DefinitionsAreTheDataManagersBlueprints)
{
    enter(".");
    writeFile("defs.xml", "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<root>\n<Node id=\"blueprints\">"
                          "<DialogPainter id=\"frame\"><String id=\"section\">art</String></DialogPainter>"
                          "</Node>\n</root>\n");
    Application app("properties/application.xml");
    EXPECT_EQ(app.getServices().getDefinition("frame"), nullptr);
    auto manager = std::make_unique<DataManager>(nullptr);
    manager->addFile("defs.xml");
    manager->reload();
    // The manager is filled before it is handed over. The same lookup of "frame" gave null above,
    // so the definition found below can come from nowhere but this manager.
    app.setDataManager(std::move(manager));

    const std::shared_ptr<PropertyNode> frame = app.getServices().getDefinition("frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getType(), "DialogPainter");
    EXPECT_EQ(frame->getString("section"), "art");
    EXPECT_EQ(app.getServices().getDefinition("missing"), nullptr);
}

} // namespace
} // namespace Tovan2::test
