/*
 * Implements a resource that refers to a script by file name and hands itself out as the content.
 * It reads no file, so load has nothing that can fail.
 */
#include "engine/core/resources/ResourceScript.h"

#include "engine/core/lua/LuaVar.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"

namespace Tovan2
{

ResourceScript::ResourceScript()
{
    markLoaded();
}

void ResourceScript::loadFromProperties(const PropertyNode& node)
{
    ResourceObject::loadFromProperties(node);
    if (const PropertyValuePtr value = node.getValue("reloadable"))
        m_reloadable = propertyIsTrue(*value);
}

void ResourceScript::loadFromLua(const LuaVar& table)
{
    ResourceObject::loadFromLua(table);
    table.readBool("reloadable", m_reloadable);
}

void ResourceScript::load(ResourceManagerBase* /*manager*/)
{
    // Needed although the constructor sets the flag too, because unload clears it.
    markLoaded();
}

std::shared_ptr<BaseObject> ResourceScript::getContent()
{
    // The resource must already be owned by a shared_ptr when this is called.
    return shared_from_this();
}

} // namespace Tovan2
