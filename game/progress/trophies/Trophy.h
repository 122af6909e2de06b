#pragma once
// One achievement: its id ("TROPHY7"), whether it is won, whether the player has seen it won in the
// trophy room, and its Lua description holding its goals at the keys 1 and 2.
#include "engine/core/lua/LuaVar.h"

#include <cstdint>
#include <string>

namespace Tovan2
{
class PropertyNode;
} // namespace Tovan2

class Trophy
{
public:
    Trophy(const std::string& id, const Tovan2::LuaVar& description);
    virtual ~Trophy();
    Trophy(const Trophy&) = delete;
    Trophy& operator=(const Trophy&) = delete;

    // Not won, not seen.
    virtual void reset();
    // "awarded" and "shown" from the trophy's node; a missing flag is reported, keeps its state and
    // is counted in damage.
    virtual void load(const Tovan2::PropertyNode& node, int32_t& damage);
    // "awarded" then "shown", untyped booleans.
    virtual void save(Tovan2::PropertyNode& node) const;

    // Goal 1 or 2 of the description, read now and truncated; 0 when missing.
    int getGoal(int which) const;

    const std::string& getId() const { return m_id; }
    const Tovan2::LuaVar& getDescription() const { return m_description; }

    bool awarded = false;
    bool shown = false;

private:
    std::string m_id;
    Tovan2::LuaVar m_description;
};
