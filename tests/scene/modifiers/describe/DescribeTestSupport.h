#pragma once
// Fixture of the animation description tests: the kinds fixture with a scene root in the tree, a
// current scene that adds its animation groups there, and sound services that record what the
// descriptions ask of them.
#include "tests/scene/modifiers/kinds/KindTestSupport.h"

#include "engine/scene/modifiers/ModifierRoot.h"

#include <string>
#include <vector>

namespace DescribeTesting
{

using namespace Tovan2;
using KindTesting::SpriteNode;

class TestScene : public iAnimationGroupHost
{
public:
    std::shared_ptr<ModifierGroup> addAnimationGroup(const std::string& name) override
    {
        return root ? root->addGroup(name) : nullptr;
    }
    std::shared_ptr<ModifierRoot> root;
};

// The fixture's scene context: a current scene that can be taken away, and sound services that
// record what the descriptions ask of them (or, switched off, behave as the engine's defaults).
class TestServices : public testsupport::TestSceneContext
{
public:
    std::shared_ptr<Modifier> makeSoundModifier(const std::string& sound, const std::string& section,
                                                int flags) override
    {
        if (withSound)
            sounds.push_back(sound + "|" + section + "|" + std::to_string(flags));
        return iSceneContext::makeSoundModifier(sound, section, flags);
    }
    int getSoundLengthMs(const std::string& sound, const std::string& section) override
    {
        if (!withSound)
            return iSceneContext::getSoundLengthMs(sound, section);
        lengthsAsked.push_back(sound + "|" + section);
        return soundLength;
    }
    iAnimationGroupHost* getCurrentScene() override { return withScene ? &scene : nullptr; }

    TestScene scene;
    bool withScene = true;
    bool withSound = true;
    int soundLength = 0;
    std::vector<std::string> sounds;
    std::vector<std::string> lengthsAsked;
};

class DescribeTest : public KindTesting::KindTest
{
protected:
    void SetUp() override
    {
        KindTest::SetUp();
        services->scene.root = std::make_shared<ModifierRoot>("Scene test");
        tree->atEnd(services->scene.root);
    }

    void TearDown() override
    {
        services->scene.root.reset();
        KindTest::TearDown();
        services = nullptr;
    }

    std::unique_ptr<testsupport::TestSceneContext> makeContext() override
    {
        auto made = std::make_unique<TestServices>();
        services = made.get();
        return made;
    }

    // Begins a sequence in the scene, so that descriptions have somewhere to go.
    void beginSequence(const std::string& name = "test")
    {
        tree->beginSequence(services->scene.addAnimationGroup(""), name);
    }

    // Parses the description (a Lua table constructor) for the node; the last modifier attached.
    std::shared_ptr<Modifier> describe(GameNode* node, const std::string& description, int durationMs)
    {
        std::shared_ptr<Modifier> out;
        node->parseAnimation(out, tree.get(), run("return " + description), durationMs);
        return out;
    }

    // The anchor group's contents as modifier class names, in order.
    std::string anchorContents()
    {
        auto group = std::dynamic_pointer_cast<ModifierGroup>(tree->getAnchor());
        std::string text;
        if (!group)
            return text;
        for (int i = 0; i < group->getContents().size(); ++i)
            text += (text.empty() ? "" : " ") + group->getContent(i)->getClassName();
        return text;
    }

    // The published context, owned by the modifier fixture.
    TestServices* services = nullptr;
};

} // namespace DescribeTesting
