#pragma once
// The shop's question whether to buy the next level of an item: its picture, header, description
// and price, a buy and a cancel button. Buying spends the player's points, raises the item's
// level, saves once, refreshes the shop's arrows and plays a sound. A player who cannot afford it
// finds the buy button off and a notice in place of the description. Lua class "DialogShopBuy".
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/containers/WeakRef.h"
#include "game/shell/dialogs/DialogCare.h"

#include <memory>
#include <string>

namespace Tovan2
{
class Button;
class Label;
class Scene;
class Sprite;
} // namespace Tovan2

class ShopLevel;
class UpgradeObject;

class DialogShopBuy : public DialogCare
{
public:
    static constexpr const char* LUA_CLASS = "DialogShopBuy";
    static constexpr const char* DESCRIPTION_NAME = "DIALOG_SHOP_BUY";
    static constexpr const char* BOUGHT_SOUND = "SND_UPGRADE_BOUGHT:sound";
    static constexpr const char* NO_MONEY_TEXT = "TEXT_BUY_DIALOG_NO_MONEY";
    static constexpr const char* IMAGE_SECTION = "shop";
    // Pictures taller than this are moved down by the excess.
    static constexpr float MAX_PICTURE_HEIGHT = 220.0f;

    explicit DialogShopBuy(Tovan2::SceneManager* sceneManager = nullptr);
    ~DialogShopBuy() override;

    // Game dialogs come from Lua only.
    void loadFromProperties(const Tovan2::PropertyNode* node) override;
    // The game's show hook, then the fade-in.
    void onShown() override;

    // A purchase dialog for the item: made by the scene (an open one of the name leaves it first),
    // without a scene from the Lua "dialogs" entry; neither added nor shown. Empty, with a log
    // line, when the description makes no DialogShopBuy.
    static Tovan2::SmartPtr<DialogShopBuy> open(Tovan2::Scene* scene,
                                                const std::shared_ptr<UpgradeObject>& item);
    // Picture, texts, price and buttons for the item's next level. A missing child is logged and its
    // part left out.
    void setUpgrade(const std::shared_ptr<UpgradeObject>& item);
    // The purchase, once: nothing while the dialog fades out, for an item gone, or without the
    // points.
    void buy();

    void setShopLevel(ShopLevel* shop);
    ShopLevel* getShopLevel() const;
    std::shared_ptr<UpgradeObject> getItem() const { return m_item.lock(); }
    Tovan2::Sprite* getObjectSprite() const { return m_objectSprite.get(); }
    Tovan2::Label* getMessage() const { return m_message.get(); }
    Tovan2::Label* getHeader() const { return m_header.get(); }
    Tovan2::Label* getPoints() const { return m_points.get(); }
    Tovan2::Button* getBuyButton() const { return m_buyButton.get(); }
    Tovan2::Button* getCancelButton() const { return m_cancelButton.get(); }

    // The class "DialogShopBuy" (base "DialogCare", registered first when missing).
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    void placePicture(const std::string& image);
    // The button's click runs the dialog's action while the dialog lives.
    void bindToSelf(Tovan2::Button* button, void (DialogShopBuy::*action)());
    void hideDialog() { dismiss(); }

    Tovan2::SmartPtr<Tovan2::Sprite> m_objectSprite;
    Tovan2::SmartPtr<Tovan2::Label> m_message;
    Tovan2::SmartPtr<Tovan2::Label> m_header;
    Tovan2::SmartPtr<Tovan2::Label> m_points;
    Tovan2::SmartPtr<Tovan2::Button> m_buyButton;
    Tovan2::SmartPtr<Tovan2::Button> m_cancelButton;
    // Both may go before the dialog: the shop with its level, the item with its shop.
    Tovan2::WeakRef<Tovan2::GameNode> m_shopLevel;
    std::weak_ptr<UpgradeObject> m_item;
    bool m_bought = false;
};
