/*
 * Holds an ordered list of shared entries and lets callers append, read, copy and resolve them.
 * The adding methods all end in the add that takes a shared pointer, which keeps empty pointers
 * out of the list. clone copies the elements themselves, while assign shares them with the other
 * vector, so a later change to such an element shows in both.
 */
#include "engine/core/property/PropertyVector.h"

#include "engine/core/property/PropertyCheck.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"

namespace Tovan2
{

PropertyVector::PropertyVector(const std::string& name) : AbstractProperty(PropertyKindVector, "Vector", name)
{
}

PropertyPtr PropertyVector::clone() const
{
    auto copy = std::make_shared<PropertyVector>(m_name);
    // The constructor sets "Vector", so any other type keyword has to be carried over.
    copy->m_type = m_type;
    for (const PropertyPtr& element : m_elements)
        if (element)
            copy->add(element->clone());
    return copy;
}

void PropertyVector::assign(const PropertyPtr& other)
{
    auto* vector = dynamic_cast<const PropertyVector*>(other.get());
    // Assigning a vector to itself has to stop here, because the list is emptied below before the
    // other one is read.
    if (!TOVAN2_PROPERTY_CHECK(vector != nullptr, "a vector is assigned from a vector only") ||
        vector == this)
        return;
    AbstractProperty::assign(other);
    m_elements = ROVodiru<PropertyPtr>();
    m_elements.reserve(vector->m_elements.size());
    for (const PropertyPtr& element : vector->m_elements)
        m_elements.pushBack(element);
}

void PropertyVector::applySetup(SetupResolver& resolver)
{
    // By index: resolving a setup may touch this vector through shared entries.
    for (int32_t i = 0; i < m_elements.size(); ++i)
    {
        // The local copy of the pointer keeps the element alive while it resolves, even if this
        // vector drops it meanwhile.
        PropertyPtr element = m_elements[i];
        if (element)
            element->applySetup(resolver);
    }
}

PropertyPtr PropertyVector::add(const PropertyPtr& entry)
{
    if (entry)
        m_elements.pushBack(entry);
    return entry;
}

PropertyVectorPtr PropertyVector::addVector(const std::string& name)
{
    auto vector = std::make_shared<PropertyVector>(name);
    add(vector);
    return vector;
}

PropertyNodePtr PropertyVector::addNode(const std::string& name, const std::string& type)
{
    auto node = std::make_shared<PropertyNode>(name, type);
    add(node);
    return node;
}

PropertyPtr PropertyVector::add(AbstractProperty* entry)
{
    // The new shared pointer will delete the entry, so it must not already belong to another one.
    return add(PropertyPtr(entry));
}

PropertyValuePtr PropertyVector::addBool(bool value)
{
    auto entry = std::make_shared<PropertyValue>(std::string(), "Boolean", value ? "true" : "false");
    add(entry);
    return entry;
}

void PropertyVector::clear()
{
    m_elements = ROVodiru<PropertyPtr>();
}

const PropertyPtr& PropertyVector::getProperty(int32_t index) const
{
    if (index < 0 || index >= m_elements.size())
        return emptyProperty();
    return m_elements[index];
}

PropertyNodePtr PropertyVector::getNode(int32_t index) const
{
    // Casting an empty pointer gives an empty one, so an index out of range needs no check here.
    return std::dynamic_pointer_cast<PropertyNode>(getProperty(index));
}

PropertyVectorPtr PropertyVector::getVector(int32_t index) const
{
    return std::dynamic_pointer_cast<PropertyVector>(getProperty(index));
}

} // namespace Tovan2
