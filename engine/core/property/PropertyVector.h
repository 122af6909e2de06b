#pragma once
// An ordered list of unnamed entries (type keyword "Vector").
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/property/AbstractProperty.h"

namespace Tovan2
{

class PropertyVector : public AbstractProperty
{
public:
    explicit PropertyVector(const std::string& name = std::string());

    // Every element cloned, in order.
    PropertyPtr clone() const override;
    // Copies kind, type and name and the element pointers: the elements are then shared.
    void assign(const PropertyPtr& other) override;
    // Passed on to every element in order.
    void applySetup(SetupResolver& resolver) override;

    // Appends the entry and returns it; an empty pointer is not appended.
    virtual PropertyPtr add(const PropertyPtr& entry);
    virtual PropertyVectorPtr addVector(const std::string& name);
    virtual PropertyNodePtr addNode(const std::string& name, const std::string& type);
    // Takes ownership of the entry.
    virtual PropertyPtr add(AbstractProperty* entry);
    // An unnamed "Boolean" with the text "true" or "false".
    virtual PropertyValuePtr addBool(bool value);
    virtual void clear();

    // The element at index, or a reference to the empty pointer when the index is out of range.
    const PropertyPtr& getProperty(int32_t index) const;
    // The element as that class, or empty when it is of another class or out of range.
    PropertyNodePtr getNode(int32_t index) const;
    PropertyVectorPtr getVector(int32_t index) const;

    int32_t size() const { return m_elements.size(); }
    const ROVodiru<PropertyPtr>& getElements() const { return m_elements; }

private:
    ROVodiru<PropertyPtr> m_elements;
};

} // namespace Tovan2
