#pragma once
// A named collection of entries. Names are unique among the children of one node; the children are
// kept both by name and in insertion order (the order in which they are written).
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/property/AbstractProperty.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Tovan2
{

class PropertyNode : public AbstractProperty
{
public:
    PropertyNode(const std::string& name = std::string(), const std::string& type = "Node");

    // A new node with the same name and type holding a clone of every child, in order.
    PropertyPtr clone() const override;
    // Copies kind, type and name and both containers: the children are then shared.
    void assign(const PropertyPtr& other) override;
    // Removes a "setup" child and pulls in the children of the setup it names that this node lacks
    // (shared, not copied), then passes the call on to every child. A setup that cannot be found
    // stops the walk at this node.
    void applySetup(SetupResolver& resolver) override;

    // Adds the entry under its name, first removing any child of that name, so a re-added name moves
    // to the end of the order. Returns the entry; an empty pointer is not added.
    virtual PropertyPtr add(const PropertyPtr& entry);
    // Adds the entries in order exactly as add() one by one would, in time linear in their number
    // and this node's size, however many of them share a name. Empty pointers are skipped.
    void addAll(const std::vector<PropertyPtr>& entries);
    virtual PropertyVectorPtr addVector(const std::string& name);
    virtual PropertyNodePtr addNode(const std::string& name, const std::string& type);
    // Takes ownership of the entry.
    virtual PropertyPtr add(AbstractProperty* entry);
    // A "Boolean" (untyped when untyped is set) with the text "true" or "false".
    virtual PropertyValuePtr addBool(const std::string& name, bool value, bool untyped = false);
    virtual void remove(const std::string& name);
    virtual void clear();

    // The child, or a reference to the empty pointer when there is none.
    const PropertyPtr& getProperty(const std::string& name) const;
    // The child; its absence is a programming error (reported, and the empty pointer returned).
    const PropertyPtr& requireProperty(const std::string& name) const;
    // The child as that class, or empty when absent or of another class.
    PropertyValuePtr getValue(const std::string& name) const;
    PropertyNodePtr getNode(const std::string& name) const;
    PropertyVectorPtr getVector(const std::string& name) const;
    bool hasProperty(const std::string& name) const;

    // The child's text. The child must exist and be a value (test hasProperty first); otherwise the
    // misuse is reported and the text is empty.
    std::string getString(const std::string& name) const;
    // False when the child is absent; otherwise true when its text is not empty and not "false".
    bool getFlag(const std::string& name) const;
    // The index of the first list entry equal to the child's text (case-sensitive), or the default when
    // the child is absent or matches none. The list ends with a null pointer.
    int32_t getEnum(const std::string& name, const char* const* list, int32_t defaultValue) const;
    int32_t getEnum(const std::string& name, const std::string (&list)[3], int32_t defaultValue) const;

    int32_t size() const { return m_ordered.size(); }
    // The children in insertion order.
    const ROVodiru<PropertyPtr>& getChildren() const { return m_ordered; }

protected:
    // Copies the containers of other into this node, sharing the children.
    void shareChildrenOf(const PropertyNode& other);

private:
    // A child and the stamp of its add; stamps grow with every add, so the order list is sorted by
    // them and a child's place is found by binary search rather than by a walk.
    struct Slot
    {
        PropertyPtr entry;
        uint64_t stamp;
    };

    void applySetupOnce(SetupResolver& resolver);
    void append(const PropertyPtr& entry);
    int32_t placeOf(uint64_t stamp) const;

    std::unordered_map<std::string, Slot> m_byName;
    ROVodiru<PropertyPtr> m_ordered;
    std::vector<uint64_t> m_stamps; // of m_ordered, element by element
    uint64_t m_nextStamp = 0;
};

} // namespace Tovan2
