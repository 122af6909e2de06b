#pragma once
// A room's visibility value (0 to 1), as the visibility modifier sees it: the room node shows its
// blackout sprites with alpha 1 - visibility. Rooms implement it.
class iRoomVisibility
{
public:
    virtual ~iRoomVisibility() = default;

    virtual float getVisibility() const = 0;
    virtual void setVisibility(float visibility) = 0;
};
