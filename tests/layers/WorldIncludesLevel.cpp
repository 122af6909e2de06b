// Must not compile: the ward's world sits below the level and reaches it through a service.
#include "game/level/Level.h"
