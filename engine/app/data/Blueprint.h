#pragma once
// The creator registered as "Blueprint": a definition entry typed "Blueprint" stands for a copy of
// the blueprint its id names, built by the data manager.
#include "engine/core/object/Factory.h"

#include <functional>

namespace Tovan2
{

class DataManager;

class Blueprint
{
public:
    class _Factory : public Factory
    {
    public:
        // Gives the data manager of the moment (null when there is none).
        using DataManagerSource = std::function<DataManager*()>;

        explicit _Factory(DataManagerSource dataManager) : m_dataManager(std::move(dataManager)) {}

        // Blueprints have no Lua class.
        void registerLuaClass(LuaState& host) override;
        // Nothing is made from Lua.
        FactoryNode* createFromLua(const LuaVar& description) override;
        // The object built from the blueprint named by the entry's name, unreferenced; null when
        // there is no data manager or nothing could be built.
        FactoryNode* createFromProperties(const std::shared_ptr<AbstractProperty>& entry) override;

    private:
        DataManagerSource m_dataManager;
    };

    static std::shared_ptr<Factory> createFactory(_Factory::DataManagerSource dataManager);
};

} // namespace Tovan2
