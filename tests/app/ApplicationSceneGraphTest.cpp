// The application and its scene graph from start to teardown: a data folder found as "../data", a
// node tree built from a property file and from Lua, scripts that find, move, add and remove nodes
// over two frames, "exitApp", and a teardown that releases every node while the faces that scripts
// kept read "<deleted>".
#include "tests/app/ApplicationTestSupport.h"
#include "tests/support/CoreLuaScript.h"

#include "engine/app/application/ApplicationLuaFunctions.h"
#include "engine/core/containers/WeakRef.h"
#include "engine/core/node/GameNode.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyStore.h"
#include "engine/scene/tree/GameTree.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <string>
#include <vector>

namespace Tovan2::test
{
namespace
{

const char* const kApplicationSceneGraphManifestPath = "properties/application.xml";

// A script class of nodes that the native "GameNode" makes; "init" counts its runs.
const char* const kSpritesScript = R"(
local Bed = class("Bed", "GameNode")

function Bed:init(description)
    self.made = (self.made or 0) + 1
end

function Bed:occupant()
    return self:firstChild()
end
)";

// A helper the other scripts share.
const char* const kModifiersScript = R"(
function childNames(parent)
    local names = {}
    local child = parent:firstChild()
    while child do
        names[#names + 1] = child.name
        child = child.sibling
    end
    return table.concat(names, " ")
end
)";

// "Bed" exists only in Lua: its native base makes it, and it takes the script class.
const char* const kWardProperties = R"(<?xml version="1.0" encoding="utf-8" ?>
<root>
  <GameNode id="ward" name="ward" x="100" y="50" tag="#20">
    <Vector id="children">
      <Bed name="bed1" x="10">
        <Vector id="children">
          <GameNode name="patient" x="5" y="5"/>
        </Vector>
      </Bed>
      <GameNode name="bed2" x="60" tag="0x2"/>
      <GameNode name="lamp" visible="false"/>
    </Vector>
  </GameNode>
</root>
)";

const char* const kHudDescription = R"(
return {class = 'GameNode', name = 'hud', y = 400,
        children = {{class = 'GameNode', name = 'score', tag = 3}, {class = 'Bed', name = 'spare'}}}
)";

// Run in the start hook, once the property tree and the hud are in.
const char* const kHookScript = R"(
assert(tovan.getCppClassNames().GameNode)
local ward = gameTree:getChild{'ward', false}
local cot = ward:newChild{class = 'Bed', name = 'cot', x = 30, children = {{class = 'GameNode', name = 'blanket'}}}
assert(cot.parent == ward and cot.made == 1 and cot:occupant().name == 'blanket')
return childNames(gameTree) .. ' / ' .. childNames(ward) .. ' / ' .. childNames(gameTree:getChild('hud'))
)";

const char* const kFirstFrameScript = R"(
local ward, hud = gameTree:getChild('ward'), gameTree:getChild('hud')
local patient = gameTree:getChild('patient')
assert(patient and ward:getChild{'patient', false} == nil)
local bed1, bed2, lamp, cot = ward:child('bed1'), ward:getChild('bed2'), ward:getChild('lamp'), ward:getChild('cot')
assert(bed1.classname == 'Bed' and bed1.made == 1 and bed1:occupant() == patient)
assert(ward.tag == 32 and bed2.tag == 2 and lamp.visible == false)
assert(hud:getChild('score').tag == 3 and hud:getChild('spare').made == 1)

-- Moved under the hud, the patient keeps its place on screen.
assert(patient.screenX == 115 and patient.screenY == 55)
patient:becomeChildOf(hud)
assert(patient.parent == hud and patient.screenX == 115 and patient.screenY == 55)
assert(patient.x == 115 and patient.y == -345)
bed2.x = 70
bed1.location = {x = 20, y = 4}
assert(bed1:getLocation().x == 20 and bed1.y == 4 and bed2:getScreenX() == 170)

-- Reordered among siblings, then added elsewhere.
bed2:sendToBack()
lamp:bringToFront()
bed1:moveBehind(bed2)
cot:moveInFrontOf(bed1)
assert(childNames(ward) == 'bed1 cot bed2 lamp', childNames(ward))
hud:addChild(lamp)
assert(lamp.parent == hud and childNames(ward) == 'bed1 cot bed2')

-- Never under itself or one of its own descendants.
ward:addChild(ward)
patient:addChild(hud)
bed1:becomeChildOf(bed1)
assert(ward.parent == gameTree and hud.parent == gameTree and bed1.parent == ward)
assert(childNames(gameTree) == 'ward hud' and childNames(ward) == 'bed1 cot bed2')

