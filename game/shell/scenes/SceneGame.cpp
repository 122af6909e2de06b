#include "game/shell/scenes/SceneGame.h"

#include "engine/app/players/PlayerManager.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaMadeBounds.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/message/DisplayMessageData.h"
#include "engine/core/message/Message.h"
#include "engine/core/message/MessageIds.h"
#include "engine/core/node/BoundingBox.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/media/sound/SoundServices.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/tree/GameTree.h"
#include "engine/widgets/buttons/Button.h"
#include "game/level/CareLevel.h"
#include "game/level/CareLevelHud.h"
#include "game/level/ShiftFlow.h"
#include "game/progress/CurrentProfile.h"
#include "game/progress/player/CarePlayer.h"
#include "game/progress/player/Player.h"
#include "game/progress/trophies/CareTrophyManager.h"
#include "game/shell/QuitConfirmation.h"
#include "game/shell/dialogs/DialogCare.h"
#include "game/shell/dialogs/DialogMenu.h"
#include "game/shell/dialogs/DialogShiftBegin.h"
#include "game/shell/scenes/PauseWay.h"
#include "game/shell/scenes/SceneSelection.h"
#include "game/shell/shop/ShopLevel.h"

namespace
{

constexpr const char* kLevelDescGlobal = "levelDesc";
constexpr const char* kAnimationsDescGlobal = "animationsDesc";
constexpr const char* kDirectlyToShop = "directlyToShop";
constexpr const char* kReturnToSelection = "returnToSelection";
constexpr const char* kComingFromShop = "comingFromAndReturnToShop";
constexpr const char* kShopReturnsToSelection = "shopReturnsToSelection";

// The kinds of what a script changed of the game's own and the game put back, logged once a scene.
enum PutBack : unsigned
{
    kMenuRenamed = 1u << 0,
    kMenuHidden = 1u << 1,
    kMenuCovered = 1u << 2,
    kButtonHidden = 1u << 3,
    kButtonMoved = 1u << 4,
    kButtonDisabled = 1u << 5,
    kButtonEnabled = 1u << 6,
};

// The player manager's current profile as the game's; null without one.
Player* currentPlayer()
{
    return CarePlayer::getCurrent();
}

} // namespace

SceneGame::SceneGame(Tovan2::SceneManager* sceneManager)
    : SceneCare(sceneManager), m_pauseWay(std::make_unique<PauseWay>(*this))
{
    setLuaClass(LUA_CLASS);
}

SceneGame::~SceneGame()
{
    m_pauseWay->close();
    // The level is let go without touching the dialogs, which go with the scene.
    dropLevel();
    if (Tovan2::MessageSender* bus = Tovan2::getSceneContext().getMessageSender())
        bus->removeListener(this);
}

// ---- the level ----

void SceneGame::createLevel()
{
    releaseLevel();
    if (Tovan2::MessageSender* bus = Tovan2::getSceneContext().getMessageSender())
        bus->addListener(this);
    Tovan2::LuaState* lua = Tovan2::getSceneContext().getLuaState();
    if (!lua)
        return;
    Tovan2::LuaVar globals = lua->getGlobals();
    globals[kLevelDescGlobal] = Tovan2::LuaVar();
    globals[kAnimationsDescGlobal] = Tovan2::LuaVar();
    lua->doFiles();
    const std::string script = getScriptName();
    Tovan2::SceneManager* scenes = Tovan2::getSceneContext().getSceneManager();
    // Each shift says once which of the game's own screens its scripts described anew.
    if (scenes)
        scenes->sealedDialogs().forgetReports();
    lua->doFile(script, 0);
    if (scenes)
        scenes->sealedDialogs().reportReplaced(lua->getGlobal("dialogs"));

    Tovan2::LuaVar description = lua->getGlobal(kLevelDescGlobal);
    const bool toShop = luaFlag(kDirectlyToShop);
    if (toShop && description.isTable())
        description["autoStartShift"] = false;

    Tovan2::ObjectFactory* factory = Tovan2::getSceneContext().getObjectFactory();
    Tovan2::SmartPtr<Tovan2::FactoryNode> made;
    if (factory && description.isTable())
        made = factory->createFromLua(description);
    m_level = Tovan2::SmartPtr<CareLevel>(dynamic_cast<CareLevel*>(made.get()));
    if (!m_level)
    {
        Tovan2::logFault("SceneGame: \"%s\" left no shift level in \"%s\"; the scene runs without one\n",
                         Tovan2::logName(script).c_str(), kLevelDescGlobal);
        // Whatever else the description made is not kept, nor left current.
        if (auto* other = dynamic_cast<Level*>(made.get()); other && Level::getCurrent() == other)
            Level::releaseCurrent();
        if (auto* node = dynamic_cast<Tovan2::GameNode*>(made.get()))
            node->setObsolete(true);
        return;
    }
    // Behind every other component of the scene.
    if (Tovan2::GameNode* container = getContainer())
        Tovan2::GameTree::prependChild(m_level.get(), container);

    if (toShop)
    {
        m_level->flow().exitLevel();
        m_level->music().setMusic(std::string());
    }
}

