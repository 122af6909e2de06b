#pragma once
// What the game needs done once a frame whatever its scripts do: the rules of play that a script's
// "onTick" must not replace and that cancelling an animation must not take away. The application's
// tick task calls the installed referee after the node tree, before the animation pass; a program
// or a test that steps frames itself calls TaskTickUpdate::runReferee at the same place.
#include <cstdint>

namespace Tovan2
{

class iFrameReferee
{
public:
    virtual ~iFrameReferee() = default;
    // The frame's rules, with the frame's milliseconds.
    virtual void refereeFrame(int32_t ms) = 0;
};

} // namespace Tovan2
