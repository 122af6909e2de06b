#pragma once
// A unit of animation or behaviour that acts on one node, its client, and is advanced once per
// frame. Modifiers form trees: each owns an ordered list of children that start when it has
// finished ("at end"), and a modifier can be placed beside another so that both run at once
// ("also"). The root of a tree is an animation tree, which the tick task advances once a frame.
//
// Ownership: a modifier is always held by std::shared_ptr (its parent's list, a group's contents,
// or some other holder). Parent and tree are weak, the client is a weak node reference, so nothing
// keeps a tree alive in a cycle and a destroyed client reads as null. The Lua table does not keep
// the modifier alive; once it dies the table reads "<deleted>" under "__cpp".
//
// Tick contract: tick(ms) returns the part of ms it did not use (0 or more) when it has ended, or a
// negative number while it goes on. A finishing modifier hands what it did not use to its children
// in the same frame; a modifier attached during a pass starts in the next pass.
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/containers/WeakRef.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/classes/LuaObject.h"
#include "engine/core/node/GameNode.h"
#include "engine/core/object/BaseObject.h"
#include "engine/core/object/ToStringable.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Tovan2
{

class AnimTree;
class LuaState;
class ModifierGroup;
class PropertyNode;

class Modifier : public BaseObject, public LuaObject, public ToStringable
{
    friend class AnimTree;
    friend class ModifierGroup;

public:
    using Ptr = std::shared_ptr<Modifier>;
    using List = ROVodiru<std::shared_ptr<Modifier>>;

    // Kind flags. 1 and 2 tell the purge what to do once the modifier is done; 4 and 8 tell timed
    // kinds where their values start.
    enum KindFlags : uint32_t
    {
        KindObsoleteClient = 1, // when done, mark the client obsolete
        KindCancelGroup = 2,    // when done, cancel the nearest enclosing group
        KindFromCurrent = 4,    // at start, take the start value from the client's current state
        KindRelative = 8,       // target values are offsets from the start value
    };

    // Status flags.
    enum StatusFlags : uint32_t
    {
        StatusStarted = 1, // the start hook has run
        StatusDone = 2,    // set by finish
    };

    // A modifier with a Lua table of class "Modifier" when the application has a Lua state.
    Modifier();
    Modifier(const Modifier&) = delete;
    Modifier& operator=(const Modifier&) = delete;
    // Leaves the table reading "<deleted>" and releases the children.
    ~Modifier() override;

    // Virtual operations.

    // Does nothing.
    virtual void loadFromProperties(const PropertyNode* node);
    // Reads "setup"/"init", "client", "name" and "onTick".
    virtual void loadFromLua(const LuaVar& description);
    // The Lua "onTick" of the table decides; without one the modifier runs until finished or removed.
    virtual int tick(int ms);
    // The tick pass over the children; an empty list gives ms back unchanged.
    virtual int tickChildren(int ms, int32_t pass);
    // Removed, or done. A pass hands time to the children only then.
    virtual bool isFinished();
    virtual void setRemoved(bool removed);
    // Points the weak client reference at the node (counts are not touched); null clears it.
    virtual void setClient(GameNode* node);
    virtual void clearClient();
    // Marks a live client obsolete.
    virtual void obsoleteClient();
    // Runs once, right before the first tick. Takes the inheritable client when it has none alive.
    virtual void onStart();
    // Sets the done bit.
    virtual void finish();
    // False; a group answers whether its contents are non-empty.
    virtual bool hasContents();
    // The done bit; the purge takes a done modifier out of the tree.
    virtual bool getIsDone();
    // A destroyed node: when it is the client, the client is cleared and the modifier removed;
    // the call goes on to every child either way.
    virtual void clientDestroyed(GameNode* node);
    // The client that modifiers below inherit: the parent's answer (a group gives its own client).
    virtual SmartPtr<GameNode> inheritableClient();
    // As atEnd; a group takes the modifier into its contents.
    virtual Ptr add(const Ptr& modifier);
    // The first non-null findChild of the children, in order; never this modifier itself.
    virtual Ptr findChild(const std::string& name);
    // Takes the modifier out of the children, its own children standing in its place.
    virtual bool removeChild(Modifier* modifier);
    // Inserts the modifier right after existing; false, inserting nothing, when existing is absent.
    virtual bool insertAfter(Modifier* existing, const Ptr& modifier);

    // LuaObject.
    LuaVar& getLuaTable() override { return m_luaTable; }
    void createLuaTable() override;

    // Attaching. Each takes the modifier out of its old parent first (its children stay there),
    // shares the tree and stamps it with the tree's current pass number. Null is ignored.

    // Runs the modifier after this one (appends it to the children).
    Ptr atEnd(const Ptr& modifier);
    // Runs the modifier beside this one (in the parent's list, right after this one). Refused
    // (null result) when this modifier has no parent.
    Ptr also(const Ptr& modifier);
    std::shared_ptr<ModifierGroup> addGroup(const std::string& name);
    std::shared_ptr<ModifierGroup> atEndGroup(const std::string& name);
    // Null when this modifier has no parent.
    std::shared_ptr<ModifierGroup> alsoGroup(const std::string& name);

    Ptr getParent() const { return m_parent.lock(); }
    // The owning tree, else the application's animation tree; null when neither exists.
    std::shared_ptr<AnimTree> getTree() const;
    // Sets the tree of this modifier and of every descendant (children and contents).
    void setTree(const std::shared_ptr<AnimTree>& tree);
    // When one of the two has a tree and the other none, the other (with its descendants) gets it.
    static void shareTree(Modifier& a, Modifier& b);
    // Leaves the parent (the children take this modifier's place there) and releases the children.
    void detach();
    // Marks every descendant through the children lists removed.
    void cancelChildren();
    // The tick pass over one list: -1 while anything in it runs, is paused or was attached in
    // this pass; otherwise the smallest leftover handed back by the finished modifiers' children.
    static int tickList(const List& list, int ms, int32_t pass);

    // The modifier behind a Lua value: a modifier's table, a description with a "class", a
    // callable (a new modifier with that "onTick"); anything else gives a delay of 0 ms.
    static Ptr fromLuaValue(const LuaVar& value);

    // The class text, the quoted name and the client.
    std::string toString() const override;

    // The classes "Modifier" and "ModifierRoot" with their methods.
    static void registerLuaClass(LuaState& host);

    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    // Null when there is none or it is gone.
    SmartPtr<GameNode> getClient() const { return m_client.lock(); }

    uint32_t getKindFlags() const { return m_kindFlags; }
    void setKindFlags(uint32_t flags) { m_kindFlags = flags; }
    void addKindFlags(uint32_t flags) { m_kindFlags |= flags; }
    void clearKindFlags(uint32_t flags) { m_kindFlags &= ~flags; }
    bool hasKindFlag(uint32_t flag) const { return (m_kindFlags & flag) != 0; }

    uint32_t getStatus() const { return m_status; }
    void setStatus(uint32_t bits) { m_status |= bits; }
    void clearStatus(uint32_t bits) { m_status &= ~bits; }
    bool isStarted() const { return (m_status & StatusStarted) != 0; }
    // The done bit itself, whatever getIsDone answers.
    bool isDoneBitSet() const { return (m_status & StatusDone) != 0; }

    int32_t getPassStamp() const { return m_passStamp; }
    void setPassStamp(int32_t pass) { m_passStamp = pass; }
    bool isRemoved() const { return m_removed; }
    bool isPaused() const { return m_paused; }
    void setPaused(bool paused) { m_paused = paused; }

    const List& getChildren() const { return m_children; }
    bool hasChildren() const { return m_children.size() > 0; }
    // Null outside the list.
    Ptr getChild(int index) const;

    bool isOnTickEnabled() const { return m_onTickEnabled; }
    // Stores the value in the table under "onTick"; nil turns the lookup off.
    void setOnTick(const LuaVar& function);

    // The Lua state that modifier tables live in: the application's, null without one.
    static LuaState* getLuaHost();
    // Stores the value in the modifier's own table without passing through the class's
    // property setters (which would call back here). Nothing without a table.
    void setTableField(const char* key, const LuaVar& value);

protected:
    // Attaching helpers shared with groups.
    // Takes the modifier out of its parent's lists, its followers staying behind.
    static void leaveParent(const Ptr& modifier);
    // Stamps the modifier with the current pass number of this modifier's tree.
    void stamp(Modifier& modifier);
    // True when this modifier is other or one of its ancestors.
    bool isAncestorOrSelfOf(const Modifier& other) const;
    // Takes child out of the list, splicing its children (reparented to newParent) into its place.
    static bool spliceOut(List& list, Modifier* child, const Ptr& newParent);
    // Inserts modifier right after existing in the list; false when existing is absent.
    static bool insertAfterIn(List& list, Modifier* existing, const Ptr& modifier);
    // The own tree reference, without the application's fallback.
    std::shared_ptr<AnimTree> getOwnTree() const { return m_tree.lock(); }
    // The shared pointer that owns this modifier; empty when none does.
    Ptr self() { return sharedAs<Modifier>(); }
    void setParent(const Ptr& parent) { m_parent = parent; }
    // The second list of a group (its contents), walked with the children; null for others.
    virtual List* getContentsList() { return nullptr; }

private:
    LuaVar m_luaTable;
    std::string m_name;
    WeakRef<GameNode> m_client;
    // Compared with a dying node only, never dereferenced: the weak reference no longer answers then.
    const GameNode* m_clientIdentity = nullptr;
    uint32_t m_kindFlags = 0;
    uint32_t m_status = 0;
    int32_t m_passStamp = -1;
    bool m_removed = false;
    bool m_paused = false;
    std::weak_ptr<AnimTree> m_tree;
    std::weak_ptr<Modifier> m_parent;
    List m_children;
    bool m_onTickEnabled = true;
    // Set by the purge between deciding that the modifier leaves and taking it out of its list.
    bool m_leaving = false;
};

} // namespace Tovan2
