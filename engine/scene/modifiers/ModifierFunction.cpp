#include "engine/scene/modifiers/ModifierFunction.h"

#include <utility>

namespace Tovan2
{

ModifierFunction::ModifierFunction(Callable callable) : m_callable(std::move(callable)) {}

int ModifierFunction::tick(int ms)
{
    finish();
    return ms;
}

void ModifierFunction::finish()
{
    if (isDoneBitSet())
        return;
    Modifier::finish();
    // A copy, so that a callable that drops the last reference to this modifier still runs whole.
    Callable callable = m_callable;
    if (callable)
        callable();
}

std::shared_ptr<ModifierFunction> createModifierFunction(ModifierFunction::Callable callable, GameNode* node)
{
    auto modifier = std::make_shared<ModifierFunction>(std::move(callable));
    if (node)
        modifier->setClient(node);
    return modifier;
}

} // namespace Tovan2
