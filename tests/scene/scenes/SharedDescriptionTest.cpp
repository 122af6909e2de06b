// Scenes, dialogs and sprites made from Lua descriptions that would make far more nodes than they
// hold tables: children and components that share their tables many levels deep, very many
// entries below one entry, and a scripted class that makes two of its kind as it is made. A list
// over the limit is left out whole with a logged error naming its field; the creations one
// description makes stop at the description guard's limit; the program goes on.
#include "engine/core/lua/LuaDescriptionGuard.h"
#include "tests/scene/scenes/SceneFixture.h"

#include <string>

namespace scenetest
{
namespace
{

constexpr int kLimit = LuaDescriptionGuard::kDefaultMaxEntries;

// The nodes a node holds, itself included: a dialog's components (its container may not be linked
// yet), else its children.
int nodesMade(GameNode* node)
{
    auto* dialog = dynamic_cast<Dialog*>(node);
    int count = 1;
    for (GameNode* child = dialog ? dialog->getContainer()->firstChild() : node->firstChild(); child;
         child = child->getSibling())
        count += nodesMade(child);
    return count;
}

// shared(k): a sprite listing the one below it twice as its children, k levels deep.
constexpr const char* kShared = R"(
    function shared(k)
        local t = {class = 'Sprite'}
        for i = 1, k do t = {class = 'Sprite', children = {t, t}} end
        return t
    end
    function crowd(n)
        local below = {}
        for i = 1, n do below[i] = {class = 'Sprite'} end
        return below
    end
)";

class SharedDescriptionTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        run(kShared);
    }
};

TEST_F(SharedDescriptionTest, ListsOverTheLimitOfEntriesAreLeftOutWhole)
{
    struct Case
    {
        const char* title;
        const char* description;
        int nodes;
        const char* logged; // empty: no error logged
    };
    const Case cases[] = {
        {"children sharing their tables fourteen levels deep",
         "{class = 'Sprite', name = 'top', children = {shared(14)}}", 1,
         "Error: the Lua description 'top' of class Sprite has more than 10000 entries below \"children\"; "
         "none of them is made"},
        {"200,000 children below one component",
         "{class = 'Dialog', name = 'panel', components = {{class = 'Sprite', children = crowd(200000)}}}", 1,
         "Error: the Lua description 'panel' of class Dialog has more than 10000 entries below "
         "\"components\""},
        // A table listed a few times is made once for every time it is listed, as before.
        {"a child listed three times",
         "(function() local s = shared(2); return {class = 'Sprite', name = 'top', children = {s, s, s}} "
         "end)()",
         1 + 3 * 7, ""},
    };
    for (const Case& c : cases)
    {
        testing::internal::CaptureStderr();
        SmartPtr<FactoryNode> made = factory->createFromLua(run(std::string("return ") + c.description));
        const std::string log = testing::internal::GetCapturedStderr();
        auto* node = dynamic_cast<GameNode*>(made.get());
        ASSERT_NE(node, nullptr) << c.title << "\n" << log;
        EXPECT_EQ(nodesMade(node), c.nodes) << c.title;
        if (*c.logged)
        {
            EXPECT_NE(log.find(c.logged), std::string::npos) << c.title << "\n" << log;
        }
        else
        {
            EXPECT_EQ(log.find("Error"), std::string::npos) << c.title << "\n" << log;
        }
    }
}

TEST_F(SharedDescriptionTest, SceneComponentsOverTheLimitAreLeftOutWhole)
{
    testing::internal::CaptureStderr();
    Scene* scene = luaScene("crowded", "name = 'crowded', sceneComponents = {shared(14), {class = 'Sprite', "
                                       "name = 'logo'}}");
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(scene, nullptr);
    scene->activate();
    EXPECT_EQ(scene->getState(), Scene::STATE_ACTIVE);
    EXPECT_EQ(nodesMade(scene->getContainer()), 1);
    EXPECT_NE(
        log.find("Error: the Lua description 'crowded' of class Scene has more than 10000 entries below "
                 "\"sceneComponents\"; none of them is made"),
        std::string::npos)
        << log;
    frame(16);
}

TEST_F(SharedDescriptionTest, AClassThatMakesTwoOfItsKindStopsAtTheLimitOfEntries)
{
    // Each object's init makes two more of its kind from fresh tables, fourteen levels deep: 32,767
    // sprites, no table shared and none too deep.
    run("local Twice = class('Twice', 'Sprite'); local depth = 0; function Twice:init() if depth < 14 then "
        "depth = depth + 1; self:newChild{class = 'Twice'}; self:newChild{class = 'Twice'}; depth = depth - "
        "1 "
        "end end");
    testing::internal::CaptureStderr();
    SmartPtr<FactoryNode> made = factory->createFromLua(run("return {class = 'Twice', name = 'twice'}"));
    const std::string log = testing::internal::GetCapturedStderr();
    auto* node = dynamic_cast<GameNode*>(made.get());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(nodesMade(node), kLimit);
    const size_t told = log.find("Error: the Lua description 'twice' of class Twice has read more than 10000 "
                                 "entries; the entry of class Twice and every one after it are left out");
    EXPECT_NE(told, std::string::npos) << log.substr(0, 2000);
    EXPECT_EQ(log.find("Error", told + 1), std::string::npos) << log.substr(0, 2000);
    // The next description starts a count of its own.
    SmartPtr<FactoryNode> next = factory->createFromLua(run("return {class = 'Dialog', name = 'next'}"));
    EXPECT_NE(dynamic_cast<Dialog*>(next.get()), nullptr);
}

} // namespace
} // namespace scenetest
