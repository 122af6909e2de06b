// The minigame of a treatment step: its configuration built from the Lua globals, opened as a
// dialog of the current scene in the level's minigame layer, and let go when the station goes.
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaErrorText.h"
#include "engine/core/lua/LuaMadeBounds.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/core/system/LogNumber.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/tree/GameTree.h"
#include "game/care/context/CareLevelServices.h"
#include "game/care/stations/MiniGameDescription.h"
#include "game/care/stations/MiniGameDialog.h"
#include "game/care/stations/WorkStation.h"
#include "game/world/characters/Character.h"
#include "game/world/context/LevelServices.h"
#include "game/world/context/ShellServices.h"
#include "game/world/stations/InWard.h"

#include <cmath>

namespace
{

// The lowest and the highest level a level script may give (a minigame counts them from 0).
constexpr int FIRST_LEVEL = 1;
constexpr int TOP_LEVEL = iMiniGameDialog::MAX_LEVEL_INDEX + 1;

// A number as the log shows it.
std::string shownNumber(double value)
{
    return Tovan2::logNumber(value, 15);
}

// A text a script gave, cut short enough for one log line.
std::string shortText(const std::string& text)
{
    constexpr size_t kShown = 200;
    if (text.size() <= kShown)
        return text;
    size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut) + "…";
}

} // namespace

// The level (1 … TOP_LEVEL) the level script's "getMiniGameLevel" gives for the minigame. Without
// a level or its script the minigame plays at the first level. An answer that is no level (an
// error, nothing, a text, NaN, 0 or below) is logged and the minigame plays at the first level,
// where a new player starts and a lost game starts again; one above the top is logged and plays
// at the top.
int WorkStation::askMiniGameLevel(const std::string& station, const std::string& name)
{
    iLevelServices* level = Tovan2::findService<iLevelServices>();
    if (!level || !level->hasCurrentLevel())
        return FIRST_LEVEL;
    const Tovan2::LuaVar table = level->getLevelLuaTable();
    if (!table.isTable())
        return FIRST_LEVEL;
    const Tovan2::LuaVar method = table["getMiniGameLevel"];
    if (!method.isCallable())
    {
        Tovan2::logFault(
            "WorkStation %s: the level has no \"getMiniGameLevel\" to give the level of the minigame "
            "\"%s\"; it plays at level %d\n",
            Tovan2::logName(station).c_str(), Tovan2::logName(name).c_str(), FIRST_LEVEL);
        return FIRST_LEVEL;
    }
    Tovan2::LuaState* host = table.getHost();
    // Lua's own pcall, so that an error comes back as its message for the log line.
    const Tovan2::LuaVar protectedCall =
        host ? Tovan2::LuaVar(host->getGlobals()["pcall"]) : Tovan2::LuaVar();
    Tovan2::LuaVar answer;
    std::string given;
    if (protectedCall.isFunction())
    {
        // pcall's results: true alone (the method gave nothing), or a list of the flag and more.
        const Tovan2::LuaVar results = protectedCall.call(method, table, name);
        if (results.isTable() && !results.getAt(1).toBool())
            given = "the error \"" + shortText(Tovan2::luaErrorText(results.getAt(2))) + "\"";
        else if (results.isTable())
            answer = results.getAt(2);
    }
    else
    {
        answer = method.callFirst(table, name);
    }
    if (given.empty())
    {
        if (!answer.isNumber())
            given = answer.isNil()      ? std::string("nothing")
                    : answer.isString() ? "the string \"" + shortText(answer.toString()) + "\""
                                        : std::string("a ") + answer.typeName();
        else if (!(std::trunc(answer.toNumber()) >= FIRST_LEVEL))
            given = shownNumber(answer.toNumber());
    }
    if (!given.empty())
    {
        Tovan2::logFault(
            "WorkStation %s: \"getMiniGameLevel\" gave %s for the minigame \"%s\", not a level of "
            "%d … %d; it plays at level %d\n",
            Tovan2::logName(station).c_str(), given.c_str(), Tovan2::logName(name).c_str(), FIRST_LEVEL,
            TOP_LEVEL, FIRST_LEVEL);
        return FIRST_LEVEL;
    }
    const double number = std::trunc(answer.toNumber());
    if (number > TOP_LEVEL)
    {
        Tovan2::logFault(
            "WorkStation %s: \"getMiniGameLevel\" gave %s for the minigame \"%s\", above the top "
            "level %d; it plays at level %d\n",
            Tovan2::logName(station).c_str(), shownNumber(answer.toNumber()).c_str(),
            Tovan2::logName(name).c_str(), TOP_LEVEL, TOP_LEVEL);
        return TOP_LEVEL;
    }
    return static_cast<int>(number);
}

