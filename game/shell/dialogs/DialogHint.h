#pragma once
// The tutorial tip balloon of a shift, opened by the hint manager as "hint": a header, a tip text
// that the balloon grows to fit, and a switch "don't show again". One corner of its frame is an
// arrow whose tip the hint manager places on a point. OK records the player's choice and fades the
// balloon out. A balloon told it holds a pause of the shift gives it back, once, through the scene
// that hosts the shift, however it goes (OK, Lua "close", removed with its parent, destroyed).
// While a target sprite is set the balloon swallows every click except those on the target, which
// close it and reach the target. When the balloon goes, the level it was shown for and its event hear
// "onHintClosed" while that level is still current; a hint shown without a level, or whose level
// was replaced, tells no level.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/containers/WeakRef.h"
#include "game/shell/dialogs/DialogCare.h"

#include <functional>
#include <memory>
#include <string>

namespace Tovan2
{
class Button;
class Label;
class Sprite;
class Switch;
} // namespace Tovan2

class iLevelHostScene;
class Level;

class DialogHint : public DialogCare
{
public:
    static constexpr const char* LUA_CLASS = "DialogHint";
    static constexpr const char* DIALOG_NAME = "hint";
    static constexpr const char* SWITCH_CHILD = "SWITCH";
    static constexpr const char* OK_CHILD = "BUTTON_OK";
    static constexpr const char* TEXT_CHILD = "TIP_TEXT";
    static constexpr const char* HEADER_CHILD = "TIP_HEADER";
    static constexpr const char* DONT_SHOW_CHILD = "DONT_SHOW";
    // The arrow image of a corner is this followed by the corner's name.
    static constexpr const char* ARROW_IMAGE_PREFIX = "BORDER_HINT_";
    // Corner 4 picks the corner by the point's quarter of the window.
    static constexpr int CORNER_BY_QUARTER = 4;
    // How much lower the balloon gets without its switch.
    static constexpr float NO_SWITCH_SHRINK = 10.0f;
    // While one of these arrows stands, closing a hint leaves the arrows in place.
    static constexpr const char* KEPT_ARROW_1 = "entertaining_arrow_1";
    static constexpr const char* KEPT_ARROW_2 = "entertaining_arrow_2";

    explicit DialogHint(Tovan2::SceneManager* sceneManager = nullptr);
    // The close notifications when they have not run yet, then the base.
    ~DialogHint() override;

    // Game dialogs come from Lua only.
    void loadFromProperties(const Tovan2::PropertyNode* node) override;
    // The game dialog's description, then the children found, the switch checked, OK bound and
    // the show and hide sounds off.
    void set(const Tovan2::LuaVar& description) override;
    // The game's show hook, then the fade-in.
    void onShown() override;
    // Gone from its scene: the close notifications.
    void onHidden() override;
    // Input only on the target: see the class comment.
    bool onMouseMove(const Tovan2::MouseMessageData* data) override;
    bool onMouseLeftDown(const Tovan2::MouseMessageData* data) override;
    bool onMouseLeftUp(const Tovan2::MouseMessageData* data) override;

    // Sets the tip and makes the balloon taller by the tip's height, keeping OK, the switch and its
    // label at their distances from the bottom edge (the real one, after a tiled frame's rounding).
    void setText(const std::string& text);
    // For a hint that may not be skipped: it will never show again, the balloon loses its switch
    // and gets lower.
    void hideDontShowOption();
    // Puts the arrow corner's tip at (x, y); corner 4 picks the corner by the point's quarter of the
    // window (without a window, the top-left corner). Both coordinates -1 or less only centre the
    // balloon.
    void placeArrow(float x, float y, int corner);
    // OK: records the choice for the current player and fades out; the pause goes back when the
    // balloon has gone.
    void confirm();
    // The hint manager paused the shift for this balloon in the current scene: the balloon gives
    // that pause back once when it goes, through that scene while it still hosts the shift and the
    // shift is still the current level.
    void setHoldsPause(bool holds);
    bool holdsPause() const { return m_holdsPause; }

    int getHintId() const { return m_hintId; }
    void setHintId(int hintId) { m_hintId = hintId; }
    // Not held: a target that goes away leaves the hint without one.
    Tovan2::Sprite* getTarget() const { return m_target.peek(); }
    void setTarget(Tovan2::Sprite* target) { m_target = target; }
    // Runs once when the balloon goes, after the level has heard of it (whoever asked for the hint
    // may then place arrows that the closing would otherwise have removed).
    void setCloseCallback(std::function<void()> callback) { m_closeCallback = std::move(callback); }
    bool isNeverShowAgain() const { return m_neverShowAgain; }
    Tovan2::Switch* getDontShowSwitch() const { return m_dontShowSwitch.get(); }
    Tovan2::Button* getOkButton() const { return m_okButton.get(); }
    Tovan2::Label* getTipText() const { return m_tipText.get(); }
    Tovan2::Label* getTipHeader() const { return m_tipHeader.get(); }
    Tovan2::Label* getDontShowLabel() const { return m_dontShowLabel.get(); }

    // The class "DialogHint" on "DialogCare" (registered first when missing).
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    bool onTarget(const Tovan2::MouseMessageData* data) const;
    void recordChoice();
    // The level current when the hint was shown, while it is still alive and current; none else.
    Level* ownLevel() const;
    // The current scene when it hosts a level; null otherwise.
    static iLevelHostScene* hostScene();
    // The held pause back to the scene that took it, once; nothing when the balloon holds none.
    void givePauseBack();
    // Arrows away, then the level's and its event's "onHintClosed" (only for the hint's own level),
    // then the close callback; once.
    void notifyClosed();

    Tovan2::SmartPtr<Tovan2::Switch> m_dontShowSwitch;
    Tovan2::SmartPtr<Tovan2::Button> m_okButton;
    Tovan2::SmartPtr<Tovan2::Label> m_tipText;
    Tovan2::SmartPtr<Tovan2::Label> m_tipHeader;
    Tovan2::SmartPtr<Tovan2::Label> m_dontShowLabel;
    int m_hintId = 113;
    bool m_neverShowAgain = false;
    bool m_notified = false;
    bool m_holdsPause = false;
    float m_okDistance = 0.0f;
    float m_switchDistance = 0.0f;
    float m_labelDistance = 0.0f;
    Tovan2::WeakRef<Tovan2::Sprite> m_target;
    Tovan2::WeakRef<Tovan2::GameNode> m_level;
    // The scene that paused the shift for the balloon; not held.
    Tovan2::WeakRef<Tovan2::GameNode> m_pauseHost;
    std::function<void()> m_closeCallback;
};
