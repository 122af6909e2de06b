#include "game/world/objects/Object.h"

#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/node/BoundingBox.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierAlpha.h"
#include "engine/scene/modifiers/kinds/ModifierMakers.h"
#include "engine/scene/scenes/Scene.h"
#include "game/world/context/LevelServices.h"
#include "game/world/grid/Grid.h"
#include "game/world/marks/CheckSprite.h"
#include "game/world/marks/ClockSprite.h"
#include "game/world/objects/ObjectController.h"
#include "game/world/objects/SoundPanned.h"
#include "game/world/tasks/TaskSystem.h"
#include "game/world/tasks/WorkTask.h"
#include "game/world/timer/Timer.h"

#include <cmath>

namespace
{

// The handlers a description may give an object, copied in this order.
const char* const kHandlerKeys[] = {
    "onMouseDown",  "onMouseUp",    "onMouseEnter", "onMouseLeave", "onClick",
    "onDragStart",  "onDragUpdate", "onDragEnd",    "onWorkStart",  "onWorkUpdate",
    "onWorkFinish", "onWorkClick",  "onTaskStart",  "onTaskFinish",
};

// The eight outline copies sit this far around the sprite.
constexpr float kOutlineOffset = 2.5f;
const float kOutlineOffsets[8][2] = {
    {-kOutlineOffset, -kOutlineOffset},
    {kOutlineOffset, -kOutlineOffset},
    {-kOutlineOffset, kOutlineOffset},
    {kOutlineOffset, kOutlineOffset},
    {-kOutlineOffset, 0.0f},
    {kOutlineOffset, 0.0f},
    {0.0f, -kOutlineOffset},
    {0.0f, kOutlineOffset},
};
// The glow of a highlighted, unselected object, relative to the outline strength.
constexpr float kHighlightGlow = 0.1f;
// A removed clock fades out over this time before it goes.
constexpr int kClockFadeMs = 300;

iLevelServices* currentLevel()
{
    iLevelServices* level = Tovan2::findService<iLevelServices>();
    return level && level->hasCurrentLevel() ? level : nullptr;
}

Grid* currentGrid()
{
    iLevelServices* level = currentLevel();
    return level ? level->getLevelGrid() : nullptr;
}

// The grid cell of a level position: trunc(position ÷ cell size + offset) on each axis, in 64 bits.
// False for a grid without cells and for positions that give no cell index at all (not a number,
// or far beyond any grid), so that offsets from it are never added to a meaningless cell.
bool cellOf(const Grid& grid, float x, float y, int64_t& column, int64_t& row)
{
    if (grid.getCellWidth() <= 0 || grid.getCellHeight() <= 0)
        return false;
    constexpr double kFar = 1e12;
    const double c = std::trunc(static_cast<double>(x) / grid.getCellWidth() + grid.getOffsetX());
    const double r = std::trunc(static_cast<double>(y) / grid.getCellHeight() + grid.getOffsetY());
    if (!(std::fabs(c) < kFar && std::fabs(r) < kFar))
        return false;
    column = static_cast<int64_t>(c);
    row = static_cast<int64_t>(r);
    return true;
}

// The value of the description under the key when it is callable, a text first evaluated as the
// expression it holds; nil otherwise.
Tovan2::LuaVar callableHandler(const Tovan2::LuaVar& description, const char* key)
{
    Tovan2::LuaVar value = description[key];
    if (value.isNil())
        return value;
    // Evaluated in a scratch table, so that a text naming nothing leaves no trace anywhere.
    Tovan2::LuaVar scratch = Tovan2::LuaVar::newTable(description.getHost());
    scratch.rawSetField(key, value);
    scratch.resolveCallbackField(key);
    Tovan2::LuaVar resolved = scratch[key];
    return resolved.isCallable() ? resolved : Tovan2::LuaVar(description.getHost());
}

} // namespace

Object::Object()
{
    setLuaClass("Object");
}

