#pragma once
// The small information bubble the shop shows over the item under the pointer: the next stage's
// header, a short description, the price, and a bobbing arrow whose frame tells whether the player
// can afford it. Its background stretches to the texts, and it moves itself back onto the screen
// where it would stick out at the top, the left or the right, keeping clear of a heading bar
// across the top. Lua class "DialogShopInfo".
#include "engine/core/containers/SmartPtr.h"
#include "game/shell/dialogs/DialogCare.h"

#include <memory>
#include <string>

namespace Tovan2
{
class Label;
class Modifier;
class Sprite;
} // namespace Tovan2

class UpgradeObject;

class DialogShopInfo : public DialogCare
{
public:
    static constexpr const char* LUA_CLASS = "DialogShopInfo";
    static constexpr const char* DESCRIPTION_NAME = "DIALOG_SHOP_INFO";
    // The background's height over the message's, and the texts' places on it.
    static constexpr float STRETCH_MARGIN = 65.0f;
    static constexpr float HEADER_TOP = 5.0f;
    static constexpr float MESSAGE_TOP = 30.0f;
    static constexpr float POINTS_ABOVE_BOTTOM = 15.0f;
    static constexpr float HEADER_SIDE_ROOM = 16.0f;
    // Kept clear of the left edge when the bubble is moved down from the top.
    static constexpr float TOP_MOVE_LEFT_ROOM = 30.0f;

    explicit DialogShopInfo(Tovan2::SceneManager* sceneManager = nullptr);
    ~DialogShopInfo() override;

    // Game dialogs come from Lua only.
    void loadFromProperties(const Tovan2::PropertyNode* node) override;
    // The game's show hook, then the fade-in.
    void onShown() override;

    // A bubble made from the Lua "dialogs" entry "DIALOG_SHOP_INFO" and laid out for the item;
    // empty, with a log line, when the entry makes no bubble.
    static Tovan2::SmartPtr<DialogShopInfo> open(const std::shared_ptr<UpgradeObject>& item);
    // Texts, arrow frame, stretched background and the arrow's bobbing for the item's next level.
    // A missing child is logged and its part left out.
    void setUpgrade(const std::shared_ptr<UpgradeObject>& item);
    // Moves the background and the texts back onto the screen when they stick out at the top, the
    // left or the right. Call it once the bubble is placed in the tree. Above `top` (the bottom of
    // the screen's heading bar) counts as off the screen, for the arrow's whole bob too; a
    // background moved down stands beside the arrow, `sideRoom` to its right.
    void keepOnScreen(float top = 0.0f, float sideRoom = TOP_MOVE_LEFT_ROOM);

    // The item described; empty once it is gone.
    std::shared_ptr<UpgradeObject> getItem() const { return m_item.lock(); }
    Tovan2::Label* getHeader() const { return m_header.get(); }
    Tovan2::Label* getMessage() const { return m_message.get(); }
    Tovan2::Label* getPoints() const { return m_points.get(); }
    Tovan2::Sprite* getArrow() const { return m_arrow.get(); }
    Tovan2::Sprite* findBackground();

    // The class "DialogShopInfo" (base "DialogCare", registered first when missing).
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    // The texts' heights on the background, as the stretch left it.
    void placeTexts(Tovan2::Sprite& background);
    void alignTexts(float x);
    void startBobbing();
    void keepArrowBelow(float top);

    Tovan2::SmartPtr<Tovan2::Label> m_header;
    Tovan2::SmartPtr<Tovan2::Label> m_message;
    Tovan2::SmartPtr<Tovan2::Label> m_points;
    Tovan2::SmartPtr<Tovan2::Sprite> m_arrow;
    // The shop owns its items; a bubble of an item gone shows what it showed.
    std::weak_ptr<UpgradeObject> m_item;
    // The arrow's bob, ended when the arrow has to move.
    std::weak_ptr<Tovan2::Modifier> m_bobbing;
};
