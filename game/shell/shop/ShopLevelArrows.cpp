// The shop's arrows over the items that can still be bought, the recommendation markers, the
// glows, and the fully decorated state with its statistics, trophy and banner.
#include <algorithm>

#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierAlpha.h"
#include "engine/scene/modifiers/kinds/ModifierBlink.h"
#include "engine/scene/modifiers/kinds/ModifierMakers.h"
#include "engine/scene/sprite/ImageByName.h"
#include "engine/scene/tree/GameTree.h"
#include "game/level/Upgrade.h"
#include "game/progress/player/CarePlayer.h"
#include "game/progress/trophies/CareTrophyManager.h"
#include "game/shell/shop/ShopLevel.h"
#include "game/shell/shop/ShopSupport.h"
#include "game/shell/shop/UpgradeObject.h"

namespace
{

constexpr const char* kSection = "shop";
constexpr float kGlowAbove = 12.0f;
constexpr float kGlowAlpha = 0.8f;
constexpr int kBlinkPhaseMs = 1000;
constexpr float kBannerY = 350.0f;
constexpr int kBannerFadeMs = 1000;
constexpr int kBannerPauseMs = 500;
constexpr float kBannerLowAlpha = 0.5f;

// A missing image is logged, but a sprite is still made without a picture, so callers need no null
// test. The sprite is new and belongs to no node until the caller adds it.
Tovan2::Sprite* shopSprite(const char* image, float x, float y)
{
    std::shared_ptr<Tovan2::Image> picture = Tovan2::findImageByName(image, kSection);
    if (!picture)
        Tovan2::logFault("Shop: no image \"%s:%s\"\n", image, kSection);
    return new Tovan2::Sprite(x, y, picture);
}

// Holds A, fades to B, holds B, fades back, for ever.
std::shared_ptr<Tovan2::ModifierBlink> endlessBlink(Tovan2::Sprite* sprite, float a, float b)
{
    auto blink = std::make_shared<Tovan2::ModifierBlink>(a, b, kBlinkPhaseMs, kBlinkPhaseMs, 0, 0, 0);
    blink->setClient(sprite);
    return blink;
}

} // namespace

void ShopLevel::updateUpgradeArrows()
{
    // The glow blinks act on sprites below the arrow node, so they are ended before those sprites
    // are removed.
    stopArrowAnimations();
    if (m_arrowNode)
        Tovan2::GameTree::removeAllChildren(m_arrowNode.get());
    m_fullyDecorated = true;
    for (const std::shared_ptr<UpgradeObject>& item : m_items)
    {
        // Only a group's leader carries an arrow. The hovered item gets none because its bubble
        // stands at that point; closeInfoDialog puts the arrow back when the bubble goes.
        if (item->isLeader() && item->hasNextStage() && item.get() != m_hovered)
            addArrow(*item, true);
        // All items count here, not only leaders, so a follower with a stage left also keeps the
        // room from being fully decorated.
        if (item->hasNextStage())
            m_fullyDecorated = false;
    }
    if (m_fullyDecorated)
        markFullyDecorated();
}

// Places the arrow, its glow and, if wanted, the recommendation marker. closeInfoDialog passes
// false for the marker because it takes away just the arrow and the glow, and a second marker
// would land on the first.
void ShopLevel::addArrow(UpgradeObject& item, bool withRecommendation)
{
    if (!m_arrowNode)
        return;
    const UpgradeLevel* record = shop::findUpgradeRecord(item.getName());
    if (!record)
    {
        Tovan2::logPrintf("Shop: the level has no upgrade for \"%s\"; it gets no arrow\n",
                          Tovan2::logName(item.getName()).c_str());
        return;
    }
    const Tovan2::Point_t<float> at = item.getArrowPosition();
    Tovan2::Sprite* arrow = shopSprite("SHOP_ARROW", at.x, at.y);
    // Frame 1 is for a price out of reach: at a price of 300, money of 250 gives 1, while exactly
    // 300 gives 0.
    arrow->setFrame(record->price > shop::currentMoney() ? 1 : 0);
    arrow->setAnchor(Tovan2::AnchorPoint::Top);
    // closeInfoDialog finds the arrow and the glow by the item's name plus these suffixes, so a
    // change here must be made there too.
    arrow->setName(item.getName() + "_ARROW");
    m_arrowNode->addChild(arrow);

    if (withRecommendation && record->recommended)
    {
        const Tovan2::Point_t<float> mark = item.getRecommendedPosition();
        m_arrowNode->addChild(shopSprite("SHOP_RECOMMENDED", mark.x, mark.y));
    }

    Tovan2::Sprite* glow = shopSprite("SHOP_ARROW_HL", at.x, at.y - kGlowAbove);
    glow->setBlendMode(Tovan2::GraphicsSettings::BlendAdditive);
    glow->setAnchor(Tovan2::AnchorPoint::Top);
    glow->setName(item.getName() + "_ARROW_HL");
    // Starts invisible and is brought up by the blink; without a scene group it stays that way and
    // the arrow stands alone.
    glow->setAlpha(0.0f);
    m_arrowNode->addChild(glow);
    // Puts the glow ahead of the arrow among the node's children.
    Tovan2::GameTree::insertBefore(glow, arrow);
    if (std::shared_ptr<Tovan2::ModifierGroup> group = shop::newSceneGroup())
    {
        group->add(endlessBlink(glow, 0.0f, kGlowAlpha));
        keepAnimation(group);
    }
}

