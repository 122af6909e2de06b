/*
 * Draws one heart as a base sprite with a second sprite, the overlay, shown over it only in the
 * current look. setImage picks the base image and frame and shows or hides the overlay, and
 * setFillFraction then clips the overlay from the top. The warning and the break run as modifiers
 * in groups of the current scene, so tick has nothing to do. The warning works on the heart itself
 * and ends with resetDisplay, while the break plays on a child sprite that goes when it is done.
 */
#include "game/care/hearts/HeartSprite.h"

#include "engine/render/images/Image.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierFrame.h"
#include "engine/scene/modifiers/kinds/ModifierMakers.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/sprite/ImageByName.h"
#include "engine/scene/sprite/Sprite.h"

namespace
{

// Heart frames of the row's image.
constexpr int kEmptyFrame = 0;
constexpr int kFullFrame = 1;
constexpr int kOverlayFrame = 2;
constexpr int kGoldenFrame = 3;

} // namespace

HeartSprite::HeartSprite(float x, float y) : SpriteExt(x, y, nullptr)
{
    m_overlay = Tovan2::SmartPtr<Tovan2::Sprite>(new Tovan2::Sprite(0.0f, 0.0f, nullptr));
    setDefaultSection(SECTION);
    setAnchor(Tovan2::AnchorPoint::Center);
    m_overlay->setAnchor(Tovan2::AnchorPoint::Center);
    m_look = -1;
    // The overlay must exist by now, because the empty look hides it.
    setImage(LOOK_EMPTY);
}

HeartSprite::~HeartSprite()
{
    m_overlay = nullptr;
}

void HeartSprite::tick(int /*ms*/) {}

void HeartSprite::setImage(int look)
{
    switch (look)
    {
    case LOOK_CURRENT:
        setBaseAnimation(BIG_HEART_IMAGE);
        setFrame(0);
        // A second add only moves the overlay to the end.
        addChild(m_overlay.get());
        // A drained fill of the heart's last turn shows whole again.
        m_overlay->clearClip();
        // The section is written out here because the default section was set on the heart, not on
        // the overlay.
        m_overlay->setImage(Tovan2::findImageByName(std::string(HEARTS_IMAGE) + ":" + SECTION));
        m_overlay->setFrame(kOverlayFrame);
        m_overlay->setVisible(true);
        break;
    case LOOK_EMPTY:
    case LOOK_FULL:
    case LOOK_GOLDEN:
        setBaseAnimation(HEARTS_IMAGE);
        // Looks and frames are numbered differently: LOOK_EMPTY is 1 but frame 0, LOOK_FULL is 2
        // but frame 1, and only golden is 3 in both.
        setFrame(look == LOOK_EMPTY ? kEmptyFrame : (look == LOOK_FULL ? kFullFrame : kGoldenFrame));
        m_overlay->setVisible(false);
        break;
    default:
        // Returns instead of breaking, so m_look keeps the last look that was really set.
        return;
    }
    m_look = look;
}

void HeartSprite::setFillFraction(float fraction)
{
    const float width = m_overlay->getWidth();
    const float height = m_overlay->getHeight();
    const float left = m_overlay->getX() - m_overlay->getAnchor().x;
    const float top = m_overlay->getY() - m_overlay->getAnchor().y;
    // With a height of 40 and a fraction of 0.25 the clip starts 10 below the top and is 30 high.
    // At 1 its height is 0.
    m_overlay->setClipRect(left, top + fraction * height, width, (1.0f - fraction) * height);
}

void HeartSprite::resetDisplay()
{
    // The animations are cancelled first, since a running warning would go on changing the frame
    // set below. The look and the overlay stay as they are.
    if (std::shared_ptr<Tovan2::AnimTree> tree = Tovan2::getSceneContext().getAnimTree())
        tree->clientDestroyed(this);
    setFrame(kFullFrame);
    setVisible(true);
}

void HeartSprite::animateWarning()
{
    std::shared_ptr<Tovan2::ModifierGroup> group = Tovan2::Scene::addCurrentSceneAnimationGroup("");
    if (!group)
        return;
    // Cycles the big heart's frames until the row or a reset cancels it.
    auto frames = std::make_shared<Tovan2::ModifierFrame>(WARNING_FRAME_TIME, -1,
                                                          Tovan2::ModifierFrame::Forward, false);
    // With the heart as its client, the endless cycle can be found and stopped by resetDisplay.
    frames->setClient(this);
    group->add(frames);
}

void HeartSprite::breakHeart()
{
    Tovan2::SmartPtr<Tovan2::Sprite> broken(
        new Tovan2::Sprite(0.0f, 0.0f, Tovan2::findImageByName(BREAK_IMAGE)));
    broken->setName(BREAK_NODE_NAME);
    broken->setAnchor(Tovan2::AnchorPoint::Center);
    addChild(broken.get());
    std::shared_ptr<Tovan2::ModifierGroup> group = Tovan2::Scene::addCurrentSceneAnimationGroup("");
    if (!group)
    {
        // Nothing would ever take the broken heart away.
        broken->setObsolete(true);
        return;
    }
    auto frames =
        std::make_shared<Tovan2::ModifierFrame>(BREAK_FRAME_TIME, 1, Tovan2::ModifierFrame::Forward, false);
    // The client is the broken heart and not this one, which is why resetDisplay does not cut the
    // break short.
    frames->setClient(broken.get());
    group->add(frames);
    frames->atEnd(Tovan2::makeObsoleteModifier(broken.get()));
}