-- Removed: gone at the purge unless linked again before it; an obsolete node is not found.
local score, spare, blanket = hud:getChild('score'), hud:getChild('spare'), cot:getChild('blanket')
bed2:removeFromParent()
assert(ward:getChild('bed2') == nil)
score:removeFromParent()
hud:addChild(score)
spare.obsolete = true
blanket:removeFromParent()

gone = {bed2 = bed2, spare = spare, blanket = blanket}
kept = {gameTree = gameTree, ward = ward, hud = hud, patient = patient, bed1 = bed1, cot = cot, lamp = lamp,
        score = score}
return true
)";

const char* const kSecondFrameScript = R"(
for name, face in pairs(gone) do
    assert(tostring(face) == '<deleted>' and rawget(face, '__cpp') == '<deleted>', name)
end
for name, face in pairs(kept) do assert(type(rawget(face, '__cpp')) == 'userdata', name) end
assert(childNames(gameTree) == 'ward hud')
assert(childNames(kept.ward) == 'bed1 cot' and kept.cot:occupant() == nil)
assert(childNames(kept.hud) == 'patient lamp score', childNames(kept.hud))
tovan.exitApp()
return true
)";

// Run as the Lua state closes: the game tree has gone by then, the faces are still readable.
const char* const kClosingScript = R"(
local count = 0
for name, face in pairs(kept) do
    if rawget(face, '__cpp') ~= '<deleted>' or tostring(face) ~= '<deleted>' then
        return 'alive: ' .. name
    end
    count = count + 1
end
return 'deleted: ' .. count
)";

// A Lua state that runs a last chunk just before its interpreter closes.
class ClosingLua : public LuaState
{
public:
    ClosingLua(std::string chunk, std::string& verdict) : m_chunk(std::move(chunk)), m_verdict(verdict) {}
    ~ClosingLua() override
    {
        const LuaVar result = doString(m_chunk);
        m_verdict = result.isString() ? result.toString() : "the closing chunk failed";
    }

private:
    std::string m_chunk;
    std::string& m_verdict;
};

// Runs one script per frame and records whether each returned true. A failed script, or a frame
// after the last script, ends the run: a broken tree must not keep the main loop going.
class FrameScripts : public iTask
{
public:
    FrameScripts(Application& app, std::vector<std::string> scripts, std::function<void(int)> afterFrame)
        : m_app(app), m_scripts(std::move(scripts)), m_afterFrame(std::move(afterFrame))
    {
    }

    void update(int32_t /*ms*/) override
    {
        const size_t frame = passed.size();
        testing::internal::CaptureStderr();
        const bool ok = frame < m_scripts.size() && m_app.getLuaState()->doString(m_scripts[frame]).toBool();
        debugOutput.push_back(testing::internal::GetCapturedStderr());
        passed.push_back(ok);
        m_afterFrame(static_cast<int>(frame));
        if (!ok)
            m_app.setRunning(false);
    }

    std::vector<bool> passed;
    // What each frame's script wrote to the debug output.
    std::vector<std::string> debugOutput;

private:
    Application& m_app;
    std::vector<std::string> m_scripts;
    std::function<void(int)> m_afterFrame;
};

// Stands in for the engine's purge task: the obsolete nodes leave the tree at the end of each frame.
class PurgeTask : public iTask
{
public:
    explicit PurgeTask(Application& app) : m_app(app) {}
    void update(int32_t /*ms*/) override { GameTree::purgeObsolete(m_app.getGameTree().get()); }

private:
    Application& m_app;
};

// The engine's application with the manifest command "gametree" as the engine will run it, a Lua
// state that checks the kept faces as it closes, and a start hook.
class SceneGraphApplication : public Application
{
public:
    explicit SceneGraphApplication(std::string& closingVerdict)
        : Application(kApplicationSceneGraphManifestPath), m_closingVerdict(closingVerdict)
    {
    }

    void createLuaState() override
    {
        if (getLuaState())
            return;
        // What the engine's version does, over the checking state.
        setLuaState(std::make_unique<ClosingLua>(kClosingScript, m_closingVerdict));
        publishStartupFunctions(*getLuaState());
        getLuaState()->doFile("engine/core.lua", 0);
    }

    void executeCommand(const PropertyNode& command) override
    {
        PropertyValuePtr name = command.getValue("name");
        if (name && name->getText() == "gametree")
            setGameTree(SmartPtr<GameTree>(new GameTree(getLuaState())));
        Application::executeCommand(command);
    }

    void onGameStart() override
    {
        if (startHook)
            startHook(*this);
    }

