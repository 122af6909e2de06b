#pragma once
// One entry of a typed property tree: a value, a comment, a vector or a node. Every entry has a kind,
// a type keyword ("Integer", "String", a class name for nodes, ...) and a name, and is shared freely
// through shared pointers: the same entry may sit in several trees at once.
#include "engine/core/object/BaseObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Tovan2
{

enum PropertyKind : int32_t
{
    PropertyKindComment = 1,
    PropertyKindValue = 2,
    PropertyKindVector = 3,
    PropertyKindNode = 4,
};

class AbstractProperty;
class PropertyValue;
class PropertyVector;
class PropertyNode;
class SetupResolver;

using PropertyPtr = std::shared_ptr<AbstractProperty>;
using PropertyValuePtr = std::shared_ptr<PropertyValue>;
using PropertyVectorPtr = std::shared_ptr<PropertyVector>;
using PropertyNodePtr = std::shared_ptr<PropertyNode>;

class AbstractProperty : public BaseObject
{
public:
    AbstractProperty(int32_t kind, const std::string& type, const std::string& name);
    ~AbstractProperty() override;

    // A deep copy: nothing of the result is shared with this entry.
    virtual PropertyPtr clone() const = 0;
    // Copies kind, type and name. Subclasses copy their content too, sharing children.
    virtual void assign(const PropertyPtr& other);
    // Pulls in the shared definitions ("setups") that nodes name, see PropertyNode.
    virtual void applySetup(SetupResolver& resolver) = 0;

    // Debug text: the class name and the address; values give their text instead.
    virtual std::string toString() const;
    virtual std::string toDebugString() const;

    int32_t getKind() const { return m_kind; }
    const std::string& getType() const { return m_type; }
    const std::string& getName() const { return m_name; }
    void setType(const std::string& type) { m_type = type; }
    void setName(const std::string& name) { m_name = name; }

    // The element children a load of a limited file left unread past this list's limit (a vector's
    // elements, a node's children); 0 for everything read whole.
    size_t getEntriesLeftUnread() const { return m_entriesLeftUnread; }
    void setEntriesLeftUnread(size_t count) { m_entriesLeftUnread = count; }

    // The run-time class name without the namespace ("PropertyNode").
    std::string getClassName() const;

    // The one empty pointer that failed lookups hand out by reference.
    static const PropertyPtr& emptyProperty();

protected:
    AbstractProperty(const AbstractProperty&) = default;
    AbstractProperty& operator=(const AbstractProperty&) = default;

    int32_t m_kind;
    std::string m_type;
    std::string m_name;
    size_t m_entriesLeftUnread = 0;
};

} // namespace Tovan2
