#pragma once
// The interactive world object: a world sprite the player can hover, press, click and select. It
// draws a dark outline and a glow while highlighted or selected, and shares its pointer handling
// with the other members of its group (ObjectController). As an actor it receives work; it blocks
// the walk grid's cells it stands on ("obstructs") and may reserve one more ("positionLock"); it
// shows a numbered check box while work waits for it and a clock while timed work runs. Every
// callback is also a Lua method of the class "Object", and a level description may hand each
// object its own handlers.
#include "engine/core/containers/LiveInstances.h"
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/lua/LuaVar.h"
#include "game/world/grid/GridNodeLock.h"
#include "game/world/sprite/SpriteExt.h"
#include "game/world/target/Target.h"
#include "game/world/tasks/Actor.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace Tovan2
{
class Factory;
class Graphics;
class LuaState;
class ModifierAlpha;
struct BoundingBox;
} // namespace Tovan2

class CheckSprite;
class ClockSprite;
class GridNode;
class ObjectController;
class Timer;
class WorkTask;

// Every live object is listed (LiveInstances), so that the level finds the one under the pointer
// without a walk of the tree.
class Object : public SpriteExt, public Actor, public Tovan2::LiveInstances<Object>
{
public:
    // Highlight states: the group sets them as the pointer hovers and presses it.
    enum eHighlight : int
    {
        HIGHLIGHT_NONE = 0,
        HIGHLIGHT_HOVERED = 1,
        HIGHLIGHT_PRESSED = 2,
    };

    static constexpr const char* DEFAULT_HIGHLIGHT_SOUND = "SND_HIGHLIGHT:sound";

    Object();
    // Copies the sprite, the points, the flags, the highlight, the obstructed offsets and the sound;
    // the copy is a new actor in no group, without locks, outline fade, check box or clock.
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    // Leaves its group first, so that the group never reaches a dead member; its balloons go, and
    // so does a clock it placed in the level; its locks give their counts back.
    ~Object() override;

    // The world sprite's keys, then the object's: handlers, points, "clickable", "obstructs".
    void set(const Tovan2::LuaVar& description) override;
    void tick(int ms) override;
    // The outline copies behind the sprite and the glow in front of it.
    void draw(Tovan2::Graphics& graphics) override;
    // The shadow follows, then the scripts' "onMessagePositionChanged" moves the balloons.
    void onPositionChanged() override;
    // The blocking locks follow the object: one per obstructed cell inside the level's grid.
    void updateGridLocks() override;

    // Work at the object, called by the work task through the Lua table (a description handler or
    // a Lua subclass's method comes first). Starting and finishing take the check box away.
    virtual bool onWorkStart(WorkTask* task);
    // True ends the work.
    virtual bool default_onWorkUpdate(WorkTask* /*task*/, int /*ms*/) { return false; }
    virtual void onWorkFinish(WorkTask* task);
    virtual void onWorkCancel(WorkTask* /*task*/) {}
    // True: the click was taken.
    virtual bool onWorkClick(WorkTask* /*task*/) { return false; }
    // The table's "onWorkUpdate" when it holds a Lua-true value there (its Lua truth), else
    // default_onWorkUpdate.
    bool onWorkUpdate(WorkTask* task, int ms);

    // Callbacks, each also a Lua method of the class "Object". The pointer ones answer true for
    // "taken".
    virtual void onCreate() {}
    virtual void onLink() {}
    virtual bool onMouseDown() { return false; }
    virtual bool onMouseUp() { return false; }
    virtual void onMouseEnter(Object* /*dragged*/) {}
    virtual void onMouseLeave(Object* /*dragged*/) {}
    virtual bool onClick() { return false; }
    virtual bool acceptsDrop(Object* /*object*/) { return false; }
    virtual bool onObjectDrop(Object* /*object*/) { return false; }
    virtual bool onDragStart(float /*x*/, float /*y*/) { return false; }
    virtual void onDragUpdate(float /*x*/, float /*y*/) {}
    virtual bool onDragEnd(Object* /*target*/) { return false; }
    virtual void handleTrigger(const std::string& /*name*/, const Tovan2::LuaVar& /*data*/) {}
    virtual bool onMessageClick(const std::string& /*message*/, const std::string& /*button*/)
    {
        return false;
    }

    // The level grid's node under the object's world position; null outside the grid or without
    // a level.
    virtual GridNode* getGridNode();
    // Highlight 0, 1 or 2; entering 1 plays the highlight sound once.
    virtual void setHighlighted(int state);
    virtual void setSelected(bool selected);
    // What scripts set: hovered or none, only when that changes the reading of isHighlighted;
    // the look follows, no sound plays.
    void setHighlightedQuietly(bool highlighted);
    // The bounding box of the object with its children in another node's space.
    virtual Tovan2::BoundingBox getBoundsIn(Tovan2::GameNode* node);
    // Opaque again, and the outline fades towards on (highlighted) or off.
    virtual void updateLook();

    // The object's group, made on first use with the object as its only member.
    std::shared_ptr<ObjectController> getController();
    // Leaves the present group and joins the given one (none: a fresh group on next use).
    void setController(const std::shared_ptr<ObjectController>& controller);
    // The group only when one exists already; never makes one.
    const std::shared_ptr<ObjectController>& peekController() const { return m_controller; }

    // This object only; the look follows when the flag changed.
    void setClickable(bool clickable);
    void setDraggable(bool draggable);
    void setDrawOutline(bool drawOutline);

