#pragma once
// The upgrade shop the ward gives way to between shifts: the room's upgradable items in their
// bought stages, in the level's shop layer, with a panel of money and buttons. Hovering an item
// previews its next stage with an information bubble; clicking it opens the purchase dialog. Items
// that can still be bought carry an arrow coloured by affordability, and a marker when
// recommended; when none can, the room counts as fully decorated and a banner says so once.
//
// Split by topic: ShopLevel.cpp (set-up, items, groups and panel), ShopLevelArrows.cpp (arrows,
// the fully decorated state and its banner) and ShopLevelHover.cpp (hover, bubble and click).
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/geometry/Point.h"
#include "engine/scene/input/iInputListener.h"
#include "game/level/shift/ShiftScreens.h"
#include "game/world/sprite/SpriteExt.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tovan2
{
class Button;
class Label;
class Modifier;
class ModifierGroup;
class Sprite;
} // namespace Tovan2

class DialogShopInfo;
class Level;
class UpgradeObject;

class ShopLevel : public SpriteExt, public Tovan2::iInputListener, public iShopScreen
{
public:
    static constexpr const char* NODE_NAME = "THE SHOP LEVEL";
    static constexpr float WORLD_FLOOR = 1600.0f;
    // Where the pointer is, in view coordinates; false when it cannot be told.
    using PointerSource = std::function<bool(Tovan2::Point_t<float>& at)>;

    ShopLevel();
    ~ShopLevel() override;

    // ---- set-up (ShopLevel.cpp) ----

    // Items from "objects", groups from "controllers", the panel, the opening slide, the trophy
    // cue, the money and the arrows.
    void set(const Tovan2::LuaVar& description) override;
    bool isInputListener() const override { return true; }
    bool isInside(float x, float y) override { return SpriteExt::isInside(x, y); }
    using Tovan2::iHitMask::saveToLua;
    void saveToLua(Tovan2::LuaVar& table) override { Tovan2::Sprite::saveToLua(table); }
    // The sprite's tick, the hover step, then the money shown again.
    void tick(int ms) override;
    // iShopScreen: the done button's command.
    void setDoneCommand(const std::string& command) override;

    UpgradeObject* findItemByName(const std::string& name) const;
    // The item among whose stages the sprite is, or its leader; null when no item owns it.
    UpgradeObject* findItemBySprite(const SpriteExt* sprite) const;
    const std::vector<std::shared_ptr<UpgradeObject>>& getItems() const { return m_items; }
    // The shared owner of the item, for the dialogs' weak references; empty when not the shop's.
    std::shared_ptr<UpgradeObject> shareItem(const UpgradeObject* item) const;

    // ---- arrows (ShopLevelArrows.cpp) ----

    // Rebuilds every arrow, the fully decorated state, its statistics, trophy and banner.
    void updateUpgradeArrows();
    bool isFullyDecorated() const { return m_fullyDecorated; }
    bool isBannerShown() const { return m_bannerShown; }
    Tovan2::GameNode* getArrowNode() const { return m_arrowNode.get(); }

    // ---- hover and click (ShopLevelHover.cpp) ----

    // The pointer read each frame; without one, the last mouse move the shop heard.
    void setPointerSource(PointerSource source) { m_pointerSource = std::move(source); }
    bool onMouseMove(const Tovan2::MouseMessageData* data) override;
    // Over an item (the hover brought to the click's point first): the bubble closes and the
    // purchase dialog opens. Consumed then.
    bool onMouseLeftUp(const Tovan2::MouseMessageData* data) override;
    // The hover search at the point, then the hovered item moved to its result.
    void updateHover(const Tovan2::Point_t<float>& at);
    UpgradeObject* getHovered() const { return m_hovered; }
    DialogShopInfo* getInfoDialog() const { return m_infoDialog.get(); }

    Tovan2::Label* getMoneyLabel() const { return m_moneyLabel.get(); }
    Tovan2::Label* getMoneyValueLabel() const { return m_moneyValueLabel.get(); }
    Tovan2::Button* getMenuButton() const { return m_menuButton.get(); }
    Tovan2::Button* getDoneButton() const { return m_doneButton.get(); }
    // Null when the panel has none.
    Tovan2::Button* getTrophiesButton() const { return m_trophiesButton.get(); }

private:
    // Set-up steps (ShopLevel.cpp).
    void createItems(const Tovan2::LuaVar& objects);
    std::shared_ptr<UpgradeObject> createItem(const Tovan2::LuaVar& description, Level& level);
    void linkGroups(const Tovan2::LuaVar& controllers);
    void createPanel();
    void startOpeningSlide();
    void showTrophyCue();
    void showMoney();

    // Arrows (ShopLevelArrows.cpp).
    void addArrow(UpgradeObject& item, bool withRecommendation);
    // Ends the glows' and the banner's endless blinks (they would outlive their sprites).
    void stopArrowAnimations();
    void keepAnimation(const std::shared_ptr<Tovan2::ModifierGroup>& group);
    void markFullyDecorated();
    void showBanner();

    // Hover (ShopLevelHover.cpp).
    // The item's sprite at the point; none while a dialog is open, unless underDialogs (a click
    // replaces an open purchase).
    SpriteExt* findHoveredSprite(const Tovan2::Point_t<float>& at, bool underDialogs = false) const;
    void setHovered(UpgradeObject* item);
    void closeInfoDialog();
    void openInfoDialog();

    std::vector<std::shared_ptr<UpgradeObject>> m_items;
    // Not owned: the item list owns it; cleared with the list.
    UpgradeObject* m_hovered = nullptr;
    Tovan2::SmartPtr<DialogShopInfo> m_infoDialog;
    Tovan2::SmartPtr<Tovan2::Label> m_moneyLabel;
    Tovan2::SmartPtr<Tovan2::Label> m_moneyValueLabel;
    Tovan2::SmartPtr<Tovan2::Button> m_menuButton;
    Tovan2::SmartPtr<Tovan2::Button> m_doneButton;
    Tovan2::SmartPtr<Tovan2::Button> m_trophiesButton;
    Tovan2::SmartPtr<Tovan2::GameNode> m_arrowNode;
    std::weak_ptr<Tovan2::Modifier> m_openingSlide;
    std::vector<std::weak_ptr<Tovan2::ModifierGroup>> m_arrowAnimations;
    std::weak_ptr<Tovan2::ModifierGroup> m_bannerAnimation;
    PointerSource m_pointerSource;
    Tovan2::Point_t<float> m_lastPointer{-1.0f, -1.0f};
    bool m_fullyDecorated = false;
    bool m_bannerShown = false;
};
