// Must not compile: the player's progress stands on the engine alone, beside the ward's world.
#include "game/world/sprite/SpriteExt.h"
