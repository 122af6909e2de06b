#pragma once
// The operations that keep the child lists of nodes. Each node in a list holds one reference on
// behalf of that list: linking a node that is in no list adds it, moving a node between lists
// passes it on, and only removeAll and purgeObsolete give it back. Every operation that links a
// node clears its obsolete mark, so a node marked for removal and linked again survives the purge.
//
// A link that would put a node under itself or under one of its own descendants, or next to itself,
// or next to a node that is in no list, is refused with a debug line and changes nothing.
namespace Tovan2
{

class GameNode;

class ChildList
{
public:
    // Clears the obsolete mark and takes the node out of its parent's list, handing the list's
    // reference to the caller; a node in no list gains that reference instead. The first step of
    // every re-link.
    static void detach(GameNode* node);
    // The node becomes the parent's last (front-most) child.
    static void append(GameNode* node, GameNode* parent);
    // The node becomes the parent's first (back-most) child.
    static void prepend(GameNode* node, GameNode* parent);
    // The node moves directly before (behind) the sibling; nothing when it is already there.
    static void insertBefore(GameNode* node, GameNode* sibling);
    // The node moves directly after (in front of) the sibling; nothing when it is already there.
    static void insertAfter(GameNode* node, GameNode* sibling);
    // Appends the node to the new parent, first moving it so that its origin stays where it is on
    // screen (exact while the new parent's chain only translates).
    static void reparentKeepingPosition(GameNode* node, GameNode* newParent);
    // Releases every child, last first; their obsolete marks stay as they are.
    static void removeAll(GameNode* parent);
    // Post-order over the subtree: every obsolete node is unlinked, unmarked and released, after
    // its obsolete descendants. A node in no list has no list reference to give back: it is only
    // unmarked.
    static void purgeObsolete(GameNode* node);
    // True when linking the node under the parent would close a cycle (the parent is the node or
    // lies below it).
    static bool wouldContain(GameNode* node, GameNode* parent);

private:
    friend class GameNode;

    // Takes the node out of its parent's list and clears its links; no reference changes.
    static void unlink(GameNode* node);
    // Links a detached node between two neighbours of the parent's list (null: the list's end).
    static void linkBetween(GameNode* node, GameNode* parent, GameNode* previous, GameNode* next);
    // The linked node's sibling key, between its neighbours'; the list is keyed afresh when there is
    // no room left between them.
    static void keyBetween(GameNode* node, GameNode* previous, GameNode* next);
    static void rekey(GameNode* parent);
    static void refuse(const char* operation, GameNode* node, GameNode* other);
};

} // namespace Tovan2
