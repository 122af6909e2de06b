#include "game/level/FloaterLayer.h"

#include "engine/core/node/BoundingBox.h"
#include "engine/media/sound/SoundServices.h"

namespace
{

// The escape direction each floater remembers in its tag.
enum eEscape : int
{
    EscapeUndecided = 0,
    EscapeUp = 1,
    EscapeDown = 2,
};

// Touching edges do not overlap; a child without area never counts.
bool overlaps(const Tovan2::BoundingBox& child, const Tovan2::BoundingBox& node)
{
    const bool childHasArea = child.maxX - child.minX > 0.0f && child.maxY - child.minY > 0.0f;
    const bool nodeIsBox = node.maxX - node.minX >= 0.0f && node.maxY - node.minY >= 0.0f;
    return childHasArea && nodeIsBox && child.minX < node.maxX && node.minX < child.maxX &&
           child.minY < node.maxY && node.minY < child.maxY;
}

} // namespace

FloaterLayer::~FloaterLayer() = default;

void FloaterLayer::addChild(Tovan2::GameNode* child)
{
    Layer::addChild(child);
    if (!child || child->getParent() != this)
        return;
    for (int steps = 0; steps < MAX_RESOLVE_STEPS && resolveStep(child); ++steps)
    {
    }
}

bool FloaterLayer::resolveStep(Tovan2::GameNode* node)
{
    const Tovan2::BoundingBox nodeBox = getSubtreeBoundsIn(this, node, true);
    for (Tovan2::GameNode* other = firstChild(); other; other = other->getSibling())
    {
        if (other == node)
            continue;
        const Tovan2::BoundingBox otherBox = getSubtreeBoundsIn(this, other, true);
        if (!overlaps(otherBox, nodeBox))
            continue;
        const float windowHeight = static_cast<float>(Tovan2::getSoundServices().getGameWindowHeight());
        const int escape = node->getTag();
        const bool up =
            escape == EscapeUp || (escape == EscapeUndecided && other->getScreenY() > windowHeight * 0.5f);
        // Up puts the node's bottom on the other's top: y += otherTop - (nodeTop + nodeHeight).
        // Down puts its top on the other's bottom: y += (otherTop + otherHeight) - nodeTop.
        const float shift = up ? otherBox.minY - nodeBox.maxY : otherBox.maxY - nodeBox.minY;
        node->setTag(up ? EscapeUp : EscapeDown);
        node->setY(node->getY() + shift);
        return true;
    }
    return false;
}
