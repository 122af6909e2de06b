#pragma once
// The root of a modifier tree. It is born done, so a pass never ticks it and hands the whole time
// to its children; it never counts as done for the purge, so it stays in its tree until removed.
#include "engine/scene/modifiers/Modifier.h"

#include <string>

namespace Tovan2
{

class ModifierRoot : public Modifier
{
public:
    explicit ModifierRoot(const std::string& name = std::string());

    // Removing a root removes every descendant with it.
    void setRemoved(bool removed) override;
    // Never done.
    bool getIsDone() override;
    // The root itself when it is not removed and bears the name; otherwise the children's answer.
    Ptr findChild(const std::string& name) override;

    // The class "ModifierRoot" (base "Modifier", no methods of its own).
    static void registerLuaClass(LuaState& host);
};

} // namespace Tovan2
