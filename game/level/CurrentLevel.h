#pragma once
// Which level is current: the level layer looks it up to make a new level current and to let it
// go; the shell and the minigames to reach the level being played. The game application installs
// its level context under this interface; without one installed there is no current level.
class CareLevel;
class Level;

class iCurrentLevel
{
public:
    virtual ~iCurrentLevel() = default;

    virtual Level* getCurrent() const = 0;
    // The current level when it is a shift's; null otherwise.
    virtual CareLevel* getCurrentCareLevel() const = 0;
    // The level becomes current, holding it; the level current before is released first.
    virtual void makeCurrent(Level* level) = 0;
    // The current level's shutdown, then it is marked obsolete and let go; nothing without one.
    virtual void releaseCurrent() = 0;
};
