/*
 * Lists the stored profiles in rows of five and lets the player pick, add or remove one. The
 * description is read once: rows, buttons and frame are made or looked up, their clicks bound, and
 * then the list is filled. The player manager holds the profiles and the current one; the dialog
 * keeps just the first index of its page and the marked row, and asks the manager again whenever
 * it draws. Picking, turning and removing therefore end by redrawing the page or moving the frame.
 * Clicks hold weak references and do nothing once the dialog is gone.
 */
#include "game/shell/dialogs/DialogPlayerSelect.h"

#include "engine/app/players/PlayerManager.h"
#include "engine/core/containers/WeakRef.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/text/labels/Label.h"
#include "engine/widgets/buttons/Button.h"
#include "game/progress/CurrentProfile.h"
#include "game/shell/dialogs/DialogYesNo.h"

#include <algorithm>

namespace
{

constexpr const char* ADD_CHILD = "BUTTON_ADD";
constexpr const char* REMOVE_CHILD = "BUTTON_REMOVE";
constexpr const char* OK_CHILD = "BUTTON_OK";
constexpr const char* BORDER_CHILD = "BORDER";
constexpr const char* PREVIOUS_CHILD = "BUTTON_PREV";
constexpr const char* NEXT_CHILD = "BUTTON_NEXT";

// Looked up anew on each call and null when there is no manager, so callers check it before use.
Tovan2::PlayerManager* players()
{
    return findPlayerManager();
}

// A null button is ignored, so callers can pass rows and page buttons that were never made.
void enable(Tovan2::Button* button, bool enabled)
{
    if (button)
        button->setEnabled(enabled);
}

// Null when the child is missing or is of another type. A null kind marks the child as optional:
// its absence is then not logged.
template <class T>
Tovan2::SmartPtr<T> playerChildOf(Tovan2::GameNode& dialog, const char* name, const char* kind)
{
    Tovan2::SmartPtr<T> found(dynamic_cast<T*>(dialog.findChild(name, true)));
    if (!found && kind)
        Tovan2::logFault("The player selection \"%s\" has no %s \"%s\": it stays off\n",
                         Tovan2::logName(dialog.getName()).c_str(), kind, name);
    return found;
}

// Runs the action on the dialog while it lives; a click may outlive it.
std::function<void()> onDialog(DialogPlayerSelect* dialog, void (DialogPlayerSelect::*action)())
{
    Tovan2::WeakRef<Tovan2::GameNode> weak(dialog);
    return [weak, action]()
    {
        // The strong reference holds the dialog for the length of the action, so an action that
        // dismisses the dialog does not lose the object it runs on.
        Tovan2::SmartPtr<Tovan2::GameNode> alive = weak.lock();
        if (auto* self = dynamic_cast<DialogPlayerSelect*>(alive.get()))
            (self->*action)();
    };
}

// Opens the name input in the scene, as its last child.
void openNameInput(Tovan2::Scene* scene)
{
    if (!scene)
        return;
    Tovan2::Dialog* input = scene->getDialog(DialogPlayerSelect::NEW_PLAYER_DIALOG);
    if (!input)
    {
        Tovan2::logFault("No dialog \"%s\" to create a player with\n", DialogPlayerSelect::NEW_PLAYER_DIALOG);
        return;
    }
    scene->addChild(input);
    input->show();
}

} // namespace

DialogPlayerSelect::DialogPlayerSelect(Tovan2::SceneManager* sceneManager) : DialogCare(sceneManager)
{
    setLuaClass(LUA_CLASS);
}

DialogPlayerSelect::~DialogPlayerSelect()
{
    m_border = nullptr;
    m_nextButton = nullptr;
    m_previousButton = nullptr;
    m_removeButton = nullptr;
    m_addButton = nullptr;
    // Each label is let go before the button that has it as a child.
    for (int row = 0; row < ROWS; ++row)
    {
        m_nameLabels[row] = nullptr;
        m_nameButtons[row] = nullptr;
    }
}

void DialogPlayerSelect::loadFromProperties(const Tovan2::PropertyNode* /*node*/) {}

