/*
 * Takes a new player's name and difficulty and turns them into a profile. set() routes the input
 * field's Lua callbacks and the buttons to methods, and onShown() picks the default difficulty and
 * fills its label. OK is enabled only while the cleaned name is not empty, but Return reaches
 * create() without passing the button, so create() checks everything again. A refusal puts the
 * focus back into the field; success tells the scene and then fades the dialog out.
 */
#include "game/shell/dialogs/DialogNameInput.h"

#include "engine/app/players/PlayerManager.h"
#include "engine/app/players/PlayerName.h"
#include "engine/core/containers/WeakRef.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/core/text/UTF8String.h"
#include "engine/media/sound/Sound.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/text/labels/Label.h"
#include "engine/widgets/buttons/Button.h"
#include "engine/widgets/switches/Switch.h"
#include "engine/widgets/textinput/LabelInput.h"
#include "game/progress/CurrentProfile.h"
#include "game/progress/player/CarePlayer.h"
#include "game/shell/dialogs/DialogPlayerSelect.h"
#include "game/shell/dialogs/DialogYesNo.h"

namespace
{

// Runs the action on the dialog while it lives; a widget's callback may outlive it.
std::function<void()> onDialog(DialogNameInput* dialog, void (DialogNameInput::*action)())
{
    Tovan2::WeakRef<Tovan2::GameNode> weak(dialog);
    return [weak, action]()
    {
        Tovan2::SmartPtr<Tovan2::GameNode> alive = weak.lock();
        if (auto* self = dynamic_cast<DialogNameInput*>(alive.get()))
            (self->*action)();
    };
}

// Writes a native function running the action into the node's Lua field.
void setLuaAction(Tovan2::GameNode& node, const char* field, std::function<void()> action)
{
    // Without a Lua table on the node, or a Lua state behind it, nothing is bound.
    const Tovan2::LuaVar& table = node.getLuaTable();
    Tovan2::LuaState* host = table.getHost();
    if (!host || !table.isTable())
        return;
    // The dialog answers the field's keys and text itself, as its buttons' clicks.
    DialogCare::refuseReplacedCallback(node, field, "name input");
    // The wrapper is pushed onto the Lua stack and popped into the field, which leaves the stack
    // balanced. The raw write goes past any metatable of the node's table.
    if (Tovan2::pushLuaWrapper(*host, [action]() { action(); }))
        table.rawSetField(field, Tovan2::LuaVar::popFromStack(host));
}

// A missing context, resource manager or sound all end in the same log entry, and typing goes on
// without the tick.
void playTick()
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    Tovan2::ResourceManagerBase* resources = context ? context->getResources() : nullptr;
    std::shared_ptr<Tovan2::Sound> sound =
        resources
            ? resources->getContentAs<Tovan2::Sound>(DialogNameInput::TICK_SOUND, DialogCare::SOUND_SECTION)
            : nullptr;
    if (sound)
        sound->play(1.0f, 0.0f, 1.0f, false);
    else
        Tovan2::logFault("No sound \"%s\" in the section \"%s\"\n", DialogNameInput::TICK_SOUND,
                         DialogCare::SOUND_SECTION);
}

Tovan2::Button* buttonOf(Tovan2::GameNode& dialog, const char* name)
{
    return dynamic_cast<Tovan2::Button*>(dialog.findChild(name, true));
}

} // namespace

DialogNameInput::DialogNameInput(Tovan2::SceneManager* sceneManager) : DialogCare(sceneManager)
{
    setLuaClass(LUA_CLASS);
}

DialogNameInput::~DialogNameInput()
{
    m_nameInput = nullptr;
}

void DialogNameInput::loadFromProperties(const Tovan2::PropertyNode* /*node*/) {}

