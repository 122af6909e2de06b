/*
 * Default behaviour of the mask interface: an Undecided answer counts as no hit in isHit.
 */
#include "engine/scene/modifiers/kinds/iHitMask.h"

namespace Tovan2
{

iHitMask::~iHitMask() = default;

bool iHitMask::isHit(const Point_t<float>& point)
{
    return hitTest(point) == Hit;
}

void iHitMask::setMask(const std::shared_ptr<Mask>& mask)
{
    m_mask = mask;
    m_frame = 0;
}

} // namespace Tovan2