void SceneGame::dropLevel()
{
    if (!m_level)
        return;
    Tovan2::SmartPtr<CareLevel> leaving = m_level;
    if (Level::getCurrent() == leaving.get())
        Level::releaseCurrent();
    leaving->setObsolete(true);
    m_level = nullptr;
}

void SceneGame::releaseLevel()
{
    dropLevel();
    m_playerKeep.reset();
    // The pauses were the old level's; a new one starts with none of them.
    m_pausedForMenu = false;
    m_putBackLogged = 0;
    m_pausedForQuit = false;
    // The dialogs belonged to the shift that is gone (its cards, hints and questions).
    removeAllDialogs();
    if (Tovan2::MessageSender* bus = Tovan2::getSceneContext().getMessageSender())
        bus->removeListener(this);
}

Level* SceneGame::getHostedLevel() const
{
    return m_level.get();
}

void SceneGame::pauseLevel()
{
    if (m_level)
        m_level->incPaused();
}

void SceneGame::resumeLevel()
{
    if (m_level)
        m_level->decPaused();
}

void SceneGame::givePauseBack(bool& heldFlag)
{
    if (!heldFlag)
        return;
    heldFlag = false;
    if (!m_level)
        return;
    m_level->updateCloseDelay();
    resumeLevel();
}

// ---- moving on ----

void SceneGame::gotoNextLevel()
{
    Player* player = currentPlayer();
    if (!player)
    {
        Tovan2::logPrintf("SceneGame: no current player to go on with; back to the room selection\n");
        goToSelection();
        return;
    }
    player->incLevel();
    if (player->getLevelId() > Player::getNumShifts())
        goToSelection();
    else
        createLevel();
}

Tovan2::Scene* SceneGame::switchToScene(const char* name)
{
    Tovan2::SceneManager* manager = getSceneManager();
    if (!manager)
        return nullptr;
    manager->setTransition(TRANSITION);
    Tovan2::Scene* next = manager->createScene(name, std::string());
    if (!next)
    {
        Tovan2::logFault("SceneGame: no scene \"%s\" to go to\n", name);
        return nullptr;
    }
    return next;
}

void SceneGame::goToSelection()
{
    if (Tovan2::ResourceManagerBase* resources = Tovan2::getSceneContext().getResources())
    {
        resources->clearLoadProgress();
        resources->loadSection(SELECTION_SECTION, false);
    }
    Tovan2::Scene* next = switchToScene(SELECTION_SCENE);
    // Without a scene to go to the shift goes on: a pause now would belong to nobody.
    if (!next)
        return;
    pauseLevel();
    auto* selection = dynamic_cast<SceneSelection*>(next);
    if (!selection)
        Tovan2::logFault("SceneGame: the scene \"%s\" is no room selection\n", SELECTION_SCENE);
    else if (luaFlag(kReturnToSelection))
        selection->setOpenRoomDetails(true);
    getSceneManager()->setNextScene(next);
}

void SceneGame::checkCompletion()
{
    CarePlayer* player = CarePlayer::getCurrent();
    if (CareTrophyManager* trophies = player ? player->getTrophyManager() : nullptr)
        trophies->checkCompletionTrophy();
}

void SceneGame::onCommand(const std::string& command, Tovan2::GameNode* /*sender*/)
{
    setLuaFlag(kDirectlyToShop, false);
    if (command == "map")
    {
        goToSelection();
    }
    else if (command == "menu")
    {
        m_menuRequested = true;
    }
    else if (command == "next_level")
    {
        if (luaFlag(kReturnToSelection))
            goToSelection();
        else
            gotoNextLevel();
    }
    else if (command == "trophies")
    {
        if (Tovan2::Scene* trophy = switchToScene(TROPHY_SCENE))
        {
            trophy->getLuaTable()[kComingFromShop] = true;
            // The way back leads to the same shop: the room's own (done leads to the selection) or
            // the one after a shift (done leads on to the next shift).
            trophy->getLuaTable()[kShopReturnsToSelection] = luaFlag(kReturnToSelection);
            getSceneManager()->setNextScene(trophy);
        }
    }
    checkCompletion();
}

