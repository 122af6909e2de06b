// The minigame's configuration, layout, level lamps, clock and the pause of the ward.
#include "game/minigames/MiniGame.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaEntryCount.h"
#include "engine/core/lua/LuaMadeBounds.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/scene/gui/iGuiMethod.h"
#include "engine/scene/modifiers/ModifierFunction.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/scene/tree/GameTree.h"
#include "engine/text/labels/Label.h"
#include "engine/widgets/buttons/Button.h"
#include "game/care/characters/CareCharacter.h"
#include "game/care/characters/Patient.h"
#include "game/care/hearts/HealthSprite.h"
#include "game/care/stations/WorkStation.h"
#include "game/level/CareLevel.h"
#include "game/level/Layer.h"
#include "game/minigames/DescriptionNumbers.h"
#include "game/minigames/MiniGameSupport.h"
#include "game/minigames/PatientLook.h"
#include "game/progress/player/CarePlayer.h"
#include "game/shell/dialogs/DialogSupport.h"
#include "game/world/objects/Object.h"
#include "game/world/stations/InWard.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// The time bar's thirds, as the single-precision fractions they are compared with.
constexpr float FIRST_THIRD = 1.0f / 3.0f;
constexpr float SECOND_THIRD = 2.0f / 3.0f;

// The child of that name anywhere below the dialog when it is of class T; null otherwise.
template <class T> T* childOf(Tovan2::GameNode& root, const std::string& name)
{
    return dynamic_cast<T*>(root.findChild(name, true));
}

// Gives every widget below the node that has no handler yet the dialog's own component handler.
void attachHandlers(Tovan2::GameNode* node, Tovan2::Dialog* dialog)
{
    if (!node)
        return;
    if (auto* widget = dynamic_cast<Tovan2::iGuiMethod*>(node))
    {
        if (!widget->getCallback())
        {
            widget->setTarget(dialog);
            widget->setCallback(&Tovan2::Dialog::commandHandler);
        }
    }
    for (Tovan2::GameNode* child = node->firstChild(); child; child = child->getSibling())
        attachHandlers(child, dialog);
}

} // namespace

MiniGame::MiniGame()
{
    setPlayShowHideSound(false);
}

MiniGame::~MiniGame()
{
    logWithheldErrors();
}

void MiniGame::loadFromProperties(const Tovan2::PropertyNode* /*node*/) {}

void MiniGame::set(const Tovan2::LuaVar& description)
{
    init(description);
}

bool MiniGame::refuse(const std::string& reason)
{
    Tovan2::logFault("MiniGame \"%s\": %s; it closes as failed\n",
                     Tovan2::logName(m_minigameId.empty() ? getDescribedClass() : m_minigameId).c_str(),
                     reason.c_str());
    m_broken = true;
    return false;
}

bool MiniGame::readNumberIn(const Tovan2::LuaVar& description, const char* key, double low, double high,
                            float& out, bool required)
{
    const Tovan2::LuaVar value = description[key];
    if (value.isNil() && !required)
        return true;
    const std::string problem = minigame::checkNumber(minigame::quoted(key), value, low, high, false);
    if (!problem.empty())
        return refuse(problem);
    out = static_cast<float>(value.toNumber());
    return true;
}

bool MiniGame::readWholeIn(const Tovan2::LuaVar& description, const char* key, int low, int high, int& out,
                           bool required)
{
    const Tovan2::LuaVar value = description[key];
    if (value.isNil() && !required)
        return true;
    const std::string problem = minigame::checkNumber(minigame::quoted(key), value, low, high, true);
    if (!problem.empty())
        return refuse(problem);
    out = static_cast<int>(std::trunc(value.toNumber()));
    return true;
}

