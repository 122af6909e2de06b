/*
 * Builds a clock face with two child sprites, a masked fill and a pointer, and drives both from
 * one timer. Each tick turns the timer's clamped fraction into the pointer's rotation and the
 * fill's progress, so the clock keeps no time of its own. The constructor only stores the offset;
 * updatePosition has to be called with the owner to put the clock in place.
 */
#include "game/world/marks/ClockSprite.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/render/images/Image.h"
#include "engine/render/masks/Mask.h"
#include "engine/scene/sprite/ImageByName.h"
#include "game/world/sprite/ThresholdSprite.h"
#include "game/world/timer/Timer.h"

#include <cmath>

namespace
{

// One turn in radians: a fraction of 0.25 turns the pointer by about 1.57.
constexpr float kFullTurn = 6.28318530717958647692f;

std::shared_ptr<Tovan2::Image> clockImage(const char* name)
{
    return Tovan2::findImageByName(name, ClockSprite::SECTION);
}

std::shared_ptr<Tovan2::Mask> clockMask(const char* name)
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    Tovan2::ResourceManagerBase* resources = context ? context->getResources() : nullptr;
    return resources ? resources->getContentAs<Tovan2::Mask>(name, ClockSprite::SECTION) : nullptr;
}

} // namespace

ClockSprite::ClockSprite(const std::shared_ptr<Timer>& timer, float x, float y)
    : SpriteExt(0.0f, 0.0f, nullptr), m_timer(timer)
{
    m_pointer = Tovan2::SmartPtr<SpriteExt>(new SpriteExt(0.0f, 0.0f, clockImage(POINTER_IMAGE)));
    m_fill = Tovan2::SmartPtr<ThresholdSprite>(new ThresholdSprite(0.0f));
    setImage(clockImage(FACE_IMAGE));
    setAnchor(Tovan2::AnchorPoint::Center);
    m_fill->setImage(clockImage(FILL_IMAGE));
    m_fill->setMask(clockMask(FILL_MASK));
    m_fill->setAnchor(Tovan2::AnchorPoint::Center);
    m_pointer->setAnchor(Tovan2::AnchorPoint::Center);
    addChild(m_fill.get());
    addChild(m_pointer.get());
    m_offset = Tovan2::Point_t<float>(x, y);
    setFloor(FLOOR);
}

ClockSprite::~ClockSprite()
{
    m_fill = nullptr;
    m_pointer = nullptr;
    m_timer.reset();
}

void ClockSprite::tick(int /*ms*/)
{
    // Without a timer the clock shows finished work: a whole turn and a full sector.
    const float fraction = m_timer ? m_timer->getClampedFraction() : 1.0f;
    m_pointer->setRotation(kFullTurn * fraction);
    m_fill->setProgress(fraction);
}

void ClockSprite::updatePosition(Tovan2::GameNode* owner)
{
    // A null owner leaves the clock where it is.
    if (owner)
        setLocation(owner->getX() + m_offset.x, owner->getY() + m_offset.y);
}
