#pragma once
// The base of every dialog of the game: the engine dialog with the game's common look and feel. It
// plays a sound when shown and when gone, can darken the screen behind itself, fades in deaf to
// input and fades out before it leaves its scene, and hands pointer presses to a Lua
// "onMouseDown" callback. Its Lua class is "DialogCare" on "Dialog".
#include "engine/scene/dialog/Dialog.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Tovan2
{
class Factory;
class LuaState;
class Modifier;
class ModifierGroup;
class PropertyNode;
class SceneManager;
} // namespace Tovan2

class DialogCare : public Tovan2::Dialog
{
public:
    // The sound section the dialogs' clicks and fades play from.
    static constexpr const char* SOUND_SECTION = "default";
    // A label's anchor: top edge, horizontal centre.
    static constexpr int ANCHOR_TOP_CENTRE = 1;
    // The character the Escape key types, as a button's fire key.
    static constexpr int32_t ESCAPE_CHARACTER = 27;

    static constexpr const char* LUA_CLASS = "DialogCare";
    static constexpr const char* SHOW_GROUP_NAME = "DialogCare.Show";
    static constexpr const char* HIDE_GROUP_NAME = "DialogCare.Hide";
    static constexpr const char* SHOW_SOUND = "SOUND_DIALOG_SHOW";
    static constexpr const char* HIDE_SOUND = "SOUND_DIALOG_HIDE";
    // Milliseconds of every fade; missing or not a number means no fade.
    static constexpr const char* FADE_TIME_GLOBAL = "DIALOG_FADE_TIME";
    // Half-black cover behind a darkening dialog.
    static constexpr float DARKEN_ALPHA = 0.5f;

    // An engine dialog of the application's scene manager with the game's defaults: sounds on, no
    // darkening. The scene manager may be given for tests; null takes the application's.
    explicit DialogCare(Tovan2::SceneManager* sceneManager = nullptr);
    // A show or hide still running is cancelled, so it never reaches a dialog that is gone.
    ~DialogCare() override;

    // ---- engine dialog face ----

    // The engine dialog's keys, then "dodarkenbackground" and "playshowhidesound".
    void loadFromProperties(const Tovan2::PropertyNode* node) override;
    // The engine dialog's description, then its fields copied into the dialog's Lua table.
    void set(const Tovan2::LuaVar& description) override;
    // A closed game dialog fades out before it leaves its scene (dismiss).
    void leaveOnClose() override;
    // The game's show hook: the show sound and the darkened screen.
    void onShown() override;
    // The engine's hide hook: hint balloons shown on this dialog leave with it, so that none stays
    // behind holding a pause of the shift.
    void onHidden() override;
    // The Lua "onMouseDown" (x, y) without self, then the engine's press.
    bool onMouseLeftDown(const Tovan2::MouseMessageData* data) override;

    // ---- the game's dialog operations ----

    // Called at the end of the fade-in: input on for the dialog and its children, the running
    // group dropped. A dialog already fading out keeps its input off.
    virtual void onShowHideFinished();
    // The animated hide with nothing before it. A dialog already going away is left to that hide.
    void dismiss();
    // Takes the dialog out of the current scene; without one, out of every scene that lists it,
    // and when none does it hides itself and becomes obsolete.
    void leaveScene();
    // True from the first animated hide on.
    bool isHiding() const { return m_hiding; }
    // Whether Escape steps back here: a shown, enabled button of the dialog has the Escape
    // character among its fire keys (the way back its description declares, which Escape presses).
    // A dialog without one ignores Escape; one whose way back is no button says so itself.
    virtual bool answersEscape() const;

