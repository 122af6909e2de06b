#pragma once
// The playing field of a shift: the node under which a ward is built and played. It reads the Lua
// level description and builds the world objects it lists (as far as the player bought them). Its
// parts keep the rest: the layer stack, what it shows (view, highlight pulse, event, GUI), the mouse
// (routed to the event, the script and the objects' groups), the areas, the walk grid, the tasks and
// the hero, the triggers, the selection, the object look-ups, the shop upgrades, the tunable values,
// the clock, the story mode, the heart score, the music and the faults of the description.
//
// One level at a time is current: the level layer's context (LevelContext) holds it, and a new
// level becomes current when it is constructed. Scripts see the level as the Lua global "level".
// Every node the level keeps past a frame and does not own (the hero, the hovered, pressed and
// selected objects) is held weakly: a node that is gone reads as none.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/containers/WeakRef.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rectangle.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/scene/input/iInputListener.h"
#include "engine/scene/sprite/Sprite.h"
#include "game/level/Layer.h"
#include "game/level/LevelAreas.h"
#include "game/level/LevelClock.h"
#include "game/level/LevelDescriptionFaults.h"
#include "game/level/LevelGrid.h"
#include "game/level/LevelHeartScore.h"
#include "game/level/LevelInput.h"
#include "game/level/LevelLayers.h"
#include "game/level/LevelMusic.h"
#include "game/level/LevelObjects.h"
#include "game/level/LevelPresentation.h"
#include "game/level/LevelSelection.h"
#include "game/level/LevelStory.h"
#include "game/level/LevelTasks.h"
#include "game/level/LevelTriggers.h"
#include "game/level/LevelUpgrades.h"
#include "game/level/LevelValues.h"
#include "game/world/events/TriggerSystem.h"
#include "game/world/grid/Grid.h"
#include "game/world/grid/GridNodeLock.h"
#include "game/world/path/PathFinderAStar.h"
#include "game/world/tasks/TaskSystem.h"
#include "game/world/timer/Timer.h"
#include "game/world/values/PendingCounter.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Tovan2
{
class Factory;
class LuaState;
class ModifierBlink;
} // namespace Tovan2

class Area;
class Character;
class Desk;
class Event;
class Object;
class Queue;
class SpriteExt;
class Station;
class Target;
class View;

class Level : public Tovan2::Sprite, public Tovan2::iInputListener, public LevelLayerIndex
{
public:
    // At (0, 0) without an image; becomes the current level (the one before is shut down) and
    // the Lua global "level".
    Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
    ~Level() override;

    // ---- the current level ----

    // The level the installed level context holds; null without one or when none is current.
    static Level* getCurrent();
    // Shuts the current level down, marks it obsolete and lets it go; nothing without one.
    static void releaseCurrent();

    // ---- node face ----

    // The sprite's keys, the description copied into the level's table, the callbacks, images,
    // ids, recommended upgrades and the upgrade list (see LevelDescription.cpp).
    void set(const Tovan2::LuaVar& description) override;
    // The level paints nothing of its own; its layers do.
    void draw(Tovan2::Graphics& graphics) override;
    // The level's own frame, then its clock (LevelTime.cpp). A shift's level leaves its clock to
    // the shift's referee (CareLevel).
    void tick(int ms) override;
    // The task system, the highlight pulse, the hover update and the music choice.
    void tickOwnFrame(int ms);
    // The level clock at the difficulty's speed and the event's timeline, while the level adds time.
    void runClock(int ms);
    bool isInputListener() const override { return true; }
    bool isInside(float x, float y) override { return Sprite::isInside(x, y); }
    void saveToLua(Tovan2::LuaVar& table) override { Sprite::saveToLua(table); }

    // ---- life as the current level ----

    // Called when the level stops being current; nothing in the base.
    virtual void shutdown() {}
    virtual bool isEnabled() { return true; }
    virtual void addWalkedDistance(float /*distance*/) {}
    virtual void setLevelId(int id) { m_levelId = id; }
    int getLevelId() const { return m_levelId; }
    int getLayoutId() const { return m_layoutId; }

    // ---- layers ----

    // The layer stack (LevelLayers.h).
    LevelLayers& layers() { return m_layers; }
    const LevelLayers& layers() const { return m_layers; }
    // The standard eleven layers, then the grid and the trigger system joined to theirs.
    void createStandardLayers();

    // ---- what the level shows ----

    // The view and the bounds it keeps to, the highlight pulse, the event, the GUI and the mark
    // images made from the description (LevelPresentation.h).
    LevelPresentation& presentation() { return m_presentation; }
    const LevelPresentation& presentation() const { return m_presentation; }

    // ---- tasks and triggers ----

    // The task system and the hero the tasks are given to (LevelTasks.h).
    LevelTasks& tasks() { return m_tasks; }
    // The trigger system and the script's "fireTrigger" (LevelTriggers.h).
    LevelTriggers& triggers() { return m_triggers; }

