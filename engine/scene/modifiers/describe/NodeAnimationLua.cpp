/*
 * Lets scripts build animation sequences through methods on the node class. beginAnimation opens a
 * sequence in a group of the current scene, addSequentialAnimation has a node parse a description
 * into the tree and anchors the result, and the simultaneous pair brackets steps that run
 * together. The functions keep no state of their own: the tree is fetched from the scene context
 * on each call and holds the progress between calls, so scripts must call them in sequence order.
 */
#include "engine/scene/modifiers/describe/NodeAnimationLua.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/node/GameNode.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/ModifierGroup.h"

#include <memory>
#include <string>

namespace Tovan2
{

namespace
{

// Positions of argumentError: the node is 1, its first argument 2.
constexpr int kFirstArgument = 2;
// The description of addSequentialAnimation, which follows the index.
constexpr int kSecondArgument = 3;

AnimTree* currentAnimTree()
{
    // The raw pointer is borrowed for the current call and should not be kept.
    return getSceneContext().getAnimTree().get();
}

GameNode* nodeOf(const LuaVar& value)
{
    return dynamic_cast<GameNode*>(value.toInterface());
}

void beginAnimation(LuaVar self, LuaVar argument)
{
    AnimTree* tree = currentAnimTree();
    iAnimationGroupHost* scene = getSceneContext().getCurrentScene();
    if (!tree || !scene)
        return;
    std::string name = "Lua animation";
    if (GameNode* node = nodeOf(self); node && !node->getName().empty())
        name += " on " + node->getName();
    // A text replaces the default name entirely; a table offers its first entry instead.
    if (!argument.tryGetString(name) && argument.isTable())
        argument.readStringAt(1, name);
    // The group is requested with an empty name; the readable one goes to the sequence.
    std::shared_ptr<ModifierGroup> group = scene->addAnimationGroup(std::string());
    if (group)
        tree->beginSequence(group, name);
}

void addSequentialAnimation(LuaVar self, LuaVar /*index*/, LuaVar description)
{
    AnimTree* tree = currentAnimTree();
    if (!tree)
        return;
    if (!description.isTable())
    {
        LuaWrapperBase::argumentError(kSecondArgument);
        return;
    }
    // A node named in the description takes precedence over the one the method was called on.
    GameNode* target = nodeOf(description.getFieldByNames("client|sprite"));
    if (!target)
        target = nodeOf(self);
    if (!target)
    {
        LuaWrapperBase::argumentError(LuaWrapperBase::MissingObject);
        return;
    }
    // Stays 0 when the description gives no duration.
    int duration = 0;
    description.readInt("duration", duration);
    // Held for the call: the description may make the node let go of itself.
    SmartPtr<GameNode> hold(target);
    std::shared_ptr<Modifier> out;
    target->parseAnimation(out, tree, description, duration);
    // A description that made nothing leaves the anchor where it was.
    if (out)
        tree->setAnchor(out);
}

void beginSimultaneousAnimation(LuaVar /*self*/)
{
    if (AnimTree* tree = currentAnimTree())
        tree->beginSimultaneousAnimation();
}

void endSimultaneousAnimation(LuaVar self)
{
    // The node may be null here; unlike the adding and cancelling calls, this one reports no error
    // for it.
    if (AnimTree* tree = currentAnimTree())
        tree->endSimultaneousAnimation(nodeOf(self));
}

void cancelAnimations(LuaVar self, LuaVar keyword)
{
    AnimTree* tree = currentAnimTree();
    if (!tree)
        return;
    GameNode* node = nodeOf(self);
    if (!node)
    {
        LuaWrapperBase::argumentError(LuaWrapperBase::MissingObject);
        return;
    }
    std::string text;
    // A missing keyword passes too, and the three accepted words all lead to the same call.
    if (keyword.tryGetString(text) && text != "all" && text != "tree" && text != "node")
    {
        LuaWrapperBase::argumentError(kFirstArgument);
        return;
    }
    // Takes the route used for a dying node, although this node lives on.
    tree->clientDestroyed(node);
}

} // namespace

void registerNodeAnimationMethods(LuaState& host)
{
    LuaVar nodeClass = host.getClass("GameNode");
    if (!nodeClass.isTable())
    {
        GameNode::registerLuaClass(host);
        // Fetched again because the variable still holds the failed lookup.
        nodeClass = host.getClass("GameNode");
    }
    if (!nodeClass.isTable())
        return;
    bindFunction(nodeClass, "beginAnimation", &beginAnimation);
    bindFunction(nodeClass, "addSequentialAnimation", &addSequentialAnimation);
    bindFunction(nodeClass, "beginSimultaneousAnimation", &beginSimultaneousAnimation);
    bindFunction(nodeClass, "endSimultaneousAnimation", &endSimultaneousAnimation);
    bindFunction(nodeClass, "cancelAnimations", &cancelAnimations);
}

} // namespace Tovan2
