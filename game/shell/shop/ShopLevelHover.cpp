// The shop's pointer: the item under it previews its next stage with an information bubble, and a
// click on it opens the purchase dialog. The log names each item the pointer comes over and each
// click's item, beside the one the frame before had under the pointer.
#include <algorithm>

#include "engine/core/message/InputMessageData.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogName.h"
#include "engine/scene/scenes/Scene.h"
#include "game/level/Layer.h"
#include "game/level/Level.h"
#include "game/shell/shop/DialogShopBuy.h"
#include "game/shell/shop/DialogShopInfo.h"
#include "game/shell/shop/ShopLevel.h"
#include "game/shell/shop/ShopSupport.h"
#include "game/shell/shop/UpgradeObject.h"
#include "game/world/sprite/SpriteExt.h"

namespace
{

constexpr const char* kGuineaPig = "guineapig";
// The panel's heading bar across the top, which the bubbles keep clear of.
constexpr const char* kHeading = "TITLE_PLAQUE";
constexpr float kHeadingGap = 4.0f;
// Between an item's edge and a bubble moved down beside its arrow.
constexpr float kItemGap = 8.0f;
constexpr const char* kGuineaPigZones[] = {"guineapig_bottom_upgrade", "guineapig_top_upgrade"};

// Whether the player may still buy something of the upgrade in this level.
bool isUpgradable(const Level& level, const std::string& name)
{
    return level.upgrades().getMaxUpgradeLevel(name) >= shop::boughtLevel(name);
}

} // namespace

bool ShopLevel::onMouseMove(const Tovan2::MouseMessageData* data)
{
    if (data)
        m_lastPointer = Tovan2::Point_t<float>(data->position.x, data->position.y);
    return false;
}

bool ShopLevel::onMouseLeftUp(const Tovan2::MouseMessageData* data)
{
    // What the last frame found under the pointer: when it differs from what the click opens, the
    // pointer moved since, and the log tells so.
    const std::string lastHovered = m_hovered ? m_hovered->getName() : std::string();
    // The click opens the item under it: a move and a click in one frame have not reached the
    // hover yet, which the next tick would bring up to date.
    if (data)
    {
        m_lastPointer = Tovan2::Point_t<float>(data->position.x, data->position.y);
        SpriteExt* found = findHoveredSprite(m_lastPointer, true);
        UpgradeObject* under = found ? findItemBySprite(found) : nullptr;
        setHovered(under && under->hasNextStage() ? under : nullptr);
    }
    if (!m_hovered)
        return false;
    UpgradeObject* item = m_hovered;
    Tovan2::logPrintf(
        "Shop: a click opens the purchase card of \"%s\" (the last frame's pointer was over \"%s\")\n",
        Tovan2::logName(item->getName()).c_str(), Tovan2::logName(lastHovered).c_str());
    // Back to the current stage first: the arrow the bubble's closing brings back stands at its point.
    item->setHighlighted(false);
    closeInfoDialog();
    // The purchase is open: the item is no longer hovered, so that the arrows placed after a
    // purchase include it (a hovered item gets none, and the hover cannot end while the card is up).
    m_hovered = nullptr;
    Tovan2::Scene* scene = shop::currentScene();
    Tovan2::SmartPtr<DialogShopBuy> dialog = DialogShopBuy::open(scene, shareItem(item));
    if (!dialog)
        return true;
    dialog->setShopLevel(this);
    // The game's own card, opened for the player: out of the scripts' reach, its cancel Escape's.
    dialog->markPlayersOwn();
    if (scene)
        scene->addChild(dialog.get());
    dialog->show();
    return true;
}

void ShopLevel::updateHover(const Tovan2::Point_t<float>& at)
{
    SpriteExt* found = findHoveredSprite(at);
    UpgradeObject* item = found ? findItemBySprite(found) : nullptr;
    // An item at its last stage has nothing to preview or to sell.
    if (item && !item->hasNextStage())
        item = nullptr;
    if (item && item != m_hovered)
        Tovan2::logPrintf("Shop: the pointer is over \"%s\"\n", Tovan2::logName(item->getName()).c_str());
    setHovered(item);
}

