/*
 * Holds the state of one trophy and reads its goals from a Lua table given at construction. Only
 * the two flags are saved and loaded; the id and the goals come from the description each time.
 */
#include "game/progress/trophies/Trophy.h"

#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/system/Assert.h"
#include "game/progress/player/ProfileValues.h"

#include <utility>

Trophy::Trophy(const std::string& id, const Tovan2::LuaVar& description)
    : m_id(id), m_description(description)
{
}

Trophy::~Trophy() = default;

void Trophy::reset()
{
    awarded = false;
    shown = false;
}

void Trophy::load(const Tovan2::PropertyNode& node, int32_t& damage)
{
    // A flag that is missing is reported and keeps its state, so a damaged entry never takes away a
    // trophy already won.
    for (auto [key, flag] : {std::pair<const char*, bool*>{"awarded", &awarded}, {"shown", &shown}})
    {
        Tovan2::PropertyValuePtr value = node.getValue(key);
        TOVAN_ASSERT(value != nullptr, "Trophy " + m_id + " is saved without \"" + key + "\"");
        if (value)
            *flag = Tovan2::propertyIsTrue(*value);
        else
            profile::logDamage("trophy " + m_id + " is saved without \"" + key + "\"", damage);
    }
}

void Trophy::save(Tovan2::PropertyNode& node) const
{
    node.addBool("awarded", awarded, true);
    node.addBool("shown", shown, true);
}

int Trophy::getGoal(int which) const
{
    // Without a table there is nothing to index, so every goal is 0.
    if (!m_description.isTable())
        return 0;
    // The argument is the Lua key itself, 1 or 2, with no shift from 0.
    return m_description[which].toInt();
}
