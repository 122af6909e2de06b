#include "game/world/marks/CheckSprite.h"

#include "engine/core/context/Services.h"
#include "engine/core/text/TextFormat.h"
#include "engine/render/images/Image.h"
#include "engine/scene/tree/GameTree.h"
#include "engine/text/fonts/Font.h"
#include "engine/text/labels/Label.h"
#include "engine/text/labels/LabelFonts.h"
#include "game/world/context/LevelServices.h"

#include <cstdint>
#include <string>

CheckSprite::CheckSprite(float x, float y) : Tovan2::Sprite(x, y, nullptr)
{
    iLevelServices* level = Tovan2::findService<iLevelServices>();
    if (level && level->hasCurrentLevel())
        setImage(level->getCheckImage());
    setAnchor(Tovan2::AnchorPoint::Right);
    m_label = Tovan2::SmartPtr<Tovan2::Label>(new Tovan2::Label(
        2.0f, 0.0f, 0.0f, 0.0f, Tovan2::Label::WrapAutoWidth,
        Tovan2::findFontByName(NUMBER_FONT, NUMBER_FONT_SECTION)));
    m_label->setAnchor(Tovan2::AnchorPoint::Left);
    Tovan2::GameTree::appendChild(m_label.get(), this);
}

CheckSprite::~CheckSprite()
{
    m_label = nullptr;
}

void CheckSprite::setValue(int value)
{
    m_value = value;
    // The number shown counts from 1; in 64 bits, so that neither end of the range overflows.
    const int64_t shown = static_cast<int64_t>(value) + 1;
    const std::string grouping = Tovan2::getLocalizedText("CTEXT_DIGIT_GROUPING_SYMBOL");
    const std::string digits = Tovan2::formatGroupedNumber(static_cast<uint32_t>(shown < 0 ? -shown : shown), grouping);
    m_label->setText(shown < 0 ? "-" + digits : digits);
}
