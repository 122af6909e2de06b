#include "game/progress/player/ProfileValues.h"

#include "engine/app/players/SavedFile.h"
#include "engine/core/system/Log.h"

#include <memory>

namespace profile
{

Tovan2::PropertyValuePtr valueOf(const Tovan2::PropertyNode& node, const std::string& key)
{
    return node.getValue(key);
}

Tovan2::PropertyValuePtr valueAt(const Tovan2::PropertyVector& vector, int32_t index)
{
    return std::dynamic_pointer_cast<Tovan2::PropertyValue>(vector.getProperty(index));
}

bool readInt(const Tovan2::PropertyNode& node, const std::string& key, int32_t& target)
{
    Tovan2::PropertyValuePtr value = valueOf(node, key);
    if (value)
        target = value->toInt();
    return value != nullptr;
}

bool readBool(const Tovan2::PropertyNode& node, const std::string& key, bool& target)
{
    Tovan2::PropertyValuePtr value = valueOf(node, key);
    if (value)
        target = Tovan2::propertyIsTrue(*value);
    return value != nullptr;
}

bool readText(const Tovan2::PropertyNode& node, const std::string& key, std::string& target)
{
    Tovan2::PropertyValuePtr value = valueOf(node, key);
    if (value)
        target = value->getText();
    return value != nullptr;
}

Tovan2::PropertyVectorPtr vectorOf(const Tovan2::PropertyNode& node, const std::string& key, int32_t& damage)
{
    Tovan2::PropertyVectorPtr vector = node.getVector(key);
    if (!vector && node.hasProperty(key))
        logDamage("\"" + key + "\" is no list", damage);
    return vector;
}

int32_t readableCount(const Tovan2::PropertyVector& vector, int32_t limit, const std::string& what,
                      int32_t& damage)
{
    if (vector.size() <= limit)
        return vector.size();
    logDamage("\"" + what + "\" holds " + std::to_string(vector.size()) + " entries; the first " +
                  std::to_string(limit) + " are kept",
              damage);
    return limit;
}

void logDamage(const std::string& what, int32_t& damage)
{
    // A hostile file may hold many bad entries: the first few are enough to tell what happened.
    if (damage++ < Tovan2::MAX_LOGGED_REFUSALS)
        Tovan2::logPrintf("A saved player profile is damaged: %s.\n", what.c_str());
}

} // namespace profile
