/*
 * Looks up a setup by name and has it apply its own setups before handing it out. Names being
 * resolved form a stack that exposes cycles, and finished setups are remembered by pointer, so
 * asking again skips the work.
 */
#include "engine/core/property/SetupResolver.h"

#include "engine/core/property/PropertyNode.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"

#include <algorithm>

namespace Tovan2
{

SetupResolver::SetupResolver(Lookup lookup) : m_lookup(std::move(lookup)) {}

PropertyNodePtr SetupResolver::resolve(const std::string& name)
{
    PropertyNodePtr setup = m_lookup ? m_lookup(name) : PropertyNodePtr();
    if (!setup || m_done.count(setup))
        return setup;
    // If A names B and B names A, the second request for A finds it still on the stack and gets an
    // empty pointer.
    if (std::find(m_active.begin(), m_active.end(), name) != m_active.end())
    {
        logFault("The setup '%s' includes itself; it is left out.\n", logName(name).c_str());
        return PropertyNodePtr();
    }
    m_active.push_back(name);
    setup->applySetup(*this);
    m_active.pop_back();
    m_done.insert(setup);
    return setup;
}

bool SetupResolver::enter(const PropertyNode* node)
{
    return m_inProgress.insert(node).second;
}

void SetupResolver::leave(const PropertyNode* node)
{
    m_inProgress.erase(node);
}

bool SetupResolver::isInProgress(const AbstractProperty* entry) const
{
    return m_inProgress.count(entry) != 0;
}

} // namespace Tovan2
