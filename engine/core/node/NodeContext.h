#pragma once
// What scene-graph nodes need of the application that owns them: the Lua state their tables live
// in, the object factory that builds their children from descriptions, and the animation tree
// that must forget a node when it dies. The node sits below the application, so it reaches these
// through one process-wide interface that the application implements and publishes.
namespace Tovan2
{

class GameNode;
class LuaState;
class ObjectFactory;

class iNodeContext
{
public:
    virtual ~iNodeContext() = default;

    // Null when there is none yet (or none any more).
    virtual LuaState* getLuaState() const = 0;
    virtual ObjectFactory* getObjectFactory() const = 0;
    // Called by every node's destructor; the animation tree drops the node as a client.
    virtual void nodeDestroyed(GameNode* node) = 0;
};

// The published context; null before the application publishes itself and after it withdraws.
// Without one, new nodes have no Lua table and descriptions create no children.
iNodeContext* getNodeContext();
void setNodeContext(iNodeContext* context);

} // namespace Tovan2
