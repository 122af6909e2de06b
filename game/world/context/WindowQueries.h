#pragma once
// What the ward and the minigames ask of the game's window: whether the game runs full screen (the
// play record notes it) and where the pointer stands. The game application installs the answer;
// without one installed the game counts as windowed and the pointer as unknown.
#include "engine/core/geometry/Point.h"

class iWindowQueries
{
public:
    virtual ~iWindowQueries() = default;

    virtual bool isFullscreen() const = 0;
    // The pointer in the window's pixels; false without a window.
    virtual bool getMousePosition(Tovan2::Point_t<int>& at) const = 0;
};