Object::Object(const Object& other)
    : SpriteExt(other), Actor(other), m_workPos(other.m_workPos), m_checkBoxPos(other.m_checkBoxPos),
      m_clockPos(other.m_clockPos), m_selected(other.m_selected), m_clickable(other.m_clickable),
      m_dragging(other.m_dragging), m_draggable(other.m_draggable), m_drawOutline(other.m_drawOutline),
      m_clockInLevel(other.m_clockInLevel), m_showsClock(other.m_showsClock), m_highlight(other.m_highlight),
      m_obstructs(other.m_obstructs), m_highlightSound(other.m_highlightSound)
{
    setLuaClass("Object");
}

Object::~Object()
{
    if (m_controller)
        m_controller->removeMember(this);
    dropMessageDialogs();
    m_highlightSound.clear();
    m_positionLock.reset();
    m_obstructs.clear();
    // A clock in the level's layer would stay there without its owner.
    if (m_clock && m_clock->getParent() != this)
        m_clock->setObsolete(true);
    m_clock = nullptr;
    m_checkBox = nullptr;
    m_outlineFade.reset();
    m_controller.reset();
    m_locks.clear();
}

void Object::dropMessageDialogs()
{
    const Tovan2::LuaVar& table = getLuaTable();
    if (!table.isTable())
        return;
    const Tovan2::LuaVar dialogs = table["messageDialogs"];
    if (!dialogs.isTable())
        return;
    for (Tovan2::LuaTableIterator it(dialogs); !it.atEnd(); ++it)
        if (auto* node = dynamic_cast<Tovan2::GameNode*>(it.value().toInterface()))
            node->setObsolete(true);
}

void Object::set(const Tovan2::LuaVar& description)
{
    SpriteExt::set(description);
    if (!description.isTable())
        return;
    readHandlers(description);
    readPoints(description);
    const Tovan2::LuaVar clickable = description["clickable"];
    if (clickable.isBoolean())
        getController()->setClickable(clickable.toBool());
    readObstructs(description);
}

void Object::readHandlers(const Tovan2::LuaVar& description)
{
    const Tovan2::LuaVar& table = getLuaTable();
    if (!table.isTable())
        return;
    for (const char* key : kHandlerKeys)
    {
        Tovan2::LuaVar handler = callableHandler(description, key);
        if (!handler.isNil())
            table.rawSetField(key, handler);
    }
}

void Object::readPoints(const Tovan2::LuaVar& description)
{
    const Tovan2::LuaVar workPos = description["workPos"];
    if (workPos.isTable())
        workPos.readPoint(m_workPos);
    else if (m_workPos.x == 0.0f && m_workPos.y == 0.0f)
        m_workPos = Tovan2::Point_t<float>(getX(), getY());
    const Tovan2::LuaVar checkBoxPos = description["checkBoxPos"];
    if (checkBoxPos.isTable())
        checkBoxPos.readPoint(m_checkBoxPos);
    const Tovan2::LuaVar clockPos = description["clockPos"];
    if (clockPos.isTable())
    {
        clockPos.readPoint(m_clockPos);
        m_showsClock = true;
    }
}

// The description's copy into the table ran the "obstructs" setter already; reading the list again
// replaces it rather than adding every offset twice.
void Object::readObstructs(const Tovan2::LuaVar& description)
{
    const Tovan2::LuaVar obstructs = description["obstructs"];
    if (!obstructs.isTable())
        return;
    std::vector<Tovan2::Point_t<int>> offsets;
    const int count = obstructs.length();
    for (int i = 1; i <= count; ++i)
    {
        const Tovan2::LuaVar element = obstructs.getAt(i);
        Tovan2::Point_t<int> offset(0, 0);
        if (element.isTable())
            offsets.push_back(element.readPointInt(offset));
    }
    setObstructs(offsets);
}

void Object::setObstructs(const std::vector<Tovan2::Point_t<int>>& offsets)
{
    m_obstructs = offsets;
    updateGridLocks();
}

void Object::updateGridLocks()
{
    m_locks.clear();
    if (m_obstructs.empty())
        return;
    Grid* grid = currentGrid();
    int64_t column0 = 0;
    int64_t row0 = 0;
    if (!grid || !cellOf(*grid, getWorldX(), getWorldY(), column0, row0))
        return;
    m_locks.reserve(m_obstructs.size());
    for (const Tovan2::Point_t<int>& offset : m_obstructs)
    {
        const int64_t column = column0 + offset.x;
        const int64_t row = row0 + offset.y;
        if (column < 0 || row < 0 || column >= grid->getGridWidth() || row >= grid->getGridHeight())
            continue;
        m_locks.emplace_back(grid, GridNodeLock::BLOCKING, static_cast<int32_t>(column), static_cast<int32_t>(row));
    }
}

