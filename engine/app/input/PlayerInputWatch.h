#pragma once
// What the player does, as the input handler delivers it: a higher layer that judges whether the
// player is held (the game's shift) installs a watch as a service and learns of each press of a
// mouse button or a key, after the game's own listeners were offered it, and once a frame whether
// the window is there for the player at all (shown and focused).
namespace Tovan2
{

class iPlayerInputWatch
{
public:
    virtual ~iPlayerInputWatch() = default;
    // A mouse button or a key went down and was delivered to the game's listeners.
    virtual void onPlayerPress() = 0;
    // Once a frame, before the frame's input: whether the window is shown and focused.
    virtual void onWindowFrame(bool active) = 0;
};

} // namespace Tovan2
