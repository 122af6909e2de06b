#include "game/level/hud/EventBar.h"

EventBar::EventBar() = default;
EventBar::~EventBar() = default;
