#pragma once
// A level stand-in for the world's tests: installed while it lives, it answers values through a
// function the test sets, lists the image names it is given and records the hearts it is given.
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/node/GameNode.h"
#include "engine/render/images/Image.h"
#include "game/world/context/LevelServices.h"
#include "game/world/grid/Grid.h"
#include "game/world/path/PathFinderAStar.h"
#include "game/world/sprite/SpriteExt.h"
#include "game/world/stations/Desk.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace gametest
{

class TestLevelServices : public iLevelServices
{
public:
    struct Hearts
    {
        int count;
        float x;
        float y;
        bool gold;
        bool withFloater;
    };

    TestLevelServices() : m_installed(this) {}

    bool hasCurrentLevel() const override { return current; }
    float calcValue(const std::string& name, float defaultValue, SpriteExt* object) override
    {
        return values ? values(name, defaultValue, object) : defaultValue;
    }
    bool addBonusHearts(int count, float x, float y, bool gold, bool floater, const char* /*call*/) override
    {
        hearts.push_back({count, x, y, gold, floater});
        return true;
    }
    float getOverheadAlpha() override { return overheadAlpha; }
    float getHighlightPulseAlpha() override { return highlightPulseAlpha; }
    bool isFloorSortedLayer(const Tovan2::GameNode* node) override
    {
        for (const Tovan2::GameNode* layer : sortedLayers)
            if (layer == node)
                return true;
        return false;
    }

    bool isGameLayer(const Tovan2::GameNode* node) override { return node && node == gameLayer; }
    bool hasResourceEntry(const std::string& group, const std::string& name) override
    {
        return current && entries.count({group, name}) != 0;
    }
    std::string getPlayerLevelName() override { return playerLevelName; }
    // Into the game layer when the test names one; the stand-in keeps every sprite it was given.
    void addToWorld(SpriteExt* sprite) override
    {
        added.push_back(sprite);
        if (gameLayer && sprite)
            gameLayer->addChild(sprite);
    }
    Grid* getLevelGrid() override { return current ? grid : nullptr; }
    PathFinder* getPathFinder() override { return current ? &pathFinder : nullptr; }
    SpriteExt* findSpriteExt(const std::string& name) override
    {
        auto found = sprites.find(name);
        return current && found != sprites.end() ? found->second : nullptr;
    }
    Area* getAreaById(int id) override
    {
        auto found = areas.find(id);
        return current && found != areas.end() ? found->second : nullptr;
    }
    TaskSystem* getTaskSystem() override { return current ? taskSystem : nullptr; }
    Object* getLevelHero() override { return current ? hero : nullptr; }
    // The named sprite, when it is a desk.
    Desk* findDesk(const std::string& name) override { return dynamic_cast<Desk*>(findSpriteExt(name)); }
    Object* findDeskForQueue(const Queue* queue) override
    {
        auto found = desks.find(queue);
        return current && found != desks.end() ? found->second : nullptr;
    }
    void addWalkedDistance(float distance) override
    {
        if (current)
            walked.push_back(distance);
    }
    bool isDragging() override { return current && dragging; }
    Tovan2::GameNode* findLevelNode(const std::string& name) override
    {
        return current && levelRoot ? levelRoot->findChild(name, true) : nullptr;
    }
    bool isLevelSuspended() override { return current && suspended; }
    std::shared_ptr<Tovan2::Image> getCheckImage() override { return current ? checkImage : nullptr; }
    float getElapsedTime() override { return current ? elapsedTime : 0.0f; }
    // Recorded by name; the test's handler, when set, also hears the description.
    void fireTrigger(const std::string& name, const Tovan2::LuaVar& data) override
    {
        fired.push_back(name);
        if (onFire)
            onFire(name, data);
    }
    Tovan2::LuaVar getLevelLuaTable() override { return current ? levelTable : Tovan2::LuaVar(); }
    Tovan2::LuaVar getEventLuaTable() override { return current ? eventTable : Tovan2::LuaVar(); }
    std::shared_ptr<Tovan2::Image> getStockImage() override { return current ? stockImage : nullptr; }
    void resetSelectedObject() override { ++selectionResets; }
    Object* getSelectedObject() override { return current ? selectedObject : nullptr; }
    void cancelSelectedObject() override
    {
        ++selectionCancels;
        selectedObject = nullptr;
    }
    void addResourceEntry(const std::string& group, const std::string& name)
    {
        entries.insert({group, name});
    }

    bool current = true;
    std::function<float(const std::string&, float, SpriteExt*)> values;
    std::vector<Hearts> hearts;
    float overheadAlpha = 1.0f;
    float highlightPulseAlpha = 0.5f;
    std::vector<const Tovan2::GameNode*> sortedLayers;
    // The game layer: floor-sorted too when the test lists it in sortedLayers.
    Tovan2::GameNode* gameLayer = nullptr;
    std::set<std::pair<std::string, std::string>> entries;
    std::string playerLevelName = "level1";
    std::vector<SpriteExt*> added;
    // The walk grid the test lends the level; the test owns it.
    Grid* grid = nullptr;
    // The finder the level's walks share, as a level keeps one.
    PathFinderAStar pathFinder;
    // The world sprites and areas the level finds, by name and id; the test owns them.
    std::map<std::string, SpriteExt*> sprites;
    std::map<int, Area*> areas;
    // The task system, hero and node tree the test lends the level; the test owns them.
    TaskSystem* taskSystem = nullptr;
    Object* hero = nullptr;
    // The desks that own queues, by queue; the test owns them.
    std::map<const Queue*, Object*> desks;
    // Every distance the hero's walks added to the statistic.
    std::vector<float> walked;
    Tovan2::GameNode* levelRoot = nullptr;
    bool suspended = false;
    bool dragging = false;
    // The level's check-mark image.
    std::shared_ptr<Tovan2::Image> checkImage;
    // The level's clock, set by the test, and the names of the triggers fired at the level.
    float elapsedTime = 0.0f;
    std::vector<std::string> fired;
    std::function<void(const std::string&, const Tovan2::LuaVar&)> onFire;
    // The level's and its event's Lua tables (nil: none), the stock image, and how often the
    // selection was dropped.
    Tovan2::LuaVar levelTable;
    Tovan2::LuaVar eventTable;
    std::shared_ptr<Tovan2::Image> stockImage;
    int selectionResets = 0;
    // The selected object the test lends the level, and how often the level cancelled its selection.
    Object* selectedObject = nullptr;
    int selectionCancels = 0;

private:
    Tovan2::ScopedService<iLevelServices> m_installed;
};

} // namespace gametest