    std::function<void(SceneGraphApplication&)> startHook;

private:
    std::string& m_closingVerdict;
};

// Weak references to the nodes of the subtree, root included.
void collectNodes(GameNode* root, std::vector<WeakRef<GameNode>>& nodes)
{
    GameTree::findDescendant(
        [&nodes](GameNode* node)
        {
            nodes.emplace_back(node);
            return false;
        },
        root);
}

int countAlive(const std::vector<WeakRef<GameNode>>& nodes)
{
    int alive = 0;
    for (const WeakRef<GameNode>& node : nodes)
        alive += node.lock() ? 1 : 0;
    return alive;
}

class ApplicationSceneGraphTest : public ApplicationFolderTest
{
};

TEST_F(ApplicationSceneGraphTest, ScriptsWorkTheTreeAndTeardownReleasesEveryNode)
{
    const std::string core = testsupport::coreLuaScript();
    ASSERT_FALSE(core.empty());
    writeFile(std::string("game/data/") + kApplicationSceneGraphManifestPath,
              manifestWith(command("gametree")));
    writeFile("game/data/engine/core.lua", core);
    writeFile("game/data/engine/sprites.lua", kSpritesScript);
    writeFile("game/data/engine/modifiers.lua", kModifiersScript);
    writeFile("game/data/properties/ward.xml", kWardProperties);
    enter("game/work");

    std::string closingVerdict;
    SceneGraphApplication app(closingVerdict);
    setApplication(&app);

    WeakRef<GameTree> tree;
    std::vector<WeakRef<GameNode>> builtNodes;
    std::vector<WeakRef<GameNode>> finalNodes;
    std::string builtTree;
    std::unique_ptr<FrameScripts> scripts;
    std::unique_ptr<PurgeTask> purge;
    app.startHook = [&](SceneGraphApplication& self)
    {
        ASSERT_TRUE(self.getGameTree());
        tree = self.getGameTree();
        EXPECT_EQ(std::filesystem::current_path(), m_root / "game/data");

        PropertyStore ward;
        ASSERT_TRUE(ward.loadFile("properties/ward.xml", 0));
        SmartPtr<FactoryNode> fromFile = self.getObjectFactory()->createNode(ward.getNode("ward"));
        ASSERT_TRUE(dynamic_cast<GameNode*>(fromFile.get()));
        self.getGameTree()->addChild(dynamic_cast<GameNode*>(fromFile.get()));

        SmartPtr<FactoryNode> fromLua =
            self.getObjectFactory()->createFromLua(self.getLuaState()->doString(kHudDescription));
        ASSERT_TRUE(dynamic_cast<GameNode*>(fromLua.get()));
        self.getGameTree()->addChild(dynamic_cast<GameNode*>(fromLua.get()));

        builtTree = self.getLuaState()->doString(kHookScript).toString();
        collectNodes(self.getGameTree().get(), builtNodes);

        self.setTaskManager(std::make_unique<TaskManagerTimed>());
        scripts = std::make_unique<FrameScripts>(
            self, std::vector<std::string>{kFirstFrameScript, kSecondFrameScript},
            [&](int frame)
            {
                if (frame == 1)
                    collectNodes(self.getGameTree().get(), finalNodes);
            });
        purge = std::make_unique<PurgeTask>(self);
        self.getTaskManager()->addTask(scripts.get());
        self.getTaskManager()->addTask(purge.get());
    };

    app.run();

    EXPECT_EQ(builtTree, "ward hud / bed1 bed2 lamp cot / score spare");
    EXPECT_EQ(builtNodes.size(), 11u);
    ASSERT_EQ(scripts->passed, (std::vector<bool>{true, true}));
    // The three links that would have made a cycle were refused, each with a debug line.
    const std::string& debug = scripts->debugOutput[0];
    size_t refusals = 0;
    for (size_t at = debug.find("refused:"); at != std::string::npos; at = debug.find("refused:", at + 1))
        ++refusals;
    EXPECT_EQ(refusals, 3u) << debug;
    EXPECT_FALSE(app.isRunning());
    // The root and the seven nodes the second frame found; the purge had released the other three.
    EXPECT_EQ(finalNodes.size(), 8u);

    EXPECT_FALSE(tree.lock());
    EXPECT_EQ(countAlive(builtNodes), 0);
    EXPECT_EQ(countAlive(finalNodes), 0);
    EXPECT_EQ(closingVerdict, "deleted: 8");
    EXPECT_EQ(app.getLuaState(), nullptr);
    EXPECT_EQ(app.getObjectFactory(), nullptr);
}

} // namespace
} // namespace Tovan2::test
