#include "game/progress/trophies/TrophyPopup.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/geometry/Quad.h"
#include "engine/core/node/GameNode.h"
#include "engine/core/text/UTF8String.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierAlpha.h"
#include "engine/scene/modifiers/kinds/ModifierLocationLine.h"
#include "engine/scene/modifiers/kinds/ModifierMakers.h"
#include "engine/scene/sprite/ImageByName.h"
#include "engine/text/labels/Label.h"
#include "engine/text/labels/LabelFonts.h"

namespace
{

constexpr const char* SECTION = "trophy";
constexpr int ANCHOR_TOP_LEFT = 0;
constexpr int ANCHOR_LEFT_CENTRE = 3;
constexpr int ANCHOR_CENTRE = 4;
constexpr int EASING = 2;

// A straight slide between two fixed points: the bar is parked wherever the last popup left it,
// so the start is given rather than taken from the bar.
class PopupSlide : public Tovan2::ModifierLocationLine
{
public:
    PopupSlide(Tovan2::GameNode* bar, float fromX, float fromY, float toX, float toY, int durationMs)
        : ModifierLocationLine(durationMs, toX, toY, false, Tovan2::getEasingFunctions(EASING)),
          m_fromX(fromX), m_fromY(fromY)
    {
        setClient(bar);
    }

    void onStart() override
    {
        ModifierLocationLine::onStart();
        setStart(m_fromX, m_fromY);
    }

private:
    float m_fromX;
    float m_fromY;
};

// Makes the node fully opaque after one millisecond: the icon and text wait hidden in the queue.
std::shared_ptr<Tovan2::Modifier> revealModifier(Tovan2::GameNode* node)
{
    auto modifier = std::make_shared<Tovan2::ModifierAlpha>(1, 1.0f, 1.0f);
    modifier->setClient(node);
    return modifier;
}

std::string lookupText(const std::string& id)
{
    std::string text;
    if (Tovan2::iEngineContext* context = Tovan2::getEngineContext())
        context->lookupText(id, text);
    return text;
}

} // namespace

TrophyPopup::TrophyPopup()
    : m_bar(new Tovan2::Sprite(BAR_X, BAR_Y, Tovan2::findImageByName("POPUP_BAR", SECTION)))
{
    m_bar->setAnchor(ANCHOR_TOP_LEFT);
}

TrophyPopup::~TrophyPopup()
{
    // The bar stays in the game tree after the first popup; it leaves with its profile.
    if (m_bar->getParent())
        m_bar->setObsolete(true);
}

void TrophyPopup::show(const std::string& id, int variant, Tovan2::GameNode* parent, Tovan2::AnimTree* tree)
{
    if (!parent || !tree)
        return;
    const std::string suffix = "_" + std::to_string(variant);

    Tovan2::SmartPtr<Tovan2::Sprite> icon(
        new Tovan2::Sprite(5.0f, 25.0f, Tovan2::findImageByName("POPUP_" + id + suffix, SECTION)));
    icon->setAnchor(ANCHOR_LEFT_CENTRE);
    icon->setAlpha(0.0f);
    parent->addChild(m_bar.get());
    m_bar->addChild(icon.get());

    // A missing font or text leaves the line empty; the icon still tells which trophy it is.
    Tovan2::SmartPtr<Tovan2::Label> text(new Tovan2::Label(
        270.0f, 45.0f, 0.0f, 0.0f, 0, Tovan2::findFontByName("FONT_POPUP_TROPHY_HEADER", "default")));
    text->setAnchor(ANCHOR_CENTRE);
    text->setText(Tovan2::UTF8String(lookupText(id + "_POPUP_TEXT" + suffix)));
    text->setAlpha(0.0f);
    m_bar->addChild(text.get());

    std::vector<std::shared_ptr<Tovan2::ModifierGroup>> running;
    for (const std::shared_ptr<Tovan2::ModifierGroup>& group : m_groups)
        if (group->hasContents())
            running.push_back(group);
    m_groups.swap(running);

    std::shared_ptr<Tovan2::ModifierGroup> group =
        m_groups.empty() ? tree->addGroup(std::string()) : m_groups.back()->atEndGroup(std::string());
    if (!group)
    {
        // Nothing would ever reveal or take away the icon and text: they go now.
        icon->setObsolete(true);
        text->setObsolete(true);
        return;
    }

    const std::shared_ptr<Tovan2::Quad>& quad = m_bar->getQuad();
    const float hiddenX = quad ? -quad->getBounds().width : 0.0f;
    Tovan2::GameNode* bar = m_bar.get();
    std::shared_ptr<Tovan2::Modifier> step = group->add(revealModifier(icon.get()));
    step = step->add(revealModifier(text.get()));
    step = step->add(std::make_shared<PopupSlide>(bar, hiddenX, SHOWN_Y, SHOWN_X, SHOWN_Y, SLIDE_MS));
    step = step->add(Tovan2::makeDelayModifier(bar, STAY_MS));
    step = step->add(std::make_shared<PopupSlide>(bar, SHOWN_X, SHOWN_Y, hiddenX, SHOWN_Y, SLIDE_MS));
    step = step->add(Tovan2::makeObsoleteModifier(icon.get()));
    step->add(Tovan2::makeObsoleteModifier(text.get()));
    m_groups.push_back(group);
}