bool MiniGame::init(const Tovan2::LuaVar& description)
{
    if (description.isTable())
    {
        description.readString("minigameID", m_minigameId);
        // Refused before a single child is made: a list far longer than any layout's would stall
        // the frame that opens the minigame while each of its entries is built or read. Entries
        // are counted at every depth and once for every reference, as they would be built.
        for (Tovan2::LuaTableIterator it(description); !it.atEnd(); ++it)
        {
            Tovan2::LuaEntryCount count(MAX_LAYOUT_ENTRIES);
            if (it.key().isString() && count.countBelow(it.value()) > MAX_LAYOUT_ENTRIES)
                return refuse("the description has more than " + std::to_string(MAX_LAYOUT_ENTRIES) +
                              " entries below \"" + it.key().asStdString() + "\"");
        }
    }
    DialogCare::set(description);
    if (!description.isTable())
        return refuse("the description is no table");
    if (m_minigameId.empty())
        return refuse("\"minigameID\" is " + minigame::describeValue(description["minigameID"]) +
                      ", not the name of a minigame");

    const Tovan2::LuaVar index = description["minigameIdx"];
    const std::string indexProblem =
        minigame::checkNumber("\"minigameIdx\"", index, 0.0, MINIGAME_SLOTS - 1, true);
    if (indexProblem.empty())
        m_minigameIdx = static_cast<int>(index.toNumber());
    else
        Tovan2::logFault("MiniGame \"%s\": %s; its best level is not recorded\n",
                         Tovan2::logName(m_minigameId).c_str(), indexProblem.c_str());

    // The time limit: the description's duration plus the difficulty's extra time, each a whole
    // number of milliseconds; their sum is checked below.
    double limit = 0.0;
    const Tovan2::LuaVar duration = description["duration"];
    if (!duration.isNil())
    {
        const std::string problem =
            minigame::checkNumber("\"duration\"", duration, -MAX_DURATION_MS, MAX_DURATION_MS, true);
        if (!problem.empty())
            return refuse(problem);
        limit += std::trunc(duration.toNumber());
    }
    if (CareLevel* level = minigame::currentCareLevel())
    {
        const Tovan2::LuaVar extra = level->getDifficultySetting("miniGameTime");
        if (!extra.isNil())
        {
            const std::string problem =
                minigame::checkNumber("\"miniGameTime\"", extra, -MAX_DURATION_MS, MAX_DURATION_MS, true);
            if (!problem.empty())
                return refuse("the difficulty's " + problem);
            limit += std::trunc(extra.toNumber());
        }
    }
    if (limit < 0.0 || limit > MAX_DURATION_MS)
        return refuse("the time limit " + minigame::describeNumber(limit) + " ms is not within 0 … " +
                      std::to_string(MAX_DURATION_MS));
    m_timeLimit = static_cast<int>(limit);
    m_elapsed = 0;

    if (!findLayout())
        return false;
    m_resident->setVisible(false);
    if (CareLevel* level = minigame::currentCareLevel())
        if (CareCharacter* resident = level->getResident())
            m_resident->setImage(
                minigame::findImage("RESIDENT_" + resident->getProfile().kind + ":minigames"));

    const Tovan2::LuaVar sprites = description["gameSprites"];
    if (sprites.isTable())
    {
        for (const Tovan2::LuaVar& entry : sprites)
        {
            if (Tovan2::SmartPtr<Tovan2::GameNode> node = minigame::makeNode(entry))
                m_game->addChild(node.get());
            else
                Tovan2::logFault("MiniGame \"%s\": a \"gameSprites\" entry makes no node\n",
                                 Tovan2::logName(m_minigameId).c_str());
        }
    }

    // The id is optional (the layout's own words stay without it): asked for, not read, so that its
    // absence logs nothing.
    std::string itemsText;
    if (findOwnText("MINIGAME_" + m_minigameId + "_ITEMS", itemsText) && !itemsText.empty())
        if (auto* items = childOf<Tovan2::Label>(*this, "ITEMS"))
            items->setText(Tovan2::UTF8String(itemsText));
    logMissingTitles();
    return true;
}

void MiniGame::logMissingTitles() const
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    if (!context)
        return;
    std::string missing;
    for (const std::string& id : {"MINIGAME_" + m_minigameId, "MINIGAME_" + m_minigameId + "_X"})
    {
        std::string text;
        // Asked for, not read, so that the one line below says what is missing.
        if (!findOwnText(id, text) || text.empty())
            missing += (missing.empty() ? "\"" : ", \"") + id + "\"";
    }
    if (!missing.empty())
        Tovan2::logFault("MiniGame \"%s\": the string table has no %s; its heading shows no title\n",
                         Tovan2::logName(m_minigameId).c_str(), missing.c_str());
}

