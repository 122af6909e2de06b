/*
 * Keeps four optional points for a sprite, read from a Lua description, and supplies a fallback
 * for those not set. A stored (0, 0) means "not set". Fallbacks are worked out from the owner's
 * size at each call, so they follow a change of size.
 */
#include "game/world/sprite/SpriteHintPoints.h"

#include "engine/core/lua/LuaVar.h"
#include "engine/scene/sprite/Sprite.h"

#include <cmath>

namespace
{

// The stored point, or the default when it is exactly (0, 0).
Tovan2::Point_t<float> orDefault(const Tovan2::Point_t<float>& point, float defaultX, float defaultY)
{
    // Both coordinates must be zero: (0, 5) is returned as stored.
    if (point.x == 0.0f && point.y == 0.0f)
        return Tovan2::Point_t<float>(defaultX, defaultY);
    return point;
}

} // namespace

// Copies the points but not the source's owner, so fallbacks are measured on the new sprite.
SpriteHintPoints::SpriteHintPoints(const Tovan2::Sprite& owner, const SpriteHintPoints& source)
    : m_owner(owner), m_arrowPosition(source.m_arrowPosition),
      m_recommendedPosition(source.m_recommendedPosition), m_hintArrowPosition(source.m_hintArrowPosition),
      m_hintDialogPosition(source.m_hintDialogPosition)
{
}

void SpriteHintPoints::readFrom(const Tovan2::LuaVar& description)
{
    struct PointKey
    {
        const char* key;
        Tovan2::Point_t<float> SpriteHintPoints::*field;
    };
    static const PointKey keys[] = {
        {"arrowPosition", &SpriteHintPoints::m_arrowPosition},
        {"recommendedPosition", &SpriteHintPoints::m_recommendedPosition},
        {"hintArrowPosition", &SpriteHintPoints::m_hintArrowPosition},
        {"hintDialogPosition", &SpriteHintPoints::m_hintDialogPosition},
    };
    for (const PointKey& entry : keys)
    {
        // A missing or non-table entry leaves the point alone, so copied values survive.
        Tovan2::LuaVar value = description[entry.key];
        if (value.isTable())
            value.readPoint(this->*entry.field);
    }
}

Tovan2::Point_t<float> SpriteHintPoints::getArrowPosition() const
{
    // A width of 75 gives (37, 20).
    return orDefault(m_arrowPosition, std::floor(m_owner.getWidth() / 2.0f), 20.0f);
}

Tovan2::Point_t<float> SpriteHintPoints::getRecommendedPosition() const
{
    return orDefault(m_recommendedPosition, std::floor(m_owner.getWidth() / 2.0f), 20.0f);
}

Tovan2::Point_t<float> SpriteHintPoints::getHintArrowPosition() const
{
    return orDefault(m_hintArrowPosition, std::floor(m_owner.getWidth() / 2.0f), 20.0f);
}

Tovan2::Point_t<float> SpriteHintPoints::getHintDialogPosition() const
{
    // Unlike the others, this falls back to the middle of the sprite in both directions.
    return orDefault(m_hintDialogPosition, std::floor(m_owner.getWidth() / 2.0f),
                     std::floor(m_owner.getHeight() / 2.0f));
}
