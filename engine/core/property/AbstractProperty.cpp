/*
 * Implements what all property entries share: copying of kind, type and name, and the debug text.
 * Here toString builds on the virtual toDebugString, so overriding the latter changes both.
 */
#include "engine/core/property/AbstractProperty.h"

#include "engine/core/property/PropertyCheck.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace Tovan2
{

AbstractProperty::AbstractProperty(int32_t kind, const std::string& type, const std::string& name)
    : m_kind(kind), m_type(type), m_name(name)
{
}

AbstractProperty::~AbstractProperty() = default;

void AbstractProperty::assign(const PropertyPtr& other)
{
    if (!TOVAN2_PROPERTY_CHECK(other, "assign from an empty property") || other.get() == this)
        return;
    // Only these three are taken over; m_entriesLeftUnread keeps this entry's own value.
    m_kind = other->m_kind;
    m_type = other->m_type;
    m_name = other->m_name;
}

std::string AbstractProperty::getClassName() const
{
    // Applied to a polymorphic object, typeid gives the derived class, not AbstractProperty.
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    // The name already holds its own copy, and free accepts the null left by a failed demangling.
    std::free(demangled);
    const std::string prefix = "Tovan2::";
    if (name.compare(0, prefix.size(), prefix) == 0)
        name.erase(0, prefix.size());
    return name;
}

std::string AbstractProperty::toDebugString() const
{
    char address[32];
    // At least eight digits; 64-bit addresses keep all of theirs.
    std::snprintf(address, sizeof(address), "0x%08llX",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this)));
    return getClassName() + " " + address;
}

std::string AbstractProperty::toString() const
{
    return toDebugString() + " ";
}

const PropertyPtr& AbstractProperty::emptyProperty()
{
    // Static, so the returned reference stays valid after the call.
    static const PropertyPtr empty;
    return empty;
}

} // namespace Tovan2
