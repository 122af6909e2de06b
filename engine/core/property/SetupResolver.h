#pragma once
// Setups are shared definitions that nodes pull in by naming them in a "setup" child. The resolver
// finds them through a lookup (the data manager's collection of setups) and resolves each setup's own
// setups before it is used, so chains resolve innermost first whatever order the nodes are visited in.
#include "engine/core/property/AbstractProperty.h"

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace Tovan2
{

class SetupResolver
{
public:
    // The lookup returns the setup of a name, or an empty pointer when there is none.
    using Lookup = std::function<PropertyNodePtr(const std::string& name)>;

    explicit SetupResolver(Lookup lookup);

    // The named setup, its own setups already applied; empty when there is no such setup or when it
    // would include itself through its chain (reported once per cycle).
    PropertyNodePtr resolve(const std::string& name);

    // Marks a node whose setups are being applied. A node already in progress is one of the nodes
    // above on the current path; entering it again, or giving it to itself as a child, would make
    // the tree a cycle.
    bool enter(const PropertyNode* node);
    void leave(const PropertyNode* node);
    bool isInProgress(const AbstractProperty* entry) const;

private:
    Lookup m_lookup;
    std::vector<std::string> m_active;
    // Held, so that a setup handed out fresh by the lookup cannot be mistaken for a freed one.
    std::unordered_set<PropertyNodePtr> m_done;
    std::unordered_set<const AbstractProperty*> m_inProgress;
};

} // namespace Tovan2
