/*
 * Fades dialogs in and out, keeps them deaf to input meanwhile, and gives their buttons answers
 * that scripts cannot replace. A show silences the dialog, raises its alpha and ends in
 * onShowHideFinished, which turns input on; a hide silences it, lowers its alpha and ends in
 * leaveScene, which takes it out. The hiding flag ties the two together: it keeps a late end of
 * the show from waking a closing dialog and makes repeated hides share one end. Without a current
 * scene nothing would tick, so both skip the fade and finish at once. Fade ends and click answers
 * hold weak references, since dialog or button may go first.
 */
#include "game/shell/dialogs/DialogCare.h"

#include "engine/core/containers/WeakRef.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/media/sound/ModifierSound.h"
#include "engine/media/sound/Sound.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/ModifierFunction.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierAlpha.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/widgets/buttons/Button.h"
#include "game/shell/dialogs/DialogHint.h"

#include <algorithm>
#include <vector>

namespace
{

// Whether a shown, enabled button at or below the node (shown itself) fires on the Escape character.
bool declaresEscape(const Tovan2::GameNode& node)
{
    // The engine key must be 0, so only a stroke given as a character counts; a stroke with an
    // engine key set does not match, whatever its code.
    if (const auto* button = dynamic_cast<const Tovan2::Button*>(&node); button && button->isEnabled())
        for (const Tovan2::KeyStroke& key : button->getFireKeys())
            if (key.code == DialogCare::ESCAPE_CHARACTER && key.engineKey == 0)
                return true;
    // A hidden or obsolete child rules out everything below it, so a button on a hidden panel does
    // not count.
    for (const Tovan2::GameNode* child = node.firstChild(); child; child = child->getSibling())
        if (child->isVisible() && !child->isObsolete() && declaresEscape(*child))
            return true;
    return false;
}

constexpr const char* DARKEN_KEY = "dodarkenbackground";
constexpr const char* SOUND_KEY = "playshowhidesound";

// Read anew for each fade, so a script's change of the global counts from the next one. Without
// Lua or a number the time is 0.
int readFadeTime()
{
    Tovan2::LuaState* lua = Tovan2::getEngineContext() ? Tovan2::getEngineContext()->getLuaState() : nullptr;
    if (!lua)
        return 0;
    const Tovan2::LuaVar value = lua->getGlobals()[DialogCare::FADE_TIME_GLOBAL];
    if (!value.isNumber())
        return 0;
    const double ms = value.toNumber();
    // A negative or absurd time would never end the fade or overflow the count.
    if (!(ms > 0.0))
        return 0;
    // Capped at one hour, and fractions are dropped: 250.7 becomes 250.
    return ms > 3600000.0 ? 3600000 : static_cast<int>(ms);
}

// Input off for the dialog and its children; losing its own input also ends a drag.
void silence(DialogCare& dialog)
{
    // The drag is cancelled only when input was still on, so silencing a dialog twice does not
    // cancel twice.
    if (dialog.isSelfInputActive())
    {
        dialog.setSelfInputActive(false);
        dialog.cancelInput();
    }
    dialog.setChildrenInputActive(false);
}

bool listsDialog(const Tovan2::Scene& scene, const Tovan2::Dialog* dialog)
{
    const std::vector<Tovan2::SmartPtr<Tovan2::Dialog>>& dialogs = scene.getDialogs();
    return std::any_of(dialogs.begin(), dialogs.end(),
                       [dialog](const Tovan2::SmartPtr<Tovan2::Dialog>& kept)
                       { return kept.get() == dialog; });
}

// Serves only the hide without a scene; an animated hide chains the sound behind its removal
// instead.
void playHideSound()
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    Tovan2::ResourceManagerBase* resources = context ? context->getResources() : nullptr;
    if (!resources)
        return;
    if (std::shared_ptr<Tovan2::Sound> sound =
            resources->getContentAs<Tovan2::Sound>(DialogCare::HIDE_SOUND, DialogCare::SOUND_SECTION))
        sound->play(1.0f, 0.0f, 1.0f, false);
}

} // namespace

