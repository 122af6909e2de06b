// The Lua class "GameNode": the methods and properties scripts see on every node, and the factory
// that makes plain nodes. Bound functions report bad calls through the binding's argumentError and
// then return nothing; a call without a node as self reports the missing object.
#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/ScriptTimeCheck.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/node/ChildList.h"
#include "engine/core/node/GameNode.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"

namespace Tovan2
{

namespace
{

// Positions of argumentError: the node is 1, its first argument 2.
constexpr int kSelfArgument = 1;
constexpr int kFirstArgument = 2;

void setFromDescription(GameNode* self, LuaVar description)
{
    self->applyDescription(description);
}

void removeFromParent(GameNode* self)
{
    self->setObsolete(true);
}

// The new child is held until its table is pushed, so a subclass that refuses it cannot leave
// the script a freed node.
SmartPtr<GameNode> newChild(GameNode* self, LuaVar description)
{
    if (!description.isTable())
    {
        LuaWrapperBase::argumentError(kFirstArgument);
        return nullptr;
    }
    iEngineContext* context = getEngineContext();
    ObjectFactory* factory = context ? context->getObjectFactory() : nullptr;
    if (!factory)
        return nullptr;
    SmartPtr<FactoryNode> created = factory->createFromLua(description);
    SmartPtr<GameNode> child(dynamic_cast<GameNode*>(created.get()));
    if (child)
        self->addChild(child.get());
    return child;
}

// A node the engine has destroyed keeps its table, with no node behind it: adding it would do
// nothing, so it is refused with a line, as is whatever is no node.
void addChild(GameNode* self, LuaVar child)
{
    if (auto* node = dynamic_cast<GameNode*>(child.toInterface()))
    {
        self->addChild(node);
        return;
    }
    if (child.isTable() && !child.getCpp().isNil())
        logFault("GameNode:addChild: the node is gone (the engine destroyed it); nothing is added\n");
    else
        logFault("GameNode:addChild: %s is no node; nothing is added\n", child.typeName());
}

void becomeChildOf(GameNode* self, GameNode* parent)
{
    if (!parent)
    {
        LuaWrapperBase::argumentError(kFirstArgument);
        return;
    }
    ChildList::reparentKeepingPosition(self, parent);
}

void bringToFront(GameNode* self)
{
    if (!self->getParent())
    {
        LuaWrapperBase::argumentError(kSelfArgument);
        return;
    }
    ChildList::append(self, self->getParent());
}

void sendToBack(GameNode* self)
{
    if (!self->getParent())
    {
        LuaWrapperBase::argumentError(kSelfArgument);
        return;
    }
    ChildList::prepend(self, self->getParent());
}

void moveBehind(GameNode* self, GameNode* sibling)
{
    if (!sibling)
    {
        LuaWrapperBase::argumentError(kFirstArgument);
        return;
    }
    ChildList::insertBefore(self, sibling);
}

void moveInFrontOf(GameNode* self, GameNode* sibling)
{
    if (!sibling)
    {
        LuaWrapperBase::argumentError(kFirstArgument);
        return;
    }
    ChildList::insertAfter(self, sibling);
}

// A name, or {name, recursive}; recursive unless element 2 is present and false.
GameNode* getChild(GameNode* self, LuaVar argument)
{
    std::string name;
    bool recursive = true;
    if (argument.isTable())
    {
        if (!argument.readStringAt(1, name))
        {
            LuaWrapperBase::argumentError(kFirstArgument);
            return nullptr;
        }
        LuaVar second = argument.getAt(2);
        recursive = second.isNil() || second.toBool();
    }
    else if (!argument.tryGetString(name))
    {
        LuaWrapperBase::argumentError(kFirstArgument);
        return nullptr;
    }
    return self->findChild(name, recursive);
}

Point_t<float> getScreenLocation(GameNode* self)
{
    return Point_t<float>(self->getScreenX(), self->getScreenY());
}

Point_t<float> toLocal(GameNode* self, float x, float y)
{
    return self->globalToLocal(x, y);
}

Point_t<float> toGlobal(GameNode* self, float x, float y)
{
    return self->localToGlobal(x, y);
}

void getTooltip(GameNode*) {}

std::string objectText(LuaVar value)
{
    return LuaObject::toString(value);
}

// Declares self and the two named coordinates, so that node:method{x = 1, y = 2} works too.
void declarePoint(LuaWrapperBase* wrapper)
{
    if (wrapper)
        wrapper->addParameter("").addParameter("x").addParameter("y");
}

void registerSetters(const LuaVar& nodeClass)
{
    bindSetter(nodeClass, "setX", "x", &GameNode::setX);
    bindSetter(nodeClass, "setY", "y", &GameNode::setY);
    bindSetter(nodeClass, "setName", "name", &GameNode::setName);
    declarePoint(bindSetter(nodeClass, "setLocation", "location", &GameNode::setLocation));
    bindSetter(nodeClass, "setSuspended", "suspended", &GameNode::setSuspended);
    bindSetter(nodeClass, "setVisible", "visible", &GameNode::setVisible);
    bindSetter(nodeClass, "setTag", "tag", &GameNode::setTag);
    // Links and the tooltip change only through the methods made for them.
    bindInvalidSetter(nodeClass, "setParent", "parent");
    bindInvalidSetter(nodeClass, "setChild", "child");
    bindInvalidSetter(nodeClass, "setSibling", "sibling");
    bindInvalidSetter(nodeClass, "setTooltip", "tooltip");
    bindSetter(nodeClass, "setOnTick", "onTick", &GameNode::setOnTick);
    bindSetter(nodeClass, "setObsolete", "obsolete", &GameNode::setObsolete);
}

void registerGetters(const LuaVar& nodeClass)
{
    bindGetter(nodeClass, "getX", "x", &GameNode::getX);
    bindGetter(nodeClass, "getY", "y", &GameNode::getY);
    bindGetter(nodeClass, "getName", "name", &GameNode::getName);
    bindGetter(nodeClass, "getParentX", "parentX", &GameNode::getParentX);
    bindGetter(nodeClass, "getParentY", "parentY", &GameNode::getParentY);
    bindGetter(nodeClass, "getScreenX", "screenX", &GameNode::getScreenX);
    bindGetter(nodeClass, "getScreenY", "screenY", &GameNode::getScreenY);
    bindGetter(nodeClass, "getLocation", "location", &GameNode::getLocation);
    bindGetter(nodeClass, "getScreenLocation", "screenLocation", &getScreenLocation);
    bindGetter(nodeClass, "isSuspended", "suspended", &GameNode::isSuspended);
    bindGetter(nodeClass, "isVisible", "visible", &GameNode::isVisible);
    bindGetter(nodeClass, "getTag", "tag", &GameNode::getTag);
    bindGetter(nodeClass, "getParent", "parent", &GameNode::getParent);
    bindGetter(nodeClass, "getSibling", "sibling", &GameNode::getSibling);
    bindGetter(nodeClass, "getTooltip", "tooltip", &getTooltip);
}

// A frame time that is no number of ms from 0 to a long hitch is the calling script's fault: refused
// with a line naming its place, the node not ticked.
void tickFromScript(GameNode* self, double ms)
{
    if (acceptScriptTime(ms, ScriptTimeKind::Tick,
                         "GameNode: \"" + logName(self->getName()) + "\" is ticked by"))
        self->tick(static_cast<int>(ms));
}

void registerMethods(const LuaVar& nodeClass)
{
    bindFunction(nodeClass, "__tostring", &objectText);
    bindMethod(nodeClass, "reset", &GameNode::reset);
    bindMethod(nodeClass, "set", &setFromDescription);
    // The node's own frame: the faults the engine meets in it are its own, not the calling script's.
    if (LuaWrapperBase* tick = bindMethod(nodeClass, "tick", &tickFromScript))
        tick->setEnginesOwnWork(true);
    bindMethod(nodeClass, "removeFromParent", &removeFromParent);
    bindMethod(nodeClass, "newChild", &newChild);
    bindMethod(nodeClass, "addChild", &addChild);
    bindMethod(nodeClass, "becomeChildOf", &becomeChildOf);
    bindMethod(nodeClass, "bringToFront", &bringToFront);
    bindMethod(nodeClass, "sendToBack", &sendToBack);
    bindMethod(nodeClass, "moveBehind", &moveBehind);
    bindMethod(nodeClass, "moveInFrontOf", &moveInFrontOf);
    declarePoint(bindMethod(nodeClass, "toLocal", &toLocal));
    declarePoint(bindMethod(nodeClass, "toGlobal", &toGlobal));
    declarePoint(bindMethod(nodeClass, "isInside", &GameNode::isInside));
    bindMethod(nodeClass, "getChild", &getChild);
    // "child" is the same bound function under a second name.
    LuaVar classTable = nodeClass;
    classTable["child"] = LuaVar(nodeClass["getChild"]);
    bindMethod(nodeClass, "firstChild", &GameNode::firstChild);
}

} // namespace

void GameNode::registerLuaClass(LuaState& host)
{
    if (!hasLuaClass(host, "LuaObject"))
        LuaObject::registerLuaClass(host);
    LuaVar nodeClass = createCppClass(host, "GameNode", "LuaObject");
    if (!nodeClass.isTable())
        return;
    registerSetters(nodeClass);
    registerGetters(nodeClass);
    registerMethods(nodeClass);
}

std::shared_ptr<Factory> GameNode::createFactory()
{
    return std::make_shared<NodeFactory<GameNode>>();
}

} // namespace Tovan2
