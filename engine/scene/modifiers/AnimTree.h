#pragma once
// The root of a modifier tree, named "Animation Tree". It adds the pass counter that stamps every
// attached modifier, the per-frame purge of finished modifiers, the bookkeeping that builds
// sequences and simultaneous blocks from Lua descriptions, and pausing, cancelling and completing
// modifiers by name. The application owns one; its tick task runs pass once a frame and its purge
// task runs purge after it.
#include "engine/scene/modifiers/ModifierRoot.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Tovan2
{

class GameNode;
class ModifierGroup;

// What "anim.animation" needs of a scene: a new named group under the scene's own root. Scenes
// implement it.
class iAnimationGroupHost
{
public:
    virtual ~iAnimationGroupHost() = default;
    virtual std::shared_ptr<ModifierGroup> addAnimationGroup(const std::string& name) = 0;
};

class AnimTree : public ModifierRoot
{
public:
    // The owner is kept, not used.
    explicit AnimTree(void* owner = nullptr);
    // A tree whose own tree reference points at itself, as the application's is.
    static std::shared_ptr<AnimTree> create(void* owner = nullptr);
    ~AnimTree() override;

    // A tree reads nothing from a description.
    void loadFromLua(const LuaVar& description) override;

    // One frame: nothing while the tree is paused; otherwise the pass counter goes up by one and
    // the children are ticked with it. Returns what the children left (-1 while anything runs).
    int pass(int ms);
    int32_t getPassNumber() const { return m_pass; }
    // Raises the pass counter by one and returns it.
    int32_t nextPass() { return ++m_pass; }

    // Depth-first: every finished or removed modifier below (and including) the modifier leaves
    // the tree, its children taking its place. A done modifier with kind flag 2 first cancels its
    // nearest enclosing group, with kind flag 1 marks its client obsolete.
    static void purge(const Ptr& modifier);
    // The same below the modifier only: the modifier itself stays where it is, as a holder that
    // ticks its own lists outside any tree needs.
    static void purgeDescendants(Modifier& modifier);

    // Finishing. Both raise the pass counter first, so what a finishing modifier attaches is
    // left running. complete finishes everything below the modifier, not the modifier itself.
    void complete(const Ptr& modifier);
    void completeAll();

    // Sequences and simultaneous blocks (the builder of Lua animation descriptions).

    // The anchor becomes a new group of that name added to the parent.
    void beginSequence(const Ptr& parent, const std::string& name);
    // The node becomes the modifier's client; outside a block the modifier goes into the anchor
    // (with add), inside a block beside the block's last modifier. Null modifier or no anchor:
    // reported, nothing attached.
    Ptr addAnimation(GameNode* node, const Ptr& modifier, int durationMs);
    void beginSimultaneousAnimation();
    // Closes the block with a delay as long as its longest member, beside the block's last (or
    // the anchor); the delay becomes the anchor, so what follows starts when the block ends.
    void endSimultaneousAnimation(GameNode* node);
    // anchor := anchor's add of the modifier. Returns the anchor.
    static Ptr& addSequential(Ptr& anchor, const Ptr& modifier);

    bool isSimultaneous() const { return m_simultaneous; }
    const Ptr& getAnchor() const { return m_anchor; }
    void setAnchor(const Ptr& anchor) { m_anchor = anchor; }
    const Ptr& getLastOfBlock() const { return m_lastOfBlock; }
    int getLongest() const { return m_longest; }
    void* getOwner() const { return m_owner; }

    // By name, on the application's tree. Roots and groups match their own name; plain modifiers
    // never do. Empty without an application or tree.
    static Ptr findAnimation(const std::string& name);
    // Each does nothing for an empty reference.
    static void pauseAnimation(const Ptr& modifier, bool paused);
    static void cancelAnimation(const Ptr& modifier);
    // The complete of the tree the modifier runs in (Modifier::getTree: else the application's).
    static void completeAnimation(const Ptr& modifier);

    // The class "AnimTree" (base "ModifierRoot"), and the Lua functions "tovan.pauseAnimation",
    // "tovan.cancelAnimation", "tovan.completeAnimation", "tovan.completeAnimations", "anim.get"
    // and "anim.animation".
    static void registerLuaClass(LuaState& host);

private:
    static bool leaves(Modifier& modifier);
    // Applies the options of a done modifier that leaves.
    static void applyOptions(Modifier& modifier);
    // Purges the members of one of the owner's lists; the members that leave are taken out in one
    // sweep, their children standing in their places.
    static void purgeMembers(List& list, Modifier& owner);

    int32_t m_pass = 0;
    void* m_owner;
    bool m_simultaneous = false;
    Ptr m_anchor;
    Ptr m_lastOfBlock;
    int32_t m_longest = 0;
    Ptr m_spare;
};

} // namespace Tovan2
