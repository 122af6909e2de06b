#include "game/world/effects/ScoreFloater.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/node/GameNode.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/media/sound/SoundServices.h"
#include "engine/render/images/Image.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierAlpha.h"
#include "engine/scene/modifiers/kinds/ModifierMakers.h"
#include "engine/scene/modifiers/kinds/ModifierRotation.h"
#include "engine/scene/modifiers/kinds/ModifierScale.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/text/labels/LabelFonts.h"
#include "engine/text/labels/LabelLetters.h"
#include "game/world/effects/EffectModifiers.h"

#include <cmath>
#include <utility>

namespace
{

constexpr const char* kFont = "FONT_FLOATER_SCORE";
constexpr const char* kFontSection = "default";
constexpr float kLineHeight = 25.0f;
constexpr int kShownMs = 3000;

// The letter pop: grow and untwist in, wait, shrink and twist out.
constexpr float kStartRotation = 1.5f;
constexpr float kEndRotation = -1.0f;
constexpr int kPopInMs = 300;
constexpr int kHoldMs = 800;
constexpr int kPopOutMs = 400;
constexpr int kFadeOutMs = 150;

// How close to the window's sides and top a floater may come.
constexpr float kSideMargin = 10.0f;
constexpr float kTopMargin = 60.0f;

void popLetter(Tovan2::Sprite* letter, int delayMs)
{
    letter->setAlpha(0.0f);
    letter->setScale(0.0f);
    letter->setRotation(kStartRotation);
    std::shared_ptr<Tovan2::ModifierGroup> group = Tovan2::Scene::addCurrentSceneAnimationGroup("");
    if (!group)
        return;
    const Tovan2::EasingFunctions linear = Tovan2::linearEasing();
    Tovan2::Modifier::Ptr delay = group->add(Tovan2::makeDelayModifier(letter, delayMs));
    Tovan2::Modifier::Ptr grow = delay->add(Tovan2::makeScaleModifier(letter, 0.0f, 1.0f, kPopInMs, 0));
    Tovan2::Modifier::Ptr opaque =
        grow->also(Tovan2::makeRotationModifier(linear, letter, kStartRotation, 0.0f, kPopInMs))
            ->also(Tovan2::makeAlphaModifier(letter, 1.0f, 1.0f, 0));
    Tovan2::Modifier::Ptr shrink = opaque->add(Tovan2::makeDelayModifier(letter, kHoldMs))
                                       ->add(Tovan2::makeScaleModifier(letter, 1.0f, 0.0f, kPopOutMs, 0));
    shrink->also(Tovan2::makeRotationModifier(linear, letter, 0.0f, kEndRotation, kPopOutMs))
        ->also(Tovan2::makeAlphaModifier(letter, 1.0f, 0.0f, kFadeOutMs));
}

void popLetters(Tovan2::LabelLetters& label, int delayMs)
{
    for (const Tovan2::SmartPtr<Tovan2::Sprite>& letter : label.getLetters())
        popLetter(letter.get(), delayMs);
}

float leftEdge(Tovan2::Sprite& node)
{
    return node.getScreenX() - std::trunc(node.getAnchor().x);
}

float topEdge(Tovan2::Sprite& node)
{
    return node.getScreenY() - std::trunc(node.getAnchor().y);
}

// Keeps the floater inside the window: the reference's left edge at least 10 px from the left
// side, else the text's right edge at least 10 px from the right side, and the reference's top at
// least 60 px from the top. The floater moves by what is missing, so the edges land on those lines
// wherever its parent stands.
void clampToWindow(Tovan2::GameNode& floater, Tovan2::Sprite& reference, Tovan2::Sprite& text)
{
    const float windowWidth = static_cast<float>(Tovan2::getSoundServices().getGameWindowWidth());
    const float left = leftEdge(reference);
    const float right = leftEdge(text) + text.getWidth();
    if (left <= kSideMargin)
        floater.setX(floater.getX() + kSideMargin - left);
    else if (right >= windowWidth - kSideMargin)
        floater.setX(floater.getX() - (right - (windowWidth - kSideMargin)));
    const float top = topEdge(reference);
    if (top <= kTopMargin)
        floater.setY(floater.getY() + kTopMargin - top);
}

// A letter label in the floater font, laid out into letter sprites; null without the font.
Tovan2::SmartPtr<Tovan2::LabelLetters> makeLetterLabel(const std::string& text, const Tovan2::Color& color,
                                                       int alignH, int anchor)
{
    std::shared_ptr<Tovan2::Font> font = Tovan2::findFontByName(kFont, kFontSection);
    if (!font)
    {
        Tovan2::logFault("Score floater \"%s\": no font \"%s\" in section \"%s\"\n",
                         Tovan2::logName(text).c_str(), kFont, kFontSection);
        return nullptr;
    }
    Tovan2::SmartPtr<Tovan2::LabelLetters> label(new Tovan2::LabelLetters());
    label->setColor(color);
    label->setFont(font);
    label->setWrapStyle(Tovan2::Label::WrapAutoWidth);
    label->setText(text);
    label->setAlignH(alignH);
    if (label->getLineHeight() != kLineHeight)
        label->setLineHeight(kLineHeight);
    label->setAnchor(anchor);
    if (Tovan2::Renderer* renderer = Tovan2::getSceneContext().getSceneRenderer())
        label->layoutLetters(*renderer, 0.0f, 0.0f);
    label->setVisible(true);
    return label;
}

// Shows the node after the delay and removes it 3 s later.
void showForAWhile(const std::string& groupName, Tovan2::GameNode* node, int delayMs)
{
    std::shared_ptr<Tovan2::ModifierGroup> group = Tovan2::Scene::addCurrentSceneAnimationGroup(groupName);
    if (!group)
        return;
    group->add(Tovan2::makeDelayModifier(node, delayMs))
        ->add(Tovan2::makeVisibleModifier(node, true))
        ->add(Tovan2::makeDelayModifier(node, kShownMs))
        ->add(Tovan2::makeObsoleteModifier(node));
}

// A floater needs a scene to run its animations in: without one it would never show nor go.
bool hasSceneToRunIn(const std::string& text)
{
    if (Tovan2::getSceneContext().getCurrentScene())
        return true;
    Tovan2::logPrintf("Score floater \"%s\": no current scene to show it in\n",
                      Tovan2::logName(text).c_str());
    return false;
}

// A floater counts against the scripts' bound on floaters while it lives (LuaMadeBounds): hearts
// added with a floater every frame would otherwise pile them up without end. False, reported, at
// the bound.
bool admitFloater(Tovan2::LuaMadeTicket& ticket)
{
    Tovan2::LuaState* host = Tovan2::engineLuaState();
    if (!host)
        return true;
    ticket = host->made().admit(Tovan2::LuaMade::Floater);
    return static_cast<bool>(ticket);
}

} // namespace