SpriteExt* ShopLevel::findHoveredSprite(const Tovan2::Point_t<float>& at, bool underDialogs) const
{
    Tovan2::Scene* scene = shop::currentScene();
    if (!underDialogs && scene && !scene->getDialogs().empty())
        return nullptr;
    Level* level = shop::currentLevel();
    Layer* layer = level ? level->layers().getShopLayer() : nullptr;
    if (!layer)
        return nullptr;
    Tovan2::GameNode* node = Tovan2::findNodeWhere(layer->firstChild(),
                                                   [level, &at](Tovan2::GameNode* candidate)
                                                   {
                                                       auto* sprite = dynamic_cast<SpriteExt*>(candidate);
                                                       return sprite && !sprite->getName().empty() &&
                                                              isUpgradable(*level, sprite->getName()) &&
                                                              sprite->isInside(at.x, at.y);
                                                   });
    if (auto* sprite = dynamic_cast<SpriteExt*>(node))
        return sprite;
    // The guinea pig hides in the room's corners: zones of the level stand for it.
    if (!isUpgradable(*level, kGuineaPig))
        return nullptr;
    for (const char* zoneName : kGuineaPigZones)
    {
        Tovan2::GameNode* zone = level->findChild(zoneName, true);
        if (!zone || !zone->isInside(at.x, at.y))
            continue;
        UpgradeObject* guineaPig = findItemByName(kGuineaPig);
        return guineaPig ? guineaPig->displayedStage() : nullptr;
    }
    return nullptr;
}

void ShopLevel::setHovered(UpgradeObject* item)
{
    if (item == m_hovered)
        return;
    if (m_hovered)
        m_hovered->setHighlighted(false);
    m_hovered = item;
    closeInfoDialog();
    if (!item)
        return;
    openInfoDialog();
    item->setHighlighted(true);
}

void ShopLevel::closeInfoDialog()
{
    if (m_hovered && m_arrowNode)
    {
        for (const std::string& suffix : {std::string("_ARROW"), std::string("_ARROW_HL")})
            while (Tovan2::GameNode* arrow = m_arrowNode->findChild(m_hovered->getName() + suffix, false))
                arrow->setObsolete(true);
    }
    if (!m_infoDialog)
        return;
    // The item the bubble described shows its arrow again.
    if (std::shared_ptr<UpgradeObject> described = m_infoDialog->getItem())
        if (described->isLeader() && described->hasNextStage())
            addArrow(*described, false);
    m_infoDialog->setObsolete(true);
    m_infoDialog = nullptr;
}

void ShopLevel::openInfoDialog()
{
    Tovan2::SmartPtr<DialogShopInfo> dialog = DialogShopInfo::open(shareItem(m_hovered));
    if (!dialog)
        return;
    dialog->setModal(false);
    dialog->setDoDarkenBackground(false);
    dialog->setPlayShowHideSound(false);
    const Tovan2::Point_t<float> at = m_hovered->getArrowPosition();
    dialog->setLocation(at.x, at.y);
    // In the tree first: the bubble keeps itself on screen by its screen position.
    addChild(dialog.get());
    float top = 0.0f;
    if (auto* heading = dynamic_cast<Tovan2::Sprite*>(findChild(kHeading, true)))
        top = heading->getScreenY() + heading->getHeight() + kHeadingGap;
    // Moved down, the bubble stands beside the item rather than over it.
    float sideRoom = DialogShopInfo::TOP_MOVE_LEFT_ROOM;
    if (SpriteExt* stage = m_hovered->displayedStage())
        sideRoom = std::max(sideRoom, stage->getX() + stage->getWidth() - at.x + kItemGap);
    dialog->keepOnScreen(top, sideRoom);
    m_infoDialog = dialog;
}
