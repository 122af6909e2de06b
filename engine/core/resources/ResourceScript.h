#pragma once
// A reference to a script file: complete from its creation on, nothing is read.
#include "engine/core/resources/ResourceObject.h"

namespace Tovan2
{

class ResourceScript : public ResourceObject
{
public:
    ResourceScript();

    void loadFromProperties(const PropertyNode& node) override;
    void loadFromLua(const LuaVar& table) override;
    void load(ResourceManagerBase* manager) override;
    // The resource itself.
    std::shared_ptr<BaseObject> getContent() override;

    bool isReloadable() const { return m_reloadable; }

private:
    bool m_reloadable = true;
};

} // namespace Tovan2
