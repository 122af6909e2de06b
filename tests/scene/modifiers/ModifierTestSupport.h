#pragma once
// Fixture of the modifier tests: an application holding a Lua state that ran the real
// "engine/core.lua", an object factory with the modifier classes, and the animation tree; a node
// context that forwards dying nodes to the tree. Probe modifiers write what happens to them into
// one log, so that a test compares a whole frame's order of events with one string.
#include "engine/app/application/Application.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/node/GameNode.h"
#include "engine/core/node/NodeContext.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/Modifier.h"
#include "engine/scene/modifiers/ModifierFactory.h"
#include "engine/scene/modifiers/ModifierFraction.h"
#include "engine/scene/modifiers/ModifierGroup.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ModifierTesting
{

using namespace Tovan2;

using Log = std::vector<std::string>;

// A modifier that needs a fixed amount of time and logs its start and every tick; a negative
// duration runs until something ends it. A hook may act inside the tick, before the modifier
// counts its time.
class Probe : public Modifier
{
public:
    Probe(const std::string& label, int durationMs, Log& log)
        : m_label(label), m_remaining(durationMs), m_log(log)
    {
    }

    void onStart() override
    {
        m_log.push_back(m_label + ":start");
        Modifier::onStart();
    }

    int tick(int ms) override
    {
        m_log.push_back(m_label + ":" + std::to_string(ms));
        if (hook)
            hook(*this);
        if (isDoneBitSet())
            return ms;
        if (m_remaining < 0)
            return -1;
        if (ms < m_remaining)
        {
            m_remaining -= ms;
            return -1;
        }
        const int left = ms - m_remaining;
        m_remaining = 0;
        finish();
        return left;
    }

    void finish() override
    {
        if (!isDoneBitSet())
            m_log.push_back(m_label + ":finish");
        Modifier::finish();
    }

    std::function<void(Probe&)> hook;

private:
    std::string m_label;
    int m_remaining;
    Log& m_log;
};

// Forwards dying nodes to the application's tree, as the application does.
class TreeNodeContext : public iNodeContext
{
public:
    LuaState* getLuaState() const override
    {
        return getApplication() ? getApplication()->getLuaState() : nullptr;
    }
    ObjectFactory* getObjectFactory() const override
    {
        return getApplication() ? getApplication()->getObjectFactory() : nullptr;
    }
    void nodeDestroyed(GameNode* node) override
    {
        Application* application = getApplication();
        if (application && application->getAnimTree())
            application->getAnimTree()->clientDestroyed(node);
    }
};

class ModifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("LARKSPUR_HEADLESS", "1", 1);
        app = std::make_unique<Application>("");
        setApplication(app.get());
        host = new LuaState();
        app->setLuaState(host);
        L = host->getInterpreter();
        const char* source = std::getenv("LARKSPUR_SOURCE_DIR");
        ASSERT_NE(source, nullptr) << "LARKSPUR_SOURCE_DIR is not set";
        host->doFile(std::string(source) + "/data/engine/core.lua", 0);
        ASSERT_TRUE(host->getGlobal("getClass").isFunction());
        auto* factory = new ObjectFactory(host);
        app->setObjectFactory(factory);
        factory->addFactory("GameNode", GameNode::createFactory());
        factory->addSharedFactory("Modifier", makeModifierFactory<Modifier>());
        factory->addSharedFactory("ModifierGroup", makeModifierFactory<ModifierGroup>());
        factory->addSharedFactory("ModifierFraction", makeModifierFactory<ModifierFraction>());
        factory->addSharedFactory("AnimTree", makeModifierFactory<AnimTree>());
        setNodeContext(&context);
        tree = AnimTree::create();
        app->setAnimTree(tree);
        ASSERT_EQ(lua_gettop(L), 0);
    }

    void TearDown() override
    {
        if (L)
        {
            EXPECT_EQ(lua_gettop(L), 0) << "Lua stack not restored";
        }
        nodes.clear();
        tree.reset();
        app->setAnimTree(nullptr);
        setNodeContext(nullptr);
        setApplication(nullptr);
        app.reset();
    }

    std::shared_ptr<Probe> probe(const std::string& label, int durationMs)
    {
        return std::make_shared<Probe>(label, durationMs, log);
    }

    // One frame of the tick task, then the purge task.
    int frame(int ms)
    {
        int left = tree->pass(ms);
        AnimTree::purge(tree);
        return left;
    }

    // The log so far, joined by blanks; the log is emptied.
    std::string takeLog()
    {
        std::string text;
        for (const std::string& entry : log)
            text += (text.empty() ? "" : " ") + entry;
        log.clear();
        return text;
    }

    // A node held by the test (and so alive) until the test ends.
    GameNode* node(const std::string& name)
    {
        nodes.push_back(SmartPtr<GameNode>(new GameNode(name)));
        return nodes.back().get();
    }

    // Runs code that must not fail; what it writes to the standard output goes to lastOutput.
    LuaVar run(const std::string& code)
    {
        testing::internal::CaptureStdout();
        LuaVar result = host->doString(code);
        lastOutput = testing::internal::GetCapturedStdout();
        return result;
    }

    bool reportsError(const std::string& code)
    {
        run(code);
        return lastOutput.find("stack traceback") != std::string::npos;
    }

    void setGlobal(const std::string& name, const LuaVar& value) { host->getGlobals()[name] = value; }

    // The object's table as a global.
    template <class T> void setGlobalObject(const std::string& name, T* object)
    {
        pushLuaArgument(*host, object);
        lua_setglobal(L, name.c_str());
    }

    std::unique_ptr<Application> app;
    LuaState* host = nullptr;
    lua_State* L = nullptr;
    std::shared_ptr<AnimTree> tree;
    TreeNodeContext context;
    std::vector<SmartPtr<GameNode>> nodes;
    Log log;
    std::string lastOutput;
};

} // namespace ModifierTesting
