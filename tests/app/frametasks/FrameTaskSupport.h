#pragma once
// Fixture of the frame task tests: an application with a Lua state that ran the real
// "engine/core.lua", the game tree, the animation tree, the recording renderer over an 800 × 600
// window and a timed task manager on a stepped clock, connected as the engine connects them. Test
// nodes write what happens to them into one log, so a test compares a frame's order of events with
// one string.
#include "engine/app/application/Application.h"
#include "engine/app/tasks/TaskPurge.h"
#include "engine/app/tasks/TaskRender.h"
#include "engine/app/tasks/TaskTickUpdate.h"
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/containers/WeakRef.h"
#include "engine/core/geometry/Quad.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/node/GameNode.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/tasks/TaskManagerTimed.h"
#include "engine/render/clip/Fans.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/graphics/GraphicsSettings.h"
#include "engine/render/images/ImageManager.h"
#include "engine/render/renderer/null/RenderWindowFixed.h"
#include "engine/render/renderer/null/RendererNull.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/Modifier.h"
#include "engine/scene/modifiers/ModifierFactory.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "tests/support/CoreLuaScript.h"
#include "tests/support/ProbeModifier.h"
#include "tests/support/SteppedClock.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace FrameTasks
{

using namespace Tovan2;
using testsupport::SteppedClock;

using Log = std::vector<std::string>;

inline std::string joined(Log& log)
{
    std::string text;
    for (const std::string& entry : log)
        text += (text.empty() ? "" : " ") + entry;
    log.clear();
    return text;
}

// The same without the draw entries.
inline std::string ticksOf(Log& log)
{
    std::string text;
    for (const std::string& entry : log)
        if (entry.find('[') == std::string::npos)
            text += (text.empty() ? "" : " ") + entry;
    log.clear();
    return text;
}

inline std::string rectText(const Rectangle_t<float>& rect)
{
    char text[96];
    std::snprintf(text, sizeof text, "%g,%g,%g,%g", rect.x, rect.y, rect.width, rect.height);
    return text;
}

// A node whose native tick and draw write into the log. The native tick runs only while no Lua
// "onTick" is set; an action may run inside it to change the tree mid-walk. The draw entry shows
// what the ancestors pushed: "name[clip=…;t=depth;c=depth]".
class FrameNode : public GameNode
{
public:
    FrameNode(const std::string& name, Log& log) : GameNode(name), m_log(log) {}

    void tick(int ms) override
    {
        m_log.push_back(getName() + (ms == 16 ? std::string() : ":" + std::to_string(ms)));
        // A copy: the action may clear or replace itself.
        if (auto action = onTickAction)
            action(*this);
    }

    void draw(Graphics& graphics) override
    {
        std::string entry = getName() + "[";
        if (graphics.getClipDepth() > 1 && graphics.getClipTop().getRect())
            entry += "clip=" + rectText(*graphics.getClipTop().getRect()) + ";";
        entry += "t=" + std::to_string(graphics.getTransformDepth()) +
                 ";c=" + std::to_string(graphics.getColorDepth()) + "]";
        m_log.push_back(entry);
        if (onDraw)
            onDraw(*this, graphics);
    }

    const std::shared_ptr<ClipRegion>& getClipRegion() override { return clip; }

    void setClipRect(float x, float y, float width, float height)
    {
        clip = std::make_shared<ClipRegion>(Rectangle_t<float>(x, y, width, height));
    }

    std::function<void(FrameNode&)> onTickAction;
    std::function<void(FrameNode&, Graphics&)> onDraw;
    std::shared_ptr<ClipRegion> clip;

protected:
    Log& m_log;
};

// A drawable: a filled width × height rectangle at its origin in its colour, as sprites in colour
// mode draw. Its position is its settings' position too.
class PatchNode : public FrameNode, public GraphicsSettings
{
public:
    PatchNode(const std::string& name, Log& log, float width, float height)
        : FrameNode(name, log), quad(std::make_shared<Quad>(Rectangle_t<float>(0.0f, 0.0f, width, height)))
    {
        setDrawMode(DrawColor);
        onDraw = [this](FrameNode&, Graphics& graphics)
        {
            graphics.setSprite(*this, quad);
            drawColor = graphics.getDrawColor();
            graphics.draw();
        };
    }

    float getX() const override { return GameNode::getX(); }
    float getY() const override { return GameNode::getY(); }
    void setX(float x) override
    {
        GameNode::setX(x);
        markDirty();
    }
    void setY(float y) override
    {
        GameNode::setY(y);
        markDirty();
    }

    std::shared_ptr<Quad> quad;
    // The colour of the last draw, with what the ancestors pushed.
    Color drawColor;
};

using testsupport::ProbeModifier;

class FrameTaskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("LARKSPUR_HEADLESS", "1", 1);
        app = std::make_unique<Application>("");
        setApplication(app.get());
        app->setLuaState(std::make_unique<LuaState>());
        host = app->getLuaState();
        ASSERT_TRUE(testsupport::runCoreLuaScript(*host));
        app->setObjectFactory(std::make_unique<ObjectFactory>(host));
        ObjectFactory* factory = app->getObjectFactory();
        factory->addFactory("GameNode", GameNode::createFactory());
        factory->addSharedFactory("Modifier", makeModifierFactory<Modifier>());
        factory->addSharedFactory("ModifierGroup", makeModifierFactory<ModifierGroup>());
        factory->addSharedFactory("AnimTree", makeModifierFactory<AnimTree>());

        animTree = AnimTree::create();
        app->setAnimTree(animTree);
        app->setGameTree(SmartPtr<GameTree>(new GameTree(host)));
        app->setTaskManager(std::make_unique<TaskManagerTimed>(&clock));
        app->setImageManager(std::make_unique<ImageManager>(app->getTaskManager()));
        auto renderer = std::make_unique<RendererNull>(app->getImageManager(), &window);
        ASSERT_EQ(renderer->init(), Renderer::ERROR_NONE);
        app->setRenderer(std::move(renderer));
        app->connectManagers();
    }

    void TearDown() override
    {
        animTree.reset();
        app->destroyManagers();
        setApplication(nullptr);
        app.reset();
    }

    // One frame of the main loop.
    void frame() { app->getTaskManager()->runFrame(); }

    GameTree* root() const { return app->getGameTree().get(); }
    RendererNull* renderer() const { return static_cast<RendererNull*>(app->getRenderer()); }

    // A node linked as the parent's last child; the list holds it.
    FrameNode* add(const std::string& name, GameNode* parent)
    {
        auto* node = new FrameNode(name, log);
        parent->addChild(node);
        return node;
    }
    PatchNode* addPatch(const std::string& name, GameNode* parent, float width, float height)
    {
        auto* node = new PatchNode(name, log, width, height);
        parent->addChild(node);
        return node;
    }

    // Runs a chunk that must not fail; what it printed goes to lastOutput.
    LuaVar run(const std::string& code)
    {
        testing::internal::CaptureStdout();
        LuaVar result = host->doString(code);
        lastOutput = testing::internal::GetCapturedStdout();
        return result;
    }

    void setGlobalNode(const std::string& name, GameNode* node)
    {
        host->getGlobals()[name] = node->getLuaTable();
    }

    SteppedClock clock;
    RenderWindowFixed window{800, 600};
    std::unique_ptr<Application> app;
    LuaState* host = nullptr;
    std::shared_ptr<AnimTree> animTree;
    Log log;
    std::string lastOutput;
};

} // namespace FrameTasks
