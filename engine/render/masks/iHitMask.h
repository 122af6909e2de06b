#pragma once
// The pixel-accurate hit test of a sprite: a point is inside when the hit mask has a set pixel
// there (or, with a tolerance, within a small square around it). The mask is one loaded by name,
// or one built from the alpha of the sprite's current frame with the threshold.
#include <memory>

#include "engine/core/geometry/Point.h"

namespace Tovan2
{

class ImageFrame;
class LuaVar;
class Mask;
class PropertyNode;
class ResourceManagerBase;

class iHitMask
{
public:
    enum eHitResult : int
    {
        HIT = 0,
        MISS = 1,
        // No mask test is possible; the caller falls back to its own shape.
        UNDECIDED = 2,
    };

    iHitMask() = default;
    // Shares the mask, copies threshold and tolerance, then setFrame with the other's frame.
    iHitMask(const iHitMask& other);
    iHitMask& operator=(const iHitMask&) = delete;
    virtual ~iHitMask();

    // "hitmask" (looked up in the section "section", or by name alone without one) and
    // "hitmaskthreshold". The resources may be null (no lookup then).
    virtual void loadFromProperties(const PropertyNode& node, ResourceManagerBase* resources);
    // "hitmask|hitMask": a mask object is set, another object clears the mask, a string names a
    // mask (in "section" when that is a string); "hitmaskThreshold|hitMaskThreshold"; "frame".
    virtual void loadFromLua(const LuaVar& table, ResourceManagerBase* resources);
    // Mask released, frame 0, threshold −1.
    virtual void clearMask();
    // "hitMaskThreshold" when the threshold is not negative.
    virtual void saveToLua(LuaVar& table) const;
    // The point in the sprite's local pixels.
    virtual int hitTest(const Point_t<float>& point);
    virtual bool isHit(const Point_t<float>& point) { return hitTest(point) == HIT; }
    // The sprite's current image frame; empty when it has none.
    virtual std::shared_ptr<ImageFrame> getImageFrame() = 0;
    virtual void setMask(const std::shared_ptr<Mask>& mask);

    // The frame when it is above 0 and below the mask's frame count, else 0.
    void setFrame(int frame);
    int getFrame() const { return m_frame; }
    float getThreshold() const { return m_threshold; }
    void setThreshold(float threshold) { m_threshold = threshold; }
    int getTolerance() const { return m_tolerance; }
    void setTolerance(int tolerance) { m_tolerance = tolerance; }
    const std::shared_ptr<Mask>& getMask() const { return m_mask; }

private:
    std::shared_ptr<Mask> m_mask;
    float m_threshold = -1.0f;
    int m_tolerance = 0;
    int m_frame = 0;
};

} // namespace Tovan2