void DialogPlayerSelect::set(const Tovan2::LuaVar& description)
{
    DialogCare::set(description);
    // Without a table nothing below is bound and the list is not filled.
    if (!description.isTable())
        return;
    // The rows are made before the border is added, since the border has to come after them to be
    // drawn on top.
    buildRows(description);
    m_addButton = playerChildOf<Tovan2::Button>(*this, ADD_CHILD, "button");
    m_removeButton = playerChildOf<Tovan2::Button>(*this, REMOVE_CHILD, "button");
    bindClick(m_addButton.get(), onDialog(this, &DialogPlayerSelect::addPlayer));
    bindClick(m_removeButton.get(), onDialog(this, &DialogPlayerSelect::requestRemove));
    if (!bindButton(OK_CHILD, onDialog(this, &DialogPlayerSelect::done)))
        Tovan2::logFault("The player selection \"%s\" has no button \"%s\"\n",
                         Tovan2::logName(getName()).c_str(), OK_CHILD);
    // Page buttons matter only with more than five profiles; the description may leave them out.
    m_previousButton = playerChildOf<Tovan2::Button>(*this, PREVIOUS_CHILD, nullptr);
    m_nextButton = playerChildOf<Tovan2::Button>(*this, NEXT_CHILD, nullptr);
    // turnPage takes a direction, which onDialog cannot pass on, so these two clicks get their own
    // weak closure.
    Tovan2::WeakRef<Tovan2::GameNode> weak(this);
    for (int direction : {-1, 1})
    {
        bindClick((direction < 0 ? m_previousButton : m_nextButton).get(),
                  [weak, direction]()
                  {
                      Tovan2::SmartPtr<Tovan2::GameNode> alive = weak.lock();
                      if (auto* self = dynamic_cast<DialogPlayerSelect*>(alive.get()))
                          self->turnPage(direction);
                  });
    }
    m_border = playerChildOf<Tovan2::Sprite>(*this, BORDER_CHILD, "sprite");
    if (m_border)
    {
        // Again as a component, so that it is drawn above the rows.
        addComponent(m_border.get(), false);
        // The border's described y is its distance from a row button, not a place in the dialog.
        // It is read before refresh() moves the border; read later, it would already contain a
        // row's y.
        m_borderOffsetY = m_border->getY();
    }
    // Last, because showPage writes to the labels, the buttons and the border bound above.
    refresh();
}

void DialogPlayerSelect::buildRows(const Tovan2::LuaVar& description)
{
    const Tovan2::LuaVar buttonDescription = description["nameButton"];
    const Tovan2::LuaVar labelDescription = description["nameLabel"];
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    Tovan2::ObjectFactory* factory = context ? context->getObjectFactory() : nullptr;
    if (!factory || !buttonDescription.isTable() || !labelDescription.isTable())
    {
        Tovan2::logFault("The player selection \"%s\" needs the tables \"nameButton\" and \"nameLabel\": it "
                         "has no rows\n",
                         Tovan2::logName(getName()).c_str());
        return;
    }
    const Tovan2::LuaVar spacingValue = buttonDescription["spacing"];
    // Without a numeric "spacing" the offset stays 0 and the rows lie on top of each other.
    const float spacing = spacingValue.isNumber() ? static_cast<float>(spacingValue.toNumber()) : 0.0f;
    const float rowX = getWidth() * 0.5f;
    float offset = 0.0f;
    // The offset grows in the loop header, so a row skipped by continue leaves a gap and the later
    // ones keep their places. With a described y of 100 and a spacing of 40 the rows stand at 100,
    // 140, 180, 220 and 260.
    for (int row = 0; row < ROWS; ++row, offset += spacing)
    {
        Tovan2::SmartPtr<Tovan2::FactoryNode> madeButton = factory->createFromLua(buttonDescription);
        Tovan2::SmartPtr<Tovan2::Button> button(dynamic_cast<Tovan2::Button*>(madeButton.get()));
        Tovan2::SmartPtr<Tovan2::FactoryNode> madeLabel = factory->createFromLua(labelDescription);
        Tovan2::SmartPtr<Tovan2::Label> label(dynamic_cast<Tovan2::Label*>(madeLabel.get()));
        if (!button || !label)
        {
            Tovan2::logFault("The player selection's \"nameButton\" makes no button or its \"nameLabel\" no "
                             "label: row %d stays off\n",
                             row + 1);
            continue;
        }
        addComponent(button.get(), false);
        button->setX(rowX);
        button->setY(button->getY() + offset);
        Tovan2::WeakRef<Tovan2::GameNode> weak(this);
        // The row number is bound, not a profile index: onRowClicked adds m_firstShown at the time
        // of the click, so the binding holds on every page.
        bindClick(button.get(),
                  [weak, row]()
                  {
                      Tovan2::SmartPtr<Tovan2::GameNode> alive = weak.lock();
                      if (auto* self = dynamic_cast<DialogPlayerSelect*>(alive.get()))
                          self->onRowClicked(row);
                  });
        // As the button's child the label moves with it, so only the button is given a row
        // position.
        button->addChild(label.get());
        m_nameButtons[row] = button;
        m_nameLabels[row] = label;
    }
}