void DialogNameInput::set(const Tovan2::LuaVar& description)
{
    DialogCare::set(description);
    if (!description.isTable())
        return;
    m_nameInput =
        Tovan2::SmartPtr<Tovan2::LabelInput>(dynamic_cast<Tovan2::LabelInput*>(findChild(INPUT_CHILD, true)));
    if (m_nameInput)
    {
        setLuaAction(*m_nameInput, "textChanged", onDialog(this, &DialogNameInput::onTextChanged));
        setLuaAction(*m_nameInput, "onReturn", onDialog(this, &DialogNameInput::create));
        // Escape takes the field's focus; the name is still to be typed (cancel is the way back).
        setLuaAction(*m_nameInput, "onEscape", onDialog(this, &DialogNameInput::focusInput));
    }
    else
    {
        Tovan2::logFault("The dialog \"%s\" has no name input \"%s\": no player can be made in it\n",
                         Tovan2::logName(getName()).c_str(), INPUT_CHILD);
    }
    Tovan2::Button* ok = buttonOf(*this, OK_CHILD);
    if (ok)
    {
        bindClick(ok, onDialog(this, &DialogNameInput::create));
        // Set at once, because the description may already give the field a text; later changes
        // come through onTextChanged().
        ok->setEnabled(!trimmedName().empty());
    }
    else
    {
        Tovan2::logFault("The dialog \"%s\" has no button \"%s\"\n", Tovan2::logName(getName()).c_str(),
                         OK_CHILD);
    }
    Tovan2::Button* cancel = buttonOf(*this, CANCEL_CHILD);
    Tovan2::PlayerManager* players = findPlayerManager();
    // With at least one player the dialog can be cancelled, and the method ends here. No players,
    // or no player manager, both fall through to the first-profile layout.
    if (players && players->getPlayerCount() > 0)
    {
        if (cancel)
            bindClick(cancel, onDialog(this, &DialogNameInput::dismiss));
        return;
    }
    // The very first profile must be made: no way out, and OK takes the middle.
    if (cancel)
        cancel->setObsolete(true);
    if (ok && m_nameInput)
    {
        ok->setX(m_nameInput->getX());
        // With this anchor the button's x stands for its middle, so the x copied from the input
        // centres OK on that position.
        ok->setAnchor(ANCHOR_TOP_CENTRE);
    }
}

void DialogNameInput::onShown()
{
    DialogCare::onShown();
    animateShow(this);
    focusInput();
    // The default is chosen before the clicks are bound, and the label is filled by the direct
    // call at the end, since the bound clicks only answer later choices.
    if (Tovan2::Switch* standard = difficultySwitch(DEFAULT_DIFFICULTY))
        standard->setChecked(true);
    for (int difficulty = 0; difficulty < DIFFICULTIES; ++difficulty)
        bindClick(difficultySwitch(difficulty), onDialog(this, &DialogNameInput::onDifficultyChanged));
    onDifficultyChanged();
}

bool DialogNameInput::onMouseLeftDown(const Tovan2::MouseMessageData* data)
{
    // Focus goes back to the field on a click, so the player can keep typing.
    focusInput();
    return DialogCare::onMouseLeftDown(data);
}

bool DialogNameInput::onMouseLeftUp(const Tovan2::MouseMessageData* data)
{
    focusInput();
    return Dialog::onMouseLeftUp(data);
}

void DialogNameInput::focusInput()
{
    if (m_nameInput)
        m_nameInput->setFocused(true);
}

// Difficulty 2 looks for the child "D2". The result is null when that child is missing or not a
// switch. The cast is there because findChild() is called on a non-const dialog.
Tovan2::Switch* DialogNameInput::difficultySwitch(int difficulty) const
{
    const std::string name = "D" + std::to_string(difficulty);
    return dynamic_cast<Tovan2::Switch*>(const_cast<DialogNameInput*>(this)->findChild(name, true));
}

