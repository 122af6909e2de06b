/*
 * Switches the visible sprite of a shop item and records its purchase. The index m_current and the
 * flag m_highlighted decide together which stage shows, and showOnly does the switching for both.
 * A leader passes each change on to its linked items, while upgrade() also writes the new level
 * through the shop functions.
 */
#include "game/shell/shop/UpgradeObject.h"

#include "engine/core/system/Log.h"
#include "engine/core/system/LogName.h"
#include "game/shell/shop/ShopSupport.h"
#include "game/world/sprite/SpriteExt.h"

UpgradeObject::~UpgradeObject() = default;

void UpgradeObject::addStage(SpriteExt* sprite)
{
    if (!sprite)
        return;
    // The name is the key under which the bought level is stored, so the order of the first
    // addStage calls matters.
    if (m_levels.empty())
        m_name = sprite->getName();
    m_levels.emplace_back(sprite);
}

SpriteExt* UpgradeObject::getStage(int index) const
{
    return index >= 0 && index < stageCount() ? m_levels[static_cast<size_t>(index)].get() : nullptr;
}

bool UpgradeObject::ownsStage(const SpriteExt* sprite) const
{
    for (const Tovan2::SmartPtr<SpriteExt>& stage : m_levels)
        if (stage.get() == sprite)
            return true;
    return false;
}

void UpgradeObject::showOnly(int index)
{
    // Hiding all stages first means an index without a stage leaves the item invisible.
    for (const Tovan2::SmartPtr<SpriteExt>& stage : m_levels)
        stage->setVisible(false);
    if (SpriteExt* shown = getStage(index))
        shown->setVisible(true);
}

void UpgradeObject::setLevel(int index)
{
    m_current = index;
    showOnly(index);
    // Linked items that are leaders pass the call on in turn, so links must not lead back to this
    // item.
    if (m_leader)
        for (UpgradeObject* other : m_linked)
            other->setLevel(index);
}

void UpgradeObject::setHighlighted(bool on)
{
    if (on == m_highlighted)
        return;
    m_highlighted = on;
    // With three stages and m_current 2, the preview asks for stage 3, which does not exist, and
    // nothing shows.
    showOnly(on ? m_current + 1 : m_current);
    if (m_leader)
        for (UpgradeObject* other : m_linked)
            other->setHighlighted(on);
}

SpriteExt* UpgradeObject::displayedStage() const
{
    return getStage(m_highlighted ? m_current + 1 : m_current);
}

Tovan2::Point_t<float> UpgradeObject::getArrowPosition()
{
    SpriteExt* stage = displayedStage();
    if (!stage)
        return Tovan2::Point_t<float>(0.0f, 0.0f);
    // The hint is relative to the sprite: (10, -5) on a stage at (200, 300) gives (210, 295).
    const Tovan2::Point_t<float> point = stage->hints().getArrowPosition();
    return Tovan2::Point_t<float>(point.x + stage->getX(), point.y + stage->getY());
}

Tovan2::Point_t<float> UpgradeObject::getRecommendedPosition()
{
    SpriteExt* stage = displayedStage();
    if (!stage)
        return Tovan2::Point_t<float>(0.0f, 0.0f);
    const Tovan2::Point_t<float> point = stage->hints().getRecommendedPosition();
    return Tovan2::Point_t<float>(point.x + stage->getX(), point.y + stage->getY());
}

void UpgradeObject::upgrade()
{
    // The preview must end first: setLevel leaves the flag alone, and displayedStage() would then
    // answer one stage beyond the visible one.
    setHighlighted(false);
    const int bought = shop::boughtLevel(m_name) + 1;
    if (!shop::storeBoughtLevel(m_name, bought))
        Tovan2::logPrintf("Shop: no current player keeps the upgrade of \"%s\"\n",
                          Tovan2::logName(m_name).c_str());
    setLevel(m_current + 1);
    // The group's members are stored at the same level under their own names.
    for (UpgradeObject* other : m_linked)
    {
        // Returns at once for an item the leader has already reset; one highlighted on its own
        // still needs the call.
        other->setHighlighted(false);
        shop::storeBoughtLevel(other->getName(), bought);
    }
}
