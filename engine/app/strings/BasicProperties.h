#pragma once
// The application's string table: user-visible texts, numbers, flags, and whole property nodes and
// vectors, each kind in its own map by id. It fills itself by being the object factory's creator of
// the seven value type keywords, so every typed entry a definition file hands to the factory lands
// here. Main thread only.
#include "engine/core/object/Factory.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace Tovan2
{

class ObjectFactory;
class PropertyNode;
class PropertyVector;

class BasicProperties : public Factory
{
public:
    // The type keywords this table is the factory of, in registration order.
    static const char* const kTypeKeywords[7];

    BasicProperties() = default;
    BasicProperties(const BasicProperties&) = delete;
    BasicProperties& operator=(const BasicProperties&) = delete;
    ~BasicProperties() override;

    // The string table has no Lua class.
    void registerLuaClass(LuaState& host) override;
    // Nothing is made from Lua.
    FactoryNode* createFromLua(const LuaVar& description) override;
    // Stores the entry by its name in the map of its type keyword (a later entry of the same kind
    // and id replaces the earlier one); creates nothing, so the caller has nothing to release.
    FactoryNode* createFromProperties(const std::shared_ptr<AbstractProperty>& entry) override;

    // The text of the id, else the text of the id with "_" and the platform suffix; when neither
    // exists, empty, and the suffixed id is entered with an empty text. A non-empty id the table
    // lacks under both names is logged as a fault at its first read only (the entered id answers
    // the later ones), so a text a screen reads each frame does not fill the log.
    virtual std::string getString(const std::string& id);
    // Whether the id itself has a text (no suffix is tried).
    virtual bool hasString(const std::string& id);
    // An absent id gives 0 and is entered with 0.
    int32_t getInteger(const std::string& id);
    float getFloat(const std::string& id);

    // The other kinds are read by id directly.
    const std::unordered_map<std::string, double>& getDoubles() const { return m_doubles; }
    const std::unordered_map<std::string, bool>& getBooleans() const { return m_booleans; }
    const std::unordered_map<std::string, std::shared_ptr<PropertyNode>>& getNodes() const { return m_nodes; }
    const std::unordered_map<std::string, std::shared_ptr<PropertyVector>>& getVectors() const
    {
        return m_vectors;
    }

private:
    std::unordered_map<std::string, int32_t> m_integers;
    std::unordered_map<std::string, double> m_doubles;
    std::unordered_map<std::string, float> m_floats;
    std::unordered_map<std::string, bool> m_booleans;
    std::unordered_map<std::string, std::string> m_strings;
    std::unordered_map<std::string, std::shared_ptr<PropertyNode>> m_nodes;
    std::unordered_map<std::string, std::shared_ptr<PropertyVector>> m_vectors;
};

// Registers the table with the object factory as the creator of every keyword of kTypeKeywords.
void registerBasicProperties(ObjectFactory& factory, const std::shared_ptr<BasicProperties>& strings);

} // namespace Tovan2
