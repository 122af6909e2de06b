/*
 * Builds the purchase dialog for one shop item and carries the purchase out. open() gets the
 * dialog from the scene or the Lua description and passes it to setUpgrade(), which finds the
 * child nodes, fills them from the item's upgrade record and binds the buttons. A click on the buy
 * button reaches buy(), which checks everything again before it changes the record, the item and
 * the player. Item and shop level are held weakly and locked at each use, so setShopLevel() must
 * have run before the click if the arrows are to be refreshed.
 */
#include "game/shell/shop/DialogShopBuy.h"

#include "engine/app/players/PlayerManager.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/media/sound/SoundValues.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/sprite/ImageByName.h"
#include "engine/text/labels/Label.h"
#include "engine/widgets/buttons/Button.h"
#include "game/level/Upgrade.h"
#include "game/progress/CurrentProfile.h"
#include "game/progress/player/CarePlayer.h"
#include "game/shell/dialogs/DialogSupport.h"
#include "game/shell/shop/ShopLevel.h"
#include "game/shell/shop/ShopSupport.h"
#include "game/shell/shop/UpgradeObject.h"

DialogShopBuy::DialogShopBuy(Tovan2::SceneManager* sceneManager) : DialogCare(sceneManager)
{
    setLuaClass(LUA_CLASS);
    // The general show and hide sound is off; a completed purchase plays its own sound at the end
    // of buy().
    setPlayShowHideSound(false);
}

DialogShopBuy::~DialogShopBuy()
{
    m_cancelButton = nullptr;
    m_buyButton = nullptr;
    m_points = nullptr;
    m_header = nullptr;
    m_message = nullptr;
    m_objectSprite = nullptr;
}

void DialogShopBuy::loadFromProperties(const Tovan2::PropertyNode* /*node*/) {}

void DialogShopBuy::onShown()
{
    DialogCare::onShown();
    animateShow(this);
}

Tovan2::SmartPtr<DialogShopBuy> DialogShopBuy::open(Tovan2::Scene* scene,
                                                    const std::shared_ptr<UpgradeObject>& item)
{
    Tovan2::SmartPtr<DialogShopBuy> dialog;
    if (scene)
    {
        if (Tovan2::Dialog* open = scene->findDialog(DESCRIPTION_NAME))
            scene->removeDialog(open);
        Tovan2::Dialog* made = scene->getDialog(DESCRIPTION_NAME);
        dialog = Tovan2::SmartPtr<DialogShopBuy>(dynamic_cast<DialogShopBuy*>(made));
        // A description of another class leaves no stray dialog in the scene.
        if (made && !dialog)
            scene->removeDialog(made);
    }
    else
    {
        Tovan2::iEngineContext* context = Tovan2::getEngineContext();
        Tovan2::ObjectFactory* factory = context ? context->getObjectFactory() : nullptr;
        const Tovan2::LuaVar description = Tovan2::Scene::dialogDescription(DESCRIPTION_NAME);
        Tovan2::SmartPtr<Tovan2::FactoryNode> made =
            factory && description.isTable() ? factory->createFromLua(description) : nullptr;
        // The cast yields null for a node of another class as well as for no node. A dialog that
        // fits gets its own reference here, before `made` goes out of scope with this block.
        dialog = Tovan2::SmartPtr<DialogShopBuy>(dynamic_cast<DialogShopBuy*>(made.get()));
        if (dialog && dialog->getName().empty())
            dialog->setName(DESCRIPTION_NAME);
    }
    if (!dialog)
    {
        Tovan2::logFault("Shop: the dialog \"%s\" is no %s; nothing can be bought\n", DESCRIPTION_NAME,
                         LUA_CLASS);
        return dialog;
    }
    dialog->setUpgrade(item);
    return dialog;
}

void DialogShopBuy::setUpgrade(const std::shared_ptr<UpgradeObject>& item)
{
    m_objectSprite =
        Tovan2::SmartPtr<Tovan2::Sprite>(requireChild<Tovan2::Sprite>(*this, "OBJECT", "sprite"));
    m_message = Tovan2::SmartPtr<Tovan2::Label>(requireChild<Tovan2::Label>(*this, "MESSAGE", "label"));
    m_header = Tovan2::SmartPtr<Tovan2::Label>(requireChild<Tovan2::Label>(*this, "HEADER", "label"));
    m_points = Tovan2::SmartPtr<Tovan2::Label>(requireChild<Tovan2::Label>(*this, "POINTS", "label"));
    m_buyButton =
        Tovan2::SmartPtr<Tovan2::Button>(requireChild<Tovan2::Button>(*this, "BUTTON_BUY", "button"));
    m_cancelButton =
        Tovan2::SmartPtr<Tovan2::Button>(requireChild<Tovan2::Button>(*this, "BUTTON_CANCEL", "button"));
    m_item = item;
    // Bound ahead of the early returns below, so the dialog can still be cancelled when there is
    // no upgrade or too little money.
    bindToSelf(m_cancelButton.get(), &DialogShopBuy::hideDialog);

    const UpgradeLevel* record = item ? shop::findUpgradeRecord(item->getName()) : nullptr;
    // Covers both a null item and an item whose name has no record. The picture and texts then
    // stay as the description made them.
    if (!record)
    {
        Tovan2::logPrintf("Shop: the purchase dialog has no upgrade to offer\n");
        if (m_buyButton)
            m_buyButton->setEnabled(false);
        return;
    }
    placePicture(record->image);
    if (m_header)
        m_header->setText(Tovan2::UTF8String(textOf(record->header)));
    if (m_points)
        m_points->setText(Tovan2::UTF8String(shop::priceText(record->price)));
    // Strictly less, so the exact price is enough: 300 points buy an upgrade for 300, 299 do not.
    // buy() uses the same comparison.
    if (shop::currentMoney() < record->price)
    {
        if (m_buyButton)
            m_buyButton->setEnabled(false);
        if (m_message)
            m_message->setText(Tovan2::UTF8String(textOf(NO_MONEY_TEXT)));
        return;
    }
    if (m_message)
        m_message->setText(Tovan2::UTF8String(textOf(record->text)));
    // Reached only with a record and enough money; on the other paths the buy button is disabled
    // and gets no action.
    bindToSelf(m_buyButton.get(), &DialogShopBuy::buy);
}

