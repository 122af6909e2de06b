// The level's mouse as a part of its own: the gate and a hidden game layer stop the hover search,
// and a press goes to the script table the level gives at the time of the press.
#include "game/level/LevelDescriptionFaults.h"
#include "game/level/LevelInput.h"
#include "game/level/LevelLayers.h"
#include "game/level/LevelPresentation.h"
#include "game/level/LevelSelection.h"
#include "game/level/LevelTasks.h"
#include "tests/support/game/LevelTest.h"

#include <memory>
#include <string>

namespace gametest
{
namespace
{

// The part and what it stands on, let go before the fixture's Lua state and engine context.
struct InputParts
{
    Tovan2::SmartPtr<Tovan2::GameNode> owner{new Tovan2::GameNode()};
    LevelLayers layers{*owner};
    LevelDescriptionFaults faults{[] { return std::string("ward"); }};
    LevelPresentation presentation{layers, faults};
    LevelSelection selection;
    // The level's Lua table as the part asks for it.
    Tovan2::LuaVar script;
    LevelTasks tasks{[this] { return script; }};
    bool inputEnabled = true;
    LevelInput input{
        layers, selection, presentation, tasks, [this] { return script; }, [this] { return inputEnabled; }};
};

class LevelInputAloneTest : public LevelTest
{
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        layers.createStandard();
        bed = create<Object>("{class = 'Object', name = 'bed', x = 100, y = 100, width = 40, height = 40, "
                             "clickable = true}");
        ASSERT_NE(bed, nullptr);
        layers.getGameLayer()->addChild(bed);
        script =
            run("return {onMouseDown = function(self, o) pressed = o and o.name or 'nothing' return o ~= nil "
                "end}");
    }

    void TearDown() override
    {
        parts.reset();
        LevelTest::TearDown();
    }

    bool press(float x, float y)
    {
        const Tovan2::MouseMessageData data = mouseAt(x, y, Tovan2::MouseMessageData::ButtonLeft);
        return input.onMouseLeftDown(&data);
    }
    bool move(float x, float y)
    {
        const Tovan2::MouseMessageData data = mouseAt(x, y);
        return input.onMouseMove(&data);
    }

    std::unique_ptr<InputParts> parts = std::make_unique<InputParts>();
    LevelLayers& layers = parts->layers;
    LevelSelection& selection = parts->selection;
    Tovan2::LuaVar& script = parts->script;
    bool& inputEnabled = parts->inputEnabled;
    LevelInput& input = parts->input;
    Object* bed = nullptr;
};

TEST_F(LevelInputAloneTest, TheGateAndAHiddenGameLayerStopTheHoverSearch)
{
    inputEnabled = false;
    move(105, 105);
    EXPECT_EQ(selection.getHoveredObject(), nullptr);
    inputEnabled = true;
    input.updateHoveredObject();
    EXPECT_EQ(selection.getHoveredObject(), bed);
    move(300, 300);
    EXPECT_EQ(selection.getHoveredObject(), nullptr);
    // A hidden game layer handles nothing and keeps the pointer where it was.
    layers.getGameLayer()->setVisible(false);
    EXPECT_FALSE(move(105, 105));
    EXPECT_FALSE(press(105, 105));
    layers.getGameLayer()->setVisible(true);
    input.updateHoveredObject();
    EXPECT_EQ(selection.getHoveredObject(), nullptr);
}

TEST_F(LevelInputAloneTest, APressGoesToTheScriptOfTheTimeOfThePress)
{
    EXPECT_TRUE(press(105, 105));
    EXPECT_EQ(selection.getPressedObject(), bed);
    EXPECT_TRUE(truth("pressed == 'bed'"));
    EXPECT_FALSE(press(300, 300));
    EXPECT_TRUE(truth("pressed == 'nothing'"));
    // Another table given later is the one asked.
    script = run("return {onMouseDown = function(self, o) pressed = 'later' return true end}");
    EXPECT_TRUE(press(300, 300));
    EXPECT_TRUE(truth("pressed == 'later'"));
}

} // namespace
} // namespace gametest
