/*
 * Gives the buttons of a Lua-described menu their actions and handles a menu without shift
 * actions. bindButtons() ties each button name to a method; the restart and stop buttons go
 * through ask(), which opens a question whose yes calls a static function with the scene manager
 * instead of the menu. leaveOutShiftActions() needs the children that set() builds, and must come
 * before the show, because onShown() reads the flag it sets.
 */
#include "game/shell/dialogs/DialogMenu.h"

#include "engine/core/containers/WeakRef.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaMadeBounds.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/system/Log.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/sprite/ImageByName.h"
#include "engine/widgets/buttons/Button.h"
#include "game/progress/player/CarePlayer.h"
#include "game/progress/player/Player.h"
#include "game/shell/QuitQuestion.h"
#include "game/shell/dialogs/DialogSupport.h"
#include "game/shell/dialogs/DialogYesNo.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

// A button action that does nothing once the menu is gone.
std::function<void()> menuAction(DialogMenu* menu, void (DialogMenu::*action)())
{
    // The strong reference taken for the call keeps the menu alive until the action returns, even
    // if the action makes the scene drop it.
    Tovan2::WeakRef<Tovan2::GameNode> weak(menu);
    return [weak, action]()
    {
        Tovan2::SmartPtr<Tovan2::GameNode> alive = weak.lock();
        if (auto* live = dynamic_cast<DialogMenu*>(alive.get()))
            (live->*action)();
    };
}

} // namespace

DialogMenu::DialogMenu(Tovan2::SceneManager* sceneManager) : DialogCare(sceneManager) {}

void DialogMenu::loadFromProperties(const Tovan2::PropertyNode* /*node*/) {}

void DialogMenu::set(const Tovan2::LuaVar& description)
{
    DialogCare::set(description);
    // Bound as it is built, so that an "onClick" its description gives is refused right away.
    bindButtons();
}

void DialogMenu::bindButtons()
{
    bindButton(SETTINGS_BUTTON, menuAction(this, &DialogMenu::openSettings));
    bindButton(STOP_BUTTON, menuAction(this, &DialogMenu::askStop));
    bindButton(QUIT_BUTTON, menuAction(this, &DialogMenu::quit));
    bindButton(RESTART_BUTTON, menuAction(this, &DialogMenu::askRestart));
    bindButton(RESUME_BUTTON, menuAction(this, &DialogMenu::resume));
    bindButton(HELP_BUTTON, menuAction(this, &DialogMenu::openHelp));
}

void DialogMenu::onShown()
{
    DialogCare::onShown();
    animateShow(this);
    // Again: a script's "onShow" may have set an "onClick" of its own since.
    bindButtons();
    // Buttons are only disabled here, none is enabled again. Without a current player mayStop() is
    // false, so stop goes off while restart stays on as long as there are shift actions.
    if (!mayStop(currentGamePlayer()) || !m_shiftActions)
    {
        if (auto* stopButton = dynamic_cast<Tovan2::Button*>(findChild(STOP_BUTTON, true)))
            stopButton->setEnabled(false);
    }
    if (!m_shiftActions)
        if (auto* restartButton = dynamic_cast<Tovan2::Button*>(findChild(RESTART_BUTTON, true)))
            restartButton->setEnabled(false);
}

// Every button found gives its row, the hidden ones too, so there are at least as many places as
// staying buttons. With rows at 100, 140, 180, 220, 260 and 300, resume, settings, help and quit
// end up at 100, 140, 180 and 220. A new button belongs in this list as well as in bindButtons(),
// or it keeps its old row while the others move.
void DialogMenu::leaveOutShiftActions()
{
    m_shiftActions = false;
    // The buttons top to bottom: those that stay take the rows from the top.
    const char* const rows[] = {RESUME_BUTTON,   RESTART_BUTTON, STOP_BUTTON,
                                SETTINGS_BUTTON, HELP_BUTTON,    QUIT_BUTTON};
    std::vector<float> places;
    std::vector<Tovan2::GameNode*> staying;
    for (const char* name : rows)
    {
        Tovan2::GameNode* button = findChild(name, true);
        if (!button)
            continue;
        places.push_back(button->getY());
        // This compares addresses, not text. It works because the list is filled from these same
        // constants; an equal name from elsewhere would not match.
        if (name == RESTART_BUTTON || name == STOP_BUTTON)
        {
            button->setVisible(false);
            if (auto* widget = dynamic_cast<Tovan2::Button*>(button))
                widget->setEnabled(false);
        }
        else
        {
            staying.push_back(button);
        }
    }
    // Sorted by position, since the description may lay the buttons out in another order than the
    // list.
    std::sort(places.begin(), places.end());
    for (size_t row = 0; row < staying.size(); ++row)
        staying[row]->setY(places[row]);
    if (std::shared_ptr<Tovan2::Image> shorter = Tovan2::findImageByName(SHORT_PANEL))
        setImage(shorter);
}

