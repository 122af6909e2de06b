// The world sprite's place: its world position with a height, the world floor, the order of the
// floor-sorted layers, and the settings the shadow copies from the sprite.
#include "engine/core/context/Services.h"
#include "engine/scene/tree/GameTree.h"
#include "game/world/context/LevelServices.h"
#include "game/world/sprite/SpriteExt.h"

#include <algorithm>

namespace
{

bool isFloorSorted(const Tovan2::GameNode* node)
{
    iLevelServices* level = currentLevelServices();
    return node && level && level->isFloorSortedLayer(node);
}

// Nodes that are not world sprites sort as floor 0.
float worldFloorOf(Tovan2::GameNode* node)
{
    SpriteExt* sprite = dynamic_cast<SpriteExt*>(node);
    return sprite ? sprite->getWorldFloor() : 0.0f;
}

// The parent whose world coordinates add to the sprite's; null at the game layer or outside sprites.
SpriteExt* worldParentOf(Tovan2::GameNode* node)
{
    SpriteExt* parent = dynamic_cast<SpriteExt*>(node->getParent());
    if (!parent)
        return nullptr;
    iLevelServices* level = currentLevelServices();
    return level && level->isGameLayer(parent) ? nullptr : parent;
}

} // namespace

void SpriteExt::setX(float x)
{
    m_worldX = x;
    applyWorldPosition();
    updateGridLocks();
}

void SpriteExt::setY(float y)
{
    const float delta = y - getY();
    m_worldY = y + m_worldZ;
    resortInLayer(delta);
    applyWorldPosition();
    updateGridLocks();
}

void SpriteExt::setLocation(float x, float y)
{
    setX(x);
    setY(y);
}

void SpriteExt::setWorldZ(float z)
{
    m_worldZ = z;
    applyWorldPosition();
}

void SpriteExt::setWorldPosition(float x, float y, float z)
{
    setX(x);
    setY(y);
    setWorldZ(z);
}

void SpriteExt::applyWorldPosition()
{
    const float drawnY = m_worldY - m_worldZ;
    if (getX() == m_worldX && getY() == drawnY)
        return;
    Sprite::setX(m_worldX);
    Sprite::setY(drawnY);
    onPositionChanged();
}

void SpriteExt::onPositionChanged()
{
    if (!m_shadow)
        return;
    m_shadow->setX(getWorldX());
    m_shadow->setY(getWorldY() - getWorldZ());
}

float SpriteExt::getWorldX()
{
    SpriteExt* parent = worldParentOf(this);
    return parent ? parent->getWorldX() + m_worldX : m_worldX;
}

float SpriteExt::getWorldY()
{
    SpriteExt* parent = worldParentOf(this);
    return parent ? parent->getWorldY() + m_worldY : m_worldY;
}

float SpriteExt::getWorldZ()
{
    SpriteExt* parent = worldParentOf(this);
    return parent ? parent->getWorldZ() + m_worldZ : m_worldZ;
}

float SpriteExt::getWorldFloor()
{
    return m_floor + m_worldY - getAnchor().y + getHeight();
}

void SpriteExt::setFloor(float floor)
{
    const float old = m_floor;
    m_floor = floor;
    resortInLayer(floor - old);
    updateAnchor();
}

void SpriteExt::resortInLayer(float delta)
{
    Tovan2::GameNode* parent = getParent();
    if (delta == 0.0f || !isFloorSorted(parent))
        return;
    // The sprite goes before the first sibling whose floor is not below its own: moving down it
    // looks from its place on (to the back when none is), moving up from the first sibling to
    // itself (staying when none is).
    const float mine = getWorldFloor();
    Tovan2::GameNode* sibling = delta > 0.0f ? getSibling() : parent->firstChild();
    // Most moves pass a sibling or two: those are walked.
    constexpr int kShortWalk = 32;
    for (int walked = 0; sibling && (walked < kShortWalk || !(mine > 0.0f));
         sibling = sibling->getSibling(), ++walked)
    {
        if (sibling == this)
            return;
        if (worldFloorOf(sibling) >= mine)
        {
            if (getSibling() != sibling)
                Tovan2::GameTree::insertBefore(this, sibling);
            return;
        }
    }
    // Above floor 0 only a world sprite stops the walk, whatever else crowds the layer: the rest
    // of the walk is answered from the world sprites among the siblings.
    Tovan2::GameNode* stop = nullptr;
    forEach(
        [&](SpriteExt* other)
        {
            if (sibling && other != this && other->getParent() == parent &&
                !Tovan2::isBeforeInTree(other, sibling) &&
                (delta > 0.0f || Tovan2::isBeforeInTree(other, this)) &&
                (!stop || Tovan2::isBeforeInTree(other, stop)) && other->getWorldFloor() >= mine)
                stop = other;
        });
    if (stop)
    {
        if (getSibling() != stop)
            Tovan2::GameTree::insertBefore(this, stop);
        return;
    }
    if (delta > 0.0f && getSibling())
        Tovan2::GameTree::insertAfter(this, parent->lastChild());
}

