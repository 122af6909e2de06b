#pragma once
// The pixel-accurate hit test that widgets and world sprites mix in: a point is tested against a
// hit mask (one of several frames of it) instead of the sprite's rectangle. This is the face the
// widgets and the game call; the test itself belongs to the sprite that carries it.
#include "engine/core/geometry/Point.h"

#include <memory>

namespace Tovan2
{

class Mask;

class iHitMask
{
public:
    enum eHitResult
    {
        Hit = 0,
        Miss = 1,
        // No mask test is possible; the caller falls back to its own shape test.
        Undecided = 2,
    };

    virtual ~iHitMask();

    // The point in the sprite's local pixels.
    virtual int hitTest(const Point_t<float>& point) = 0;
    // True when hitTest answers Hit.
    virtual bool isHit(const Point_t<float>& point);
    // Uses the mask from now on, starting again at its frame 0.
    virtual void setMask(const std::shared_ptr<Mask>& mask);

    const std::shared_ptr<Mask>& getMask() const { return m_mask; }
    int getMaskFrame() const { return m_frame; }

protected:
    iHitMask() = default;
    iHitMask(const iHitMask&) = default;
    iHitMask& operator=(const iHitMask&) = default;

    std::shared_ptr<Mask> m_mask;
    int m_frame = 0;
};

} // namespace Tovan2
