// The Lua class "DialogPainter" and the factory that makes painters for the object factory.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/Factory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/scene/dialog/DialogPainter.h"

namespace Tovan2
{

namespace
{

// Both create functions load a description over a freshly constructed painter, so keys the
// description lacks keep the constructor's values: black colours and no bounds.
class DialogPainterFactory : public SharedFactory
{
public:
    void registerLuaClass(LuaState& host) override { DialogPainter::registerLuaClass(host); }
    std::shared_ptr<BaseObject> createFromLua(const LuaVar& description) override
    {
        auto painter = std::make_shared<DialogPainter>();
        painter->loadFromLua(description);
        return painter;
    }
    std::shared_ptr<BaseObject> createFromProperties(const std::shared_ptr<AbstractProperty>& node) override
    {
        auto painter = std::make_shared<DialogPainter>();
        // The cast gives null for an empty pointer or a property that is no PropertyNode;
        // loadFromProperties then reads no colours or borders, and the painter is still returned.
        painter->loadFromProperties(dynamic_cast<const PropertyNode*>(node.get()));
        return painter;
    }
};

} // namespace

void DialogPainter::registerLuaClass(LuaState& host)
{
    // The parent class must exist before the class that names it.
    if (!hasLuaClass(host, "AbstractPainter"))
        AbstractPainter::registerLuaClass(host);
    createCppClass(host, "DialogPainter", "AbstractPainter");
}

std::shared_ptr<SharedFactory> DialogPainter::createFactory()
{
    return std::make_shared<DialogPainterFactory>();
}

} // namespace Tovan2
