#pragma once

namespace Tovan2
{

// The empty root of every interface. Lua hands native objects around as Interface pointers,
// and callers recover their class with a dynamic cast.
class Interface
{
public:
    virtual ~Interface() = default;
};

} // namespace Tovan2
