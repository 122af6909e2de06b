#pragma once
// The cheat codes. Only its place among the application's managers exists so far.
namespace Tovan2
{

class CheatManager
{
public:
    CheatManager() = default;
    CheatManager(const CheatManager&) = delete;
    CheatManager& operator=(const CheatManager&) = delete;
    virtual ~CheatManager();
};

} // namespace Tovan2