    bool isGamePlayLevel() const { return m_isGamePlayLevel; }
    void setGamePlayLevel(bool gamePlay) { m_isGamePlayLevel = gamePlay; }
    // Whether the resources known when the level was made list the name in the section (group).
    bool hasResourceEntry(const std::string& group, const std::string& name) const;
    // The story fade the overhead balloons follow; 1 in the base.
    virtual float getStoryFadeAlpha() { return 1.0f; }

    // ---- the walk grid ----

    // The walk grid and the path finder of the level's walks (LevelGrid.h).
    LevelGrid& grid() { return m_grid; }

    // ---- areas and world objects (LevelAdd.cpp) ----

    // The areas, kept by id and stamped into the walk grid (LevelAreas.h).
    LevelAreas& areas() { return m_areas; }
    const LevelAreas& areas() const { return m_areas; }

    // Builds one world object from its description, as far as the player bought it. A level is
    // never an object of a level (describesLevel): such a description is refused with a log line.
    virtual SpriteExt* add(const Tovan2::LuaVar& description);
    // add for every value of the list.
    virtual void addObjects(const Tovan2::LuaVar& list);
    // Appends the node to the game layer; the node back.
    virtual Tovan2::GameNode* addToGameLayer(Tovan2::GameNode* node);

    // The world objects found by name, class, treatment and queue (LevelObjects.h).
    LevelObjects& objects() { return m_objects; }

    // ---- selection and input ----

    // The selected, hovered and pressed objects (LevelSelection.h).
    LevelSelection& selection() { return m_selection; }
    virtual bool isDragging() { return false; }
    // Gates the hover search; true in the base.
    virtual bool isInputEnabled() { return true; }

    // Hooks behind the level script's callbacks; false in the base.
    virtual bool onMouseDown(Object* /*object*/) { return false; }
    virtual bool onMouseUp(Object* /*object*/) { return false; }
    virtual bool onClick(Object* /*object*/) { return false; }
    virtual bool onObjectDrop(Object* /*object*/, Object* /*target*/) { return false; }
    virtual bool handleTrigger(const std::string& /*name*/, const Tovan2::LuaVar& /*value*/) { return false; }
    virtual bool onMessageClick(const std::string& /*message*/, const std::string& /*button*/,
                                Object* /*object*/)
    {
        return false;
    }

    // The input listener's four kinds, each answering whether it handled the input (LevelInput.h).
    bool onMouseMove(const Tovan2::MouseMessageData* data) override { return m_input.onMouseMove(data); }
    bool onMouseLeftDown(const Tovan2::MouseMessageData* data) override
    {
        return m_input.onMouseLeftDown(data);
    }
    bool onMouseLeftUp(const Tovan2::MouseMessageData* data) override { return m_input.onMouseLeftUp(data); }
    bool onMouseRightDown(const Tovan2::MouseMessageData* data) override
    {
        return m_input.onMouseRightDown(data);
    }

    // ---- upgrades and values ----

    // The shop's upgrades the description offers and the stages bought (LevelUpgrades.h).
    LevelUpgrades& upgrades() { return m_upgrades; }
    const LevelUpgrades& upgrades() const { return m_upgrades; }
    // The tunable numbers and their modifiers (LevelValues.h).
    LevelValues& values() { return m_values; }

    // ---- clock, pause, story and heart score (LevelTime.cpp) ----

    // The shift's clock and the pauses the level is held in (LevelClock.h).
    LevelClock& clock() { return m_clock; }
    const LevelClock& clock() const { return m_clock; }

    // Whether the level clock runs this tick; the shift's answer in a subclass.
    virtual bool needsToAddLevelTime() { return isShiftActive(); }
    // No story runs, in the base.
    virtual bool isShiftActive() { return !m_story.isInStoryMode(); }
    // The level's duration: the time the last trigger is due plus the close delay (at least 1 ms,
    // at most LONGEST_SHIFT_MS: a longer one is a fault of the description, logged once).
    void updateCloseDelay();
    static constexpr int LONGEST_SHIFT_MS = LevelClock::LONGEST_SHIFT_MS;
    // levelDesc.difficultySettings[difficulty + 1][name]; nil without a current player or any step.
    Tovan2::LuaVar getDifficultySetting(const std::string& name);

    // The clock's speed this frame: the difficulty's "timeSpeedMultiplier" (0 when it is none).
    virtual float clockSpeed();

    // A pause is counted on the clock: the level stays suspended while any pause is held.
    void incPaused();
    // Gives a pause back; more give-backs than pauses change nothing.
    void decPaused();
    // Runs after every pause; nothing in the base.
    virtual void onPaused() {}
    // Whether the game itself holds the level (the pause menu, a hint, a scene change), not only a
    // script: the minigame at play waits on the game's holds alone.
    virtual bool isHeldByTheGame() const { return isSuspended(); }

