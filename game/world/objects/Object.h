#pragma once
// The interactive world object: a world sprite the player can hover, press, click and select. It
// draws a dark outline and a glow while highlighted or selected, and shares its pointer handling
// with the other members of its group (ObjectController). Every mouse callback is also a Lua
// method of the class "Object", and a level description may hand each object its own handlers.
#include "engine/core/geometry/Point.h"
#include "engine/core/lua/LuaVar.h"
#include "game/world/sprite/SpriteExt.h"
#include "game/world/target/Target.h"
#include "game/world/tasks/Actor.h"

#include <memory>
#include <string>

namespace Tovan2
{
class Factory;
class Graphics;
class LuaState;
class ModifierAlpha;
struct BoundingBox;
} // namespace Tovan2

class ObjectController;

class Object : public SpriteExt, public Actor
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
    // Copies the sprite, the points, the flags, the highlight and the sound; the copy starts in no
    // group and without an outline fade.
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    // Leaves its group first, so that the group never reaches a dead member.
    ~Object() override;

    // The world sprite's keys, then the object's: handlers, points, "clickable".
    void set(const Tovan2::LuaVar& description) override;
    void tick(int ms) override;
    // The outline copies behind the sprite and the glow in front of it.
    void draw(Tovan2::Graphics& graphics) override;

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

    // The check mark with the object's place n + 1 in the hero's queue of work; whether the object
    // shows that place now.
    bool showCheckBox(int number);
    // The check mark goes (obsolete) and is forgotten.
    void removeCheckBox();

    // The outline strength between 0 (off) and 1; 0 before the first highlight.
    float getOutlineStrength() const;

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

private:
    // The fade made on first use: duration 0, from 0 to 0, no client node.
    Tovan2::ModifierAlpha& outlineFade();
    void readHandlers(const Tovan2::LuaVar& description);
    void readPoints(const Tovan2::LuaVar& description);
    // The object's message balloons go with it.
    void dropMessageDialogs();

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
