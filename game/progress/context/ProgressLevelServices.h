#pragma once
// What the player's progress asks of the current level: whether its upgrade of an object starts at
// level 0 (not bought until bought). The progress sits below the level, so it declares this
// interface and the level layer installs the implementation (findService<iProgressLevelServices>());
// without one there is no level, and every object counts as bought at level 1.
#include <string>

class iProgressLevelServices
{
public:
    virtual ~iProgressLevelServices() = default;

    // True when the current level's first upgrade definition of the object has a level 0.
    virtual bool upgradeStartsAtZero(const std::string& objectId) = 0;
};
