#include "game/world/marks/CheckSprite.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/resources/ResourceSection.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/text/TextFormat.h"
#include "engine/render/images/Image.h"
#include "engine/scene/tree/GameTree.h"
#include "engine/text/fonts/Font.h"
#include "engine/text/fonts/ResourceFont.h"
#include "engine/text/labels/Label.h"
#include "engine/text/labels/LabelFonts.h"
#include "game/world/context/LevelServices.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace
{

// The first font resource of any section that gives a font; empty when there is none.
std::shared_ptr<Tovan2::Font> anyFont(std::string& name, std::string& section)
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    Tovan2::ResourceManagerBase* resources = context ? context->getResources() : nullptr;
    if (!resources)
        return nullptr;
    for (const Tovan2::ResourceSectionPtr& known : resources->getSections())
    {
        if (!known)
            continue;
        for (const auto& entry : known->getResources())
        {
            // Only fonts are asked for: asking loads what is not loaded yet.
            if (!dynamic_cast<const Tovan2::ResourceFont*>(entry.second.get()))
                continue;
            if (auto font = resources->getContentAs<Tovan2::Font>(entry.first, known->getName()))
            {
                name = entry.first;
                section = known->getName();
                return font;
            }
        }
    }
    return nullptr;
}

// The score font; when the data lacks it, the body text font, else any font. A stand-in is
// reported once per font it falls back to.
std::shared_ptr<Tovan2::Font> numberFont()
{
    if (auto font = Tovan2::findFontByName(CheckSprite::NUMBER_FONT, CheckSprite::NUMBER_FONT_SECTION))
        return font;
    std::string name = CheckSprite::FALLBACK_FONT;
    std::string section = CheckSprite::FALLBACK_FONT_SECTION;
    std::shared_ptr<Tovan2::Font> font = Tovan2::findFontByName(name, section);
    if (!font)
        font = anyFont(name, section);
    if (!font)
        name = section = "";
    static std::set<std::string> reported;
    if (reported.insert(section + ":" + name).second)
        Tovan2::logFault("CheckSprite: no font \"%s\" in \"%s\"; the number is written in %s\n",
                         CheckSprite::NUMBER_FONT, CheckSprite::NUMBER_FONT_SECTION,
                         font ? ("\"" + name + "\" of \"" + section + "\"").c_str() : "no font at all");
    return font;
}

} // namespace

CheckSprite::CheckSprite(float x, float y) : Tovan2::Sprite(x, y, nullptr)
{
    iLevelServices* level = Tovan2::findService<iLevelServices>();
    if (level && level->hasCurrentLevel())
        setImage(level->getCheckImage());
    setAnchor(Tovan2::AnchorPoint::Right);
    m_label = Tovan2::SmartPtr<Tovan2::Label>(
        new Tovan2::Label(2.0f, 0.0f, 0.0f, 0.0f, Tovan2::Label::WrapAutoWidth, numberFont()));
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
    const std::string digits =
        Tovan2::formatGroupedNumber(static_cast<uint32_t>(shown < 0 ? -shown : shown), grouping);
    m_label->setText(shown < 0 ? "-" + digits : digits);
}
