#pragma once
#include "engine/core/object/Interface.h"

#include <memory>

namespace Tovan2
{

// The root of every engine and game object: owned through shared pointers and able to hand out
// a shared pointer to itself.
class BaseObject : public std::enable_shared_from_this<BaseObject>, public Interface
{
public:
    ~BaseObject() override = default;

    // A shared pointer of the derived type; empty when no shared pointer owns this object.
    template <typename T> std::shared_ptr<T> sharedAs()
    {
        return std::dynamic_pointer_cast<T>(weak_from_this().lock());
    }
};

} // namespace Tovan2
