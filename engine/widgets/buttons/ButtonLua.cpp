// The Lua class "Button": the hit mask's threshold, "enabled" and the sound ids, and the factory
// that makes buttons.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/widgets/buttons/Button.h"

namespace Tovan2
{

namespace
{

// These free functions take the button as their first parameter, which gives the binding calls
// below a plain function pointer for each member.
float luaGetHitMaskThreshold(Button* self)
{
    return self->getThreshold();
}

void luaSetHitMaskThreshold(Button* self, float threshold)
{
    self->setThreshold(threshold);
}

void luaSetEnabled(Button* self, bool enabled)
{
    // Goes through the virtual method, so a script's change reaches a derived button's override
    // and updates the frame.
    self->setEnabled(enabled);
}

bool luaIsEnabled(Button* self)
{
    return self->isEnabled();
}

void luaSetSoundId(Button* self, std::string id, std::string name)
{
    self->setSoundId(id, name);
}

} // namespace

void Button::registerLuaClass(LuaState& host)
{
    // The base has to be registered before createCppClass names it as the parent of "Button".
    if (!hasLuaClass(host, "Sprite"))
        Sprite::registerLuaClass(host);
    LuaVar buttonClass = createCppClass(host, "Button", "Sprite");
    if (!buttonClass.isTable())
        return;
    bindGetter(buttonClass, "", "hitMaskThreshold", &luaGetHitMaskThreshold);
    bindSetter(buttonClass, "", "hitMaskThreshold", &luaSetHitMaskThreshold);
    bindSetter(buttonClass, "setEnabled", "enabled", &luaSetEnabled);
    bindGetter(buttonClass, "isEnabled", "enabled", &luaIsEnabled);
    bindMethod(buttonClass, "setSoundId", &luaSetSoundId);
}

std::shared_ptr<Factory> Button::createFactory()
{
    // The template arguments repeat the constructor's parameter types in order, and the values are
    // its defaults. A change to the constructor has to be made here as well; position, image and
    // handler can be set after creation.
    return std::make_shared<
        NodeFactory<Button, float, float, BaseObject*, GuiCallback, std::shared_ptr<Image>>>(
        0.0f, 0.0f, nullptr, nullptr, nullptr);
}

} // namespace Tovan2
