/*
 * Builds a node from a Lua table and adds it to the client, at most once. tick leaves the work to
 * finish, so completing the modifier before its turn creates the child as well.
 */
#include "engine/scene/modifiers/kinds/ModifierLuaNewChild.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/node/GameNode.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/system/FloatToInt.h"
#include "engine/core/text/TextFormat.h"

namespace Tovan2
{

ModifierLuaNewChild::ModifierLuaNewChild(const LuaVar& description) : m_description(description) {}

int ModifierLuaNewChild::tick(int ms)
{
    finish();
    return ms;
}

void ModifierLuaNewChild::finish()
{
    if (isDoneBitSet())
        return;
    // Done is set before the child is made, so a nested call to finish() returns at once. It also
    // means that a missing client or factory uses up the only attempt.
    Modifier::finish();
    SmartPtr<GameNode> client = getClient();
    iEngineContext* context = getEngineContext();
    ObjectFactory* factory = context ? context->getObjectFactory() : nullptr;
    if (!client || !factory || !m_description.isTable())
        return;
    // Held until the client's list takes it, so a refused child is freed here.
    SmartPtr<FactoryNode> created = factory->createFromLua(m_description);
    if (auto* child = dynamic_cast<GameNode*>(created.get()))
        client->addChild(child);
}

std::string ModifierLuaNewChild::toString() const
{
    return Modifier::toString() +
           formatString("%X; ", static_cast<unsigned>(checkedFloatToInt<int64_t>(m_description.toNumber())));
}

} // namespace Tovan2
