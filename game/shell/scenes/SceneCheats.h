#pragma once
// The cheats a scene registered, taken away when it hides or goes. The game application installs
// its cheat manager's answer; without one installed a scene has no cheats to take away.
namespace Tovan2
{
class GameNode;
} // namespace Tovan2

class iSceneCheats
{
public:
    virtual ~iSceneCheats() = default;

    virtual void removeCheatsOf(const Tovan2::GameNode* owner) = 0;
};
