// A whole run: the application starts from its manifest with the game tree, the animation tree, the
// recording renderer and a timed task manager on a stepped clock; the game's script puts a patch on
// screen and fades it out through a modifier of the animation tree; every frame ticks, draws and
// purges; when the fade has ended the script removes the patch and ends the program.
#include "tests/app/ApplicationTestSupport.h"
#include "tests/app/frametasks/FrameTaskSupport.h"
#include "tests/support/CoreLuaScript.h"

#include "engine/app/application/ApplicationLuaFunctions.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/property/PropertyValue.h"

namespace FrameTasks
{
namespace
{

using Tovan2::test::ActionTask;
using Tovan2::test::ApplicationFolderTest;
using Tovan2::test::command;
using Tovan2::test::manifestWith;

const char* const kMainScript = R"(
local patch = gameTree:newChild{class = 'Patch', name = 'patch', x = 10, y = 20, width = 40, height = 30}
local fade = anim.animtree:atEnd{class = 'ModifierAlpha', name = 'fade', duration = 80, endAlpha = 0}
fade.client = patch
fade:atEnd(function(self, ms)
    removedAt = frames
    patch:removeFromParent()
    return false
end)

frames = 0
steps = {}
gameTree.onTick = function(self, ms)
    frames = frames + 1
    steps[#steps + 1] = ms
    if removedAt and frames > removedAt then
        tovan.exitApp()
    end
end
)";

// Draws filled rectangles; created by scripts as "Patch" with "width" and "height".
class PatchFactory : public Factory
{
public:
    PatchFactory(Log& log, std::vector<float>& drawnAlphas) : m_log(log), m_drawnAlphas(drawnAlphas) {}

    void registerLuaClass(LuaState& host) override
    {
        if (!hasLuaClass(host, "Patch"))
            createCppClass(host, "Patch", "GameNode");
    }
    FactoryNode* createFromLua(const LuaVar& description) override
    {
        float width = 0.0f;
        float height = 0.0f;
        description.readNumber("width", width);
        description.readNumber("height", height);
        auto* patch = new PatchNode(std::string(), m_log, width, height);
        patch->GameNode::set(description);
        patch->GraphicsSettings::loadFromLua(description);
        std::vector<float>& alphas = m_drawnAlphas;
        patch->onDraw = [inner = patch->onDraw, &alphas](FrameNode& node, Graphics& graphics)
        {
            inner(node, graphics);
            alphas.push_back(static_cast<PatchNode&>(node).drawColor.alpha);
        };
        return patch;
    }
    FactoryNode* createFromProperties(const std::shared_ptr<AbstractProperty>&) override { return nullptr; }

private:
    Log& m_log;
    std::vector<float>& m_drawnAlphas;
};

// The engine's application with the manifest commands this run needs as the engine will run
// them, over the test's clock and window.
class FlowApplication : public Application
{
public:
    FlowApplication(SteppedClock& clock, RenderWindowFixed& window)
        : Application("properties/application.xml"), m_clock(clock), m_window(window)
    {
    }

    void registerClasses() override
    {
        Application::registerClasses();
        getObjectFactory()->addFactory("Patch", std::make_shared<PatchFactory>(log, drawnAlphas));
    }

    void executeCommand(const PropertyNode& command) override
    {
        PropertyValuePtr name = command.getValue("name");
        const std::string text = name ? name->getText() : std::string();
        // The test's own stand-ins take the place of the engine's managers.
        if (text == "gametree")
            return setGameTree(SmartPtr<GameTree>(new GameTree(getLuaState())));
        if (text == "animtree")
        {
            setAnimTree(AnimTree::create());
            getLuaState()->doString("anim = anim or {}");
            getLuaGlobal("anim")["animtree"] = getAnimTree()->getLuaTable();
            return;
        }
        if (text == "taskmanager")
            return setTaskManager(std::make_unique<TaskManagerTimed>(&m_clock));
        if (text == "renderer")
        {
            setImageManager(std::make_unique<ImageManager>(getTaskManager()));
            auto renderer = std::make_unique<RendererNull>(getImageManager(), &m_window);
            renderer->init();
            setRenderer(std::move(renderer));
            return;
        }
        Application::executeCommand(command);
    }