void DialogPlayerSelect::onShown()
{
    DialogCare::onShown();
    animateShow(this);
}

// Zero without a manager. showPage relies on this: an index below the count proves that the
// manager is there.
int DialogPlayerSelect::playerCount() const
{
    Tovan2::PlayerManager* manager = players();
    return manager ? static_cast<int>(manager->getPlayerCount()) : 0;
}

// Null for a row outside the five and for one that buildRows could not make; placeBorder(-1) uses
// this to hide the border.
Tovan2::Button* DialogPlayerSelect::getNameButton(int row) const
{
    return row >= 0 && row < ROWS ? m_nameButtons[row].get() : nullptr;
}

Tovan2::Label* DialogPlayerSelect::getNameLabel(int row) const
{
    return row >= 0 && row < ROWS ? m_nameLabels[row].get() : nullptr;
}

void DialogPlayerSelect::placeBorder(int row)
{
    if (!m_border)
        return;
    Tovan2::Button* button = getNameButton(row);
    if (!button)
    {
        m_border->setVisible(false);
        return;
    }
    m_border->setVisible(true);
    // Always worked out from the button and the fixed offset, so repeated calls do not add up. A
    // button at 140 with an offset of -4 puts the border at 136.
    m_border->setY(button->getY() + m_borderOffsetY);
}

int DialogPlayerSelect::currentIndex() const
{
    Tovan2::PlayerManager* manager = players();
    // findPlayer is asked only while there is a current player; otherwise the result is -1, which
    // matches no row.
    return manager && manager->getCurrentPlayer() ? manager->findPlayer() : -1;
}

// Called when the list itself may have changed. It jumps to the current profile's page, which is
// why turnPage calls showPage instead: a refresh there would turn straight back.
void DialogPlayerSelect::refresh()
{
    const int count = playerCount();
    const int current = currentIndex();
    // The page holds the current profile; without one it stays where it was, within the list.
    if (current >= 0)
        m_firstShown = current / ROWS * ROWS;
    // Bounds the page by the last one that has a profile: 11 profiles allow 10, 10 profiles allow
    // 5, and an empty list counts as one so that the result is 0.
    m_firstShown = std::max(0, std::min(m_firstShown, (std::max(count, 1) - 1) / ROWS * ROWS));
    showPage();
}

void DialogPlayerSelect::turnPage(int direction)
{
    // With seven profiles, going on from 0 gives 5, which is shown; going on from 5 gives 10 and
    // back from 0 gives -5, both refused. The current profile does not change.
    const int first = m_firstShown + (direction < 0 ? -ROWS : ROWS);
    if (first < 0 || first >= playerCount())
        return;
    m_firstShown = first;
    showPage();
}

void DialogPlayerSelect::showPage()
{
    Tovan2::PlayerManager* manager = players();
    const int count = playerCount();
    const int current = currentIndex();
    // Stays -1 when the current profile is on another page, and placeBorder then hides the border.
    m_selectedIndex = -1;
    for (int row = 0; row < ROWS; ++row)
    {
        const int index = m_firstShown + row;
        if (Tovan2::Label* label = getNameLabel(row))
            label->setText(index < count ? manager->getPlayerName(index) : Tovan2::UTF8String());
        if (index == current)
            m_selectedIndex = row;
    }
    placeBorder(m_selectedIndex);
    enable(m_addButton.get(), count < MAX_PLAYERS);
    enable(m_removeButton.get(), count > 0);
    enable(m_previousButton.get(), m_firstShown > 0);
    // With exactly five profiles 0 + 5 < 5 is false, so a full single page offers no next one.
    enable(m_nextButton.get(), m_firstShown + ROWS < count);
}

void DialogPlayerSelect::onRowClicked(int clicked)
{
    if (clicked < 0 || clicked >= ROWS)
    {
        Tovan2::logPrintf("The player selection has no row %d\n", clicked);
        return;
    }
    Tovan2::PlayerManager* manager = players();
    const int index = m_firstShown + clicked;
    for (int row = 0; row < ROWS; ++row)
    {
        if (row != clicked)
        {
            // The other rows' buttons are enabled on each click that hits a valid row.
            enable(getNameButton(row), true);
            continue;
        }
        if (manager && index < playerCount())
        {
            // Set ahead of the selection; if the manager keeps another player, showPage below
            // works the row out again.
            m_selectedIndex = row;
            // Held: selecting runs the profiles' hooks, which may change the list.
            const std::string name = manager->getPlayerName(index).str();
            manager->selectPlayer(name);
            // A game under way keeps its player (the manager said so): the list shows it still.
            if (currentIndex() != index)
            {
                showPage();
                return;
            }
            placeBorder(row);
        }
        else
        {
            // An empty row acts like the add button.
            addPlayer();
        }
    }
}

