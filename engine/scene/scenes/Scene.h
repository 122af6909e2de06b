#pragma once
// One full screen of the game. The scene manager creates, shows, activates, deactivates and hides
// scenes; only one is active at a time. A scene owns the dialogs opened over it, keeps its own
// modifier root under the manager's root (paused while the scene is hidden, so its animations
// stop) and a second root among the game's own animations (for what the game shows the player,
// which no script's cancel, completion or hold reaches, nor the scene's hiding), builds its scene components
// once when first shown, and calls the Lua callbacks "onInitialize", "onActivate" and "onDeactivate".
#include "engine/core/containers/SmartPtr.h"
#include "engine/scene/dialog/Dialog.h"
#include "engine/scene/dialog/iDialogHost.h"
#include "engine/scene/modifiers/AnimTree.h"

#include <memory>
#include <string>
#include <vector>

namespace Tovan2
{

class ModifierGroup;
class ModifierRoot;

class Scene : public Dialog, public iDialogHost, public iAnimationGroupHost
{
public:
    enum eState : int
    {
        STATE_NEW = 0,
        // Initialized and hidden.
        STATE_HIDDEN = 1,
        // Shown but taking no input.
        STATE_SHOWN = 2,
        STATE_ACTIVE = 3,
    };

    // Invisible, suspended, no input, not modal, neither movable nor centred; its root hangs below
    // the manager's (which may be null) and is paused until the first activation.
    explicit Scene(SceneManager* sceneManager);
    // Both roots go with every modifier below them.
    ~Scene() override;

    // ---- dialog face ----

    void loadFromProperties(const PropertyNode* node) override;
    // The dialog's keys, then "sceneComponents", "onInitialize", "onActivate" and "onDeactivate".
    void set(const LuaVar& description) override;
    // Initializes when new; from hidden, shows with the input off.
    void show() override;
    // Deactivates; from shown, lets the renderer evict, goes invisible and pauses the root.
    void hide() override;
    // A scene is left through its manager, never by its close.
    void leaveOnClose() override {}

    // ---- scene operations ----

    // Asked when the window is to close; true keeps it open.
    virtual bool onCloseRequest() { return false; }
    // Hooks at the end of initialization, activation and deactivation.
    virtual void onInitialized() {}
    virtual void onActivated() {}
    virtual void onDeactivated() {}

    // Builds the container and the scene components, calls "onInitialize". Only when new.
    void initialize();
    // Shows, then (from shown) makes the scene visible and running with its input on.
    void activate();
    // From active: input off, "onDeactivate"; the scene stays shown and animating.
    void deactivate();

    // A dialog native code makes by name (the definitions, then the Lua description of
    // dialogDescription, which wins) and kept in this scene's dialogs; null when neither knows the
    // name.
    Dialog* getDialog(const std::string& name);
    // The Lua description native code builds the dialog of that name from: a fresh copy of the
    // sealed one when the scene manager sealed the name (with a line when the scripts replaced the
    // "dialogs" entry), else the "dialogs" table's entry; nil when neither holds one.
    static LuaVar dialogDescription(const std::string& name);
    // A dialog made by the object factory from a description (its "class" names it) and kept in
    // this scene's dialogs, not shown; null when the description makes no dialog.
    Dialog* createDialog(const LuaVar& description);
    // The first kept dialog of exactly that name, or null.
    Dialog* findDialog(const std::string& name) const;
    // Hides the dialog, marks it obsolete and forgets it. Nothing for null.
    void removeDialog(Dialog* dialog) override;
    void removeAllDialogs();
    // Keeps the dialog among this scene's dialogs.
    void keepDialog(Dialog* dialog);

    // A new group of that name below the scene's own root.
    std::shared_ptr<ModifierGroup> addAnimationGroup(const std::string& name) override;
    // The same on the current scene of the application; empty without one.
    static std::shared_ptr<ModifierGroup> addCurrentSceneAnimationGroup(const std::string& name);
    // A new group of that name below the scene's root among the game's own animations
    // (iSceneContext::getOwnAnimTree); where the application has none, below the scene's own root.
    // Only native code adds to it, and nothing of it is ever handed to a script.
    std::shared_ptr<ModifierGroup> addOwnAnimationGroup(const std::string& name);
    // The same on the current scene of the application (a host that is no scene gives its own
    // group); empty without one.
    static std::shared_ptr<ModifierGroup> addCurrentSceneOwnAnimationGroup(const std::string& name);
    // Every animation of the scene, its own and the game's own for it, ends.
    void cancelAllAnimations();

    int getState() const { return m_state; }
    const std::shared_ptr<ModifierRoot>& getRoot() const { return m_root; }
    const std::vector<SmartPtr<Dialog>>& getDialogs() const { return m_dialogs; }

    // The class "Scene" (base "Dialog", registered first when missing) with its dialog methods.
    static void registerLuaClass(LuaState& host);

    static std::shared_ptr<Factory> createFactory(SceneManager* sceneManager);

protected:
    // The factory's object for the description when it is a dialog; null otherwise.
    static SmartPtr<Dialog> createDialogFromLua(const LuaVar& description);

    int m_state = STATE_NEW;

private:
    // As getDialog, from the scripts' own "dialogs" entry: what a script's createDialog of a name
    // builds, a sealed name included.
    Dialog* getScriptsDialog(const std::string& name);
    Dialog* makeNamedDialog(const std::string& name, const LuaVar& description);
    // A kept dialog never shown is let go: no longer kept, and obsolete.
    void forgetDialog(Dialog* dialog);

    std::vector<SmartPtr<Dialog>> m_dialogs;
    std::shared_ptr<ModifierRoot> m_root;
    std::shared_ptr<ModifierRoot> m_ownRoot;
};

} // namespace Tovan2