bool MiniGame::findLayout()
{
    m_game = findChild("GAME", true);
    m_back = childOf<Tovan2::Sprite>(*this, "BACK");
    m_portrait = childOf<Tovan2::Sprite>(*this, "PORTRAIT");
    m_timeBarFill = childOf<Tovan2::Sprite>(*this, "TIMEBAR_FILL");
    m_help = childOf<Tovan2::Button>(*this, "HELP");
    m_resident = childOf<Object>(*this, "RESIDENT");
    for (int i = 0; i < LEVEL_COUNT; ++i)
    {
        m_levelLamps[i] = childOf<Tovan2::Sprite>(*this, "LEVEL" + std::to_string(i));
        m_items[i] = childOf<Tovan2::Sprite>(*this, "ITEM" + std::to_string(i));
        if (!m_levelLamps[i])
            return refuse("the layout has no sprite \"LEVEL" + std::to_string(i) + "\"");
        if (!m_items[i])
            return refuse("the layout has no sprite \"ITEM" + std::to_string(i) + "\"");
    }
    const std::pair<const char*, bool> required[] = {
        {"GAME", m_game != nullptr},
        {"BACK", m_back != nullptr},
        {"PORTRAIT", m_portrait != nullptr},
        {"TIMEBAR_FILL", m_timeBarFill != nullptr},
        {"HELP", m_help != nullptr},
        {"RESIDENT", m_resident != nullptr},
        {"GOAL", childOf<Tovan2::Label>(*this, "GOAL") != nullptr},
        {"NAME", childOf<Tovan2::Label>(*this, "NAME") != nullptr},
        {"AGE", childOf<Tovan2::Label>(*this, "AGE") != nullptr},
        {"HEALTH", findChild("HEALTH", true) != nullptr},
        {"tutorial", findChild("tutorial", true) != nullptr},
        {"tutorial_bg", childOf<Tovan2::Sprite>(*this, "tutorial_bg") != nullptr},
        {"tutorial_ok", findChild("tutorial_ok", true) != nullptr},
        {"gui", findChild("gui", true) != nullptr},
    };
    for (const auto& [name, found] : required)
        if (!found)
            return refuse(std::string("the layout has no child \"") + name + "\" of the class it needs");
    return true;
}

Tovan2::Sprite* MiniGame::getLevelLamp(int i) const
{
    return i >= 0 && i < LEVEL_COUNT ? m_levelLamps[i].get() : nullptr;
}

Tovan2::Sprite* MiniGame::getItem(int i) const
{
    return i >= 0 && i < LEVEL_COUNT ? m_items[i].get() : nullptr;
}

void MiniGame::setLevel(int value)
{
    iMiniGameDialog::setLevel(value);
    for (int i = 0; i < LEVEL_COUNT; ++i)
    {
        const bool lit = i < getLevel() + 1;
        if (m_levelLamps[i])
            m_levelLamps[i]->setFrame(2 * i + (lit ? 1 : 0));
        if (m_items[i])
            m_items[i]->setFrame(lit ? 1 : 0);
    }
}

void MiniGame::setPlayInput(bool on)
{
    if (!on && isSelfInputActive())
        cancelInput();
    setSelfInputActive(on);
    setChildrenInputActive(on);
}

// ---- lifecycle ----

bool MiniGame::hasEnded() const
{
    return m_closed || m_wardPause.isSpent() || isObsolete();
}

void MiniGame::onShown()
{
    const bool again = m_shown;
    m_shown = true;
    if (again)
    {
        DialogCare::onShown();
        // Its pause is given back already: shown anew it would stand over the ward deaf, or play
        // with nothing to end it.
        if (hasEnded())
        {
            Tovan2::logPrintf("MiniGame \"%s\": shown again after it ended; it leaves at once\n",
                              Tovan2::logName(m_minigameId).c_str());
            leaveScene();
        }
        else
        {
            joinMiniGameLayer();
        }
        return;
    }
    if (m_broken)
    {
        DialogCare::onShown();
        closeWithoutEndScreen();
        return;
    }
    // Closed by a script inside this very show (its Lua "onShow"): its close has run and its hide
    // runs, so there is nothing to pause or to play.
    if (m_closed)
    {
        DialogCare::onShown();
        return;
    }
    const MiniGameOpener opener = isOpenedByStation() ? MiniGameOpener::STATION : MiniGameOpener::SCRIPT;
    if (!m_wardPause.take(minigame::currentCareLevel(), this, opener) && m_wardPause.isRefused())
    {
        // Refused by the ward (its line is the level's): it goes before the player sees or plays
        // it, and nothing of it is paid.
        onClosed();
        leaveScene();
        return;
    }
    m_guarded = attachGuard();
    // A copy a script opens without a station has no patient to show the steps on, and nobody
    // would see its pages through: it plays without them, and the tutorial stays unseen.
    if (isTutorialDue() && getStation())
        beginTutorial();
    else if (isTutorialDue())
        Tovan2::logPrintf("MiniGame \"%s\": opened without a station; it plays without its first-play "
                          "tutorial\n",
                          Tovan2::logName(m_minigameId).c_str());
    else if (getLevel() >= 1)
        showLevelHint();
    if (auto* goal = childOf<Tovan2::Label>(*this, "GOAL"))
        goal->setText(Tovan2::UTF8String(getTitle()));
    if (minigame::hasImage(m_minigameId + "_BACKGROUND", "minigames"))
        m_back->setImage(minigame::findImage(m_minigameId + "_BACKGROUND:minigames"));
    attachHandlers(m_game.get(), this);
    showPatientCard();
    DialogCare::onShown();
    // Opened by a script rather than by a station: without its show animation it would never
    // start, and outside the ward's minigame layer it would not run with the ward's frames.
    joinMiniGameLayer();
    if (!m_started && !getRunningAnimation() && !isHiding())
        DialogCare::animateShow(this);
}