// Without a manager of its own the dialog falls back to the application's.
DialogCare::DialogCare(Tovan2::SceneManager* sceneManager)
    : Dialog(sceneManager ? sceneManager : applicationSceneManager())
{
    setLuaClass(LUA_CLASS);
}

DialogCare::~DialogCare()
{
    // The group belongs to the scene's animations, not to the dialog alone, so it has to be
    // cancelled or it would run on for a dialog that is gone.
    if (m_runningAnimation)
        Tovan2::AnimTree::cancelAnimation(m_runningAnimation);
    m_runningAnimation.reset();
}

Tovan2::SceneManager* DialogCare::applicationSceneManager()
{
    return Tovan2::getSceneContext().getSceneManager();
}

void DialogCare::loadFromProperties(const Tovan2::PropertyNode* node)
{
    Dialog::loadFromProperties(node);
    if (!node)
        return;
    // A missing property leaves the present value, so defaults survive a partial description.
    if (Tovan2::PropertyValuePtr darken = node->getValue(DARKEN_KEY))
        m_doDarkenBackground = Tovan2::propertyIsTrue(*darken);
    if (Tovan2::PropertyValuePtr sound = node->getValue(SOUND_KEY))
        m_playShowHideSound = Tovan2::propertyIsTrue(*sound);
}

void DialogCare::set(const Tovan2::LuaVar& description)
{
    // Stored before the base reads the description, so describeDialog can name the class while the
    // dialog still has no name. A description without a class clears the old one.
    if (!description.readString("class", m_describedClass))
        m_describedClass.clear();
    Dialog::set(description);
    if (description.isTable())
        copySetupTable(description);
}

void DialogCare::leaveOnClose()
{
    dismiss();
}

void DialogCare::onShown()
{
    if (m_playShowHideSound)
    {
        Tovan2::iEngineContext* context = Tovan2::getEngineContext();
        Tovan2::ResourceManagerBase* resources = context ? context->getResources() : nullptr;
        std::shared_ptr<Tovan2::Sound> sound =
            resources ? resources->getContentAs<Tovan2::Sound>(SHOW_SOUND, SOUND_SECTION) : nullptr;
        if (sound)
            sound->play(1.0f, 0.0f, 1.0f, false);
    }
    if (m_doDarkenBackground)
    {
        // A darkened background also fixes the dialog in place.
        setCoverColor(Tovan2::Color(0.0f, 0.0f, 0.0f, DARKEN_ALPHA));
        setMovable(false);
    }
}

namespace
{

void collectBalloons(Tovan2::GameNode* node, std::vector<Tovan2::SmartPtr<DialogHint>>& found)
{
    for (Tovan2::GameNode* child = node->firstChild(); child; child = child->getSibling())
    {
        // A balloon is not searched for balloons inside it. Obsolete ones are passed over, being
        // on their way out already.
        if (auto* balloon = dynamic_cast<DialogHint*>(child))
        {
            if (!balloon->isObsolete())
                found.push_back(Tovan2::SmartPtr<DialogHint>(balloon));
            continue;
        }
        collectBalloons(child, found);
    }
}

} // namespace

void DialogCare::onHidden()
{
    Dialog::onHidden();
    // Collected first: a balloon leaving its scene changes the tree under this dialog.
    std::vector<Tovan2::SmartPtr<DialogHint>> balloons;
    // The strong references also keep each balloon alive until its turn, even if an earlier one
    // takes it out of the tree.
    collectBalloons(this, balloons);
    for (const Tovan2::SmartPtr<DialogHint>& balloon : balloons)
        balloon->leaveScene();
}

bool DialogCare::answersEscape() const
{
    return declaresEscape(*this);
}

bool DialogCare::onMouseLeftDown(const Tovan2::MouseMessageData* data)
{
    const Tovan2::LuaVar& table = getLuaTable();
    if (data && table.isTable())
    {
        // The script hears the press first, but its result is ignored, so it cannot keep the base
        // class from handling the press.
        const Tovan2::LuaVar callback = table["onMouseDown"];
        if (callback.isCallable())
            callback.call(data->position.x, data->position.y);
    }
    return Dialog::onMouseLeftDown(data);
}

