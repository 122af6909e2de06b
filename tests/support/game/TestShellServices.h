#pragma once
// A game shell stand-in for the world's and the care's tests: installed while it lives, it records
// the pops it is asked for and plays none of them.
#include "engine/core/context/Services.h"
#include "engine/core/node/GameNode.h"
#include "game/world/context/ShellServices.h"

#include <vector>

namespace gametest
{

class TestShellServices : public iShellServices
{
public:
    struct Pop
    {
        Tovan2::GameNode* node;
        int delayMs;
        bool popOut;
        bool popIn;
    };

    TestShellServices() : m_installed(this) {}

    void popNode(Tovan2::GameNode* node, int delayMs, bool popOut, bool popIn) override
    {
        pops.push_back({node, delayMs, popOut, popIn});
    }

    std::vector<Pop> pops;

private:
    Tovan2::ScopedService<iShellServices> m_installed;
};

} // namespace gametest