    void onGameStart() override
    {
        getLuaState()->doFile("script/Main.lua", 0);
        // A broken run must still end.
        getTaskManager()->addTask(&guard);
        fade = getAnimTree()->getChild(0);
        patch = getGameTree()->findChild("patch", false);
    }

    void destroyManagers() override
    {
        if (beforeTeardown)
            beforeTeardown(*this);
        beforeTeardown = nullptr;
        Application::destroyManagers();
    }

    std::function<void(FlowApplication&)> beforeTeardown;
    Log log;
    std::vector<float> drawnAlphas;
    Modifier::Ptr fade;
    WeakRef<GameNode> patch;
    ActionTask guard{60, [this] { setRunning(false); }};

private:
    SteppedClock& m_clock;
    RenderWindowFixed& m_window;
};

class FrameFlowTest : public ApplicationFolderTest
{
};

TEST_F(FrameFlowTest, AScriptFadesAPatchOutFrameByFrameThenEndsTheProgram)
{
    const std::string core = testsupport::coreLuaScript();
    ASSERT_FALSE(core.empty());
    writeFile("game/data/properties/application.xml",
              manifestWith(command("gametree") + command("animtree") + command("taskmanager") +
                           command("renderer")));
    writeFile("game/data/engine/core.lua", core);
    writeFile("game/data/engine/sprites.lua", "-- nothing of its own\n");
    writeFile("game/data/engine/modifiers.lua", "-- nothing of its own\n");
    writeFile("game/data/script/Main.lua", kMainScript);
    enter("game");

    SteppedClock clock;
    RenderWindowFixed window(800, 600);
    FlowApplication app(clock, window);
    setApplication(&app);
    int presents = -1;
    int modifiersLeft = -1;
    bool treeEmpty = false;
    bool fadeDone = false;
    bool fadeLeft = false;
    std::string frames;
    std::string steps;
    app.beforeTeardown = [&](FlowApplication& self)
    {
        presents = static_cast<RendererNull*>(self.getRenderer())->getPresentCount();
        modifiersLeft = self.getAnimTree()->getChildren().size();
        treeEmpty = self.getGameTree()->firstChild() == nullptr;
        frames = self.getLuaState()->doString("return frames .. ' ' .. tostring(removedAt)").toString();
        steps = self.getLuaState()->doString("return table.concat(steps, ' ')").toString();
        // A modifier must not outlive the Lua state its table lives in.
        if (self.fade)
        {
            fadeDone = self.fade->isDoneBitSet();
            fadeLeft = self.fade->getParent() == nullptr;
        }
        self.fade.reset();
    };

    app.run();

    EXPECT_EQ(app.guard.frames(), 6) << "the script did not end the run";
    // Five frames of 16 ms fade the patch from 1 to 0; the fade's follower removes it in the fifth
    // frame's pass, before the drawing, and the root's hook ends the program in the sixth.
    EXPECT_EQ(frames, "6 5");
    EXPECT_EQ(steps, "16 16 16 16 16 16");
    ASSERT_EQ(app.drawnAlphas.size(), 4u);
    const float expected[] = {0.8f, 0.6f, 0.4f, 0.2f};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(app.drawnAlphas[i], expected[i], 1e-5f) << "frame " << i + 1;
    EXPECT_EQ(presents, 4);
    EXPECT_TRUE(treeEmpty);
    EXPECT_EQ(modifiersLeft, 0);
    EXPECT_TRUE(fadeDone);
    EXPECT_TRUE(fadeLeft);
    EXPECT_FALSE(app.patch.lock());
    EXPECT_FALSE(app.isRunning());
}

} // namespace
} // namespace FrameTasks