void DialogShopBuy::placePicture(const std::string& image)
{
    if (!m_objectSprite)
        return;
    m_objectSprite->setImage(Tovan2::findImageByName(image, IMAGE_SECTION));
    // With the limit of 220, a picture 250 high gives an excess of 30 and its Y grows by 30; one
    // of 220 or less stays where the description put it.
    const float excess = m_objectSprite->getHeight() - MAX_PICTURE_HEIGHT;
    if (excess <= 0.0f)
        return;
    m_objectSprite->setY(m_objectSprite->getY() + excess);
    // A note for the artists; the player sees the picture moved down.
    Tovan2::logPrintf("Your image is too high: %.0f pixels\n", static_cast<double>(excess));
}

void DialogShopBuy::bindToSelf(Tovan2::Button* button, void (DialogShopBuy::*action)())
{
    // The click handler holds only a weak reference, so the button, a child of the dialog, does
    // not keep its own parent alive. The lock inside the handler then keeps the dialog alive until
    // the action returns, even if the action dismisses it.
    Tovan2::WeakRef<Tovan2::GameNode> self(this);
    bindClick(button,
              [self, action]()
              {
                  Tovan2::SmartPtr<Tovan2::GameNode> alive = self.lock();
                  if (auto* dialog = dynamic_cast<DialogShopBuy*>(alive.get()))
                      (dialog->*action)();
              });
}

void DialogShopBuy::buy()
{
    // A second click during the fade-out must not charge the player again.
    if (m_bought || isHiding())
        return;
    // The local shared pointer keeps the item alive to the end of the purchase. Record, player and
    // money are fetched anew, since they may have changed since setUpgrade() filled the dialog.
    std::shared_ptr<UpgradeObject> item = m_item.lock();
    UpgradeLevel* record = item ? shop::findUpgradeRecord(item->getName()) : nullptr;
    CarePlayer* player = CarePlayer::getCurrent();
    if (!item || !record || !player || player->getMoney() < record->price)
    {
        Tovan2::logPrintf("Shop: the purchase cannot be made (no item, upgrade, player or points)\n");
        dismiss();
        return;
    }
    // Set only once every check has passed; a refused purchase dismisses the dialog without
    // marking it as bought.
    m_bought = true;
    dismiss();
    record->recommended = false;
    item->upgrade();
    // The price comes from the record found before upgrade() ran, with no second lookup, so the
    // sum charged is the one just compared with the player's money.
    player->setMoney(player->getMoney() - record->price);
    // The arrows' update marks a fully decorated room (and its trophy); the one save comes
    // after it, so buying a room's last upgrade stores that mark with the purchase.
    if (ShopLevel* shop = getShopLevel())
        shop->updateUpgradeArrows();
    if (Tovan2::PlayerManager* players = findPlayerManager())
        players->savePlayerList();
    Tovan2::playSoundById(BOUGHT_SOUND, 1.0f, 0.0f, 1.0f);
}

void DialogShopBuy::setShopLevel(ShopLevel* shop)
{
    m_shopLevel = shop;
}

ShopLevel* DialogShopBuy::getShopLevel() const
{
    // The strong reference ends with this function, so the returned pointer does not keep the shop
    // alive: use it at once and do not store it. It is null when no shop was set, when the shop is
    // gone or when the node is no ShopLevel.
    Tovan2::SmartPtr<Tovan2::GameNode> alive = m_shopLevel.lock();
    return dynamic_cast<ShopLevel*>(alive.get());
}

void DialogShopBuy::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, DialogCare::LUA_CLASS))
        DialogCare::registerLuaClass(host);
    Tovan2::createCppClass(host, LUA_CLASS, DialogCare::LUA_CLASS);
}

std::shared_ptr<Tovan2::Factory> DialogShopBuy::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<DialogShopBuy>>();
}
