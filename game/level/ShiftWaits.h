#pragma once
// What is open in a shift, and whose wait it is. Open is what a player has before them: a dialog of
// the current scene, or a dialog or listener of its own under the level (a balloon, a slider, a
// minigame), in the tree, shown and not done with; the heads-up display's own layer is no wait. Some of what
// is open is the player's own wait, which nothing of the shift's rules ever cuts short: an open minigame
// (with its tutorial pages, whoever opened it), and the screens the game itself opened for the player
// (the pause menu and what it opens, the cards of the shift's course), which the game marks as its own:
// never a name, which a script's dialog may share. Whether a player can reach an open thing is never
// guessed, from the screen or from the player's presses.
#include <vector>

namespace Tovan2
{
class GameNode;
} // namespace Tovan2

class CareLevel;

namespace shiftwaits
{

// In the tree, shown and not done with.
bool isOpen(const Tovan2::GameNode* node);
// A minigame is open, or a screen the game opened for the player.
bool isPlayersWaitOpen(CareLevel& level);
// What is open: what is open under the level, then the current scene's dialogs, oldest first (the
// last is the newest dialog, or else the last open under the level).
void collectOpen(CareLevel& level, std::vector<Tovan2::GameNode*>& open);

} // namespace shiftwaits
