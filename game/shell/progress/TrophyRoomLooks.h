#pragma once
// The trophy room's looks: each trophy object of the room shows whether the profile won its trophy,
// in full colour and sparkling the first time it is seen, else as a pale ghost. They live with the
// trophy room so that the profile's trophies need nothing of the ward's world.
#include <functional>

namespace Tovan2
{
class LuaState;
class Sprite;
} // namespace Tovan2

class CareTrophyManager;
class iLevelServices;

using TrophySparkle = std::function<void(Tovan2::Sprite* sprite)>;

// Looks each trophy up among the level's objects by its id; one without an object stays unseen.
// Nothing without a level.
void resetTrophyLooks(CareTrophyManager& trophies, iLevelServices* level, const TrophySparkle& sparkle);

// The scripts' "resetTrophyLooks" on the class "CareTrophyManager" (declared first when missing):
// the current level's objects, the game's sparkles.
void registerTrophyRoomLooks(Tovan2::LuaState& host);
