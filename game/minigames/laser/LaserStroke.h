#pragma once
// A stroke of the laser game and the item that holds a group of them. A stroke is a mark on the
// patient's skin revealed through its order map: a grey-level mask running from 255 where the
// stroke starts to 0 where it ends, so that lowering the progress burns the mark away from its
// start. Its guide line shows the part still ahead; its path, in the stroke's own pixels, is the
// line the laser dot must follow.
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Polygon.h"
#include "game/world/sprite/ThresholdSprite.h"

#include <memory>
#include <string>

namespace Tovan2
{
class Mask;
}

class LaserStroke : public ThresholdSprite
{
public:
    // A point of this order value or less ends the stroke.
    static constexpr float FINISHED_ORDER = 0.001f;

    LaserStroke();
    ~LaserStroke() override;

    ThresholdSprite* getLine() const { return m_line.get(); }
    void setLine(const Tovan2::SmartPtr<ThresholdSprite>& line) { m_line = line; }
    const std::shared_ptr<Tovan2::Mask>& getOrderMask() const { return m_orderMask; }
    // The order map, also the one the stroke's picture is revealed through.
    void setOrderMask(const std::shared_ptr<Tovan2::Mask>& mask);
    Tovan2::Polygon& getPath() { return m_path; }
    const Tovan2::Polygon& getPath() const { return m_path; }
    float getThreshold() const { return m_threshold; }
    void setThreshold(float threshold) { m_threshold = threshold; }

    // Why the order map cannot order a picture of this size; empty when it can.
    std::string checkOrderMap(int pictureWidth, int pictureHeight) const;
    // The order value (0 … 1) of the map's pixel under the point; false for a point outside the
    // map's first frame or for a map that holds no grey levels.
    bool orderAt(const Tovan2::Point_t<float>& p, float& order) const;
    // The lowest order value along the path, every pixel of it: a path whose map never falls to 0
    // still ends there. False when no point of the path lies on the map.
    bool measureEndOrder();
    // The value that finishes the stroke: its path's lowest, or FINISHED_ORDER when that is lower.
    float getFinishOrder() const;

private:
    Tovan2::SmartPtr<ThresholdSprite> m_line;
    std::shared_ptr<Tovan2::Mask> m_orderMask;
    Tovan2::Polygon m_path;
    float m_threshold = 1.0f;
    float m_endOrder = 0.0f;
};

// A group of strokes placed and turned as one; it has no picture of its own. Each stroke's guide
// line is its next sibling, drawn over it.
class LaserItem : public Tovan2::Sprite
{
public:
    LaserItem();
    ~LaserItem() override;

    Tovan2::ROVodiru<Tovan2::SmartPtr<LaserStroke>>& getStrokes() { return m_strokes; }
    const Tovan2::ROVodiru<Tovan2::SmartPtr<LaserStroke>>& getStrokes() const { return m_strokes; }

private:
    Tovan2::ROVodiru<Tovan2::SmartPtr<LaserStroke>> m_strokes;
};
