// What an object shows and hears of work done at it: the numbered check box of its place in the
// queue, the work clock, and the work callbacks' defaults.
#include "engine/core/context/Services.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierAlpha.h"
#include "engine/scene/modifiers/kinds/ModifierMakers.h"
#include "engine/scene/scenes/Scene.h"
#include "game/world/context/LevelServices.h"
#include "game/world/marks/CheckSprite.h"
#include "game/world/marks/ClockSprite.h"
#include "game/world/objects/Object.h"
#include "game/world/tasks/TaskSystem.h"
#include "game/world/tasks/WorkTask.h"
#include "game/world/timer/Timer.h"

#include <cstdint>

namespace
{

// A removed clock fades out over this time before it goes.
constexpr int kClockFadeMs = 300;

} // namespace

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
        if (iLevelServices* level = currentLevelServices())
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