GridNode* Object::getGridNode()
{
    Grid* grid = currentGrid();
    return grid ? grid->nodeAt(getWorldX(), getWorldY()) : nullptr;
}

void Object::setPositionLock(const Target& target)
{
    GridNode* node = target.getGridNode();
    // Made before the old one goes: a lock on the same cell never lets the count touch 0.
    std::shared_ptr<GridNodeLock> lock =
        node ? std::make_shared<GridNodeLock>(GridNodeLock::RESERVING, node->getColumn(), node->getRow())
             : nullptr;
    m_positionLock = std::move(lock);
}

void Object::onPositionChanged()
{
    SpriteExt::onPositionChanged();
    const Tovan2::LuaVar& table = getLuaTable();
    if (!table.isTable())
        return;
    const Tovan2::LuaVar callback = table["onMessagePositionChanged"];
    if (!callback.toBool())
        return;
    // Held: the callback may end this object.
    const Tovan2::LuaVar self = table;
    callback.call(self);
}

bool Object::showCheckBox(int n)
{
    if (!m_checkBox)
    {
        m_checkBox = Tovan2::SmartPtr<CheckSprite>(new CheckSprite(m_checkBoxPos.x, m_checkBoxPos.y));
        addChild(m_checkBox.get());
        m_checkBox->setValue(n);
        return true;
    }
    const int64_t shown = m_checkBox->getValue();
    if (n == shown + 1)
        return false;
    if (n > shown + 1)
        return true;
    m_checkBox->setValue(n);
    return true;
}

void Object::removeCheckBox()
{
    if (!m_checkBox)
        return;
    m_checkBox->setObsolete(true);
    m_checkBox = nullptr;
}

void Object::showClock(const std::shared_ptr<Timer>& timer)
{
    removeClock();
    if (!timer)
        return;
    m_clock = Tovan2::SmartPtr<ClockSprite>(new ClockSprite(timer, m_clockPos.x, m_clockPos.y));
    if (m_clockInLevel)
    {
        m_clock->updatePosition(this);
        if (iLevelServices* level = currentLevel())
            level->addToWorld(m_clock.get());
    }
    else
    {
        m_clock->setLocation(m_clockPos.x, m_clockPos.y);
        addChild(m_clock.get());
    }
}

void Object::removeClock()
{
    if (!m_clock)
        return;
    Tovan2::SmartPtr<ClockSprite> clock = m_clock;
    m_clock = nullptr;
    std::shared_ptr<Tovan2::ModifierGroup> group = Tovan2::Scene::addCurrentSceneAnimationGroup("");
    if (!group)
    {
        // No scene to fade it in: it goes at once.
        clock->setObsolete(true);
        return;
    }
    auto fade = std::make_shared<Tovan2::ModifierAlpha>(kClockFadeMs, 0.0f);
    fade->setClient(clock.get());
    group->add(fade);
    group->atEnd(Tovan2::makeObsoleteModifier(clock.get()));
}

bool Object::onWorkStart(WorkTask* /*task*/)
{
    removeCheckBox();
    return true;
}

void Object::onWorkFinish(WorkTask* /*task*/)
{
    removeCheckBox();
}

bool Object::onWorkUpdate(WorkTask* task, int ms)
{
    const Tovan2::LuaVar& table = getLuaTable();
    if (table.isTable())
    {
        const Tovan2::LuaVar handler = table["onWorkUpdate"];
        if (handler.toBool())
        {
            // Held: the handler may end this object.
            const Tovan2::LuaVar self = table;
            return handler.callFirst(self, task, ms).toBool();
        }
    }
    return default_onWorkUpdate(task, ms);
}

void Object::tick(int ms)
{
    SpriteExt::tick(ms);
    updateTasks(ms);
    if (m_outlineFade && !m_outlineFade->isDoneBitSet())
        m_outlineFade->tick(ms);
}

