#pragma once
// What the minigames reach of the running game: the current shift's level, the current player,
// the hint manager, the current scene's animation groups, the window's width and the resources by
// name. Each answers null (or its neutral value) when the game has none, as in a test that
// installs only part of it.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/lua/LuaVar.h"

#include <functional>
#include <memory>
#include <string>

namespace Tovan2
{
class Font;
class GameNode;
class Image;
class Modifier;
class ModifierGroup;
class ParticleLibrary;
class Sound;
} // namespace Tovan2

class CareLevel;
class CarePlayer;
class HintManager;
class MiniGame;

namespace minigame
{

// The current level when it is a shift's.
CareLevel* currentCareLevel();
CarePlayer* currentPlayer();
HintManager* hintManager();
// A new animation group of the current scene; null without a scene.
std::shared_ptr<Tovan2::ModifierGroup> newGroup(const std::string& name);
// The width of the game's view; 0 when unknown.
float screenWidth();
// Whether one of the player's own screens shows in the current scene: a dialog native code marked
// as the player's. While a minigame plays those are the pause menu, what it opens and the quit
// question. A script's dialog never counts, whatever its name.
bool playersScreenOpen();

// Resources by "NAME:section" (or by name in every section); null when missing.
std::shared_ptr<Tovan2::Sound> findSound(const std::string& id);
std::shared_ptr<Tovan2::Image> findImage(const std::string& id);
std::shared_ptr<Tovan2::Font> findFont(const std::string& name, const std::string& section);
std::shared_ptr<Tovan2::ParticleLibrary> findParticles(const std::string& name);
// Whether the section holds an image of that name, asked without loading or logging.
bool hasImage(const std::string& name, const std::string& section);
// A node made by the object factory from a description entry; null when it makes none.
Tovan2::SmartPtr<Tovan2::GameNode> makeNode(const Tovan2::LuaVar& entry);

// Steps of the presentation: each stands in as a wait of the same length when its node or its
// resource is missing, so a sequence keeps its timing.
std::shared_ptr<Tovan2::Modifier> wait(int ms);
std::shared_ptr<Tovan2::Modifier> fade(Tovan2::GameNode* node, float alpha, int ms);
std::shared_ptr<Tovan2::Modifier> playSound(const std::string& id);
std::shared_ptr<Tovan2::Modifier> removeNode(Tovan2::GameNode* node);
// The node moved by (dx, dy) over ms, linearly.
std::shared_ptr<Tovan2::Modifier> moveBy(Tovan2::GameNode* node, float dx, float dy, int ms);
// One burst of the library's effect at (x, y) in the client's space.
std::shared_ptr<Tovan2::Modifier> particles(const std::string& library, Tovan2::GameNode* client, float x,
                                            float y);
// Runs the action on the minigame when the animation reaches it, unless the minigame is gone.
std::shared_ptr<Tovan2::Modifier> callOn(MiniGame* game, std::function<void(MiniGame&)> action);

} // namespace minigame