// ---- frames, menu and messages ----

void SceneGame::tick(int ms)
{
    SceneCare::tick(ms);
    if (m_level)
    {
        if (!quitQuestionStands())
            givePauseBack(m_pausedForQuit);
        keepMenu();
        keepMenuButton();
        // The menu's pause is given back once the menu has left the scene (after its fade).
        const Tovan2::Dialog* menu = m_menu.peek();
        if (!menu || menu->isObsolete() || !menu->getParent())
        {
            if (Tovan2::getSoundServices().isGameWindowActive())
            {
                m_menuMissing = false;
                givePauseBack(m_pausedForMenu);
            }
            // A menu that is not described is not asked for again until the focus is back.
            else if (!m_menuMissing)
            {
                m_menuRequested = true;
            }
        }
        m_level->music().updateMusic(m_level->getLuaTable().getHost());
    }
    if (m_menuRequested)
        openMenu();
}

bool SceneGame::quitQuestionStands()
{
    if (findDialog(QuitConfirmation::QUESTION_NAME))
        return true;
    // A question still waiting for its art, or put on the way to this scene, stands as well.
    iQuitQuestion* quit = Tovan2::findService<iQuitQuestion>();
    return quit && (quit->isWaitingForSection() || quit->isAsked());
}

void SceneGame::openMenu()
{
    // The game's own screen: no script's bound refuses what it makes.
    Tovan2::LuaMadeBounds::GameOwn own(Tovan2::engineLuaState());
    if (!m_pausedForMenu && m_level)
    {
        m_pausedForMenu = true;
        pauseLevel();
    }
    m_menuRequested = false;
    if (Tovan2::Dialog* standing = getStandingMenu())
    {
        raiseMenu(*standing);
        return;
    }
    // A menu the player left makes way for a fresh one.
    if (Tovan2::SmartPtr<Tovan2::Dialog> old = m_menu.lock())
        removeDialog(old.get());
    m_menu = nullptr;
    Tovan2::Dialog* menu = getDialog(MENU_DIALOG);
    if (!menu)
    {
        m_menuMissing = true;
        if (!m_menuMissingLogged)
            Tovan2::logFault("SceneGame: no dialog \"%s\" is described; the menu stays shut\n", MENU_DIALOG);
        m_menuMissingLogged = true;
        return;
    }
    // Where no shift runs (the room selection, the trophy room, the shop after the shift) there is
    // nothing to restart or to leave.
    auto* pause = dynamic_cast<DialogMenu*>(menu);
    if (pause && (!hostsShift() || !m_level || m_level->flow().getShopLevel()))
        pause->leaveOutShiftActions();
    // The game's own screen: scripts can neither open, close nor remove it.
    menu->markPlayersOwn();
    m_menu = menu;
    addChild(menu);
    menu->show();
}

Tovan2::Dialog* SceneGame::getStandingMenu() const
{
    Tovan2::Dialog* menu = m_menu.peek();
    if (!menu || menu->isObsolete() || !menu->getParent())
        return nullptr;
    if (auto* pause = dynamic_cast<DialogMenu*>(menu); pause && pause->isLeftByPlayer())
        return nullptr;
    return menu;
}

DialogMenu* SceneGame::getPauseMenu() const
{
    return dynamic_cast<DialogMenu*>(getStandingMenu());
}

bool SceneGame::mayPause() const
{
    if (!m_level || !hostsShift())
        return false;
    return m_level->flow().getShopLevel() || m_level->flow().getShiftState() < CareLevel::FINISHING;
}

Tovan2::Button* SceneGame::menuButton() const
{
    if (!m_level)
        return nullptr;
    if (auto* shop = dynamic_cast<ShopLevel*>(m_level->flow().getShopLevel()))
        return shop->getMenuButton();
    if (Tovan2::Button* display = m_level->hud().getMenuButton())
        return display;
    // A scene without the display may hold a menu button of its own.
    return dynamic_cast<Tovan2::Button*>(const_cast<SceneGame*>(this)->findChild(MENU_BUTTON, true));
}

