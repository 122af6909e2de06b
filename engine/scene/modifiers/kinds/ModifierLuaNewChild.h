#pragma once
// Creates a child of its client from a Lua description when an animation sequence reaches it.
// Without a client of its own it uses its nearest enclosing group's client.
#include "engine/core/lua/LuaVar.h"
#include "engine/scene/modifiers/Modifier.h"

#include <string>

namespace Tovan2
{

class ModifierLuaNewChild : public Modifier
{
public:
    explicit ModifierLuaNewChild(const LuaVar& description);

    // Acts once and hands all of ms on.
    int tick(int ms) override;
    // Once: the application's object factory makes a node from the description, which becomes the
    // client's last child. Nothing is made without a client; a description that gives no node adds
    // nothing.
    void finish() override;
    std::string toString() const override;

    const LuaVar& getDescription() const { return m_description; }

private:
    LuaVar m_description;
};

} // namespace Tovan2