void DialogCare::onShowHideFinished()
{
    // A show fade can end after a hide has begun. Input must then stay off, and m_runningAnimation
    // already holds the hide's group, which must not be dropped.
    if (!m_hiding)
    {
        setSelfInputActive(true);
        setChildrenInputActive(true);
        m_runningAnimation.reset();
    }
}

void DialogCare::dismiss()
{
    // Calling it again is harmless: animateHide returns the end of the hide already under way.
    animateHide(this, nullptr);
}

// Both animations take their group from here, so a dialog that is the player's own fades in the
// matching group both ways. Null means there is no scene to run it, and callers must handle that.
std::shared_ptr<Tovan2::ModifierGroup> DialogCare::addAnimationGroupFor(const Tovan2::Dialog& dialog,
                                                                        const std::string& name)
{
    return dialog.isPlayersOwn() ? Tovan2::Scene::addCurrentSceneOwnAnimationGroup(name)
                                 : Tovan2::Scene::addCurrentSceneAnimationGroup(name);
}

std::shared_ptr<Tovan2::Modifier> DialogCare::animateShow(DialogCare* dialog)
{
    if (!dialog)
        return nullptr;
    // Input goes off before the first frame of the fade, so no click reaches a dialog that is
    // barely visible. onShowHideFinished turns it on again.
    silence(*dialog);
    dialog->setAlpha(0.0f);
    std::shared_ptr<Tovan2::ModifierGroup> group = addAnimationGroupFor(*dialog, SHOW_GROUP_NAME);
    if (!group)
    {
        // Nothing ticks without a scene: a fade would never end and the dialog would stay deaf.
        dialog->setAlpha(1.0f);
        dialog->onShowHideFinished();
        return nullptr;
    }
    dialog->m_runningAnimation = group;
    std::shared_ptr<Tovan2::ModifierAlpha> fade = Tovan2::newModifierAlpha(dialog, 1.0f, readFadeTime());
    group->add(fade);
    // The modifier may outlive the dialog; a strong reference here would keep the dialog alive
    // through its own animation.
    Tovan2::WeakRef<Tovan2::GameNode> weak(dialog);
    std::shared_ptr<Tovan2::Modifier> end = Tovan2::createModifierFunction(
        [weak]()
        {
            Tovan2::SmartPtr<Tovan2::GameNode> alive = weak.lock();
            if (auto* shown = dynamic_cast<DialogCare*>(alive.get()))
                shown->onShowHideFinished();
        },
        dialog);
    fade->atEnd(end);
    // The returned modifier is the one that turns input on, so whatever a caller chains behind it
    // runs once the dialog is usable.
    return end;
}

// Fades the dialog out after the predecessor, or at once without one, and returns the modifier
// that removes it, so callers can chain what comes next. The result is null when the dialog left
// immediately.
std::shared_ptr<Tovan2::Modifier>
DialogCare::animateHide(DialogCare* dialog, const std::shared_ptr<Tovan2::Modifier>& predecessor)
{
    if (!dialog)
        return nullptr;
    silence(*dialog);
    // A second hide gets the first one's removal and starts no new fade. The link is weak, so it
    // yields null once that modifier is gone.
    if (dialog->m_hiding)
        return dialog->m_hideEnd.lock();
    // Set before the animation is built, so a show fade that ends from here on leaves the input
    // off.
    dialog->m_hiding = true;

    std::shared_ptr<Tovan2::Modifier> before = predecessor;
    if (!before)
        before = addAnimationGroupFor(*dialog, std::string());
    if (!before)
    {
        // Nothing ticks without a scene: the dialog goes at once rather than never.
        Tovan2::SmartPtr<Tovan2::GameNode> keep(dialog);
        // Read before leaving, because leaveScene can run scripts that change it; the reference
        // above keeps the dialog alive through the call.
        const bool sound = dialog->m_playShowHideSound;
        dialog->leaveScene();
        if (sound)
            playHideSound();
        return nullptr;
    }
    std::shared_ptr<Tovan2::ModifierGroup> group = before->addGroup(HIDE_GROUP_NAME);
    dialog->m_runningAnimation = group;
    std::shared_ptr<Tovan2::ModifierAlpha> fade = Tovan2::newModifierAlpha(dialog, 0.0f, readFadeTime());
    group->add(fade);
    Tovan2::WeakRef<Tovan2::GameNode> weak(dialog);
    std::shared_ptr<Tovan2::Modifier> removal = Tovan2::createModifierFunction(
        [weak]()
        {
            Tovan2::SmartPtr<Tovan2::GameNode> alive = weak.lock();
            if (auto* gone = dynamic_cast<DialogCare*>(alive.get()))
                gone->leaveScene();
        },
        dialog);
    fade->atEnd(removal);
    dialog->m_hideEnd = removal;
    // Chained behind the removal, so the sound starts after the dialog has left. It names only the
    // resource and does not need the dialog any more.
    if (dialog->m_playShowHideSound)
        removal->atEnd(std::make_shared<Tovan2::ModifierSound>(SOUND_SECTION, HIDE_SOUND,
                                                               Tovan2::ModifierSound::PLAY_ONCE));
    return removal;
}

