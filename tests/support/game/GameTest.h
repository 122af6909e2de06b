#pragma once
// Fixture of the game's tests: a Lua state that ran the real "engine/core.lua", an object factory
// with the node, sprite and world classes, a root node, an animation tree with a scene group that
// is also the current scene (its new animation groups are listed), the recording null renderer, a
// synchronous resource manager with images and masks made on the spot (the level lists them), and
// a level stand-in that records what the world asks of the level. Everything is headless and steps
// by fixed milliseconds.
#include "engine/app/tasks/TaskTickUpdate.h"
#include "engine/core/containers/Random.h"
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/node/GameNode.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/resources/ResourceSection.h"
#include "engine/render/images/Image.h"
#include "engine/render/images/ResourceImage.h"
#include "engine/render/masks/Mask.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/ModifierRoot.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/scene/tree/GameTree.h"
#include "game/world/sprite/SpriteExt.h"
#include "tests/core/files/FilesTestSupport.h"
#include "tests/render/renderer/DrawingSetup.h"
#include "tests/support/CoreLuaScript.h"
#include "tests/support/LuaTruth.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestSceneContext.h"
#include "tests/support/game/TestLevelServices.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gametest
{

// The current scene of the game tests: its animation groups go under the fixture's scene root.
class SceneGroups : public Tovan2::iAnimationGroupHost
{
public:
    std::shared_ptr<Tovan2::ModifierGroup> addAnimationGroup(const std::string& name) override
    {
        if (!root)
            return nullptr;
        std::shared_ptr<Tovan2::ModifierGroup> group = root->addGroup(name);
        groups.push_back(group);
        return group;
    }

    std::shared_ptr<Tovan2::ModifierRoot> root;
    // Every group handed out, for tests that look at what started.
    std::vector<std::shared_ptr<Tovan2::ModifierGroup>> groups;
};

// The scene context of the game tests, lending the fixture's resource manager (and a renderer for
// the images that nodes make themselves, when a test sets one, and a message bus).
class GameContext : public testsupport::TestSceneContext
{
public:
    Tovan2::ResourceManagerBase* getResources() const override { return resources; }
    Tovan2::Renderer* getSceneRenderer() const override { return sceneRenderer; }
    Tovan2::SceneManager* getSceneManager() const override { return sceneManager; }
    Tovan2::MessageSender* getMessageSender() const override { return messageSender; }
    std::shared_ptr<Tovan2::PropertyNode> getDefinition(const std::string& name) override
    {
        auto found = definitions.find(name);
        return found != definitions.end() ? found->second : nullptr;
    }
    bool getViewSize(int& width, int& height) override
    {
        if (viewWidth <= 0 || viewHeight <= 0)
            return false;
        width = viewWidth;
        height = viewHeight;
        return true;
    }
    // The owners listed under each cursor id, as the game window keeps them.
    void addCursorOwner(int32_t cursorId, const void* owner) override
    {
        cursorOwners[cursorId].push_back(owner);
    }
    void removeCursorOwner(int32_t cursorId, const void* owner) override
    {
        std::vector<const void*>& owners = cursorOwners[cursorId];
        auto found = std::find(owners.begin(), owners.end(), owner);
        if (found != owners.end())
            owners.erase(found);
    }

    Tovan2::ResourceManagerBase* resources = nullptr;
    Tovan2::Renderer* sceneRenderer = nullptr;
    // None unless a test opens dialogs in scenes of its own.
    Tovan2::SceneManager* sceneManager = nullptr;
    // None unless a test listens to the application's messages.
    Tovan2::MessageSender* messageSender = nullptr;
    // The data manager's blueprints a test gives, by name.
    std::map<std::string, std::shared_ptr<Tovan2::PropertyNode>> definitions;
    std::map<int32_t, std::vector<const void*>> cursorOwners;
    // No window unless a test gives one.
    int viewWidth = 0;
    int viewHeight = 0;
};

class GameTest : public ::testing::Test
{
protected:
    static constexpr uint64_t RANDOM_SEED = 20261213;

    void SetUp() override
    {
        setenv("LARKSPUR_HEADLESS", "1", 1);
        host = std::make_unique<Tovan2::LuaState>();
        L = host->getInterpreter();
        ASSERT_TRUE(testsupport::runCoreLuaScript(*host));
        factory = std::make_unique<Tovan2::ObjectFactory>(host.get());
        context = std::make_unique<GameContext>();
        context->luaState = host.get();
        context->objectFactory = factory.get();
        context->resources = &resources;
        // One seeded generator, so that every draw of a test is the same on every run.
        context->random = std::make_shared<Tovan2::Random>(RANDOM_SEED);
        tree = Tovan2::AnimTree::create();
        context->animTree = tree;
        GameContext* published = context.get();
        context->onNodeDestroyed = [published](Tovan2::GameNode* node)
        {
            if (published->animTree)
                published->animTree->clientDestroyed(node);
        };
        sceneRoot = std::make_shared<Tovan2::ModifierRoot>("Game test");
        tree->atEnd(sceneRoot);
        sceneGroups.root = sceneRoot;
        context->currentScene = &sceneGroups;
        factory->addFactory("GameNode", Tovan2::GameNode::createFactory());
        factory->addFactory("Sprite", Tovan2::Sprite::createFactory());
        registerClasses(*factory);
        registerLuaClasses(*host);
        root = Tovan2::SmartPtr<Tovan2::GameNode>(new Tovan2::GameNode("root"));
        publish("root", root.get());
        ASSERT_EQ(lua_gettop(L), 0);
    }

    void TearDown() override
    {
        EXPECT_EQ(lua_gettop(L), 0) << "Lua stack not restored";
        run("root = nil; collectgarbage()");
        nodes.clear();
        root = nullptr;
        sceneGroups.groups.clear();
        sceneGroups.root.reset();
        if (context)
            context->currentScene = nullptr;
        sceneRoot.reset();
        tree.reset();
        if (context)
            context->animTree = nullptr;
        context.reset();
        factory.reset();
        host.reset();
    }

    // The game classes the test needs; the default registers the world sprite.
    virtual void registerClasses(Tovan2::ObjectFactory& objectFactory)
    {
        objectFactory.addFactory("SpriteExt", SpriteExt::createFactory());
    }

    // The Lua classes of the game classes the test needs; the default declares the world sprite's.
    virtual void registerLuaClasses(Tovan2::LuaState& luaState) { SpriteExt::registerLuaClass(luaState); }

    // Runs a chunk; what it prints goes to lastOutput.
    Tovan2::LuaVar run(const std::string& code)
    {
        testing::internal::CaptureStdout();
        Tovan2::LuaVar result = host->doString(code);
        lastOutput = testing::internal::GetCapturedStdout();
        return result;
    }
    // Reads as a bool; a failed EXPECT_TRUE or EXPECT_FALSE of it names the expression and its value.
    testsupport::LuaTruth truth(const std::string& expression)
    {
        const auto value = run("return " + expression);
        return testsupport::LuaTruth(value, expression, lastOutput);
    }
    double number(const std::string& expression) { return run("return " + expression).toNumber(); }
    std::string text(const std::string& expression) { return run("return " + expression).asStdString(); }

    // A node's table as a Lua global.
    void publish(const std::string& name, Tovan2::GameNode* node)
    {
        node->getLuaTable().push();
        lua_setglobal(L, name.c_str());
    }

    // Keeps the node alive until the test ends.
    template <class T> T* keep(T* node)
    {
        nodes.push_back(Tovan2::SmartPtr<Tovan2::GameNode>(node));
        return node;
    }

    // A node made by the factory from a Lua description, kept alive by the fixture; null when the
    // factory made nothing or something of another class.
    template <class T> T* create(const std::string& description)
    {
        Tovan2::LuaVar table = run("return " + description);
        Tovan2::SmartPtr<Tovan2::FactoryNode> made = factory->createFromLua(table);
        T* node = dynamic_cast<T*>(made.get());
        if (node)
            keep(node);
        return node;
    }

    // An image resource "name" in the section: frames of width × height in one column, every
    // pixel the colour (alpha in the top byte), loaded at once.
    std::shared_ptr<Tovan2::Image> addImage(const std::string& section, const std::string& name, int width,
                                            int height, int frames = 1, uint32_t argb = 0xFF808080u)
    {
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height * frames, argb);
        const std::string file = name + "_" + section + ".png";
        filestest::writeBytes(folder / file, picturetest::pngFromArgb(width, height * frames, pixels));
        auto resource = std::make_shared<Tovan2::ResourceImage>(&drawing.renderer, file, "", frames, 0);
        Tovan2::ResourceSectionPtr known = resources.getSection(section);
        if (!known)
            known = resources.addSection(std::make_shared<Tovan2::ResourceSection>(section));
        known->store(name, resource);
        // The level lists every image a test adds, so world sprites may play it.
        level.addResourceEntry(section, name);
        auto loaded = resources.getContentAs<Tovan2::ResourceImage>(name, section);
        return loaded ? loaded->getImage() : nullptr;
    }

    // A hit mask "name" in the section, listed by the level: a pixel of a width × height frame
    // counts as a hit where solid(x, y) is true.
    std::shared_ptr<Tovan2::Mask> addMask(const std::string& section, const std::string& name, int width,
                                          int height, const std::function<bool(int, int)>& solid)
    {
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[static_cast<size_t>(y) * width + x] = solid(x, y) ? 0xFFFFFFFFu : 0x00000000u;
        const std::string file = name + "_" + section + "_mask.png";
        filestest::writeBytes(folder / file, picturetest::pngFromArgb(width, height, pixels));
        auto picture = std::make_shared<Tovan2::ResourceImage>(&drawing.renderer, file, "", 1, 0);
        Tovan2::ResourceSectionPtr scratch = resources.getSection("mask pictures");
        if (!scratch)
            scratch = resources.addSection(std::make_shared<Tovan2::ResourceSection>("mask pictures"));
        scratch->store(name, picture);
        auto loaded = resources.getContentAs<Tovan2::ResourceImage>(name, "mask pictures");
        if (!loaded || !loaded->getImage() || !loaded->getImage()->getFirstFrame())
            return nullptr;
        auto mask = std::make_shared<Tovan2::Mask>(*loaded->getImage()->getFirstFrame(),
                                                   Tovan2::Mask::KIND_BITS, 0.5f);
        mask->markLoaded();
        Tovan2::ResourceSectionPtr known = resources.getSection(section);
        if (!known)
            known = resources.addSection(std::make_shared<Tovan2::ResourceSection>(section));
        known->store(name, mask);
        level.addResourceEntry(section, name);
        return mask;
    }

    // One frame as the game runs it: the tick of the node tree below the root, the frame referee
    // when one is installed, one pass of the animation tree, then the purge of what went obsolete.
    void step(int ms)
    {
        Tovan2::TaskTickUpdate::tickTree(root.get(), ms);
        Tovan2::TaskTickUpdate::runReferee(ms);
        tree->pass(ms);
        Tovan2::AnimTree::purge(tree);
        Tovan2::GameTree::purgeObsolete(root.get());
    }

    testsupport::TempFolder folder;
    testsupport::CurrentFolder current{folder.path()};
    drawingtest::DrawingSetup drawing;
    Tovan2::ResourceManagerBase resources{nullptr, nullptr,
                                          Tovan2::ResourceManagerBase::eLoaderMode::SYNCHRONOUS};
    TestLevelServices level;
    std::unique_ptr<Tovan2::LuaState> host;
    lua_State* L = nullptr;
    std::unique_ptr<Tovan2::ObjectFactory> factory;
    std::unique_ptr<GameContext> context;
    std::shared_ptr<Tovan2::AnimTree> tree;
    std::shared_ptr<Tovan2::ModifierRoot> sceneRoot;
    SceneGroups sceneGroups;
    Tovan2::SmartPtr<Tovan2::GameNode> root;
    std::vector<Tovan2::SmartPtr<Tovan2::GameNode>> nodes;
    std::string lastOutput;
};

} // namespace gametest