Tovan2::SmartPtr<Tovan2::LabelLetters> showScoreFloater(const std::string& text, float x, float y,
                                                        Tovan2::GameNode* parent)
{
    Tovan2::LuaMadeTicket ticket;
    if (!hasSceneToRunIn(text) || !admitFloater(ticket))
        return nullptr;
    Tovan2::SmartPtr<Tovan2::LabelLetters> label =
        makeLetterLabel(text, Tovan2::Color::WHITE, Tovan2::Label::AlignCenter, Tovan2::AnchorPoint::Center);
    if (!label)
        return nullptr;
    label->holdMadeTicket(std::move(ticket));
    label->setLocation(x, y);
    if (parent)
        parent->addChild(label.get());
    clampToWindow(*label, *label, *label);
    showForAWhile("Floater " + text, label.get(), 0);
    popLetters(*label, 0);
    return label;
}

void showScoreFloater(const std::shared_ptr<Tovan2::Image>& icon, const std::string& text, float x, float y,
                      Tovan2::GameNode* parent, const Tovan2::Color& textColor, int delayMs)
{
    if (!parent || !icon)
    {
        Tovan2::logPrintf("Score floater \"%s\" with an icon needs %s: nothing is shown\n",
                          Tovan2::logName(text).c_str(), parent ? "an icon" : "a parent");
        return;
    }
    Tovan2::LuaMadeTicket ticket;
    if (!hasSceneToRunIn(text) || !admitFloater(ticket))
        return;
    Tovan2::SmartPtr<Tovan2::LabelLetters> label =
        makeLetterLabel(text, textColor, Tovan2::Label::AlignLeft, Tovan2::AnchorPoint::Left);
    if (!label)
        return;
    Tovan2::SmartPtr<Tovan2::Sprite> container(new Tovan2::Sprite(x, y, nullptr));
    container->holdMadeTicket(std::move(ticket));
    Tovan2::SmartPtr<Tovan2::Sprite> iconSprite(new Tovan2::Sprite(0.0f, 0.0f, icon));
    iconSprite->setAnchor(Tovan2::AnchorPoint::Center);
    container->addChild(iconSprite.get());
    label->setLocation(iconSprite->getWidth() - iconSprite->getAnchor().x, 0.0f);
    container->addChild(label.get());
    parent->addChild(container.get());
    clampToWindow(*container, *iconSprite, *label);
    showForAWhile("", container.get(), delayMs);
    popLetter(iconSprite.get(), delayMs);
    popLetters(*label, delayMs);
}
