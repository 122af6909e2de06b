/*
 * Sorts typed property entries into one map per kind and answers reads by id. createFromProperties
 * picks the map from the entry's type keyword and parses number and flag texts there, so the
 * getters only look up. The kinds do not share ids: an Integer and a String of the same name live
 * side by side. getString, getInteger and getFloat may add an entry for a missing id, so a read
 * can change the table.
 */
#include "engine/app/strings/BasicProperties.h"

#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/property/PropertyVector.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/core/text/TextFormat.h"

#include <cstdio>

namespace Tovan2
{

// Each keyword needs a matching branch in createFromProperties; one listed here without a branch
// would be registered, yet its entries would be dropped.
const char* const BasicProperties::kTypeKeywords[7] = {"Integer", "Double", "Float", "Boolean",
                                                       "String",  "Node",   "Vector"};

BasicProperties::~BasicProperties() = default;

void BasicProperties::registerLuaClass(LuaState& /*host*/) {}

FactoryNode* BasicProperties::createFromLua(const LuaVar& /*description*/)
{
    return nullptr;
}

FactoryNode* BasicProperties::createFromProperties(const std::shared_ptr<AbstractProperty>& entry)
{
    if (!entry)
        return nullptr;
    const std::string& type = entry->getType();
    const std::string& id = entry->getName();
    if (type == "Node")
    {
        if (auto node = std::dynamic_pointer_cast<PropertyNode>(entry))
            m_nodes[id] = node;
        return nullptr;
    }
    if (type == "Vector")
    {
        if (auto vector = std::dynamic_pointer_cast<PropertyVector>(entry))
            m_vectors[id] = vector;
        return nullptr;
    }
    auto value = std::dynamic_pointer_cast<PropertyValue>(entry);
    if (!value || value->getKind() != PropertyKindValue)
        return nullptr;
    const std::string& text = value->getText();
    if (type == "Integer")
    {
        m_integers[id] = stringToInt(text);
    }
    else if (type == "Double")
    {
        double number = 0.0;
        // sscanf takes a leading number and ignores what follows, so "2.5x" gives 2.5; a text that
        // starts with no number gives 0.
        if (std::sscanf(text.c_str(), "%lf", &number) != 1)
            number = 0.0;
        m_doubles[id] = number;
    }
    else if (type == "Float")
    {
        float number = 0.0f;
        if (std::sscanf(text.c_str(), "%f", &number) != 1)
            number = 0.0f;
        m_floats[id] = number;
    }
    else if (type == "Boolean")
    {
        m_booleans[id] = propertyIsTrue(text);
    }
    else if (type == "String")
    {
        m_strings[id] = text;
    }
    return nullptr;
}

std::string BasicProperties::getString(const std::string& id)
{
    auto found = m_strings.find(id);
    if (found != m_strings.end())
        return found->second;
    const std::string suffixed = id + "_" + getPlatformSuffix();
    auto platformText = m_strings.find(suffixed);
    if (platformText != m_strings.end())
        return platformText->second;
    // Entering the suffixed id remembers the miss, as callers of hasString may observe, and answers
    // later reads of the id without a second line.
    if (!id.empty())
        logFault("the text id \"%s\" is not in the string table\n", logName(id).c_str());
    // Only the suffixed id is entered, so hasString still answers false for the plain id after a
    // miss, but true for the suffixed one.
    return m_strings[suffixed];
}

bool BasicProperties::hasString(const std::string& id)
{
    return m_strings.count(id) != 0;
}

int32_t BasicProperties::getInteger(const std::string& id)
{
    return m_integers[id];
}

float BasicProperties::getFloat(const std::string& id)
{
    return m_floats[id];
}

void registerBasicProperties(ObjectFactory& factory, const std::shared_ptr<BasicProperties>& strings)
{
    // One table serves all the keywords, so createFromProperties has to tell the kinds apart by
    // the entry's own type.
    for (const char* keyword : BasicProperties::kTypeKeywords)
        factory.addFactory(keyword, strings);
}

} // namespace Tovan2
