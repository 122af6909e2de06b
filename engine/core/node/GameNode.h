#pragma once
// The node of the scene graph and the base of everything placed on screen. A node has a name, a
// position in its parent's space, a tag, three flags (obsolete, suspended, visible), an ordered
// list of children and a Lua table through which scripts see it.
//
// Ownership: a node starts with a count of 0; the child list that takes it holds one reference,
// and moving it between lists keeps that reference. It leaves the tree by being marked obsolete:
// the purge unlinks it and gives the list's reference back, which destroys it unless something
// else holds it. Child order is drawing order: the last child is drawn last, in front.
#include "engine/core/containers/RefCount.h"
#include "engine/core/geometry/Matrix3x3.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rectangle.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/ScriptTurn.h"
#include "engine/core/lua/classes/LuaObject.h"
#include "engine/core/node/BoundingBox.h"
#include "engine/core/object/BaseObject.h"
#include "engine/core/object/Factory.h"
#include "engine/core/object/ToStringable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Tovan2
{

class AnimTree;
class ChildList;
class Graphics;
class LuaDescriptionRead;
class LuaState;
class LuaTickErrors;
class Modifier;
class PropertyNode;
template <typename P, typename R> class Fans_t;

// The region a node clips its subtree to.
using ClipRegion = Fans_t<Point_t<float>, Rectangle_t<float>>;

class GameNode : public BaseObject, public ToStringable, public iRefCountImpl, public LuaObject
{
public:
    // A node with the initial values; its table is made in the published context's Lua state.
    explicit GameNode(const std::string& name = std::string());
    // Copies x, y, tag, suspended, visible and the name; links and children are not copied and the
    // copy gets a table of its own.
    GameNode(const GameNode& other);
    GameNode& operator=(const GameNode&) = delete;
    // Releases the children (last first), tells the animation tree, and leaves the table reading
    // "<deleted>".
    ~GameNode() override;

    // Descriptions.
    virtual void loadFromProperties(const PropertyNode* node);
    virtual void set(const LuaVar& description);
    // set, unless the node's set is running further up: a description that sets its own node again
    // would be read without end. Such a call is refused with a log line, and the running read of the
    // description stops (its remaining fields read as nil). False when refused.
    bool applyDescription(const LuaVar& description);
    // Back to the initial values, the name emptied and the Lua "onTick" removed.
    virtual void reset();
    // Writes the values that differ from the initial ones; a handle holding no table gets a new one.
    virtual void saveToLua(LuaVar& table);

    // Null (no clipping) for a plain node.
    virtual const std::shared_ptr<ClipRegion>& getClipRegion();
    // The node's own content; a plain node draws nothing.
    virtual void draw(Graphics& graphics);

    virtual float getX() const;
    virtual void setX(float x);
    virtual float getY() const;
    virtual void setY(float y);
    // setX then setY, both virtual.
    virtual void setLocation(float x, float y);
    virtual Point_t<float> getLocation() const;
    virtual Rectangle_t<float> getRect() const;
    // A screen point in this node's space, and back.
    virtual Point_t<float> globalToLocal(float x, float y);
    virtual bool getInverseLocalMatrix(Matrix3x3& matrix);
    virtual Point_t<float> localToGlobal(float x, float y);
    // Writes the translation into a matrix the caller set to identity; false, leaving it alone,
    // when the node stands within 0.001 of its parent's origin.
    virtual bool getLocalMatrix(Matrix3x3& matrix);
    // The node's own content under the matrix; the empty box for a plain node.
    virtual BoundingBox getBounds(const Matrix3x3& matrix);
    virtual bool isInside(float x, float y);
    virtual int getTag() const;
    virtual void setTag(int tag);
    // Appends the child as the front-most; null is ignored, and so is a child that would contain
    // this node.
    virtual void addChild(GameNode* child);
    virtual void setObsolete(bool obsolete);
    virtual void setVisible(bool visible);
    virtual bool hasTooltip() const;
    // Dialogs answer true and are then iInputListener too.
    virtual bool isInputListener() const;
    virtual void cancelInput();
    virtual void onCommand(const std::string& command, GameNode* sender);
    // Turns an animation description into modifiers through the installed description parser
    // (the scene library's); without one nothing is attached.
    virtual void parseAnimation(std::shared_ptr<Modifier>& out, AnimTree* tree, const LuaVar& description,
                                int durationMs);
    // The native per-frame step; a plain node does nothing.
    virtual void tick(int ms);

    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    bool isSuspended() const { return m_suspended; }
    void setSuspended(bool suspended) { m_suspended = suspended; }
    bool isVisible() const { return m_visible; }
    bool isObsolete() const { return m_obsolete; }
    GameNode* getParent() const { return m_parent; }
    GameNode* getSibling() const { return m_nextSibling; }
    GameNode* firstChild() const { return m_firstChild; }
    GameNode* lastChild() const { return m_lastChild; }
    GameNode* getPreviousSibling() const { return m_prevSibling; }
    bool isOnTickEnabled() const { return m_onTickEnabled; }

    // The first child of that name, children first to last, depth-first pre-order when recursive;
    // obsolete children are skipped with their subtrees.
    GameNode* findChild(const std::string& name, bool recursive);

    // The node's origin on screen.
    float getScreenX();
    float getScreenY();
    Point_t<float> getScreenPoint();
    // The parent's origin on screen; 0 without a parent.
    float getParentX();
    float getParentY();

    // Multiplies the local matrices from this node (or its parent) up to the ancestor, exclusive,
    // into out, which the caller sets to identity: out then maps this space into the ancestor's.
    // A null ancestor, or one not on the chain, means the screen. True when any matrix applied.
    bool getTransformTo(Matrix3x3& out, GameNode* ancestor, bool includeSelf);
    // The same walk with the inverse matrices: out maps the ancestor's space into this one.
    bool getInverseTransformTo(Matrix3x3& out, GameNode* ancestor, bool includeSelf);

    // The bounds of the node (when includeSelf) and of all its descendants under the matrix.
    BoundingBox getSubtreeBounds(bool includeSelf, const Matrix3x3& matrix);
    // The same in the ancestor's space.
    static BoundingBox getSubtreeBoundsIn(GameNode* ancestor, GameNode* node, bool includeSelf);

    // The tick task's per-frame entry: the Lua "onTick" when there is one, otherwise tick. Its
    // script errors are counted with the nearest iTickErrorOwner among the node and its ancestors,
    // else with the node itself: the first traceback is written, then a count line at least once a
    // minute of the frames' time while they go on, and one when the node is removed or destroyed.
    // The "onTick" is a per-frame call: when its turn waits (LuaCallBudget::takeTurn) the node does
    // its own frame, tick, instead.
    void callOnTick(int ms);
    // Stores (a value) or removes (nil) the Lua "onTick" and enables the lookup accordingly.
    void setOnTick(const LuaVar& function);

    // The class "GameNode" with its methods and properties.
    static void registerLuaClass(LuaState& host);

    // ToStringable: the base text followed by the quoted name when there is one.
    std::string toString() const override;
    std::string toDebugString() const override;

    // LuaObject.
    LuaVar& getLuaTable() override { return m_luaTable; }
    void createLuaTable() override;

    // Creates plain nodes for the object factory.
    static std::shared_ptr<Factory> createFactory();

protected:
    // For the root, which is given its Lua state instead of taking the context's.
    GameNode(const std::string& name, LuaState* host);

private:
    friend class ChildList;
    friend bool isBeforeInTree(const GameNode* a, const GameNode* b);

    void makeLuaTable(LuaState* host);
    // The count line of the "onTick" errors not yet reported, when the node counts its own.
    void reportTickErrors();

    GameNode* m_parent = nullptr;
    // The child list is doubly linked with a tail, so appending and unlinking take constant time.
    GameNode* m_nextSibling = nullptr;
    GameNode* m_prevSibling = nullptr;
    GameNode* m_firstChild = nullptr;
    GameNode* m_lastChild = nullptr;
    // The node's place among its siblings: the keys grow from first to last child, so that two
    // siblings are ordered without walking the list (ChildList keeps them).
    int64_t m_siblingKey = 0;
    float m_x = 0.0f;
    float m_y = 0.0f;
    int m_tag = 0;
    bool m_obsolete = false;
    bool m_suspended = false;
    bool m_visible = true;
    std::string m_name;
    LuaVar m_luaTable;
    bool m_onTickEnabled = true;
    ScriptTurn m_scriptTurn;
    // The read of the description that the node's running set takes its values from; none
    // while no set runs.
    LuaDescriptionRead* m_runningSet = nullptr;
    // The errors of the node's "onTick" when no owner above counts them; made at the first one.
    std::unique_ptr<LuaTickErrors> m_tickErrors;
};

// Whether a comes before b in the depth-first pre-order of the tree they share (a node comes
// before its descendants); false when they are the same node or in different trees. It costs the
// two nodes' depths, whatever the number of their siblings.
bool isBeforeInTree(const GameNode* a, const GameNode* b);

// The front-most node of the sibling chain starting at first, and of their subtrees, that the
// predicate accepts (an empty predicate accepts any). Hidden and obsolete nodes are skipped with
// their subtrees; within a node, its children are searched before itself.
GameNode* findNodeWhere(GameNode* first, const std::function<bool(GameNode*)>& predicate);

} // namespace Tovan2