Tovan2::Point_t<float> Object::getPosition()
{
    return Tovan2::Point_t<float>(getWorldX(), getWorldY());
}

void Object::draw(Tovan2::Graphics& graphics)
{
    const float strength = getOutlineStrength();
    if (strength > 0.0f && m_drawOutline)
    {
        for (const auto& offset : kOutlineOffsets)
        {
            graphics.setSprite(*this, getQuad());
            graphics.setColorWithAlpha(Tovan2::Color(0.0f, 0.0f, 0.0f, strength));
            graphics.drawOffset(offset[0], offset[1]);
        }
    }
    SpriteExt::draw(graphics);
    float glow = 0.0f;
    if (m_selected)
    {
        iLevelServices* level = Tovan2::findService<iLevelServices>();
        glow = level ? level->getHighlightPulseAlpha() : 0.0f;
    }
    else if (strength > 0.0f)
        glow = kHighlightGlow * strength;
    if (m_selected || glow > 0.0f)
    {
        graphics.setSprite(*this, getQuad());
        graphics.setBlendMode(Tovan2::GraphicsSettings::BlendAdditive);
        graphics.setAlpha(glow);
        graphics.draw();
    }
}

Tovan2::ModifierAlpha& Object::outlineFade()
{
    if (!m_outlineFade)
        m_outlineFade = std::make_shared<Tovan2::ModifierAlpha>(0, 0.0f, 0.0f);
    return *m_outlineFade;
}

float Object::getOutlineStrength() const
{
    if (!m_outlineFade)
        return 0.0f;
    const Tovan2::ModifierAlpha& fade = *m_outlineFade;
    return fade.getStartAlpha() + (fade.getEndAlpha() - fade.getStartAlpha()) * fade.getFraction();
}

void Object::updateLook()
{
    setAlpha(1.0f);
    const float target = (m_highlight == HIGHLIGHT_HOVERED || m_highlight == HIGHLIGHT_PRESSED) ? 1.0f : 0.0f;
    Tovan2::ModifierAlpha& fade = outlineFade();
    const float current = getOutlineStrength();
    if (fade.getEndAlpha() == target && current == target)
        return;
    fade.setStartAlpha(current);
    fade.setEndAlpha(target);
}

void Object::setHighlighted(int state)
{
    if (state == m_highlight)
        return;
    if (state == HIGHLIGHT_HOVERED && !m_highlightSound.empty())
        playHighlightSound();
    m_highlight = state;
    updateLook();
}

void Object::setHighlightedQuietly(bool highlighted)
{
    if (highlighted == isHighlighted())
        return;
    m_highlight = highlighted ? HIGHLIGHT_HOVERED : HIGHLIGHT_NONE;
    updateLook();
}

void Object::playHighlightSound()
{
    playSoundPanned(this, m_highlightSound, 1.0f, 1.0f);
}

void Object::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    updateLook();
}

Tovan2::BoundingBox Object::getBoundsIn(Tovan2::GameNode* node)
{
    return Tovan2::GameNode::getSubtreeBoundsIn(node, this, true);
}

std::shared_ptr<ObjectController> Object::getController()
{
    if (!m_controller)
    {
        m_controller = std::make_shared<ObjectController>();
        m_controller->addMember(this);
    }
    return m_controller;
}

void Object::setController(const std::shared_ptr<ObjectController>& controller)
{
    if (m_controller)
        m_controller->removeMember(this);
    m_controller = controller;
    if (m_controller)
        m_controller->addMember(this);
}

void Object::setClickable(bool clickable)
{
    if (clickable == m_clickable)
        return;
    m_clickable = clickable;
    updateLook();
}

void Object::setDraggable(bool draggable)
{
    if (draggable == m_draggable)
        return;
    m_draggable = draggable;
    updateLook();
}

void Object::setDrawOutline(bool drawOutline)
{
    if (drawOutline == m_drawOutline)
        return;
    m_drawOutline = drawOutline;
    updateLook();
}

std::shared_ptr<Tovan2::Factory> Object::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<Object>>();
}
