/*
 * Keeps a node's children in a hash map by name and, beside it, in an order list with a parallel
 * list of stamps. The stamp held in a map slot leads to the child's place in the order list, so a
 * change to the children has to touch the three containers together. Single adds go through
 * remove() and append(); addAll() does the same work in bulk without calling either. The typed
 * getters start from getProperty() and cast what it returns. applySetup() merges in children of a
 * named setup before it walks down.
 */
#include "engine/core/property/PropertyNode.h"

#include "engine/core/property/PropertyCheck.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/property/PropertyVector.h"
#include "engine/core/property/SetupResolver.h"

#include <algorithm>

namespace Tovan2
{

PropertyNode::PropertyNode(const std::string& name, const std::string& type)
    : AbstractProperty(PropertyKindNode, type, name)
{
}

// The copy is a plain PropertyNode whatever the class of this object, so a derived class needs its
// own override, as PropertyStore has. Names are unique here, so each add() simply appends, and the
// copy's stamps start again at 0.
PropertyPtr PropertyNode::clone() const
{
    auto copy = std::make_shared<PropertyNode>(m_name, m_type);
    for (const PropertyPtr& child : m_ordered)
        copy->add(child->clone());
    return copy;
}

void PropertyNode::assign(const PropertyPtr& other)
{
    auto* node = dynamic_cast<const PropertyNode*>(other.get());
    // A source that is no node is reported and leaves this node unchanged; assigning a node to
    // itself is accepted and does nothing.
    if (!TOVAN2_PROPERTY_CHECK(node != nullptr, "a node is assigned from a node only") || node == this)
        return;
    AbstractProperty::assign(other);
    shareChildrenOf(*node);
}

void PropertyNode::shareChildrenOf(const PropertyNode& other)
{
    // The order list is emptied before it is refilled, so copying from itself would lose the
    // children.
    if (&other == this)
        return;
    m_byName = other.m_byName;
    m_ordered = ROVodiru<PropertyPtr>();
    m_ordered.reserve(other.m_ordered.size());
    for (const PropertyPtr& child : other.m_ordered)
        m_ordered.pushBack(child);
    // The copied map slots carry stamps issued by the other node, so its stamp list and counter
    // must come along; otherwise placeOf() would not find the children. From here on both nodes
    // can add and remove children independently, but a change inside a child shows in both.
    m_stamps = other.m_stamps;
    m_nextStamp = other.m_nextStamp;
}

void PropertyNode::applySetup(SetupResolver& resolver)
{
    if (!resolver.enter(this))
        return;
    // The work sits in its own function so that its early return still reaches leave(). A node the
    // resolver refuses to enter is neither changed nor walked.
    applySetupOnce(resolver);
    resolver.leave(this);
}

void PropertyNode::applySetupOnce(SetupResolver& resolver)
{
    auto setupEntry = m_byName.find("setup");
    if (setupEntry != m_byName.end())
    {
        auto* value = dynamic_cast<const PropertyValue*>(setupEntry->second.entry.get());
        // The text is copied because remove() may destroy the value. A "setup" child that is not a
        // value gives an empty name: it is still removed, and nothing is pulled in.
        const std::string setupName = value ? value->getText() : std::string();
        remove("setup");
        if (!setupName.empty())
        {
            PropertyNodePtr setup = resolver.resolve(setupName);
            if (!setup)
                return;
            // Own children win: a node with a=1 and a setup with a=2 and b=3 end up as a=1, b=3.
            // Pulled-in children are the setup's own objects, so the walk below changes them for
            // the setup too. Entries the resolver has in progress are passed over, so that a node
            // being walked is not added beneath itself.
            for (const PropertyPtr& child : setup->m_ordered)
                if (m_byName.find(child->getName()) == m_byName.end() && !resolver.isInProgress(child.get()))
                    add(child);
        }
    }
    // By index, holding each child: a child's setups may reach back into shared entries.
    for (int32_t i = 0; i < m_ordered.size(); ++i)
    {
        PropertyPtr child = m_ordered[i];
        child->applySetup(resolver);
    }
}

PropertyPtr PropertyNode::add(const PropertyPtr& entry)
{
    if (!entry)
        return entry;
    // Hold the entry: it may be the very child that remove() drops.
    PropertyPtr held = entry;
    remove(held->getName());
    append(held);
    return held;
}

// The name must be free: emplace() would keep an existing slot while the order list still grew,
// and the containers would disagree. add() sees to this by calling remove() first.
void PropertyNode::append(const PropertyPtr& entry)
{
    const uint64_t stamp = m_nextStamp++;
    m_byName.emplace(entry->getName(), Slot{entry, stamp});
    m_ordered.pushBack(entry);
    m_stamps.push_back(stamp);
}

// With stamps 0, 2, 5, asking for 2 gives place 1; asking for 3 lands on 5, which is not equal,
// and gives -1.
int32_t PropertyNode::placeOf(uint64_t stamp) const
{
    auto found = std::lower_bound(m_stamps.begin(), m_stamps.end(), stamp);
    return found != m_stamps.end() && *found == stamp ? static_cast<int32_t>(found - m_stamps.begin()) : -1;
}

// Works on the containers directly, so a derived class's add() or remove() is not called for these
// entries.
void PropertyNode::addAll(const std::vector<PropertyPtr>& entries)
{
    // As add() one by one: a replaced child leaves its place, the new one goes to the end. The
    // places left are closed in one pass at the end instead of one shift per replacement.
    std::vector<uint64_t> replaced;
    m_byName.reserve(m_byName.size() + entries.size());
    m_ordered.reserve(m_ordered.size() + static_cast<int32_t>(entries.size()));
    m_stamps.reserve(m_stamps.size() + entries.size());
    for (const PropertyPtr& entry : entries)
    {
        if (!entry)
            continue;
        const uint64_t stamp = m_nextStamp++;
        // With A at stamp 0 and B at 1, adding A, C and A again issues 2, 3 and 4. A's slot goes
        // from 0 to 2 to 4, the replaced stamps are 0 and 2, and the order ends as B, C, A.
        auto [slot, added] = m_byName.try_emplace(entry->getName(), Slot{entry, stamp});
        if (!added)
        {
            replaced.push_back(slot->second.stamp);
            slot->second = Slot{entry, stamp};
        }
        m_ordered.pushBack(entry);
        m_stamps.push_back(stamp);
    }
    if (replaced.empty())
        return;
    // Replaced stamps come in the order the names are met, so re-adding B before A gives 1, 0; the
    // binary search below needs them sorted. Each stands exactly once in the order list, which
    // makes the reserved sizes exact.
    std::sort(replaced.begin(), replaced.end());
    ROVodiru<PropertyPtr> kept;
    kept.reserve(m_ordered.size() - static_cast<int32_t>(replaced.size()));
    std::vector<uint64_t> keptStamps;
    keptStamps.reserve(m_stamps.size() - replaced.size());
    for (int32_t i = 0; i < m_ordered.size(); ++i)
    {
        if (std::binary_search(replaced.begin(), replaced.end(), m_stamps[i]))
            continue;
        kept.pushBack(m_ordered[i]);
        keptStamps.push_back(m_stamps[i]);
    }
    m_ordered = std::move(kept);
    m_stamps = std::move(keptStamps);
}

PropertyVectorPtr PropertyNode::addVector(const std::string& name)
{
    auto vector = std::make_shared<PropertyVector>(name);
    add(vector);
    return vector;
}

PropertyNodePtr PropertyNode::addNode(const std::string& name, const std::string& type)
{
    auto node = std::make_shared<PropertyNode>(name, type);
    add(node);
    return node;
}

// The raw pointer gets its reference count here, so it must not already belong to another shared
// pointer.
PropertyPtr PropertyNode::add(AbstractProperty* entry)
{
    return add(PropertyPtr(entry));
}

PropertyValuePtr PropertyNode::addBool(const std::string& name, bool value, bool untyped)
{
    auto entry = std::make_shared<PropertyValue>(name, untyped ? std::string() : std::string("Boolean"),
                                                 value ? "true" : "false");
    add(entry);
    return entry;
}

void PropertyNode::remove(const std::string& name)
{
    auto found = m_byName.find(name);
    if (found == m_byName.end())
        return;
    // Held until the end: the child may own the name being looked up.
    PropertyPtr held = found->second.entry;
    // The place is looked up while the slot still exists. Both lists are cut at the same index to
    // stay aligned; the stamps left have gaps but still rise, which is all placeOf() needs.
    const int32_t place = placeOf(found->second.stamp);
    if (place >= 0)
    {
        m_ordered.erase(m_ordered.begin() + place, m_ordered.begin() + place + 1);
        m_stamps.erase(m_stamps.begin() + place);
    }
    m_byName.erase(found);
}

void PropertyNode::clear()
{
    m_ordered = ROVodiru<PropertyPtr>();
    m_stamps.clear();
    m_byName.clear();
}

// The reference points into the map slot: it must not be used after the child is removed, so take
// a copy of the pointer before changing the node.
const PropertyPtr& PropertyNode::getProperty(const std::string& name) const
{
    auto found = m_byName.find(name);
    return found == m_byName.end() ? emptyProperty() : found->second.entry;
}

const PropertyPtr& PropertyNode::requireProperty(const std::string& name) const
{
    const PropertyPtr& child = getProperty(name);
    // The message is built only on failure, because the macro evaluates its text in the false
    // branch alone.
    TOVAN2_PROPERTY_CHECK(child, ("missing property " + name).c_str());
    return child;
}

PropertyValuePtr PropertyNode::getValue(const std::string& name) const
{
    return std::dynamic_pointer_cast<PropertyValue>(getProperty(name));
}

PropertyNodePtr PropertyNode::getNode(const std::string& name) const
{
    return std::dynamic_pointer_cast<PropertyNode>(getProperty(name));
}

PropertyVectorPtr PropertyNode::getVector(const std::string& name) const
{
    return std::dynamic_pointer_cast<PropertyVector>(getProperty(name));
}

bool PropertyNode::hasProperty(const std::string& name) const
{
    return m_byName.find(name) != m_byName.end();
}

std::string PropertyNode::getString(const std::string& name) const
{
    auto* value = dynamic_cast<const PropertyValue*>(getProperty(name).get());
    if (!TOVAN2_PROPERTY_CHECK(value != nullptr, ("getString needs the value " + name).c_str()))
        return std::string();
    return value->toString();
}

bool PropertyNode::getFlag(const std::string& name) const
{
    const PropertyPtr& child = getProperty(name);
    if (!child)
        return false;
    auto* value = dynamic_cast<const PropertyValue*>(child.get());
    if (!TOVAN2_PROPERTY_CHECK(value != nullptr, ("getFlag needs a value, not " + name).c_str()))
        return false;
    return propertyIsTrue(*value);
}

int32_t PropertyNode::getEnum(const std::string& name, const char* const* list, int32_t defaultValue) const
{
    auto* value = dynamic_cast<const PropertyValue*>(getProperty(name).get());
    // An absent child, one that is no value and a null list give the default without a report,
    // unlike getString().
    if (!value || !list)
        return defaultValue;
    for (int32_t i = 0; list[i]; ++i)
        if (value->getText() == list[i])
            return i;
    return defaultValue;
}

int32_t PropertyNode::getEnum(const std::string& name, const std::string (&list)[3],
                              int32_t defaultValue) const
{
    auto* value = dynamic_cast<const PropertyValue*>(getProperty(name).get());
    if (!value)
        return defaultValue;
    // This list has no terminator; exactly three strings are compared.
    for (int32_t i = 0; i < 3; ++i)
        if (value->getText() == list[i])
            return i;
    return defaultValue;
}

} // namespace Tovan2
