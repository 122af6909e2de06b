#pragma once
// Fixture of the modifier tests: a Lua state that ran the real "engine/core.lua", an object factory
// with the modifier classes and the animation tree, published through a scene context that also
// forwards dying nodes to the tree. Probe modifiers write what happens to them into one log, so
// that a test compares a whole frame's order of events with one string.
#include "engine/core/lua/LuaState.h"
#include "engine/core/node/GameNode.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/Modifier.h"
#include "engine/scene/modifiers/ModifierFactory.h"
#include "engine/scene/modifiers/ModifierFraction.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "tests/support/CoreLuaScript.h"
#include "tests/support/ProbeModifier.h"
#include "tests/support/TestSceneContext.h"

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

using testsupport::Log;

// The probe of the modifier tests logs its start and finish too.
using Probe = testsupport::ProbeModifier;

class ModifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("LARKSPUR_HEADLESS", "1", 1);
        ownedHost = std::make_unique<LuaState>();
        host = ownedHost.get();
        L = host->getInterpreter();
        ASSERT_TRUE(testsupport::runCoreLuaScript(*host));
        factory = std::make_unique<ObjectFactory>(host);
        factory->addFactory("GameNode", GameNode::createFactory());
        factory->addSharedFactory("Modifier", makeModifierFactory<Modifier>());
        factory->addSharedFactory("ModifierGroup", makeModifierFactory<ModifierGroup>());
        factory->addSharedFactory("ModifierFraction", makeModifierFactory<ModifierFraction>());
        factory->addSharedFactory("AnimTree", makeModifierFactory<AnimTree>());
        context = makeContext();
        context->luaState = host;
        context->objectFactory = factory.get();
        // Dying nodes leave the context's tree, as the application's do.
        testsupport::TestSceneContext* published = context.get();
        context->onNodeDestroyed = [published](GameNode* node)
        {
            if (published->animTree)
                published->animTree->clientDestroyed(node);
        };
        tree = AnimTree::create();
        context->animTree = tree;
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
        context->animTree = nullptr;
        context.reset();
        factory.reset();
        ownedHost.reset();
    }

    std::shared_ptr<Probe> probe(const std::string& label, int durationMs)
    {
        return std::make_shared<Probe>(label, durationMs, log, Probe::Logs::Everything);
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

    // The context the fixture publishes; a fixture with services of its own makes a subclass.
    virtual std::unique_ptr<testsupport::TestSceneContext> makeContext()
    {
        return std::make_unique<testsupport::TestSceneContext>();
    }

    std::unique_ptr<LuaState> ownedHost;
    LuaState* host = nullptr;
    lua_State* L = nullptr;
    std::unique_ptr<ObjectFactory> factory;
    std::shared_ptr<AnimTree> tree;
    std::unique_ptr<testsupport::TestSceneContext> context;
    std::vector<SmartPtr<GameNode>> nodes;
    Log log;
    std::string lastOutput;
};

} // namespace ModifierTesting