    // What a script may hold the level in through the Lua class (incPausedForMinigame, incPaused,
    // "suspended", startStory); the ward's minigame pause is a shift's.
    enum class HoldKind
    {
        WARD_PAUSE,
        LEVEL_PAUSE,
        SUSPENDED,
        STORY,
    };
    // A script takes or gives back a hold. The base applies it as the game's own callers do; a
    // shift keeps a ledger of them (WardHolds.h).
    virtual void takeScriptHold(HoldKind kind);
    virtual void giveBackScriptHold(HoldKind kind);

    // The story scenes running and whether they may be skipped (LevelStory.h).
    LevelStory& story() { return m_story; }
    const LevelStory& story() const { return m_story; }
    // Counts a story scene on the story part; the level's hover search follows.
    virtual void startStory();
    // More ends than starts change nothing.
    virtual void endStory();
    // Nothing in the base; the shift goes on after its results.
    virtual void onLevelEndContinue() {}

    // The hearts earned, those in flight apart, and the timer each change restarts (LevelHeartScore.h).
    LevelHeartScore& heartScore() { return m_heartScore; }
    // Whether a script's change of the heart score is counted: a finite amount no further from 0
    // than heartScoreRange(). The first refused change of a level is logged.
    bool acceptsHeartScore(double amount);
    // How hearts show on their way to the score: flying to the bar, flying after their count floats
    // where they were earned, or counted at once (a score change; COUNT_SHOWN shows it at once too).
    enum class HeartsShow
    {
        FLY,
        FLOAT,
        COUNT,
        COUNT_SHOWN
    };
    // Hearts no play brought: a script's bonus, its call named in the line that refuses it. True
    // when counted. The base counts a score change and has no bar to fly to; a shift holds every
    // bonus to the hearts its play brought (CareLevel).
    virtual bool addBonusHearts(int hearts, float x, float y, bool golden, HeartsShow show, const char* call);
    // How far one change of the heart score may reach; the bar's whole range in a shift.
    virtual int heartScoreRange() { return INT_MAX; }

    // ---- music ----

    // The music and mood the level plays (LevelMusic.h); each tick updates it.
    LevelMusic& music() { return m_music; }

    // A random point of the named hit mask where its bit is set, as {x, y}; nil when there is no
    // such mask or a thousand tries miss.
    Tovan2::LuaVar getPointInMask(const std::string& maskName);

    // ---- faults of the description ----

    // What the description got wrong, found while the level was built; the data check lists them
    // (LevelDescriptionFaults.h).
    LevelDescriptionFaults& descriptionFaults() { return m_descriptionFaults; }

    // ---- Lua (LevelLua.cpp) ----

    // The class "Level" on "Sprite" (registered first when missing) with its members.
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    // The description's element for the bought level, or the description itself; none when the
    // object is not to be built.
    bool pickObjectDescription(const Tovan2::LuaVar& description, Tovan2::LuaVar& chosen, std::string& name);

    LevelLayers m_layers{*this};
    LevelObjects m_objects{m_layers};
    // Names the level in front of each fault; the level's id and name as they are when it is reported.
    LevelDescriptionFaults m_descriptionFaults{
        [this] { return "shift " + std::to_string(getLevelId()) + " (\"" + getName() + "\")"; }};
    LevelAreas m_areas{[this] { return m_grid.getGrid(); }, m_descriptionFaults};
    LevelGrid m_grid{m_layers, m_areas, m_descriptionFaults};
    LevelPresentation m_presentation{m_layers, m_descriptionFaults};
    LevelTasks m_tasks{[this] { return getLuaTable(); }};
    LevelTriggers m_triggers{m_layers, [this] { return getLuaTable(); }};
    int m_levelId = 0;
    int m_layoutId = -1;
    LevelSelection m_selection;
    LevelInput m_input{m_layers,
                       m_selection,
                       m_presentation,
                       m_tasks,
                       [this] { return getLuaTable(); },
                       [this] { return isInputEnabled(); }};
    LevelUpgrades m_upgrades{[this] { return m_layoutId; }};
    LevelValues m_values{*this};
    LevelClock m_clock;
    // A shift too long is logged once per level: the duration is recomputed after every pause.
    bool m_longShiftLogged = false;
    LevelStory m_story;
    LevelHeartScore m_heartScore;
    bool m_heartScoreRefusalLogged = false;
    bool m_isGamePlayLevel = true;
    // Section name → names of its resources, as the resource manager knew them at construction.
    std::map<std::string, std::set<std::string>> m_resourceIndex;
    LevelMusic m_music{[this](const std::string& track) { return hasResourceEntry("music", track); }};
};