void DialogCare::leaveScene()
{
    // Leaving can drop the last reference to the dialog from outside, and the code below still
    // uses it.
    Tovan2::SmartPtr<Tovan2::GameNode> keep(this);
    Tovan2::SceneManager* manager = getSceneManager();
    if (manager && manager->getCurrentScene())
    {
        removeFromScene();
        return;
    }
    // No current scene to take it out: the scenes that list it let it go, and when none does it
    // goes by itself, so it never stays on screen deaf to input.
    bool hidden = false;
    if (manager)
    {
        // A copy: hiding runs scripts, which may change the scenes.
        const std::vector<Tovan2::SmartPtr<Tovan2::Scene>> scenes = manager->getScenes();
        for (const Tovan2::SmartPtr<Tovan2::Scene>& scene : scenes)
        {
            // Tested at its turn, not beforehand, since hiding in one scene may already have
            // changed the next one's list.
            if (scene && listsDialog(*scene, this))
            {
                scene->removeDialog(this);
                hidden = true;
            }
        }
    }
    if (!hidden)
    {
        // Reached when there is no manager or no scene lists the dialog; marking it obsolete hands
        // it over for removal.
        hide();
        setObsolete(true);
    }
}

void DialogCare::registerLuaClass(Tovan2::LuaState& host)
{
    // The base class has to be registered before it can be named as the parent.
    if (!Tovan2::hasLuaClass(host, "Dialog"))
        Dialog::registerLuaClass(host);
    Tovan2::LuaVar dialogClass = Tovan2::createCppClass(host, LUA_CLASS, "Dialog");
    Tovan2::bindGetter(dialogClass, "", "doDarkenBackground", &DialogCare::getDoDarkenBackground);
    Tovan2::bindSetter(dialogClass, "", "doDarkenBackground", &DialogCare::setDoDarkenBackground);
    Tovan2::bindGetter(dialogClass, "", "playShowHideSound", &DialogCare::getPlayShowHideSound);
    Tovan2::bindSetter(dialogClass, "", "playShowHideSound", &DialogCare::setPlayShowHideSound);
}

std::shared_ptr<Tovan2::Factory> DialogCare::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<DialogCare>>();
}

namespace
{

// The dialog's answer as the button's Lua "onClick"; false when it cannot be put there.
bool setAnswerField(Tovan2::GameNode& button, const std::function<void()>& answer)
{
    const Tovan2::LuaVar& table = button.getLuaTable();
    Tovan2::LuaState* host = table.getHost();
    // A node without a Lua table, or a failed push, leaves the field untouched. On success the
    // wrapper lies on the Lua stack, and popping it into the field keeps the stack balanced.
    if (!host || !table.isTable() || !Tovan2::pushLuaWrapper(*host, answer))
        return false;
    table.rawSetField("onClick", Tovan2::LuaVar::popFromStack(host));
    return true;
}

} // namespace

