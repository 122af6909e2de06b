#pragma once
// What the shop and its dialogs share: the current level and scene, the current player's bought
// levels and money, the upgrade records, the price text and new animation groups.
#include <memory>
#include <string>

namespace Tovan2
{
class ModifierGroup;
class Scene;
} // namespace Tovan2

class CareLevel;
class Level;
struct UpgradeLevel;

namespace shop
{

Level* currentLevel();
// The current level when it is a shift's level; null otherwise.
CareLevel* currentCareLevel();
// The current scene, or the scene a running transition leads to; null without a scene manager.
Tovan2::Scene* currentScene();
// A new unnamed animation group of the current scene; null without one.
std::shared_ptr<Tovan2::ModifierGroup> newSceneGroup();

// The current player's bought level of the upgrade in the current level's room; without a player,
// what an empty profile answers (0 when the level's upgrade starts at level 0, else 1).
int boughtLevel(const std::string& name);
// Stores the bought level for the upgrade in the current level's room; false without a player.
bool storeBoughtLevel(const std::string& name, int level);
// The current player's points; 0 without a player.
int currentMoney();

// The current level's record of the upgrade at the player's bought level; null without one.
UpgradeLevel* findUpgradeRecord(const std::string& name);
// "TEXT_SHOP_POINTS" with its first %d (or %i, %s) replaced by the price. The table's text is data:
// it never reaches printf.
std::string priceText(int price);

} // namespace shop
