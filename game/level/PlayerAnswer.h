#pragma once
// What a player can answer: the test the shift's holds, its progress watch and its end share. A
// node answers when it is in the tree and shown on screen, of real size, not transparent, enabled
// and not suspended, along its whole parent chain. The owners of a wait are the current scene's
// dialogs and, under the level, its balloons, its shop and its open minigame; the heads-up
// display's own buttons (the menu, the story's skip) answer for no wait of a script's.
namespace Tovan2
{
class GameNode;
} // namespace Tovan2

class CareLevel;

namespace playeranswer
{

// Smallest share of its full opacity a node shows with to be seen.
constexpr float kSeenAlpha = 0.05f;
// Smallest width and height, in screen pixels, a node can be clicked at.
constexpr float kClickableSize = 2.0f;

// The held node (a level its own pause suspends) may be suspended: that is the wait, not its owner.
bool canPlayerAnswer(Tovan2::GameNode* node, const Tovan2::GameNode* held = nullptr);
// The newest owner a player can answer: a dialog of the current scene (the named one passed
// over), else a balloon, shop or minigame under the level; null when none is.
Tovan2::GameNode* findAnswerableOwner(CareLevel& level, const char* passedOver = nullptr);

} // namespace playeranswer
