#pragma once
// Fixture of the modifier kind tests: the modifier fixture's application, Lua state and tree, with
// the kinds' classes registered, and stand-ins for what the kinds act on: a sprite-like node with
// drawing settings, frames and layer colours, and a sound node with a volume.
#include "tests/scene/modifiers/ModifierTestSupport.h"

#include "engine/core/node/GameNode.h"
#include "engine/render/graphics/GraphicsSettings.h"
#include "engine/scene/modifiers/describe/NodeAnimation.h"
#include "engine/scene/modifiers/describe/NodeAnimationLua.h"
#include "engine/scene/modifiers/kinds/ModifierAlpha.h"
#include "engine/scene/modifiers/kinds/ModifierDelay.h"
#include "engine/scene/modifiers/kinds/ModifierFrame.h"
#include "engine/scene/modifiers/kinds/iLayerColors.h"
#include "engine/scene/modifiers/kinds/iSoundVolume.h"
#include "engine/scene/modifiers/kinds/iSpriteFrames.h"

#include <string>
#include <vector>

namespace KindTesting
{

using namespace Tovan2;
using ModifierTesting::ModifierTest;

// A node with drawing settings, image frames and font layer colours, as sprites and labels have.
// Its animation descriptions are read by the plain node's parser.
class SpriteNode : public GameNode, public GraphicsSettings, public iSpriteFrames, public iLayerColors
{
public:
    explicit SpriteNode(const std::string& name = std::string(), int frameCount = 1)
        : GameNode(name), m_frameCount(frameCount)
    {
    }

    float getX() const override { return GameNode::getX(); }
    float getY() const override { return GameNode::getY(); }

    int getFrameCount() const override { return m_frameCount; }
    int getFrame() const override { return m_frame; }
    void setFrame(int frame) override
    {
        m_frame = frame;
        frames.push_back(frame);
    }

    void ensureLayerColors(int count) override
    {
        if (static_cast<int>(layers.size()) < count)
            layers.resize(count);
    }
    Color getLayerColor(int index) const override { return layers[index]; }
    void setLayerColor(const Color& color, int index) override { layers[index] = color; }

    void parseAnimation(std::shared_ptr<Modifier>& out, AnimTree* tree, const LuaVar& description,
                        int durationMs) override
    {
        parseNodeAnimation(*this, out, tree, description, durationMs);
    }

    void onCommand(const std::string& command, GameNode* sender) override
    {
        commands.push_back(command + " from " + (sender ? sender->getName() : std::string("nobody")));
    }

    // Every frame set, in order.
    std::vector<int> frames;
    std::vector<Color> layers;
    std::vector<std::string> commands;

private:
    int m_frameCount;
    int m_frame = 0;
};

class SoundNodeStub : public GameNode, public iSoundVolume
{
public:
    float getVolume() const override { return volume; }
    void setVolume(float value) override
    {
        volume = value;
        ++volumeChanges;
    }
    void stopOnce() override { ++stops; }

    float volume = 1.0f;
    int volumeChanges = 0;
    int stops = 0;
};

// Makes sprite nodes for descriptions, as the engine's default class does.
class SpriteFactory : public Factory
{
public:
    void registerLuaClass(LuaState& host) override { GameNode::registerLuaClass(host); }
    FactoryNode* createFromLua(const LuaVar& description) override
    {
        auto* node = new SpriteNode();
        node->set(description);
        return node;
    }
    FactoryNode* createFromProperties(const std::shared_ptr<AbstractProperty>&) override
    {
        return new SpriteNode();
    }
};

class KindTest : public ModifierTest
{
protected:
    void SetUp() override
    {
        ModifierTest::SetUp();
        factory->addFactory("Sprite", std::make_shared<SpriteFactory>());
        factory->addSharedFactory("ModifierAlpha", ModifierAlpha::createFactory());
        factory->addSharedFactory("ModifierFrame", ModifierFrame::createFactory());
        factory->addSharedFactory("ModifierDelay", ModifierDelay::createFactory());
        registerNodeAnimationMethods(*host);
        ASSERT_EQ(lua_gettop(L), 0);
    }

    // A sprite node held by the test until it ends.
    SpriteNode* sprite(const std::string& name = std::string(), int frameCount = 1)
    {
        auto* created = new SpriteNode(name, frameCount);
        nodes.push_back(SmartPtr<GameNode>(created));
        return created;
    }

    // Attaches the modifier to the tree between frames, so it starts in the next frame.
    template <class T> std::shared_ptr<T> attach(const std::shared_ptr<T>& modifier)
    {
        tree->atEnd(modifier);
        return modifier;
    }
};

} // namespace KindTesting
