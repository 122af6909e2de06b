// What the level shows, as a part of its own: each thing made replaces the one before, a
// description of another class leaves none, and a GUI made before its layer is shown nowhere.
#include "game/level/LevelPresentation.h"
#include "engine/scene/modifiers/kinds/ModifierBlink.h"
#include "game/level/LevelDescriptionFaults.h"
#include "game/level/LevelLayers.h"
#include "game/level/View.h"
#include "tests/support/game/LevelTest.h"

#include <memory>
#include <string>

namespace gametest
{
namespace
{

// The part and what it stands on, let go before the fixture's Lua state and engine context.
struct PresentationParts
{
    Tovan2::SmartPtr<Tovan2::GameNode> owner{new Tovan2::GameNode()};
    LevelLayers layers{*owner};
    LevelDescriptionFaults faults{[] { return std::string("ward"); }};
    LevelPresentation presentation{layers, faults};
};

class LevelPresentationTest : public LevelTest
{
protected:
    void TearDown() override
    {
        parts.reset();
        LevelTest::TearDown();
    }

    std::unique_ptr<PresentationParts> parts = std::make_unique<PresentationParts>();
    LevelLayers& layers = parts->layers;
    LevelDescriptionFaults& faults = parts->faults;
    LevelPresentation& presentation = parts->presentation;
};

TEST_F(LevelPresentationTest, EachMadeThingReplacesTheOneBefore)
{
    View* view = presentation.createView(run("return {class = 'View', viewport = {0, 0, 800, 600}}"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(presentation.getView(), view);
    EXPECT_NE(presentation.createView(run("return {class = 'View', viewport = {0, 0, 640, 480}}")), view);
    std::shared_ptr<Event> event = presentation.createEvent(run("return {class = 'Event', name = 'intro'}"));
    ASSERT_NE(event, nullptr);
    EXPECT_NE(presentation.createEvent(run("return {class = 'Event', name = 'outro'}")), event);
    std::shared_ptr<Tovan2::ModifierBlink> pulse = presentation.createHighlightPulse();
    EXPECT_NE(presentation.createHighlightPulse(), pulse);
    EXPECT_TRUE(faults.getAll().empty());
}

TEST_F(LevelPresentationTest, ADescriptionOfAnotherClassLeavesNone)
{
    ASSERT_NE(presentation.createView(run("return {class = 'View', viewport = {0, 0, 800, 600}}")), nullptr);
    ASSERT_NE(presentation.createEvent(run("return {class = 'Event'}")), nullptr);
    EXPECT_EQ(presentation.createView(run("return {class = 'GameNode'}")), nullptr);
    EXPECT_EQ(presentation.getView(), nullptr);
    EXPECT_EQ(presentation.createEvent(run("return {class = 'GameNode'}")), nullptr);
    EXPECT_EQ(presentation.getEvent(), nullptr);
}

TEST_F(LevelPresentationTest, AGuiMadeBeforeItsLayerIsShownNowhere)
{
    Tovan2::GameNode* gui = presentation.createGui(run("return {class = 'GameNode', name = 'hud'}"));
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ(gui->getParent(), nullptr);
    layers.createStandard();
    Tovan2::GameNode* shown = presentation.createGui(run("return {class = 'GameNode', name = 'hud'}"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getParent(), layers.getGuiLayer());
}

TEST_F(LevelPresentationTest, AViewportWithoutAFiniteSizeIsAFault)
{
    const char* viewports[] = {"{0, 0, 0, 600}", "{0, 0, 800, -1}", "{0, 0 / 0, 800, 600}",
                               "{0, 0, 1 / 0, 600}"};
    for (const char* viewport : viewports)
    {
        const size_t before = faults.getAll().size();
        // The view is kept: the fault is for the data check to list.
        EXPECT_NE(
            presentation.createView(run(std::string("return {class = 'View', viewport = ") + viewport + "}")),
            nullptr);
        EXPECT_EQ(faults.getAll().size(), before + 1) << viewport;
    }
}

} // namespace
} // namespace gametest
