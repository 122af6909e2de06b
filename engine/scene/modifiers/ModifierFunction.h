#pragma once
// Runs a native function once, at the moment it finishes: a step at a given place in a modifier
// chain (remove a node, notify a dialog, start the next phase). It ends in the first pass that
// reaches it and hands all of that pass's time on. Cancelled before that, it never runs.
#include "engine/scene/modifiers/Modifier.h"

#include <functional>
#include <memory>

namespace Tovan2
{

class ModifierFunction : public Modifier
{
public:
    using Callable = std::function<void()>;

    explicit ModifierFunction(Callable callable);

    // finish, then all of ms left over.
    int tick(int ms) override;
    // The first finish sets the done bit and then runs the callable; later ones do nothing. An
    // empty callable runs nothing.
    void finish() override;

private:
    Callable m_callable;
};

// A new function modifier; a given node becomes its client. Not attached anywhere.
std::shared_ptr<ModifierFunction> createModifierFunction(ModifierFunction::Callable callable, GameNode* node);

} // namespace Tovan2
