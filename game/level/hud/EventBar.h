#pragma once
// The heads-up widget that shows a shift's special event: a description, a value text, an icon,
// a fill bar and a curtain that covers it while the event is inactive. The shift scripts drive it
// through its Lua members.
#include "engine/scene/sprite/Sprite.h"

class EventBar : public Tovan2::Sprite
{
public:
    EventBar();
    ~EventBar() override;
};