// The lowest checked switch wins: with "D1" and "D2" both checked the result is 1. With none
// checked it is -1, which callers must test for.
int DialogNameInput::checkedDifficulty() const
{
    for (int difficulty = 0; difficulty < DIFFICULTIES; ++difficulty)
    {
        Tovan2::Switch* choice = difficultySwitch(difficulty);
        if (choice && choice->isChecked())
            return difficulty;
    }
    return -1;
}

// The OK state and create() both use this cleaned text, so they agree on what counts as an empty
// name.
std::string DialogNameInput::trimmedName() const
{
    if (!m_nameInput)
        return std::string();
    return Tovan2::cleanPlayerName(m_nameInput->getText().str());
}

void DialogNameInput::onDifficultyChanged()
{
    const int difficulty = checkedDifficulty();
    if (difficulty < 0)
        return;
    auto* label = dynamic_cast<Tovan2::Label*>(findChild(DIFFICULTY_CHILD, true));
    if (!label)
    {
        Tovan2::logFault("The dialog \"%s\" has no label \"%s\"\n", Tovan2::logName(getName()).c_str(),
                         DIFFICULTY_CHILD);
        return;
    }
    // Difficulties count from 0 but their text ids from 1: difficulty 0 shows the text whose id
    // ends in 1.
    label->setText(textOf(DIFFICULTY_TEXT + std::to_string(difficulty + 1)));
}

void DialogNameInput::onTextChanged()
{
    playTick();
    if (Tovan2::Button* ok = buttonOf(*this, OK_CHILD))
        ok->setEnabled(!trimmedName().empty());
}

void DialogNameInput::create()
{
    // Removing the selection or running the scene's command may drop the dialog; this reference
    // keeps it alive for the dismiss() and focusInput() calls at the end.
    Tovan2::SmartPtr<Tovan2::GameNode> keep(this);
    const std::string name = trimmedName();
    Tovan2::PlayerManager* players = findPlayerManager();
    Tovan2::SceneManager* scenes = getSceneManager();
    Tovan2::Scene* scene = scenes ? scenes->currentScene() : nullptr;
    // The hiding test stops a second Return or click during the fade from making another attempt.
    if (name.empty() || !players || isHiding())
    {
        focusInput();
        return;
    }
    // A name already in use opens a notice and leaves the typed text in place, so the player can
    // change it.
    if (players->hasPlayer(name))
    {
        if (Tovan2::SmartPtr<DialogYesNo> notice =
                DialogYesNo::createMessage(EXISTS_MESSAGE, EXISTS_MESSAGE, EXISTS_HEADER, scene))
        {
            scene->addChild(notice.get());
            notice->show();
        }
        focusInput();
        return;
    }
    auto player = std::make_shared<CarePlayer>(Tovan2::UTF8String(name));
    // Chosen before the profile is first saved, so the saved list holds it.
    const int difficulty = checkedDifficulty();
    // With no switch checked the new player keeps the difficulty it was constructed with.
    if (difficulty >= 0)
        player->setDifficulty(difficulty);
    if (!players->addPlayer(player))
    {
        Tovan2::logPrintf("No player can be made of the name \"%s\"\n", Tovan2::logName(name).c_str());
        focusInput();
        return;
    }
    if (scene)
    {
        // The selection is removed before the scene hears of the new player. The scene is told
        // only after addPlayer() has succeeded, with this dialog as the sender.
        if (Tovan2::Dialog* selection = scene->findDialog(DialogPlayerSelect::DIALOG_NAME))
            scene->removeDialog(selection);
        scene->onCommand(DialogPlayerSelect::NEW_PLAYER_COMMAND, this);
    }
    dismiss();
    focusInput();
}

void DialogNameInput::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, DialogCare::LUA_CLASS))
        DialogCare::registerLuaClass(host);
    // The base class has to exist by now, hence the check before it.
    Tovan2::createCppClass(host, LUA_CLASS, DialogCare::LUA_CLASS);
}

std::shared_ptr<Tovan2::Factory> DialogNameInput::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<DialogNameInput>>();
}
