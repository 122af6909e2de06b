/*
 * Keeps one value or comment of a property tree as a string and converts it only when a reader
 * asks for a number or a truth value. The constructors reduce their input to a kind, a type
 * keyword, a name and a text, and reading never changes what is stored. A copy carries the same
 * parts over, into a new entry by clone or into this one by assign.
 */
#include "engine/core/property/PropertyValue.h"

#include "engine/core/property/PropertyCheck.h"
#include "engine/core/text/TextFormat.h"

#include <cstdio>
#include <cstdlib>

namespace Tovan2
{

PropertyValue::PropertyValue(const std::string& name, const std::string& type, const std::string& text)
    : AbstractProperty(PropertyKindValue, type, name), m_text(text)
{
}

PropertyValue::PropertyValue(const std::string& name, int32_t value, bool untyped)
    : AbstractProperty(PropertyKindValue, untyped ? std::string() : std::string("Integer"), name),
      m_text(intToString(value))
{
}

PropertyValue::PropertyValue(const std::string& name, float value)
    : AbstractProperty(PropertyKindValue, std::string(), name), m_text(doubleToFixedString(true, value, -1))
{
}

PropertyValue::PropertyValue(const std::string& name, const std::string& text)
    : PropertyValue(name, std::string("String"), text)
{
}

PropertyValue::PropertyValue(const std::string& comment)
    : AbstractProperty(PropertyKindComment, std::string(), comment), m_text(comment)
{
}

PropertyPtr PropertyValue::clone() const
{
    // A comment clones as a comment; no store of the engine keeps them, but a copy should not change kind.
    auto copy = std::make_shared<PropertyValue>(m_name, m_type, m_text);
    // The constructor used above sets the value kind, so a comment's kind has to be restored here.
    copy->m_kind = m_kind;
    return copy;
}

void PropertyValue::assign(const PropertyPtr& other)
{
    auto* value = dynamic_cast<const PropertyValue*>(other.get());
    if (!TOVAN2_PROPERTY_CHECK(value != nullptr, "a value is assigned from a value only"))
        return;
    // Reached only after the class check, so a failed check returns with this entry unchanged.
    AbstractProperty::assign(other);
    m_text = value->m_text;
}

void PropertyValue::applySetup(SetupResolver&) {}

std::string PropertyValue::toString() const
{
    return m_text;
}

int32_t PropertyValue::toInt() const
{
    return stringToInt(m_text);
}

float PropertyValue::toFloat() const
{
    float value = 0.0f;
    // A leading number is enough: "2.5abc" gives 2.5, while "abc" converts nothing and gives 0.
    return std::sscanf(m_text.c_str(), "%f", &value) == 1 ? value : 0.0f;
}

double PropertyValue::toDouble() const
{
    double value = 0.0;
    return std::sscanf(m_text.c_str(), "%lf", &value) == 1 ? value : 0.0;
}

bool propertyIsTrue(const std::string& text)
{
    // The comparison is exact, so "False" and "0" both count as true.
    return !text.empty() && text != "false";
}

bool propertyIsTrue(const PropertyValue& value)
{
    return propertyIsTrue(value.getText());
}

} // namespace Tovan2
