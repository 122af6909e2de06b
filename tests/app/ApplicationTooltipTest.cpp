// The game's tooltip as the application runs it: made from the blueprint "tooltip", a task of each
// frame and a listener of the mouse, kept inside the game's view, hidden by dialogs drawn above, and
// let go of when replaced or torn down. The last test builds it from the game's own data.
#include "tests/app/ApplicationTestSupport.h"

#include "engine/core/message/InputMessageData.h"
#include "engine/core/message/Message.h"
#include "engine/core/message/MessageIds.h"
#include "engine/core/message/MessageSender.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyStore.h"
#include "engine/render/renderer/null/RenderWindowFixed.h"
#include "engine/scene/dialog/Dialog.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/text/labels/ToolTipLabel.h"
#include "engine/text/labels/Tooltip.h"
#include "tests/core/files/FilesTestSupport.h"
#include "tests/support/SteppedClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace Tovan2::test
{
namespace
{

const char* const kBlueprints = R"(<root><Node id="blueprints">
  <Tooltip id="tooltip" showdelay="100" removedelay="1000"><ToolTipLabel id="renderer"/></Tooltip>
</Node></root>)";

constexpr float VIEW_W = 320.0f, VIEW_H = 240.0f;

class ApplicationTooltipTest : public ApplicationFolderTest
{
protected:
    // An application with the managers the tooltip meets in the game, over a 320 × 240 view, the
    // definitions given, and then connected as the start-up connects them.
    void start(const std::string& definitions)
    {
        writeCoreLuaScript("data");
        writeFile("data/properties/definitions.xml", definitions);
        enter("data");
        app = std::make_unique<Application>("properties/application.xml");
        setApplication(app.get());
        app->createObjectFactory();
        makeGameTree();
        app->setTaskManager(std::make_unique<TaskManagerTimed>(&clock));
        app->setImageManager(std::make_unique<ImageManager>(app->getTaskManager()));
        auto renderer = std::make_unique<RendererNull>(app->getImageManager(), &window);
        ASSERT_EQ(renderer->init(), Renderer::ERROR_NONE);
        app->setRenderer(std::move(renderer));
        app->setInputHandler(std::make_unique<InputHandler>(app->getGameTree().get(), nullptr));
        app->createDataManager();
        app->getDataManager()->addFile("properties/definitions.xml");
        app->getDataManager()->reload();
        app->connectManagers();
    }

    // The "gametree" command, which also registers the factory "Tooltip" bound to the tree.
    void makeGameTree()
    {
        PropertyStore store;
        ASSERT_TRUE(store.parseText(R"(<root><Command id="c" name="gametree"/></root>)"));
        app->executeCommand(*store.getNode("c"));
        ASSERT_NE(app->getGameTree(), nullptr);
    }

    Sprite* sprite(float x, float y, float w, float h, const char* tooltip)
    {
        Sprite* made = new Sprite();
        made->setX(x);
        made->setY(y);
        made->setSize(w, h);
        if (tooltip)
            made->setTooltip(tooltip);
        app->getGameTree()->addChild(made);
        return made;
    }

    void mouseAt(float x, float y)
    {
        app->getMessageSender()->send(
            Message(MessageId::MouseMove, std::make_shared<MouseMessageData>(PointF(x, y), 0, false)));
    }

    // Frames until the label shows, at most the given number; the count, or -1.
    int framesUntilShown(int most)
    {
        for (int frame = 1; frame <= most; ++frame)
        {
            app->getTaskManager()->runFrame();
            if (label()->isVisible())
                return frame;
        }
        return -1;
    }

    Sprite* label() const { return app->getTooltip()->getLabel(); }

    testsupport::SteppedClock clock;
    RenderWindowFixed window{int(VIEW_W), int(VIEW_H)};
    std::unique_ptr<Application> app;
};

TEST_F(ApplicationTooltipTest, TheBlueprintsTooltipRunsEachFrameHearsTheMouseAndShowsAfterItsDelay)
{
    start(kBlueprints);
    Tooltip* tooltip = app->getTooltip();
    ASSERT_NE(tooltip, nullptr);
    EXPECT_TRUE(app->getTaskManager()->hasTask(tooltip));
    EXPECT_TRUE(app->getInputHandler()->isRegistered(tooltip));
    ASSERT_NE(dynamic_cast<ToolTipLabel*>(label()), nullptr);
    EXPECT_EQ(label()->getParent(), app->getGameTree().get());
    EXPECT_FALSE(label()->isVisible());

    sprite(100, 100, 50, 50, "A bed");
    mouseAt(120, 120);
    // 100 ms at 16 ms a frame: the first frame finds the bed, seven more count the delay down.
    EXPECT_EQ(framesUntilShown(20), 8);
    EXPECT_EQ(dynamic_cast<ToolTipLabel&>(*label()).getText().str(), "A bed");
    EXPECT_FLOAT_EQ(label()->getX(), 120.0f);
    EXPECT_FLOAT_EQ(label()->getY(), 144.0f);
    EXPECT_EQ(label()->getSibling(), nullptr) << "drawn above the rest of the tree";

    mouseAt(10, 10);
    app->getTaskManager()->runFrame();
    EXPECT_FALSE(label()->isVisible()) << "off the bed the label goes at once";
}

TEST_F(ApplicationTooltipTest, TheLabelStaysInsideTheGamesView)
{
    start(kBlueprints);
    sprite(VIEW_W - 40, VIEW_H - 40, 40, 40, "A lamp in the corner");
    mouseAt(VIEW_W - 10, VIEW_H - 10);
    ASSERT_GT(framesUntilShown(20), 0);
    // With no room below or right of the mouse the label goes left of it, inside the view.
    const float right = label()->getX() + label()->getWidth() + 3.0f;
    EXPECT_LE(right, VIEW_W - 10.0f - 2.0f);
    EXPECT_GE(label()->getX(), 0.0f);
    EXPECT_LE(label()->getY() + label()->getHeight() + 3.0f, VIEW_H);
}

TEST_F(ApplicationTooltipTest, ADialogDrawnAboveHidesTheTooltipsBelowIt)
{
    start(kBlueprints);
    sprite(100, 100, 50, 50, "A bed");
    SmartPtr<Dialog> dialog(new Dialog(nullptr));
    dialog->setX(200);
    dialog->setY(10);
    dialog->setSize(60, 60);
    app->getGameTree()->addChild(dialog.get());
    mouseAt(120, 120);
    EXPECT_EQ(framesUntilShown(20), -1) << "the dialog does not even cover the bed";
    dialog->setVisible(false);
    EXPECT_GT(framesUntilShown(20), 0);
}

TEST_F(ApplicationTooltipTest, AReplacedTooltipLeavesTheFrameTheMouseAndTheTree)
{
    start(kBlueprints);
    const Tooltip* old = app->getTooltip();
    SmartPtr<Sprite> oldLabel(label());
    auto replacement = std::dynamic_pointer_cast<Tooltip>(
        app->getObjectFactory()->createObject(app->getServices().getDefinition("tooltip")));
    ASSERT_NE(replacement, nullptr);
    app->setTooltip(replacement);
    EXPECT_FALSE(app->getTaskManager()->hasTask(old));
    EXPECT_FALSE(app->getInputHandler()->isRegistered(old));
    EXPECT_TRUE(app->getTaskManager()->hasTask(replacement.get()));
    EXPECT_TRUE(app->getInputHandler()->isRegistered(replacement.get()));
    replacement.reset();
    app->getTaskManager()->runFrame();
    EXPECT_EQ(oldLabel->getParent(), nullptr) << "the old label was purged";

    sprite(100, 100, 50, 50, "A bed");
    mouseAt(120, 120);
    EXPECT_GT(framesUntilShown(20), 0) << "the new one works";
    // Teardown lets go of the tooltip before the task manager and the input handler.
    app.reset();
}

TEST_F(ApplicationTooltipTest, WithoutTheBlueprintThereIsNoTooltipAndFramesRun)
{
    start("<root/>");
    EXPECT_EQ(app->getTooltip(), nullptr);
    sprite(100, 100, 50, 50, "A bed");
    mouseAt(120, 120);
    for (int frame = 0; frame < 5; ++frame)
        app->getTaskManager()->runFrame();
}

// The game's own definitions, sections and font: the tooltip's label draws with the body font.
TEST_F(ApplicationTooltipTest, TheGamesDataMakesATooltipWithItsFont)
{
    writeFile("data/properties/sections.xml", testsupport::readSourceFile("data/properties/sections.xml"));
    for (const char* file : {"body.xml", "body.png"})
        writeFile(std::string("data/fonts/") + file,
                  testsupport::readSourceFile(std::string("data/fonts/") + file));
    const std::string definitions = testsupport::readSourceFile("data/properties/definitions.xml");
    ASSERT_FALSE(definitions.empty());
    writeCoreLuaScript("data");
    enter("data");
    app = std::make_unique<Application>("properties/application.xml");
    setApplication(app.get());
    app->createObjectFactory();
    makeGameTree();
    app->setRenderer(std::make_unique<RendererNull>(nullptr, &window));
    app->getRenderer()->init();
    app->createResourceManager();
    ResourceManager& resources = *app->getResourceManager();
    resources.addSectionFile("properties/sections.xml");
    resources.reloadSections();
    ASSERT_TRUE(resources.loadSection("fonts", true));
    for (int ticks = 0; !resources.isLoadingDone() && ticks < 20000; ++ticks)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    ASSERT_TRUE(resources.isLoadingDone());
    writeFile("data/properties/definitions.xml", definitions);
    app->createBasicProperties();
    app->createDataManager();
    app->getDataManager()->addFile("properties/definitions.xml");
    app->getDataManager()->reload();

    app->createTooltip();
    ASSERT_NE(app->getTooltip(), nullptr);
    auto* tipLabel = dynamic_cast<ToolTipLabel*>(label());
    ASSERT_NE(tipLabel, nullptr);
    EXPECT_NE(tipLabel->getFont(), nullptr);
}

} // namespace
} // namespace Tovan2::test