bool SceneGame::menuButtonOffered() const
{
    if (!m_level)
        return false;
    if (m_level->flow().getShopLevel())
        return true;
    if (m_level->hud().getMenuButton())
        return m_level->hud().isMenuButtonOffered();
    const Tovan2::Button* own = menuButton();
    return own && own->isEnabled();
}

bool SceneGame::takePauseKey()
{
    // Escape steps back from the player's screen in front that has a way back (the menu's resume,
    // a question's no, a cancel): it reaches that screen's button. Anything else leads to the menu.
    if (!mayPause() || playersScreenAnswersEscape())
        return false;
    m_menuRequested = true;
    return true;
}

bool SceneGame::playersScreenAnswersEscape() const
{
    // The front-most dialog that stays: a script's in front of the player's screens keeps the way
    // to the menu, whatever keys it declares.
    for (Tovan2::GameNode* node = lastChild(); node; node = node->getPreviousSibling())
    {
        auto* dialog = dynamic_cast<Tovan2::Dialog*>(node);
        if (!dialog || !dialog->isVisible() || dialog->isObsolete())
            continue;
        auto* screen = dynamic_cast<DialogCare*>(dialog);
        if (screen && screen->isHiding())
            continue;
        return screen && screen->isPlayersOwn() && screen->answersEscape();
    }
    return false;
}

bool SceneGame::takePausePress(const Tovan2::PointF& at)
{
    Tovan2::Button* button = mayPause() && menuButtonOffered() ? menuButton() : nullptr;
    if (!button || !button->getParent())
        return false;
    const Tovan2::BoundingBox box = Tovan2::GameNode::getSubtreeBoundsIn(nullptr, button, true);
    if (box.isEmpty() || at.x < box.minX || at.x > box.maxX || at.y < box.minY || at.y > box.maxY)
        return false;
    m_menuRequested = true;
    return true;
}

void SceneGame::logPutBack(unsigned kind, const char* line)
{
    if (m_putBackLogged & kind)
        return;
    m_putBackLogged |= kind;
    Tovan2::logFault("SceneGame: %s\n", line);
}

void SceneGame::keepMenu()
{
    Tovan2::Dialog* menu = getStandingMenu();
    // While the menu stands, the course's start card waits under it.
    for (const Tovan2::SmartPtr<Tovan2::Dialog>& dialog : getDialogs())
        if (auto* card = dynamic_cast<DialogShiftBegin*>(dialog.get()))
            card->setWaiting(menu != nullptr);
    if (!menu)
        return;
    if (menu->getName() != MENU_DIALOG)
    {
        logPutBack(kMenuRenamed, "a script renamed the pause menu; its name is put back");
        menu->setName(MENU_DIALOG);
    }
    if (!menu->isVisible())
    {
        logPutBack(kMenuHidden, "a script hid the pause menu; it is shown again");
        menu->setVisible(true);
    }
    for (Tovan2::GameNode* above = menu->getSibling(); above; above = above->getSibling())
    {
        auto* dialog = dynamic_cast<Tovan2::Dialog*>(above);
        if (dialog && !dialog->isPlayersOwn() && !dialog->isObsolete() && dialog->isVisible())
        {
            logPutBack(kMenuCovered, "a script showed a dialog over the pause menu; the menu stays in front");
            raiseMenu(*menu);
            return;
        }
    }
}

void SceneGame::raiseMenu(Tovan2::Dialog& menu)
{
    Tovan2::GameNode* parent = menu.getParent();
    if (!parent)
        return;
    // The menu, then the game's own screens that were after it (what it opened), in their order.
    std::vector<Tovan2::SmartPtr<Tovan2::GameNode>> raised{Tovan2::SmartPtr<Tovan2::GameNode>(&menu)};
    for (Tovan2::GameNode* above = menu.getSibling(); above; above = above->getSibling())
        if (auto* dialog = dynamic_cast<Tovan2::Dialog*>(above); dialog && dialog->isPlayersOwn())
            raised.emplace_back(dialog);
    for (const Tovan2::SmartPtr<Tovan2::GameNode>& node : raised)
        Tovan2::GameTree::appendChild(node.get(), parent);
}