void WorkStation::openMiniGame(const std::string& name)
{
    Tovan2::Scene* scene = Tovan2::currentScene();
    if (!scene)
    {
        Tovan2::logPrintf("WorkStation %s: no scene to open the minigame \"%s\" in\n",
                          Tovan2::logName(getName()).c_str(), Tovan2::logName(name).c_str());
        return;
    }
    Tovan2::LuaVar table = getLuaTable();
    Tovan2::LuaState* host = table.getHost();
    if (!host)
        return;
    // A minigame is described by the global table of its name; without one no minigame opens and
    // the step's work ends as it does for a minigame that makes no dialog.
    if (!isMiniGameDescribed(*host, name))
    {
        const Tovan2::LuaVar own = host->getGlobals()[name];
        Tovan2::logFault(
            "WorkStation %s: the treatment step's \"miniGame\" names no minigame \"%s\" (the Lua "
            "global \"%s\" is %s, not a table); the step goes on without it\n",
            Tovan2::logName(getName()).c_str(), Tovan2::logName(name).c_str(), Tovan2::logName(name).c_str(),
            own.isNil() ? "nil" : own.typeName());
        return;
    }
    // The level script answers first; its answer may take this station or its patient away.
    Tovan2::WeakRef<WorkStation> alive(this);
    Tovan2::WeakRef<Character> patient(getOccupant(0));
    const bool hadPatient = patient.peek() != nullptr;
    const bool stationInWard = isInWard(this);
    const bool patientInWard = isInWard(patient.peek());
    const int level = askMiniGameLevel(getName(), name);
    if (!alive.peek())
        return;
    const char* gone = nullptr;
    if (stationInWard && !isInWard(this))
        gone = "the station left the ward";
    else if (hadPatient && (!patient.peek() || !isOccupant(patient.peek())))
        gone = "its patient left the station";
    else if (patientInWard && !isInWard(patient.peek()))
        gone = "its patient left the ward";
    if (gone)
    {
        Tovan2::logPrintf("WorkStation %s: %s while \"getMiniGameLevel\" was asked; the minigame \"%s\" "
                          "does not open and the treatment ends\n",
                          Tovan2::logName(getName()).c_str(), gone, Tovan2::logName(name).c_str());
        return;
    }
    // The minigame the game opens is the player's: no script's bound refuses what it makes.
    Tovan2::LuaMadeBounds::GameOwn own(host);
    const Tovan2::LuaVar config = describeMiniGame(*host, name, level);

    Tovan2::SmartPtr<Tovan2::Dialog> dialog(scene->createDialog(config));
    auto* miniGame = dynamic_cast<iMiniGameDialog*>(dialog.get());
    if (!miniGame)
    {
        Tovan2::logFault("WorkStation %s: the minigame \"%s\" makes no minigame dialog\n",
                         Tovan2::logName(getName()).c_str(), Tovan2::logName(name).c_str());
        // Kept by the scene otherwise, unshown, for the rest of the scene's life.
        if (dialog)
            scene->removeDialog(dialog.get());
        return;
    }
    m_miniGameDialog = dialog;
    m_miniGame = miniGame;
    miniGame->setStation(this);
    miniGame->setLevel(level - 1);
    if (iShellServices* shell = Tovan2::findService<iShellServices>())
        shell->animateDialogShow(dialog.get());
    scene->addChild(dialog.get());
    dialog->show();
    if (iCareLevelServices* care = Tovan2::findService<iCareLevelServices>())
        if (Tovan2::GameNode* layer = care->getMiniGameLayer())
            Tovan2::GameTree::appendChild(dialog.get(), layer);
}

void WorkStation::releaseMiniGame()
{
    Tovan2::SmartPtr<Tovan2::Dialog> dialog = std::move(m_miniGameDialog);
    iMiniGameDialog* miniGame = m_miniGame;
    m_miniGame = nullptr;
    if (!dialog)
        return;
    // A minigame still open plays for nobody now: it ends as failed and pays nothing, unless its
    // outcome is already decided.
    if (miniGame && !miniGame->isFinished())
        miniGame->onStationGone();
    if (Tovan2::Scene* scene = Tovan2::currentScene())
        scene->removeDialog(dialog.get());
    dialog->setObsolete(true);
}
