#include "game/progress/trophies/Trophy.h"

#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/system/Assert.h"

Trophy::Trophy(const std::string& id, const Tovan2::LuaVar& description) : m_id(id), m_description(description)
{
}

Trophy::~Trophy() = default;

void Trophy::reset()
{
    awarded = false;
    shown = false;
}

void Trophy::load(const Tovan2::PropertyNode& node)
{
    // A node without a flag is reported; the flag keeps its state, so a damaged entry never takes
    // away a trophy already won.
    Tovan2::PropertyValuePtr awardedValue = node.getValue("awarded");
    TOVAN_ASSERT(awardedValue != nullptr, "Trophy " + m_id + " is saved without \"awarded\"");
    if (awardedValue)
        awarded = Tovan2::propertyIsTrue(*awardedValue);
    Tovan2::PropertyValuePtr shownValue = node.getValue("shown");
    TOVAN_ASSERT(shownValue != nullptr, "Trophy " + m_id + " is saved without \"shown\"");
    if (shownValue)
        shown = Tovan2::propertyIsTrue(*shownValue);
}

void Trophy::save(Tovan2::PropertyNode& node) const
{
    node.addBool("awarded", awarded, true);
    node.addBool("shown", shown, true);
}

int Trophy::getGoal(int which) const
{
    if (!m_description.isTable())
        return 0;
    return m_description[which].toInt();
}