void ShopLevel::markFullyDecorated()
{
    if (CarePlayer* player = CarePlayer::getCurrent())
    {
        const int room = player->getRoomId();
        GameStatistics& statistics = player->getGameStats();
        // Rooms count from 1 and the vector from 0, so room 3 sets entry 2. Room 0, or one past
        // the size, is logged instead of written outside the vector.
        if (room >= 1 && room <= static_cast<int>(statistics.allUpgrades.size()))
            statistics.allUpgrades[static_cast<size_t>(room - 1)] = true;
        else
            Tovan2::logPrintf(
                "Shop: the player's room %d is none of the rooms; it is not counted as decorated\n", room);
        if (CareTrophyManager* trophies = player->getTrophyManager())
            trophies->checkFullyDecoratedTrophy();
    }
    // This method runs on each rebuild that finds nothing left to buy; the flag keeps the banner
    // to one per shop.
    if (!m_bannerShown)
        showBanner();
}

void ShopLevel::showBanner()
{
    m_bannerShown = true;
    int width = 0;
    int height = 0;
    Tovan2::getSceneContext().getViewSize(width, height);
    Tovan2::Sprite* banner = shopSprite("FULLY_DECORATED", static_cast<float>(width) * 0.5f, kBannerY);
    banner->setAnchor(Tovan2::AnchorPoint::Center);
    banner->setAlpha(0.0f);
    // A child of the shop and not of the arrow node, so rebuilding the arrows leaves the banner
    // standing.
    addChild(banner);
    std::shared_ptr<Tovan2::ModifierGroup> group = shop::newSceneGroup();
    if (!group)
    {
        // With nothing to run the fade, the banner is shown in full at once instead of staying
        // invisible.
        banner->setAlpha(1.0f);
        return;
    }
    // Each step starts at the end of the one before: 1000 ms of fading in, a pause of 500 ms, then
    // a blink between 1.0 and 0.5 that goes on until its group is removed.
    std::shared_ptr<Tovan2::Modifier> fade =
        group->add(Tovan2::newModifierAlpha(banner, 1.0f, kBannerFadeMs));
    std::shared_ptr<Tovan2::Modifier> pause = fade->atEnd(Tovan2::makeDelayModifier(banner, kBannerPauseMs));
    pause->atEnd(endlessBlink(banner, 1.0f, kBannerLowAlpha));
    // Remembered so that the destructor can end the blink, which has no end of its own.
    m_bannerAnimation = group;
}

void ShopLevel::keepAnimation(const std::shared_ptr<Tovan2::ModifierGroup>& group)
{
    // Finished glows leave only expired entries; dropped here so browsing does not grow the list.
    m_arrowAnimations.erase(std::remove_if(m_arrowAnimations.begin(), m_arrowAnimations.end(),
                                           [](const std::weak_ptr<Tovan2::ModifierGroup>& weak)
                                           { return weak.expired(); }),
                            m_arrowAnimations.end());
    m_arrowAnimations.push_back(group);
}

void ShopLevel::stopArrowAnimations()
{
    // Swapping with this empty list forgets all the groups once the living ones are marked
    // removed. The banner's group is not among them; the destructor ends that one separately.
    std::vector<std::weak_ptr<Tovan2::ModifierGroup>> kept;
    for (const std::weak_ptr<Tovan2::ModifierGroup>& weak : m_arrowAnimations)
        if (std::shared_ptr<Tovan2::ModifierGroup> group = weak.lock())
            group->setRemoved(true);
    m_arrowAnimations.swap(kept);
}
