#pragma once
// The notice between a shift's results and the next shift when that shift brings something new:
// a picture, a heading, a message, an optional tip and a star that spins while the notice is up.
// The shift gives it the introduction's entry ({imageId, headerId, textId, subTextId}); its one
// button fades it out and lets the level go on, once.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/lua/LuaVar.h"
#include "game/level/shift/ShiftScreens.h"
#include "game/shell/dialogs/DialogCare.h"

#include <memory>

namespace Tovan2
{
class Button;
class Label;
class Sprite;
} // namespace Tovan2

class DialogUnlocked : public DialogCare, public iUnlockNotice
{
public:
    static constexpr const char* LUA_CLASS = "DialogUnlocked";
    static constexpr const char* PICTURE_CHILD = "UNLOCK";
    static constexpr const char* HEADER_CHILD = "HEADER";
    static constexpr const char* MESSAGE_CHILD = "MESSAGE";
    static constexpr const char* TIP_CHILD = "TIP";
    static constexpr const char* OK_CHILD = "BUTTON_OK";
    static constexpr const char* STAR_CHILD = "STAR";
    // The star grows (or shrinks) to its full size in this time, and turns once every STAR_TURN_MS.
    static constexpr int STAR_GROW_MS = 50;
    static constexpr int STAR_TURN_MS = 8000;

    explicit DialogUnlocked(Tovan2::SceneManager* sceneManager = nullptr);
    ~DialogUnlocked() override;

    // Game dialogs come from Lua only.
    void loadFromProperties(const Tovan2::PropertyNode* node) override;
    // Finds the children, fills them from the entry and binds OK. A missing child is reported once
    // and its part stays off; "subTextId" counts only as a string, else the tip keeps its text.
    void setUnlock(const Tovan2::LuaVar& entry) override;
    // The game's show hook, the fade-in, then the star's growth and endless spin.
    void onShown() override;
    // The first call fades the notice out and lets the current level continue; later ones do nothing.
    void onOk();

    Tovan2::Sprite* getUnlockSprite() const { return m_unlockSprite.get(); }
    Tovan2::Label* getHeader() const { return m_header.get(); }
    Tovan2::Label* getMessage() const { return m_message.get(); }
    Tovan2::Label* getTip() const { return m_tip.get(); }
    Tovan2::Button* getOkButton() const { return m_okButton.get(); }

    // The class "DialogUnlocked" on "DialogCare" (registered first when missing).
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    Tovan2::SmartPtr<Tovan2::Sprite> m_unlockSprite;
    Tovan2::SmartPtr<Tovan2::Label> m_header;
    Tovan2::SmartPtr<Tovan2::Label> m_message;
    Tovan2::SmartPtr<Tovan2::Label> m_tip;
    Tovan2::SmartPtr<Tovan2::Button> m_okButton;
    bool m_confirmed = false;
};