Tovan2::Scene* DialogPlayerSelect::currentScene() const
{
    Tovan2::SceneManager* manager = getSceneManager();
    return manager ? manager->currentScene() : nullptr;
}

void DialogPlayerSelect::addPlayer()
{
    // Checked here as well as in showPage, since a click on an empty row arrives without passing
    // the add button's enabled state.
    if (playerCount() >= MAX_PLAYERS)
        return;
    openNameInput(currentScene());
}

// Removes nothing itself: the Yes click calls removeCurrent, which takes whichever profile is
// current at that moment.
void DialogPlayerSelect::requestRemove()
{
    Tovan2::Scene* scene = currentScene();
    Tovan2::SmartPtr<DialogYesNo> question =
        DialogYesNo::createQuestion(REMOVE_QUESTION, REMOVE_QUESTION, REMOVE_HEADER, scene);
    if (!question)
        return;
    // Yes always closes the question; it removes the player only while this dialog lives to
    // hand on to the next one (or ask for a new name), never behind a list that is gone.
    Tovan2::WeakRef<Tovan2::GameNode> weakSelection(this);
    Tovan2::WeakRef<Tovan2::GameNode> weakQuestion(question.get());
    bindClick(question->getYesButton(),
              [weakSelection, weakQuestion]()
              {
                  Tovan2::SmartPtr<Tovan2::GameNode> selection = weakSelection.lock();
                  if (auto* self = dynamic_cast<DialogPlayerSelect*>(selection.get()))
                      self->removeCurrent();
                  // Closes the question even when the list is gone and removeCurrent did not run.
                  Tovan2::SmartPtr<Tovan2::GameNode> asked = weakQuestion.lock();
                  if (auto* dialog = dynamic_cast<DialogCare*>(asked.get()))
                      dialog->dismiss();
              });
    scene->addChild(question.get());
    question->show();
}

void DialogPlayerSelect::removeCurrent()
{
    // Holds the dialog to the end of the method, whatever selecting, deleting or dismissing sets
    // off.
    Tovan2::SmartPtr<Tovan2::GameNode> keep(this);
    Tovan2::PlayerManager* manager = players();
    const int current = currentIndex();
    if (manager && current >= 0)
    {
        // Copied before the selection, which may change the list; the deletion then goes by name
        // and not by an index that may have moved.
        const std::string name = manager->getPlayerName(current).str();
        // The next profile takes over; after the last one, the one before it.
        int next = current + 1;
        // Of three profiles with the last one current, next is 3 and becomes 3 - 2 = 1. With a
        // single profile it becomes 1 - 2 = -1, and nothing is selected before the deletion.
        if (next >= playerCount())
            next = playerCount() - 2;
        if (next >= 0)
            manager->selectPlayer(manager->getPlayerName(next).str());
        manager->deletePlayer(name);
    }
    // After the deletion, so that the rows, the page and the buttons follow the shorter list.
    refresh();
    Tovan2::Scene* scene = currentScene();
    if (scene)
        if (auto* question = dynamic_cast<DialogCare*>(scene->findDialog(REMOVE_QUESTION)))
            question->dismiss();
    if (playerCount() == 0)
        openNameInput(scene);
}

void DialogPlayerSelect::done()
{
    // The command may lead the scene to drop this dialog, which is still needed for dismiss().
    Tovan2::SmartPtr<Tovan2::GameNode> keep(this);
    // Sent before the dialog closes; without a scene the dialog just closes.
    if (Tovan2::Scene* scene = currentScene())
        scene->onCommand(NEW_PLAYER_COMMAND, this);
    dismiss();
}

void DialogPlayerSelect::registerLuaClass(Tovan2::LuaState& host)
{
    // The base class must exist before it is named as the parent below; the check keeps it from
    // being registered twice.
    if (!Tovan2::hasLuaClass(host, DialogCare::LUA_CLASS))
        DialogCare::registerLuaClass(host);
    Tovan2::createCppClass(host, LUA_CLASS, DialogCare::LUA_CLASS);
}

std::shared_ptr<Tovan2::Factory> DialogPlayerSelect::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<DialogPlayerSelect>>();
}