    // A new group of the current scene for the dialog's animations: among the game's own animations
    // when the dialog is the player's own (Dialog::markPlayersOwn), so that no script's cancel,
    // completion or hold keeps it from showing or going; among the scene's otherwise. Empty without
    // a current scene.
    static std::shared_ptr<Tovan2::ModifierGroup> addAnimationGroupFor(const Tovan2::Dialog& dialog,
                                                                       const std::string& name);
    // Fades the dialog in from alpha 0 with its input off, in a group "DialogCare.Show" of the
    // current scene (addAnimationGroupFor). The result is the end-of-fade modifier, for a caller to chain
    // after; null when there is no current scene to animate in (the dialog is then made visible and live at
    // once).
    static std::shared_ptr<Tovan2::Modifier> animateShow(DialogCare* dialog);
    // Fades the dialog out after the predecessor (a new group of the current scene, as
    // addAnimationGroupFor gives, when null) and
    // then takes it out of its scene (leaveScene), playing the hide sound after. The result is the
    // removal modifier, for a caller's follow-up; null when there was nothing to animate in (the
    // dialog is then taken away at once). A dialog already fading out is not faded twice: the
    // result is the removal of the hide that runs.
    static std::shared_ptr<Tovan2::Modifier>
    animateHide(DialogCare* dialog, const std::shared_ptr<Tovan2::Modifier>& predecessor);

    // The dialog answers the button's clicks itself: a native answer that tells the click to the Lua
    // "handleCommand" of the dialog holding the button, as any component's click, then runs the
    // action. It is the button's Lua "onClick" (for scripts that read or call it) and the button's
    // own click, so that an "onClick" a script puts there later is never called either. A script's
    // "onClick" it replaces is a fault, logged as it is bound, and one put there later as the button
    // is clicked. Nothing for null.
    static void bindClick(Tovan2::GameNode* button, std::function<void()> action);
    // A script's callback `field` that the dialog replaces with its own answer to the node (a
    // button's click, a field's Enter) would never be called: a fault, logged once each time the
    // dialog finds one. `node` names the node's kind in the line ("button", "name input"). Whether
    // there was one.
    static bool refuseReplacedCallback(Tovan2::GameNode& node, const char* field, const char* noun);
    // "Dialog "NAME"" for a log line; by its described class while it has no name yet.
    static std::string describeDialog(const Tovan2::Dialog* dialog);
    // The nearest dialog above the node; null when there is none.
    static Tovan2::Dialog* owningDialog(Tovan2::GameNode* node);
    // The named node below the dialog (depth first, obsolete nodes skipped) bound as above; false,
    // and nothing bound, when there is none.
    bool bindButton(const std::string& name, std::function<void()> action);
    // The string table's text of the id; empty when the table lacks it or there is none.
    static std::string textOf(const std::string& id);

    // The class its description named; empty when it came from elsewhere.
    const std::string& getDescribedClass() const { return m_describedClass; }
    bool getPlayShowHideSound() const { return m_playShowHideSound; }
    void setPlayShowHideSound(bool play) { m_playShowHideSound = play; }
    bool getDoDarkenBackground() const { return m_doDarkenBackground; }
    void setDoDarkenBackground(bool darken) { m_doDarkenBackground = darken; }
    const std::shared_ptr<Tovan2::ModifierGroup>& getRunningAnimation() const { return m_runningAnimation; }

    // The class "DialogCare" (base "Dialog", registered first when missing) with its two properties.
    static void registerLuaClass(Tovan2::LuaState& host);
    // Makes plain "DialogCare" dialogs for the object factory.
    static std::shared_ptr<Tovan2::Factory> createFactory();

protected:
    // The application's scene manager, for dialogs built without one.
    static Tovan2::SceneManager* applicationSceneManager();

private:
    std::string m_describedClass;
    bool m_playShowHideSound = true;
    bool m_doDarkenBackground = false;
    // Set by the first animated hide; the end of a fade-in then leaves the input off.
    bool m_hiding = false;
    std::shared_ptr<Tovan2::ModifierGroup> m_runningAnimation;
    // The end of the hide that runs, for callers that chain after it.
    std::weak_ptr<Tovan2::Modifier> m_hideEnd;
};