void MiniGame::joinMiniGameLayer()
{
    if (CareLevel* level = minigame::currentCareLevel())
        if (Tovan2::GameNode* layer = level->layers().getLayer(Level::MINI_GAME_LAYER))
            if (getParent() != layer)
                Tovan2::GameTree::appendChild(this, layer);
}

void MiniGame::setObsolete(bool obsolete)
{
    DialogCare::setObsolete(obsolete);
    if (!obsolete)
        return;
    // Its closing animation takes it out of the scene right before its close, and one removed in
    // its end screen has its outcome: the close runs now, so the station sees it finished, never
    // gone.
    if (isHiding() || m_finishRun)
    {
        onClosed();
        return;
    }
    // Removed in the middle of its play: that is its end, even when a script puts it back.
    if (m_shown && !m_closed && !isFinished())
    {
        closeAsAbandoned("it was removed before it ended");
        return;
    }
    m_active = false;
    setPlayInput(false);
    m_wardPause.release();
}

void MiniGame::onShowHideFinished()
{
    DialogCare::onShowHideFinished();
    if (m_broken || m_started || isHiding() || isFinished())
        return;
    m_started = true;
    showHeading();
    start();
}

void MiniGame::start()
{
    if (WorkStation* station = getStation())
        station->onMiniGameStart();
    m_timerActive = true;
    m_active = !m_tutorialMode;
    m_elapsed = 0;
}

void MiniGame::tick(int ms)
{
    // Its play is the player's, whichever script's call ticks it: no script's bound refuses it.
    Tovan2::LuaMadeBounds::GameOwn own(Tovan2::engineLuaState());
    DialogCare::tick(ms);
    if (!m_guarded)
        guardFrame(ms);
}

bool MiniGame::closeIfTreatmentCannotGoOn()
{
    // Played on for nobody, it would pay a patient who has gone and keep the ward waiting for it.
    // Once decided (the answer given, its end still to come) or ended, it keeps its outcome, whoever
    // goes before or during its end screen: a won step stays won.
    if (m_finishRun || isFinished() || isDecided())
        return false;
    const std::string why = whyTreatmentCannotGoOn();
    if (why.empty())
        return false;
    closeAsAbandoned(why);
    return true;
}

void MiniGame::checkTutorial(int ms)
{
    if (!m_tutorialMode)
        return;
    m_tutorialTime += ms;
    if (m_started)
        if (const std::string why = tutorialCannotGoOn(); !why.empty())
            abandonTutorial(why);
}

void MiniGame::runClock(int ms)
{
    if (closeIfTreatmentCannotGoOn())
        return;
    // Its play stopped while it waits for its end to close it, the time limit still counts.
    if ((!m_active && !isDecided()) || m_tutorialMode || m_finishRun || isAbandoned())
        return;
    if (m_timerActive && m_timeLimit >= 0)
        m_elapsed += ms;
    const int total = m_penaltyTime + m_elapsed;
    if (!m_timeBarFrozen)
        updateTimeBar(ms, total);
    if (m_timeLimit - total < 0)
        finish();
}

void MiniGame::updateTimeBar(int ms, int total)
{
    if (!m_timeBarFill)
        return;
    float fraction = 0.0f;
    if (m_timeLimit > 0)
        fraction = static_cast<float>(total) / static_cast<float>(m_timeLimit);
    else if (total > 0)
        fraction = 1.0f;
    const float left = std::max(0.0f, 1.0f - fraction);
    m_timeBarFill->setClipRect(m_timeBarFill->getX(), m_timeBarFill->getY(), left * m_timeBarFill->getWidth(),
                               m_timeBarFill->getHeight());
    if (fraction < FIRST_THIRD)
    {
        m_timeBarFill->setFrame(0);
    }
    else if (fraction < SECOND_THIRD)
    {
        m_timeBarFill->setFrame(1);
    }
    else
    {
        m_blinkTime += ms;
        while (m_blinkTime > BLINK_CYCLE_MS)
            m_blinkTime -= BLINK_CYCLE_MS;
        m_timeBarFill->setFrame(m_blinkTime < BLINK_CYCLE_MS / 2 ? 2 : 3);
    }
}

