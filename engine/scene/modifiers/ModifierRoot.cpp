/*
 * Holds the top of a tree out of the done state for good, and passes a removal on to its children.
 */
#include "engine/scene/modifiers/ModifierRoot.h"

namespace Tovan2
{

ModifierRoot::ModifierRoot(const std::string& name)
{
    setName(name);
    setStatus(StatusDone);
}

void ModifierRoot::setRemoved(bool removed)
{
    // A repeated removal stops here, so the children are cancelled once.
    if (removed == isRemoved())
        return;
    Modifier::setRemoved(removed);
    if (removed)
        cancelChildren();
}

bool ModifierRoot::getIsDone()
{
    return false;
}

Modifier::Ptr ModifierRoot::findChild(const std::string& name)
{
    if (!isRemoved() && name == getName())
        return self();
    return Modifier::findChild(name);
}

} // namespace Tovan2