    bool isClickable() const { return m_clickable; }
    bool isDraggable() const { return m_draggable; }
    bool isDragging() const { return m_dragging; }
    void setDragging(bool dragging) { m_dragging = dragging; }
    bool isSelected() const { return m_selected; }
    bool getDrawOutline() const { return m_drawOutline; }
    int getHighlight() const { return m_highlight; }
    // The Lua reading of "highlighted": hovered, not pressed.
    bool isHighlighted() const { return m_highlight == HIGHLIGHT_HOVERED; }
    bool isClockInLevel() const { return m_clockInLevel; }
    void setClockInLevel(bool inLevel) { m_clockInLevel = inLevel; }
    // Whether a description gave "clockPos": the object shows a work clock.
    bool showsClock() const { return m_showsClock; }

    const std::string& getHighlightSound() const { return m_highlightSound; }
    void setHighlightSound(const std::string& id) { m_highlightSound = id; }

    // Where others come to work at the object: a point target at its work position. Characters
    // answer their own.
    Target getWorkTarget() override { return Target::atPoint(m_workPos); }
    // As an actor: the node's table, and the world position.
    Tovan2::LuaVar& getLuaTable() override { return SpriteExt::getLuaTable(); }
    Tovan2::Point_t<float> getPosition() override;
    Tovan2::Point_t<float> getWorkPos() const { return m_workPos; }
    void setWorkPos(const Tovan2::Point_t<float>& point) { m_workPos = point; }
    Tovan2::Point_t<float> getCheckBoxPos() const { return m_checkBoxPos; }
    void setCheckBoxPos(const Tovan2::Point_t<float>& point) { m_checkBoxPos = point; }
    Tovan2::Point_t<float> getClockPos() const { return m_clockPos; }
    void setClockPos(const Tovan2::Point_t<float>& point) { m_clockPos = point; }

    // The outline strength between 0 (off) and 1; 0 before the first highlight.
    float getOutlineStrength() const;

    // The cell offsets (columns, rows) around the object's own cell that it blocks; the locks
    // follow at once.
    void setObstructs(const std::vector<Tovan2::Point_t<int>>& offsets);
    const std::vector<Tovan2::Point_t<int>>& getObstructs() const { return m_obstructs; }
    const std::vector<GridNodeLock>& getLocks() const { return m_locks; }
    // A reserving lock on the target's grid node replaces the one held; a target without a node
    // leaves the object reserving nothing.
    void setPositionLock(const Target& target);
    const std::shared_ptr<GridNodeLock>& getPositionLock() const { return m_positionLock; }

    // The place n + 1 in the resident's queue on the check box (made on first use). False only
    // when the box shows n already (its value is n − 1): the next number is someone else's turn.
    bool showCheckBox(int n);
    // Taken out of the scene and dropped.
    void removeCheckBox();
    CheckSprite* getCheckBox() const { return m_checkBox.get(); }
    // A clock for the timer (the one shown before goes) at clockPos: under the object, or in the
    // level's game layer at the object's position plus clockPos when clockInLevel is set.
    void showClock(const std::shared_ptr<Timer>& timer);
    // The clock fades out in the current scene and then goes; the object lets it go at once.
    void removeClock();
    ClockSprite* getClock() const { return m_clock.get(); }

    // Calls the Lua callback of the name found in the object's table (a description handler, a
    // Lua subclass's method or the native method) with the object as self; its Lua truth, false
    // when it is missing or fails.
    template <class... Args> bool callLuaCallback(const char* name, const Args&... args);

    // The class "Object" on "SpriteExt" (registered first when missing) with its members.
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

protected:
    // The highlight sound, once, panned by the object's screen x.
    virtual void playHighlightSound();
    // Each of the keys for which the description gives something callable (a text is evaluated as
    // the expression it holds) goes into the object's own table, where it wins over the class's
    // method of that name; other values are left out.
    void readCallbacks(const Tovan2::LuaVar& description, std::initializer_list<const char*> keys);

private:
    // The fade made on first use: duration 0, from 0 to 0, no client node.
    Tovan2::ModifierAlpha& outlineFade();
    void readHandlers(const Tovan2::LuaVar& description);
    void readPoints(const Tovan2::LuaVar& description);
    void readObstructs(const Tovan2::LuaVar& description);
    // The object's message balloons go with it.
    void dropMessageDialogs();

    std::vector<GridNodeLock> m_locks;
    std::shared_ptr<ObjectController> m_controller;
    Tovan2::Point_t<float> m_workPos{0.0f, 0.0f};
    Tovan2::Point_t<float> m_checkBoxPos{0.0f, 0.0f};
    Tovan2::Point_t<float> m_clockPos{0.0f, 0.0f};
    bool m_selected = false;
    bool m_clickable = false;
    bool m_dragging = false;
    bool m_draggable = false;
    bool m_drawOutline = true;
    bool m_clockInLevel = false;
    bool m_showsClock = false;
    int m_highlight = HIGHLIGHT_NONE;
    std::shared_ptr<Tovan2::ModifierAlpha> m_outlineFade;
    Tovan2::SmartPtr<CheckSprite> m_checkBox;
    Tovan2::SmartPtr<ClockSprite> m_clock;
    std::vector<Tovan2::Point_t<int>> m_obstructs;
    std::shared_ptr<GridNodeLock> m_positionLock;
    std::string m_highlightSound = DEFAULT_HIGHLIGHT_SOUND;
};

template <class... Args> bool Object::callLuaCallback(const char* name, const Args&... args)
{
    const Tovan2::LuaVar& table = getLuaTable();
    if (!table.isTable())
        return false;
    const Tovan2::LuaVar callback = table[name];
    if (callback.isNil())
        return false;
    // Hold the table: the callback may end this object.
    const Tovan2::LuaVar self = table;
    return callback.callFirst(self, args...).toBool();
}
