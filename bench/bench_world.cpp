// bench-links: game_world
// The ward's world sprites: 500 sprites of a floor-sorted layer walking up and down the screen and
// re-sorting by their floors every frame, and the search for the most specific image of an
// animation name of four and five parts.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/context/Services.h"
#include "engine/core/node/GameNode.h"
#include "game/world/context/LevelServices.h"
#include "game/world/sprite/SpriteExt.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{

// A level whose one layer is floor-sorted and whose resource table is a set of names.
class BenchLevel : public iLevelServices
{
public:
    // Hands itself to the scoped service, so it stands as the level's services for as long as the
    // object lives. A benchmark only has to keep the level in a local variable.
    explicit BenchLevel(Tovan2::GameNode* layer) : m_layer(layer), m_installed(this) {}

    bool hasCurrentLevel() const override { return true; }
    float calcValue(const std::string&, float defaultValue, SpriteExt*) override { return defaultValue; }
    bool addBonusHearts(int, float, float, bool, bool, const char*) override { return true; }
    float getHighlightPulseAlpha() override { return 0.0f; }
    float getOverheadAlpha() override { return 1.0f; }
    // Compares by address: only the layer given to the constructor counts as sorted, and any other
    // node gets false.
    bool isFloorSortedLayer(const Tovan2::GameNode* node) override { return node == m_layer; }
    bool isGameLayer(const Tovan2::GameNode* node) override { return node == m_layer; }
    // The first argument is ignored, and the name must match an entry of the set exactly, case
    // included.
    bool hasResourceEntry(const std::string&, const std::string& name) override
    {
        return names.count(name) != 0;
    }
    std::string getPlayerLevelName() override { return "level1"; }
    void addToWorld(SpriteExt*) override {}
    Grid* getLevelGrid() override { return nullptr; }
    PathFinder* getPathFinder() override { return nullptr; }
    SpriteExt* findSpriteExt(const std::string&) override { return nullptr; }
    Area* getAreaById(int) override { return nullptr; }
    TaskSystem* getTaskSystem() override { return nullptr; }
    Object* getLevelHero() override { return nullptr; }
    Desk* findDesk(const std::string&) override { return nullptr; }
    Object* findDeskForQueue(const Queue*) override { return nullptr; }
    void addWalkedDistance(float) override {}
    bool isDragging() override { return false; }
    Tovan2::GameNode* findLevelNode(const std::string&) override { return nullptr; }
    bool isLevelSuspended() override { return false; }
    std::shared_ptr<Tovan2::Image> getCheckImage() override { return nullptr; }
    float getElapsedTime() override { return 0.0f; }
    void fireTrigger(const std::string&, const Tovan2::LuaVar&) override {}
    Tovan2::LuaVar getLevelLuaTable() override { return Tovan2::LuaVar(); }
    Tovan2::LuaVar getEventLuaTable() override { return Tovan2::LuaVar(); }
    std::shared_ptr<Tovan2::Image> getStockImage() override { return nullptr; }
    void resetSelectedObject() override {}
    Object* getSelectedObject() override { return nullptr; }
    void cancelSelectedObject() override {}

    // Empty unless a benchmark fills it, in which case every lookup misses.
    std::unordered_set<std::string> names;

private:
    Tovan2::GameNode* m_layer;
    // Declared last, so it is set up after the layer pointer and the names and released before
    // them.
    Tovan2::ScopedService<iLevelServices> m_installed;
};

void BM_WalkAndResort500Sprites(benchmark::State& state)
{
    // Created before the level, which keeps a plain pointer to it, and therefore released after
    // it.
    Tovan2::SmartPtr<SpriteExt> layer(new SpriteExt("Game layer"));
    BenchLevel level(layer.get());
    const int count = static_cast<int>(state.range(0));
    std::vector<SpriteExt*> sprites;
    for (int i = 0; i < count; ++i)
    {
        auto* sprite = new SpriteExt("walker");
        sprite->setSize(24.0f, 40.0f);
        // Spreads the walkers over 800 by 600 without random numbers, so each run starts alike:
        // sprite 20 stands at (740, 460), and sprite 22 wraps round to (14, 566). For 500 sprites
        // no two share an x or a y.
        sprite->setLocation(static_cast<float>((i * 37) % 800), static_cast<float>((i * 53) % 600));
        layer->addChild(sprite);
        sprites.push_back(sprite);
    }
    int frame = 0;
    for (auto _ : state)
    {
        // Each walker steps up or down by a few pixels, half of them the other way.
        for (int i = 0; i < count; ++i)
        {
            // A sine keeps each step within 3 pixels and swings back about every 126 frames, so
            // walkers do not drift away however many iterations run. The i * 7 shifts neighbours
            // by 0.35 radians: in frame 0 sprite 0 stays put while sprite 1 moves down about 1
            // pixel.
            const float step = 3.0f * std::sin(0.05f * static_cast<float>(frame + i * 7));
            SpriteExt* sprite = sprites[static_cast<size_t>(i)];
            // The timed loop makes no other change to the scene, so any sorting it measures has to
            // be set off by this call.
            sprite->setY(sprite->getY() + ((i & 1) ? step : -step));
        }
        ++frame;
    }
    benchmark::DoNotOptimize(layer->firstChild());
    // One item is one sprite moved, not one frame.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_WalkAndResort500Sprites)->Arg(500);

void BM_ResolveImageName(benchmark::State& state)
{
    // Needed here only to build the level; the hero is never added to it.
    Tovan2::SmartPtr<SpriteExt> layer(new SpriteExt("Game layer"));
    BenchLevel level(layer.get());
    Tovan2::SmartPtr<SpriteExt> hero(new SpriteExt("hero"));
    hero->setBaseAnimation("HERO");
    // Only partial, reordered names exist, so neither the exact nor the underscore form is found.
    level.names = {"HERO", "HERO_CARRY", "HERO_LEFT_WALK", "HERO_FAST_LEFT_WALK", "HERO_SAD"};
    // The argument counts the parts after HERO: 4 gives WALK, LEFT, FAST and TIRED, and any other
    // value adds CARRY. In the set, HERO_FAST_LEFT_WALK shares three of these parts, but in
    // another order.
    const std::string name =
        state.range(0) == 4 ? "HERO#WALK#LEFT#FAST#TIRED" : "HERO#WALK#LEFT#FAST#TIRED#CARRY";
    // Lives outside the loop so that the last result is still there for the label.
    std::string found;
    for (auto _ : state)
    {
        found = hero->resolveImageName(name);
        benchmark::DoNotOptimize(found);
    }
    // Prints the resolved name beside the timing, so a change in which image wins shows up in the
    // report.
    state.SetLabel(found);
}
BENCHMARK(BM_ResolveImageName)->Arg(4)->Arg(5);

} // namespace
