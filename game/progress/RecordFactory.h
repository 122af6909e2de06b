#pragma once
// The object-factory entry of a profile record class T (default-constructible, with a static
// registerLuaClass and the empty load hooks), which the game makes only as part of a profile.
#include "engine/core/object/Factory.h"
#include "engine/core/property/PropertyNode.h"

#include <memory>

template <class T> class RecordFactory : public Tovan2::SharedFactory
{
public:
    void registerLuaClass(Tovan2::LuaState& host) override { T::registerLuaClass(host); }
    std::shared_ptr<Tovan2::BaseObject> createFromLua(const Tovan2::LuaVar& description) override
    {
        auto record = std::make_shared<T>();
        record->loadFromLua(description);
        return record;
    }
    std::shared_ptr<Tovan2::BaseObject>
    createFromProperties(const std::shared_ptr<Tovan2::AbstractProperty>& node) override
    {
        auto record = std::make_shared<T>();
        if (auto* properties = dynamic_cast<const Tovan2::PropertyNode*>(node.get()))
            record->loadFromProperties(*properties);
        return record;
    }
};