void MiniGame::onClosed()
{
    if (m_closed)
        return;
    m_closed = true;
    if (Patient* patient = stationPatient())
        patient->playPositiveSound();
    setFinished(true);
    m_wardPause.release();
    logWithheldErrors();
}

void MiniGame::abandon()
{
    // Let go by its station in the middle of play (the station destroyed): its close has its line.
    // One taken out of the tree has the station's line instead.
    if (!m_abandonLogged && !isAbandoned() && !m_finishRun && !isFinished() && !isObsolete() && getParent())
        Tovan2::logPrintf("MiniGame \"%s\": its station let it go before it ended; it closes as abandoned "
                          "and the ward goes on\n",
                          Tovan2::logName(m_minigameId).c_str());
    m_abandonLogged = true;
    iMiniGameDialog::abandon();
    m_active = false;
    setPlayInput(false);
    m_wardPause.release();
}

void MiniGame::onStationGone()
{
    if (!isDecided())
    {
        abandon();
        return;
    }
    forgetStation();
    finish();
}

void MiniGame::closeAsAbandoned(const std::string& why)
{
    Tovan2::logPrintf("MiniGame \"%s\": %s; it closes as abandoned and the ward goes on\n",
                      Tovan2::logName(m_minigameId).c_str(), why.c_str());
    m_abandonLogged = true;
    abandon();
    closeWithoutEndScreen();
    // Let go by the station in the middle of its treatment, it would stand where it was put for
    // good: it goes back to wait for the treatment it did not get.
    auto* patient = dynamic_cast<CareCharacter*>(getPlayedFor());
    if (patient && !patient->getStation() && isInWard(patient) &&
        patient->getPatientState() == PatientState::WORKING_IN_STATION)
        patient->setState(PatientState::IDLE);
}

void MiniGame::closeWithoutEndScreen()
{
    m_active = false;
    setPlayInput(false);
    Tovan2::WeakRef<Tovan2::GameNode> weak(this);
    std::shared_ptr<Tovan2::Modifier> removal = DialogCare::animateHide(this, nullptr);
    auto closed = [weak]()
    {
        Tovan2::SmartPtr<Tovan2::GameNode> alive = weak.lock();
        if (auto* game = dynamic_cast<MiniGame*>(alive.get()))
            game->onClosed();
    };
    if (removal)
        removal->atEnd(Tovan2::createModifierFunction(closed, this));
    else
        closed();
}

void MiniGame::attachEndAnimation(const std::shared_ptr<Tovan2::ModifierGroup>& /*group*/) {}

void MiniGame::onResidentClick(const std::string& button, const std::string& messageId)
{
    // Its button clicked, the page has done its work.
    forgetTutorialPage(messageId);
    const Tovan2::LuaVar& table = getLuaTable();
    const auto scope = scriptCall("onResidentClick");
    if (table.isTable() && Tovan2::LuaVar(table["onResidentClick"]).isCallable())
        table.callMethodField("onResidentClick", button, messageId);
}

bool MiniGame::isTutorialDue() const
{
    CarePlayer* player = minigame::currentPlayer();
    return !(player && player->getMgTutStat().count(m_minigameId) > 0);
}

// ---- the scripts' errors ----

MiniGame::ScriptCall::ScriptCall(MiniGame& game, const char* name)
    // One not referenced yet (still being made) belongs to its maker: a hold would end it.
    : m_keep(game.refCount() > 0 ? &game : nullptr),
      m_scope(game.getLuaTable().getHost(), game.m_scriptErrors, name)
{
}

void MiniGame::logWithheldErrors()
{
    const int withheld = m_scriptErrors.withheld();
    if (withheld <= m_withheldLogged)
        return;
    Tovan2::logFault("MiniGame \"%s\": %d more errors of its script calls (the last in \"%s\"), their "
                     "tracebacks not written\n",
                     Tovan2::logName(m_minigameId).c_str(), withheld - m_withheldLogged,
                     m_scriptErrors.lastFailedCall());
    m_withheldLogged = withheld;
}

// ---- the station's patient ----

Patient* MiniGame::stationPatient() const
{
    WorkStation* station = getStation();
    return station ? dynamic_cast<Patient*>(station->getOccupant(0)) : nullptr;
}

CharacterProfile MiniGame::patientProfile() const
{
    const CharacterProfile* profile = getPatientProfile();
    return minigame::withDefaultLook(profile ? *profile : CharacterProfile());
}

std::string MiniGame::patientLook() const
{
    return minigame::lookOf(patientProfile());
}