void SpriteExt::addChild(Tovan2::GameNode* child)
{
    Sprite::addChild(child);
    SpriteExt* sprite = dynamic_cast<SpriteExt*>(child);
    if (!sprite || sprite->getParent() != this || !isFloorSorted(this))
        return;
    // Equal floors are passed: a newcomer goes in front of the sprites of its floor.
    const float floor = sprite->getWorldFloor();
    for (Tovan2::GameNode* sibling = firstChild(); sibling && sibling != sprite;
         sibling = sibling->getSibling())
        if (worldFloorOf(sibling) > floor)
        {
            Tovan2::GameTree::insertBefore(sprite, sibling);
            return;
        }
}

void SpriteExt::afterAnchorChange(float floorBefore)
{
    const float floorAfter = getWorldFloor();
    if (floorAfter != floorBefore)
        resortInLayer(floorAfter - floorBefore);
    if (m_shadow)
        m_shadow->setAnchor(getAnchor());
    updateOverheadPosition();
    updateGridLocks();
}

void SpriteExt::setAnchor(int alignment)
{
    const float floorBefore = getWorldFloor();
    Sprite::setAnchor(alignment);
    afterAnchorChange(floorBefore);
}

void SpriteExt::setAnchor(const Tovan2::AnchorPoint& anchor)
{
    const float floorBefore = getWorldFloor();
    Sprite::setAnchor(anchor);
    afterAnchorChange(floorBefore);
}

void SpriteExt::setAnchor(float x, float y)
{
    const float floorBefore = getWorldFloor();
    Sprite::setAnchor(x, y);
    afterAnchorChange(floorBefore);
}

void SpriteExt::setAlpha(float alpha)
{
    Sprite::setAlpha(alpha);
    if (m_shadow)
        m_shadow->setAlpha(alpha);
}

void SpriteExt::setObsolete(bool obsolete)
{
    Sprite::setObsolete(obsolete);
    if (obsolete && m_shadow)
        m_shadow->setObsolete(true);
}

void SpriteExt::setVisible(bool visible)
{
    Sprite::setVisible(visible);
    if (m_shadow)
        m_shadow->setVisible(visible);
}

void SpriteExt::setFrame(int frame)
{
    Sprite::setFrame(frame);
    iHitMask::setFrame(frame);
    if (m_shadow)
        m_shadow->setFrame(frame % std::max(m_shadow->getFrameCount(), 1));
}

void SpriteExt::setImageFrame(std::shared_ptr<Tovan2::ImageFrame> frame)
{
    // An animation's mask fits the frame it came with; a description's mask stays.
    if (frame != GraphicsSettings::getImageFrame() && !m_baseMask && getMask())
        iHitMask::setMask(nullptr);
    Sprite::setImageFrame(std::move(frame));
}

Tovan2::GameNode* SpriteExt::getNext(Tovan2::GameNode* root)
{
    if (Tovan2::GameNode* child = firstChild())
        return child;
    for (Tovan2::GameNode* node = this; node && node != root; node = node->getParent())
        if (Tovan2::GameNode* sibling = node->getSibling())
            return sibling;
    return nullptr;
}

void SpriteExt::linkNodeUnderAtFront(Tovan2::GameNode* node)
{
    if (!node || node == this)
        return;
    Tovan2::GameTree::prependChild(node, this);
    node->setObsolete(false);
}
