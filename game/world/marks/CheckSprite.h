#pragma once
// The check mark with a number beside it that a world object shows while work waits for it: the
// level's check image, ending at the sprite's place, and the number just right of it. The owner
// decides when it shows, which number it carries and when it goes.
#include "engine/core/containers/SmartPtr.h"
#include "engine/scene/sprite/Sprite.h"

namespace Tovan2
{
class Label;
} // namespace Tovan2

class CheckSprite : public Tovan2::Sprite
{
public:
    // The font of the number, the score font.
    static constexpr const char* NUMBER_FONT = "FONT_SCORE_TEXT";
    static constexpr const char* NUMBER_FONT_SECTION = "default";
    // Its stand-in when the data lacks it: the body text font.
    static constexpr const char* FALLBACK_FONT = "body";
    static constexpr const char* FALLBACK_FONT_SECTION = "fonts";

    // At (x, y) with the current level's check image (none without a level) and an empty number.
    CheckSprite(float x, float y);
    CheckSprite(const CheckSprite&) = delete;
    CheckSprite& operator=(const CheckSprite&) = delete;
    ~CheckSprite() override;

    // Shows value + 1, its digits grouped by the string table's grouping symbol.
    void setValue(int value);
    int getValue() const { return m_value; }
    Tovan2::Label* getLabel() const { return m_label.get(); }

private:
    Tovan2::SmartPtr<Tovan2::Label> m_label;
    int m_value = 0;
};
