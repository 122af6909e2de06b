#pragma once
// The anchor points a world sprite offers the hints and the shop: where a hint arrow points, where
// a hint dialog opens, where the shop's arrow and its recommendation mark stand. Each is an offset
// from the top-left corner of the sprite, given by its description; a point left at (0, 0) falls
// back to the middle of the sprite's width 20 px down (the dialog: the sprite's middle), measured
// when asked, so it follows the image the sprite shows.
#include "engine/core/geometry/Point.h"

namespace Tovan2
{
class LuaVar;
class Sprite;
} // namespace Tovan2

class SpriteHintPoints
{
public:
    explicit SpriteHintPoints(const Tovan2::Sprite& owner) : m_owner(owner) {}
    // A clone's points: the source's values; the fallbacks measure the clone.
    SpriteHintPoints(const Tovan2::Sprite& owner, const SpriteHintPoints& source);
    SpriteHintPoints(const SpriteHintPoints&) = delete;
    SpriteHintPoints& operator=(const SpriteHintPoints&) = delete;

    // "arrowPosition", "recommendedPosition", "hintArrowPosition", "hintDialogPosition": each that
    // is a table is read as a point.
    void readFrom(const Tovan2::LuaVar& description);

    Tovan2::Point_t<float> getArrowPosition() const;
    Tovan2::Point_t<float> getRecommendedPosition() const;
    Tovan2::Point_t<float> getHintArrowPosition() const;
    Tovan2::Point_t<float> getHintDialogPosition() const;

private:
    // Not owned: the sprite owns this part.
    const Tovan2::Sprite& m_owner;
    Tovan2::Point_t<float> m_arrowPosition;
    Tovan2::Point_t<float> m_recommendedPosition;
    Tovan2::Point_t<float> m_hintArrowPosition;
    Tovan2::Point_t<float> m_hintDialogPosition;
};