// A null player, or one of another class than Player, fails the cast and may not stop.
bool DialogMenu::mayStop(const Tovan2::AbstractPlayer* player)
{
    const auto* profile = dynamic_cast<const Player*>(player);
    return profile && profile->hasUnlockedSomething();
}

void DialogMenu::resume()
{
    // Set before the fade starts, so whatever the hiding runs can already tell resume from other
    // ways of closing.
    m_leftByPlayer = true;
    animateHide(this, nullptr);
}

void DialogMenu::askRestart()
{
    // The lambda only drops the sender, to fit restartShift() to the ConfirmedAction signature.
    ask(RESTART_QUESTION, RESTART_HEADER,
        [](Tovan2::SceneManager* manager, Tovan2::GameNode* /*sender*/) { restartShift(manager); });
}

void DialogMenu::askStop()
{
    ask(STOP_QUESTION, STOP_HEADER, &DialogMenu::stopShift);
}

void DialogMenu::restart()
{
    restartShift(getSceneManager());
}

// Skips the question, so the menu itself is the sender; after a question the sender is the
// question.
void DialogMenu::stop()
{
    stopShift(getSceneManager(), this);
}

void DialogMenu::openSettings()
{
    openDialogOverScene(getSceneManager(), SETTINGS_DIALOG);
}

void DialogMenu::openHelp()
{
    openDialogOverScene(getSceneManager(), HELP_DIALOG);
}

void DialogMenu::quit()
{
    if (iQuitQuestion* confirmation = Tovan2::findService<iQuitQuestion>())
        confirmation->request();
    else
        Tovan2::logPrintf("No quit confirmation to ask from the menu\n");
}

void DialogMenu::restartShift(Tovan2::SceneManager* manager)
{
    if (!manager)
        return;
    manager->setTransition(RESTART_TRANSITION);
    Tovan2::Scene* game = manager->createScene(GAME_SCENE, std::string());
    // Without a new scene no change is requested, and the current scene stays.
    if (!game)
    {
        Tovan2::logPrintf("No scene \"%s\" to restart the shift in\n", GAME_SCENE);
        return;
    }
    manager->setNextScene(game);
}

// Leaving is up to the scene: it gets a command and nothing is closed here. Without a manager or a
// current scene nothing happens.
void DialogMenu::stopShift(Tovan2::SceneManager* manager, Tovan2::GameNode* sender)
{
    if (Tovan2::Scene* scene = manager ? manager->currentScene() : nullptr)
        scene->onCommand(SELECTION_COMMAND, sender);
}

// The name serves both as the dialog's name and as its text id. The question is held weakly in its
// own button's click, since a strong reference there would keep it alive; if it has gone by then,
// the action gets a null sender.
void DialogMenu::ask(const char* name, const char* header, ConfirmedAction action)
{
    // The game's own screen: no script's bound refuses what it makes.
    Tovan2::LuaMadeBounds::GameOwn own(Tovan2::engineLuaState());
    Tovan2::SceneManager* manager = getSceneManager();
    Tovan2::Scene* scene = manager ? manager->currentScene() : nullptr;
    Tovan2::SmartPtr<DialogYesNo> question = DialogYesNo::createQuestion(name, name, header, scene);
    if (!question)
        return;
    // Yes runs only the action: the question stays until the scene it starts takes it away. The
    // game scene may drop the menu while the question is open, so yes needs only the manager.
    Tovan2::WeakRef<Tovan2::GameNode> weakQuestion(question.get());
    DialogCare::bindClick(question->getYesButton(),
                          [manager, weakQuestion, action]()
                          {
                              Tovan2::SmartPtr<Tovan2::GameNode> asking = weakQuestion.lock();
                              action(manager, asking.get());
                          });
    question->markPlayersOwn();
    scene->addChild(question.get());
    question->show();
}

void DialogMenu::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, DialogCare::LUA_CLASS))
        DialogCare::registerLuaClass(host);
    // Names the base class, which therefore has to be registered by now.
    Tovan2::createCppClass(host, LUA_CLASS, DialogCare::LUA_CLASS);
}

std::shared_ptr<Tovan2::Factory> DialogMenu::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<DialogMenu>>();
}