void SceneGame::keepMenuButton()
{
    Tovan2::Button* button = menuButton();
    if (!button)
        return;
    if (m_keptButton.peek() != button)
    {
        m_keptButton = button;
        m_keptButtonPlace = Tovan2::PointF(button->getX(), button->getY());
        return;
    }
    if (!button->isVisible() || button->getAlpha() < 1.0f)
    {
        logPutBack(kButtonHidden, "a script hid the menu button; it is shown again");
        button->setVisible(true);
        button->setAlpha(1.0f);
    }
    if (button->getX() != m_keptButtonPlace.x || button->getY() != m_keptButtonPlace.y)
    {
        logPutBack(kButtonMoved, "a script moved the menu button; it is put back");
        button->setX(m_keptButtonPlace.x);
        button->setY(m_keptButtonPlace.y);
    }
    const bool offered = menuButtonOffered();
    if (offered && !button->isEnabled())
    {
        logPutBack(kButtonDisabled, "a script disabled the menu button; it is enabled again");
        button->setEnabled(true);
    }
    else if (!offered && button->isEnabled() && !m_level->flow().getShopLevel())
    {
        logPutBack(kButtonEnabled,
                   "a script enabled the menu button the course disabled; it is disabled again");
        button->setEnabled(false);
    }
}

void SceneGame::onMessage(const Tovan2::Message& message)
{
    if (message.getId() == Tovan2::MessageId::DisplayChanged)
    {
        // The window the player's Escape gave back is all that key does.
        const auto* change = message.getDataAs<Tovan2::DisplayMessageData>();
        if (!change || !change->leftByEscape)
            m_menuRequested = true;
    }
    else if (message.getId() == Tovan2::MessageId::ControlP)
    {
        if (!menuButton())
            Tovan2::logFault("SceneGame: no button \"%s\"; the pause key does nothing\n", MENU_BUTTON);
        else if (mayPause() && menuButtonOffered())
            m_menuRequested = true;
    }
}

bool SceneGame::onCloseRequest()
{
    // Nobody to ask: the window closes, and the level is not left paused for it.
    if (!Tovan2::findService<iQuitQuestion>())
        return SceneCare::onCloseRequest();
    if (!m_pausedForQuit && m_level)
    {
        m_pausedForQuit = true;
        pauseLevel();
    }
    return SceneCare::onCloseRequest();
}

// ---- show, hide and deactivation ----

void SceneGame::onShown()
{
    SceneCare::onShown();
    if (Tovan2::LuaState* lua = Tovan2::getSceneContext().getLuaState())
        lua->getGlobals()["scene"] = getLuaTable();
    createLevel();
    m_pauseWay->open();
    if (m_level)
    {
        m_level->tick(0);
        m_level->music().updateMusic(m_level->getLuaTable().getHost());
    }
}

void SceneGame::onHidden()
{
    m_pauseWay->close();
    releaseLevel();
    SceneCare::onHidden();
}

void SceneGame::onActivated()
{
    SceneCare::onActivated();
    if (Tovan2::PlayerManager* players = findPlayerManager(); players && m_level && hostsShift())
        m_playerKeep = players->keepCurrentPlayer();
}

void SceneGame::onDeactivated()
{
    m_playerKeep.reset();
    SceneCare::onDeactivated();
    Tovan2::ResourceManagerBase* resources = Tovan2::getSceneContext().getResources();
    if (!resources)
        return;
    for (const char* section : RELEASED_SECTIONS)
        resources->releaseSection(section);
}

// ---- script name and Lua ----

std::string SceneGame::getScriptName() const
{
    if (Player* player = currentPlayer())
        return player->getLevelFile();
    return INTRO_SCRIPT;
}

bool SceneGame::luaFlag(const char* key) const
{
    const Tovan2::LuaVar& table = const_cast<SceneGame*>(this)->getLuaTable();
    return table.isTable() && Tovan2::LuaVar(table[key]).toBool();
}

void SceneGame::setLuaFlag(const char* key, bool value)
{
    Tovan2::LuaVar& table = getLuaTable();
    if (table.isTable())
        table[key] = value;
}

void SceneGame::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, SceneCare::LUA_CLASS))
        SceneCare::registerLuaClass(host);
    Tovan2::LuaVar sceneClass = Tovan2::createCppClass(host, LUA_CLASS, SceneCare::LUA_CLASS);
    Tovan2::bindMethod(sceneClass, "gotoNextLevel", [](SceneGame* self) { self->gotoNextLevel(); });
}

std::shared_ptr<Tovan2::Factory> SceneGame::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<SceneGame>>();
}
