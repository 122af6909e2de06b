/*
 * Looks up an embedded resource by a linear scan; the first entry matching both number and type
 * wins.
 */
#include "platform/resources/ResourceBundle.h"

namespace platform::resources
{

const Resource* ResourceBundle::find(std::string_view type, int id) const
{
    for (std::size_t i = 0; i < m_count; ++i)
        if (m_resources[i].id == id && type == m_resources[i].type)
            return &m_resources[i];
    return nullptr;
}

} // namespace platform::resources
