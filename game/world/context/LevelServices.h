#pragma once
// What the ward's world asks of the level it stands on: values, hearts, the overhead fade, the
// floor-sorted layers, the walk grid, its world sprites by name and its areas by id. The world
// sits below the level, so it declares this interface and the level layer installs the
// implementation (findService<iLevelServices>());
// without one installed, world objects behave as they do between levels.
#include "engine/core/context/Services.h"

#include <memory>
#include <string>

namespace Tovan2
{
class GameNode;
class Image;
class LuaVar;
} // namespace Tovan2

class Area;
class Desk;
class Grid;
class Object;
class PathFinder;
class Queue;
class SpriteExt;
class TaskSystem;

class iLevelServices
{
public:
    virtual ~iLevelServices() = default;

    // Whether a level is current; every other answer is the neutral one when none is.
    virtual bool hasCurrentLevel() const = 0;
    // The current level's calculated value of the name for the object (none: the level's alone).
    virtual float calcValue(const std::string& name, float defaultValue, SpriteExt* object) = 0;
    // A sprite's bonus hearts for the shift's score, leaving from a screen point (with their count
    // floating first, or not): the current level takes or refuses them by its rule
    // (Level::addBonusHearts), the call named in the line that refuses them. True when counted.
    virtual bool addBonusHearts(int count, float screenX, float screenY, bool gold, bool floater,
                                const char* call) = 0;
    // The alpha every overhead balloon takes on each tick; 1 without a level.
    virtual float getOverheadAlpha() = 0;
    // The alpha of the level's selection pulse, at which a selected object draws its glow; 0
    // without a level.
    virtual float getHighlightPulseAlpha() = 0;
    // True for the current level's game layer and shop layer, where world sprites keep floor order.
    virtual bool isFloorSortedLayer(const Tovan2::GameNode* node) = 0;
    // True for the current level's game layer, where summed world coordinates stop.
    virtual bool isGameLayer(const Tovan2::GameNode* node) = 0;
    // Whether the level's resource table lists the name under the group (the image names the
    // world sprites may play); false without a level.
    virtual bool hasResourceEntry(const std::string& group, const std::string& name) = 0;
    // "level" and the number of the current player's level: the section of sprites without one.
    virtual std::string getPlayerLevelName() = 0;
    // Adds the sprite to the level's world (the game layer); nothing without a level.
    virtual void addToWorld(SpriteExt* sprite) = 0;
    // The current level's walk grid; null without a level or when the level has none.
    virtual Grid* getLevelGrid() = 0;
    // The path finder the current level's walks share: its records stay from walk to walk, grown
    // to the largest grid it searched. Null without a level.
    virtual PathFinder* getPathFinder() = 0;
    // The first world sprite of the name in the current level's game layer; null without one.
    virtual SpriteExt* findSpriteExt(const std::string& name) = 0;
    // The current level's area (or room) kept under the id; null without one.
    virtual Area* getAreaById(int id) = 0;
    // The current level's task system; null without a level.
    virtual TaskSystem* getTaskSystem() = 0;
    // The object the player directs; null without a level or hero.
    virtual Object* getLevelHero() = 0;
    // The first desk of the name in the current level's game layer; null without one.
    virtual Desk* findDesk(const std::string& name) = 0;
    // The first desk among the game layer's children that owns the queue; null when none.
    virtual Object* findDeskForQueue(const Queue* queue) = 0;
    // Adds a distance the hero walked to the level's statistic; nothing without a level.
    virtual void addWalkedDistance(float distance) = 0;
    // Whether the current level is dragging something; a work station opens no minigame
    // meanwhile. False without a level.
    virtual bool isDragging() = 0;
    // The first node of the name among all the level's descendants, depth first; null when none.
    virtual Tovan2::GameNode* findLevelNode(const std::string& name) = 0;
    // Whether the level node is suspended (paused); false without a level.
    virtual bool isLevelSuspended() = 0;
    // The image of the level's check marks (its description's "checkImage"); null without a level
    // or when it names none.
    virtual std::shared_ptr<Tovan2::Image> getCheckImage() = 0;
    // The current level's elapsed time in milliseconds; 0 without a level.
    virtual float getElapsedTime() = 0;
    // The current level's script "fireTrigger" with the trigger's name and description, when the
    // level's table has one; its result does not count. Nothing without a level.
    virtual void fireTrigger(const std::string& name, const Tovan2::LuaVar& data) = 0;
    // The current level's Lua table, whose callbacks the stations call; nil without a level.
    virtual Tovan2::LuaVar getLevelLuaTable() = 0;
    // The Lua table of the level's current event; nil without a level or an event.
    virtual Tovan2::LuaVar getEventLuaTable() = 0;
    // The image of the stations' stock counters (the level's "stockImage"); null without one.
    virtual std::shared_ptr<Tovan2::Image> getStockImage() = 0;
    // The level lets go of its selected object; nothing without a level.
    virtual void resetSelectedObject() = 0;
    // The level's selected object; null without a level or selection.
    virtual Object* getSelectedObject() = 0;
    // The selection's group is deselected, made clickable again and forgotten; nothing without a level.
    virtual void cancelSelectedObject() = 0;
};

// The installed level services while a level is current; null between levels.
inline iLevelServices* currentLevelServices()
{
    iLevelServices* level = Tovan2::findService<iLevelServices>();
    return level && level->hasCurrentLevel() ? level : nullptr;
}

// The current level's task system; null without level services or a task system.
inline TaskSystem* currentTaskSystem()
{
    iLevelServices* level = Tovan2::findService<iLevelServices>();
    return level ? level->getTaskSystem() : nullptr;
}
