// The hint manager's arrows: placed by name, bobbing, and taken away by name.
#include "engine/core/context/Services.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierLocationWave.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/tree/GameTree.h"
#include "game/level/CurrentLevel.h"
#include "game/level/Level.h"
#include "game/shell/hints/HintManager.h"
#include "game/world/effects/NodeEffects.h"

#include <vector>

namespace
{

// One whole turn in radians: the wave runs from 0 to this, so the end of a bob meets the start of
// the next.
constexpr float kFullTurn = 6.2831855f;

// How one arrow type is drawn and moved. The anchor is the edge at the arrow's tip, so the
// location given to the arrow is the spot it points at, and the bob runs along the direction it
// points.
struct ArrowLook
{
    const char* animation;
    int anchor;
    bool flipVertical;
    bool flipHorizontal;
    bool bobsVertically;
};

// By eArrow: the picture points down or right; up and left are its mirror images.
const ArrowLook ARROW_LOOKS[] = {
    {HintManager::VERTICAL_ARROW, Tovan2::AnchorPoint::Top, true, false, true},
    {HintManager::VERTICAL_ARROW, Tovan2::AnchorPoint::Bottom, false, false, true},
    {HintManager::HORIZONTAL_ARROW, Tovan2::AnchorPoint::Left, false, true, false},
    {HintManager::HORIZONTAL_ARROW, Tovan2::AnchorPoint::Right, false, false, false},
};

} // namespace

// Builds the sprite, starts its bob and pop-in, and hangs it under the holder. The list takes a
// counted reference, so the returned pointer stays good at least until the arrow is removed from
// the list.
SpriteExt* HintManager::placeArrow(int kind, const std::string& name, Tovan2::GameNode* parent, float x,
                                   float y)
{
    Tovan2::GameNode* holder = parent ? parent : Level::getCurrent();
    if (!holder)
    {
        Tovan2::logPrintf("HintManager: no parent and no level for the arrow \"%s\"; it is not placed\n",
                          Tovan2::logName(name).c_str());
        return nullptr;
    }
    // The type indexes ARROW_LOOKS below, so a value outside the table must be replaced before
    // that.
    if (kind < ArrowUp || kind > ArrowRight)
    {
        Tovan2::logFault("HintManager: the arrow \"%s\" has the type %d, none of 0 to 3; it points down\n",
                         Tovan2::logName(name).c_str(), kind);
        kind = ArrowDown;
    }
    // Asks the parent, not the holder: an arrow that falls back to the level keeps its (0, 0) as
    // given.
    auto* world = dynamic_cast<SpriteExt*>(parent);
    if (world && x == 0.0f && y == 0.0f)
    {
        // Measured from the top-left corner of the parent's image.
        const Tovan2::Point_t<float> point = world->hints().getHintArrowPosition();
        // The arrow is a child, so its place is relative to the parent's anchor. A hint-arrow
        // point of (50, 10) with an anchor of (40, 60) gives (10, -50).
        x = point.x - world->getAnchor().x;
        y = point.y - world->getAnchor().y;
    }
    const ArrowLook& look = ARROW_LOOKS[kind];
    Tovan2::SmartPtr<SpriteExt> arrow(new SpriteExt(name));
    arrow->setLocation(x, y);
    arrow->setDefaultSection(ARROW_SECTION);
    arrow->setDefaultFrameTime(ARROW_FRAME_MS);
    arrow->setBaseAnimation(look.animation);
    // For ever: the arrow stands until it is taken away.
    arrow->playAnimationByName(arrow->getDefaultAnimation(), -1, -1, -1);
    arrow->setAnchor(look.anchor);
    // Set after the animation, which clears the horizontal flip of its own.
    arrow->setFlipVertical(look.flipVertical);
    arrow->setFlipHorizontal(look.flipHorizontal);
    // Without a group from the current scene the arrow is still placed, but stands still.
    if (std::shared_ptr<Tovan2::ModifierGroup> group =
            Tovan2::Scene::addCurrentSceneAnimationGroup(std::string()))
    {
        auto wave = std::make_shared<Tovan2::ModifierLocationWave>(x, y, BOB_AMPLITUDE, BOB_AMPLITUDE, 0.0f,
                                                                   kFullTurn, BOB_MS, BOB_MS);
        // The wave gets an amplitude for both axes; these switches leave it just one to move.
        wave->setMoveX(!look.bobsVertically);
        wave->setMoveY(look.bobsVertically);
        wave->setClient(arrow.get());
        group->add(wave);
    }
    m_arrows.pushBack(arrow);
    popNode(arrow.get(), 0, false, true, false);
    Tovan2::GameTree::appendChild(arrow.get(), holder);
    return arrow.get();
}

// Splits the list in two, keeping the order of the arrows that stay. The local references keep the
// removed ones alive until each has been dealt with.
void HintManager::removeArrows(const std::string& name, bool animated)
{
    // Taken off the list first: a pop-out or obsolete mark may reach back into the manager.
    std::vector<Tovan2::SmartPtr<SpriteExt>> going;
    Tovan2::ROVodiru<Tovan2::SmartPtr<SpriteExt>> staying;
    for (const Tovan2::SmartPtr<SpriteExt>& arrow : m_arrows)
    {
        if (name.empty() || arrow->getName() == name)
            going.push_back(arrow);
        else
            staying.pushBack(arrow);
    }
    if (going.empty())
        return;
    m_arrows = std::move(staying);
    for (const Tovan2::SmartPtr<SpriteExt>& arrow : going)
        takeAway(arrow.get(), animated);
}

void HintManager::removeArrow(SpriteExt* arrow, bool animated)
{
    if (!arrow)
        return;
    // Erasing the entry may drop the last other reference, and takeAway still needs the sprite.
    Tovan2::SmartPtr<SpriteExt> keep(arrow);
    for (Tovan2::SmartPtr<SpriteExt>* it = m_arrows.begin(); it != m_arrows.end(); ++it)
    {
        if (it->get() == arrow)
        {
            m_arrows.erase(it, it + 1);
            takeAway(arrow, animated);
            // The erase invalidates the iterator, so the loop must end here. A sprite that is not
            // in the list is left untouched.
            return;
        }
    }
}

void HintManager::takeAway(SpriteExt* arrow, bool animated)
{
    // Without a scene to animate in, the pop-out ends at once.
    if (animated && popNode(arrow, 0, true, false, false))
        return;
    arrow->setObsolete(true);
}

// Here an empty name matches only arrows without a name, unlike in removeArrows, where it means
// all of them.
bool HintManager::hasArrow(const std::string& name) const
{
    for (const Tovan2::SmartPtr<SpriteExt>& arrow : m_arrows)
        if (arrow->getName() == name)
            return true;
    return false;
}

SpriteExt* HintManager::getArrow(int32_t index) const
{
    return index >= 0 && index < m_arrows.size() ? m_arrows[index].get() : nullptr;
}