// The answer goes into the Lua field "onClick" and, for a real button, also into its own click
// handler, which can put the field back when a script has changed it. Other nodes get only the
// field.
void DialogCare::bindClick(Tovan2::GameNode* button, std::function<void()> action)
{
    if (!button)
        return;
    // Has to come before the field is overwritten, or a callback from the description would vanish
    // without a log line.
    refuseReplacedCallback(*button, "onClick", "button");
    // The answer is stored in the button's own table, so a strong reference would make the button
    // keep itself alive.
    const Tovan2::WeakRef<Tovan2::GameNode> weakButton(button);
    const std::function<void()> answer = [weakButton, action]()
    {
        // As every component's click: the dialog's "handleCommand" hears it first, then the
        // dialog acts.
        Tovan2::SmartPtr<Tovan2::GameNode> clicked = weakButton.lock();
        // Held strongly, because "handleCommand" may close the dialog and the action still runs
        // after it.
        Tovan2::SmartPtr<Tovan2::GameNode> dialog(owningDialog(clicked.get()));
        if (auto* hearing = dynamic_cast<Tovan2::Dialog*>(dialog.get()))
            hearing->callLuaCommandHandler(clicked.get());
        if (action)
            action();
    };
    if (!setAnswerField(*button, answer))
        return;
    auto* owned = dynamic_cast<Tovan2::Button*>(button);
    if (!owned)
        return;
    owned->setOwnClick(
        [weakButton, answer]()
        {
            // An "onClick" a script put there since is refused as one of its description is, and
            // the dialog's answer put back: the line comes once for each time a script sets one.
            if (Tovan2::SmartPtr<Tovan2::GameNode> clicked = weakButton.lock();
                clicked && refuseReplacedCallback(*clicked, "onClick", "button"))
                setAnswerField(*clicked, answer);
            answer();
        });
}

bool DialogCare::refuseReplacedCallback(Tovan2::GameNode& node, const char* field, const char* noun)
{
    const Tovan2::LuaVar& table = node.getLuaTable();
    if (!table.isTable())
        return false;
    // The dialog's own answer is a native function: binding it again says nothing.
    const Tovan2::LuaVar given = table[field];
    // Native functions count as the dialog's own answer. This test keeps bindClick from reporting
    // the answer it has just put there itself.
    if (!given.isCallable() || given.toWrapper())
        return false;
    const bool click = std::string(field) == "onClick";
    Tovan2::logFault("%s: the \"%s\" of its %s %s is never called: the dialog answers it itself%s\n",
                     describeDialog(owningDialog(&node)).c_str(), field, noun,
                     node.getName().empty() ? "without a name"
                                            : ("\"" + Tovan2::logName(node.getName()) + "\"").c_str(),
                     click ? " (its \"handleCommand\" hears the click)" : "");
    // True tells the caller that a script's callback is in the field; bindClick then restores its
    // answer.
    return true;
}

// Uses the best name at hand: the dialog's own, then the class of its description, then a plain "A
// dialog", also for null.
std::string DialogCare::describeDialog(const Tovan2::Dialog* dialog)
{
    if (dialog && !dialog->getName().empty())
        return "Dialog \"" + Tovan2::logName(dialog->getName()) + "\"";
    // Named by the scene that opens it only once it is built.
    const auto* care = dynamic_cast<const DialogCare*>(dialog);
    if (care && !care->getDescribedClass().empty())
        return "A dialog of class \"" + Tovan2::logName(care->getDescribedClass()) + "\"";
    return "A dialog";
}

Tovan2::Dialog* DialogCare::owningDialog(Tovan2::GameNode* node)
{
    // The search starts at the parent, so a dialog passed in is not its own owner; nested dialogs
    // give the nearest one above. Null when there is none.
    for (Tovan2::GameNode* above = node ? node->getParent() : nullptr; above; above = above->getParent())
        if (auto* dialog = dynamic_cast<Tovan2::Dialog*>(above))
            return dialog;
    return nullptr;
}

bool DialogCare::bindButton(const std::string& name, std::function<void()> action)
{
    // Searches the whole tree below the dialog. False means no node has that name; true says only
    // that one was found, button or not.
    Tovan2::GameNode* button = findChild(name, true);
    if (!button)
        return false;
    bindClick(button, std::move(action));
    return true;
}

std::string DialogCare::textOf(const std::string& id)
{
    std::string text;
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    // An unknown id and a missing context both give an empty string, so callers cannot tell them
    // from an empty text.
    if (!context || !context->lookupText(id, text))
        return std::string();
    return text;
}
