/*
 * Looks up how far along a stroke a point lies, using the grey level of the order map's pixel
 * under it. The mask that reveals the picture is also the one read here. The path is sampled
 * through the same lookup as single points, so both map and path must be set before
 * measureEndOrder runs. Until then getFinishOrder gives FINISHED_ORDER.
 */
#include "game/minigames/laser/LaserStroke.h"

#include "engine/core/geometry/Vertex.h"
#include "engine/render/masks/Mask.h"
#include "engine/render/masks/MaskData.h"

#include <algorithm>
#include <cmath>

LaserStroke::LaserStroke() : ThresholdSprite(0.0f)
{
    m_path.setClosed(false);
}

LaserStroke::~LaserStroke() = default;

void LaserStroke::setOrderMask(const std::shared_ptr<Tovan2::Mask>& mask)
{
    m_orderMask = mask;
    setMask(mask);
}

std::string LaserStroke::checkOrderMap(int pictureWidth, int pictureHeight) const
{
    const Tovan2::MaskData* data = m_orderMask ? m_orderMask->getData() : nullptr;
    if (!data)
        return "has no order map";
    if (data->getBitsPerValue() != 8)
        return "has an order map without grey levels";
    if (data->getWidth() < pictureWidth || m_orderMask->getFrameHeight() < pictureHeight)
        return "has an order map of " + std::to_string(data->getWidth()) + " x " +
               std::to_string(m_orderMask->getFrameHeight()) + ", smaller than its picture of " +
               std::to_string(pictureWidth) + " x " + std::to_string(pictureHeight);
    return {};
}

bool LaserStroke::orderAt(const Tovan2::Point_t<float>& p, float& order) const
{
    const Tovan2::MaskData* data = m_orderMask ? m_orderMask->getData() : nullptr;
    if (!data || data->getBitsPerValue() != 8 || !std::isfinite(p.x) || !std::isfinite(p.y))
        return false;
    const int width = data->getWidth();
    const int height = std::min(m_orderMask->getFrameHeight(), data->getHeight());
    if (p.x < 0.0f || p.y < 0.0f || p.x >= static_cast<float>(width) || p.y >= static_cast<float>(height))
        return false;
    // Rows follow one another at one byte per pixel, and fractions are dropped: in a map 100 wide,
    // (3.7, 2.9) reads index 203.
    const size_t index = static_cast<size_t>(p.y) * static_cast<size_t>(width) + static_cast<size_t>(p.x);
    if (index >= data->byteCount())
        return false;
    order = static_cast<float>(data->values()[index]) / 255.0f;
    return true;
}

bool LaserStroke::measureEndOrder()
{
    bool found = false;
    float lowest = 1.0f;
    auto sample = [&](const Tovan2::Point_t<float>& p)
    {
        float order = 0.0f;
        if (orderAt(p, order))
        {
            found = true;
            lowest = std::min(lowest, order);
        }
    };
    const int count = m_path.getVertexCount();
    // A path of fewer than two vertices has no segment, so nothing is sampled and the result is
    // false.
    for (int i = 0; i + 1 < count; ++i)
    {
        const Tovan2::Point_t<float> a(m_path.getVertex(i).x, m_path.getVertex(i).y);
        const Tovan2::Point_t<float> b(m_path.getVertex(i + 1).x, m_path.getVertex(i + 1).y);
        const float length = std::hypot(b.x - a.x, b.y - a.y);
        // Rounding up keeps samples at most a pixel apart up to the cap: length 2.5 takes 3 steps.
        // Zero or non-finite lengths take none, so only the segment's first vertex is sampled.
        const int steps =
            std::isfinite(length) ? static_cast<int>(std::ceil(std::min(length, 100000.0f))) : 0;
        sample(a);
        for (int k = 1; k <= steps; ++k)
        {
            const float t = static_cast<float>(k) / static_cast<float>(steps);
            sample(Tovan2::Point_t<float>(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t));
        }
    }
    // Without a hit this stores 1.0, which getFinishOrder would return, so the false result
    // matters.
    m_endOrder = lowest;
    return found;
}

float LaserStroke::getFinishOrder() const
{
    // A lowest grey of 51 finishes at 0.2; a lowest of 0 finishes at 0.001.
    return std::max(m_endOrder, FINISHED_ORDER);
}

LaserItem::LaserItem() = default;

LaserItem::~LaserItem() = default;
