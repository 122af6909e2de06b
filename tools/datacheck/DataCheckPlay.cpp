// The part of the data check that plays the game by its own frames: every shift whole, the room
// selection, the trophy room and the title, each room's shop, every dialog shown, and on each of
// them every control used (ScreenPresser); whatever the game logs meanwhile is a fault of the
// shift, scene, dialog or control it came from.
#include "engine/app/data/DataManager.h"
#include "engine/app/players/PlayerManager.h"
#include "engine/core/containers/WeakRef.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/system/LogCapture.h"
#include "engine/scene/dialog/Dialog.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/scenes/Scene.h"
#include "game/level/CareLevel.h"
#include "game/progress/player/CarePlayer.h"
#include "game/shell/CareApp.h"
#include "tools/datacheck/DataCheck.h"
#include "tools/datacheck/GameFrames.h"
#include "tools/datacheck/ScreenPresser.h"
#include "tools/datacheck/ShiftPlayer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>

namespace datacheck
{

namespace
{

// No set at all lets every name through, while an empty set lets none through.
bool isNamed(const std::optional<std::set<std::string>>& names, const std::string& name)
{
    return !names || names->count(name) != 0;
}

// The room and shift of a shift script's file name ("shift2_3.lua"); false for another name.
bool roomAndShift(const std::string& script, int& room, int& shift)
{
    const std::string file = std::filesystem::path(script).filename().u8string();
    // The scan alone takes any name that begins with the two numbers, so the name is built again
    // from them and compared whole. "shift2_3_old.lua" and "shift02_3.lua" both scan as 2 and 3
    // but differ from "shift2_3.lua", and are refused.
    return std::sscanf(file.c_str(), "shift%d_%d", &room, &shift) == 2 &&
           file == "shift" + std::to_string(room) + "_" + std::to_string(shift) + ".lua";
}

} // namespace

// Deals the plays out among several runs of the check, each given its own share. It has a side
// effect: a call takes the next number whether or not the play falls to this run, so it must be
// called once for each candidate, in the same order in every run.
bool DataCheck::playsNext()
{
    // With shares 3 and share 1, the plays numbered 1, 4, 7 and so on are this run's. With shares
    // 0 the first test fails, which keeps the remainder from dividing by zero, and nothing is
    // played.
    return m_plays.shares > 0 && m_gamePlays++ % m_plays.shares == m_plays.share;
}

// All the plays go on in one running game, so each may find the screen that the one before it left
// standing; the openers further down look at what is there before they bring up anything new.
void DataCheck::playGame()
{
    GameFrames frames(m_game);
    if (!frames.canRun())
    {
        fault("game", "it has no task manager or scene manager: nothing was played");
        return;
    }
    bool first = true;
    for (const std::string& script : shiftScripts())
    {
        int room = 0;
        int shift = 0;
        if (!roomAndShift(script, room, shift))
            continue;
        // The share is asked first, so that the number moves on even for a shift that the names or
        // a stop then rule out. Were the order changed, runs with different names would deal the
        // plays differently.
        if (playsNext() && isNamed(m_plays.shifts, script) && !stopped())
            playShift(frames, script, room, shift, first);
        // This turns false even if the first shift was not played here: only the first script in
        // the list gets the new player's treatment, and a run whose share lacks it gives that
        // treatment to none.
        first = false;
    }
    for (const char* name : PLAYED_SCENES)
        if (playsNext() && isNamed(m_plays.scenes, name) && !stopped())
            playScene(frames, name);
    // The game never shows these; a data folder may leave them out.
    for (const char* name : DESCRIBED_SCENES)
        if (playsNext() && isNamed(m_plays.scenes, name) && sceneDescribed(name) && !stopped())
            playScene(frames, name);
    for (int room = 1; room <= SHOP_ROOMS; ++room)
        if (playsNext() && isNamed(m_plays.scenes, SHOP_SCENE + std::to_string(room)) && !stopped())
            pressShop(frames, room);
    playDialogs(frames);
}

// Every play has its own log capture, and that block is closed before the shop's controls are
// used, as pressScreen captures and reports for itself. Only the first shift goes on to its shop,
// results card and scene.
void DataCheck::playShift(GameFrames& frames, const std::string& script, int room, int shift, bool first)
{
    const std::string where = "shift " + script;
    // The first shift is a new player's: played with its tips, answered by their controls, then
    // played once more by the same player; the shop after each play has its controls used (the
    // first its way on, the second the rest); then the controls of its results card and of its
    // scene are pressed.
    ShiftPlayer::Played played;
    for (int play = 0; play < (first ? 2 : 1); ++play)
    {
        {
            Tovan2::LogCapture capture;
            ShiftPlayer player(frames);
            ScreenPresser presser = makePresser(frames);
            // The answer holds the presser and the shift's name by reference, so both must outlive
            // the play below. Faults from a tip's controls are reported under the tip's own name,
            // not only the shift's.
            if (first)
                player.setHintAnswer([&](Tovan2::Dialog& hint)
                                     { presser.pressInTurn(hint, where + ", dialog " + hint.getName()); });
            played = player.play(room, shift, first);
            faults(where, capture.takeLines());
        }
        // A play that stalled is recorded too, before its outcome is looked at.
        m_playedShifts.push_back({script, played});
        // A stall counts only when the shift did not end; one noted in a play that still came to
        // its end is passed over.
        if (!played.ended && !played.stall.empty())
            fault(where, "the check's player: " + played.stall);
        for (const std::string& menu : played.menuFaults)
            fault(where, menu);
        if (first && played.shop && !stopped())
            pressShopAfterShift(frames, where, play == 0 ? ShopPresses::WayOn : ShopPresses::AllButWayOn);
    }
    if (!first)
        return;
    // The shift left alone comes first, then the one that is played. Each has its own screen name,
    // so a fault tells which of the two cards it came from.
    for (const bool leaveWardAlone : {true, false})
        if (!stopped())
            pressResultsCard(frames, where, room, shift, leaveWardAlone);
    if (!stopped())
        pressShiftScene(frames, where, room, shift);
}

// The three callbacks tie a presser to this check: what a press logged, a fault the presser found
// itself, and the player to be put back. They hold this object by pointer, so a presser must not
// outlive it.
ScreenPresser DataCheck::makePresser(GameFrames& frames)
{
    return ScreenPresser(
        frames,
        [this](const std::string& where, const std::vector<std::string>& logged)
        {
            // The control is recorded whether or not it logged anything, so the list tells what
            // was used and not just what failed.
            m_pressed.push_back(where);
            faults(where, logged);
        },
        [this](const std::string& where, const std::string& what) { fault(where, what); },
        [this] { restorePlayer(); });
}

// The one way in which screens are pressed. The open function returns the node whose controls are
// to be used, or null when it could not be brought up; choose may drop or reorder the controls,
// and stands tells whether the screen is still there.
void DataCheck::pressScreen(GameFrames& frames, const std::string& where,
                            std::function<Tovan2::GameNode*()> open,
                            std::function<std::vector<ScreenControl>(std::vector<ScreenControl>)> choose,
                            std::function<bool()> stands)
{
    // The checker plays on at the difficulty it had, whatever a press chose.
    CarePlayer* player = CarePlayer::getCurrent();
    // restorePlayer reads this later, during the presses. With no current player it is -1, which
    // makes restorePlayer leave the difficulty alone.
    m_difficulty = player ? player->getDifficulty() : -1;
    // What bringing the screen up logs is the screen's.
    Tovan2::LogCapture capture;
    makePresser(frames).pressAll({where, std::move(open), std::move(choose), std::move(stands)});
    faults(where, capture.takeLines());
}

// A shift that is still running is used again and only cleared of its dialogs. One that has ended,
// or has its shop open, is begun anew.
void DataCheck::pressShiftScene(GameFrames& frames, const std::string& where, int room, int shift)
{
    pressScreen(frames, where + ", scene game",
                [&frames, room, shift]() -> Tovan2::GameNode*
                {
                    CareLevel* level = frames.shift();
                    Tovan2::Scene* scene = frames.settledScene();
                    // A fresh screen is the shift running with nothing open over it.
                    if (!scene || !level || level->flow().getShiftState() != CareLevel::RUNNING ||
                        level->flow().getShopLevel())
                    {
                        ShiftPlayer::Played played;
                        if (!ShiftPlayer(frames).begin(room, shift, played))
                            return nullptr;
                        // Beginning the shift may have replaced the scene, so the pointer read
                        // before it is no longer the one to use.
                        scene = frames.settledScene();
                    }
                    if (!scene)
                        return nullptr;
                    scene->removeAllDialogs();
                    frames.run(ScreenPresser::SHOW_MS);
                    // The scene is read once more because the frames just run may have led to
                    // another one, or to none that is settled.
                    return frames.settledScene();
                });
}

// A scene may be described in either of two places, the data manager's list or the Lua table
// "scenes", and one of them is enough. An entry found in the list spares the look into Lua.
bool DataCheck::sceneDescribed(const std::string& name) const
{
    if (Tovan2::DataManager* data = m_game.getDataManager())
        for (const Tovan2::PropertyPtr& entry : data->getScenes().getChildren())
            if (entry && entry->getName() == name)
                return true;
    const Tovan2::LuaVar table = m_game.getLuaState()->getGlobal("scenes");
    return table.isTable() && !Tovan2::LuaVar(table[name.c_str()]).isNil();
}

void DataCheck::pressShop(GameFrames& frames, int room)
{
    pressScreen(frames, "shop of room " + std::to_string(room),
                [&frames, room]() -> Tovan2::GameNode*
                {
                    CarePlayer* player = CarePlayer::getCurrent();
                    Tovan2::SceneManager* scenes = frames.game().getSceneManager();
                    if (!player || !scenes)
                        return nullptr;
                    // Enough money for anything: every purchase can be made.
                    player->setMoney(std::max(player->getMoney(), SHOP_MONEY));
                    // All three must hold: a scene that has settled, a shift's level, and a shop
                    // open on that level. It serves both as the test for a shop already there and
                    // as the end of the wait below.
                    const auto shopShows = [&frames]
                    {
                        CareLevel* level = frames.shift();
                        return frames.settledScene() && level && level->flow().getShopLevel();
                    };
                    if (!shopShows())
                    {
                        // As the room details open it: the room's shop after its last shift.
                        player->setShiftIdAndFile(room, SHOP_SHIFT);
                        scenes->setTransition("defaultTransition");
                        Tovan2::Scene* game = scenes->createScene("game", "");
                        if (!game)
                            return nullptr;
                        // Both flags are set before the scene is made the next one, so they are
                        // there before any frame of it runs. The second also marks a shop opened
                        // for itself, by which shiftEndShopOf tells it from the shop after a
                        // shift.
                        game->getLuaTable()["directlyToShop"] = true;
                        game->getLuaTable()["returnToSelection"] = true;
                        scenes->setNextScene(game);
                        for (int ms = 0; !shopShows(); ms += GameFrames::FRAME_MS)
                            if (ms > SCENE_CHANGE_MS || !frames.step())
                                return nullptr;
                    }
                    // This cannot be null here: shopShows has just held, and it asks for a settled
                    // scene.
                    Tovan2::Scene* scene = frames.settledScene();
                    scene->removeAllDialogs();
                    frames.run(ScreenPresser::SHOW_MS);
                    return frames.settledScene();
                });
}

// Gives the named scene with no dialog over it. It keeps the one standing if the name fits and it
// is not obsolete, and otherwise shows a new one; null means that it could not be shown or did not
// stay.
Tovan2::Scene* DataCheck::freshScene(GameFrames& frames, const std::string& name)
{
    Tovan2::Scene* scene = frames.settledScene();
    if (!scene || scene->getName() != name || scene->isObsolete())
    {
        // What showing the scene logs is put down to the scene, even when a dialog's opener asked
        // for it.
        Tovan2::LogCapture capture;
        const bool shown = showScene(frames, name, "scene " + name);
        faults("scene " + name, capture.takeLines());
        if (!shown)
            return nullptr;
        scene = frames.settledScene();
    }
    if (scene)
        scene->removeAllDialogs();
    frames.step();
    return frames.settledScene();
}

// The checker is put back first, and only then are the others deleted, so that the current player
// is not among those removed. The deleting runs from the last index down: with three players it
// visits 2, 1, 0, and a removal does not shift the ones still to be visited.
void DataCheck::restorePlayer()
{
    Tovan2::PlayerManager* players = m_game.getPlayerManager();
    if (!players)
        return;
    // A press made another player current, or removed the checker.
    const int32_t checker = players->findPlayer(CHECKING_PLAYER);
    if (checker < 0)
        players->addPlayer(std::make_shared<CarePlayer>(Tovan2::UTF8String(CHECKING_PLAYER)));
    else if (players->findPlayer() != checker)
        players->selectPlayer(CHECKING_PLAYER);
    if (CarePlayer* player = CarePlayer::getCurrent(); player && m_difficulty >= 0)
        player->setDifficulty(m_difficulty);
    // The players a press made would change the next screen's list.
    for (int32_t index = players->getPlayerCount() - 1; index >= 0; --index)
        if (const std::string name = players->getPlayerName(index).str(); name != CHECKING_PLAYER)
            players->deletePlayer(name);
}

// True only when the very scene made here has settled; another one of the same name does not
// count. The scene manager is used untested, relying on playGame having stopped if the frames
// cannot run.
bool DataCheck::showScene(GameFrames& frames, const std::string& name, const std::string& where)
{
    Tovan2::SceneManager* scenes = m_game.getSceneManager();
    scenes->setTransition("defaultTransition");
    Tovan2::Scene* next = scenes->createScene(name, "");
    if (!next)
    {
        fault(where, "there is no such scene");
        return false;
    }
    // The scene may be destroyed while the frames run, and the weak reference then gives null. The
    // loop tests for that first, as otherwise a lost scene and no settled scene would compare as
    // equal.
    const Tovan2::WeakRef<Tovan2::Scene> scene(next);
    scenes->setNextScene(next);
    for (int ms = 0; ms < SCENE_CHANGE_MS; ms += GameFrames::FRAME_MS)
    {
        if (scene.peek() && frames.settledScene() == scene.peek())
            return true;
        if (!frames.step())
            return false;
    }
    fault(where, "the check: the scene did not show in " + std::to_string(SCENE_CHANGE_MS / 1000) + " s");
    return false;
}

// The scene first runs undisturbed for its time, and its controls are used afterwards. The opener
// takes the scene just played if it still stands.
void DataCheck::playScene(GameFrames& frames, const std::string& name)
{
    const std::string where = "scene " + name;
    {
        Tovan2::LogCapture capture;
        if (showScene(frames, name, where))
            frames.run(SCENE_MS);
        faults(where, capture.takeLines());
    }
    pressScreen(frames, where, [this, &frames, name] { return freshScene(frames, name); });
}

void DataCheck::playDialogs(GameFrames& frames)
{
    // An empty set would have every dialog refused below, so the names need not be gathered. The
    // skipped numbers do not matter, since dialogs are the last plays dealt out.
    if (m_plays.dialogs && m_plays.dialogs->empty())
        return;
    // The set merges a dialog described in both places into one play. It also sorts the names,
    // which the shares need: a Lua table yields its keys in no fixed order, and each run must
    // number the dialogs alike.
    std::set<std::string> names;
    const Tovan2::LuaVar table = m_game.getLuaState()->getGlobal("dialogs");
    for (Tovan2::LuaTableIterator it(table); table.isTable() && !it.atEnd(); ++it)
        if (it.key().isString())
            names.insert(it.key().asStdString());
    if (Tovan2::DataManager* data = m_game.getDataManager())
        for (const Tovan2::PropertyPtr& entry : data->getDialogs().getChildren())
            if (entry)
                names.insert(entry->getName());
    for (const std::string& name : names)
    {
        if (!playsNext() || !isNamed(m_plays.dialogs, name) || stopped())
            continue;
        // A dialog may have led away from the room selection: each is shown in one.
        Tovan2::Scene* scene = frames.settledScene();
        if (!scene || scene->getName() != DIALOG_SCENE)
        {
            const std::string where = std::string("scene ") + DIALOG_SCENE;
            Tovan2::LogCapture capture;
            const bool shown = showScene(frames, DIALOG_SCENE, where);
            faults(where, capture.takeLines());
            // Without the room selection there is nothing to show a dialog in, so the remaining
            // ones are given up too.
            if (!shown)
                return;
        }
        playDialog(frames, name);
        pressScreen(frames, "dialog " + name,
                    [this, &frames, name]() -> Tovan2::GameNode*
                    {
                        Tovan2::Scene* scene = freshScene(frames, DIALOG_SCENE);
                        Tovan2::Dialog* made = scene ? scene->getDialog(name) : nullptr;
                        if (!made)
                            return nullptr;
                        // The dialog may close itself during the frames below, so it is held
                        // weakly and looked at again afterwards. One that is gone or obsolete is
                        // returned as null, not as a screen to press.
                        const Tovan2::WeakRef<Tovan2::Dialog> dialog(made);
                        scene->addChild(made);
                        made->show();
                        frames.run(ScreenPresser::SHOW_MS);
                        Tovan2::Dialog* shown = dialog.peek();
                        return shown && !shown->isObsolete() ? shown : nullptr;
                    });
    }
}

// Shows the dialog untouched for a while and then closes it, so faults of its opening, running and
// closing come under its name before any control is used.
void DataCheck::playDialog(GameFrames& frames, const std::string& name)
{
    const std::string where = "dialog " + name;
    Tovan2::LogCapture capture;
    const Tovan2::WeakRef<Tovan2::Scene> scene(frames.settledScene());
    Tovan2::Dialog* made = scene.peek() ? scene.peek()->getDialog(name) : nullptr;
    if (!made)
    {
        // The log is reported first, so that the reason the game gave stands before the bare
        // statement that no dialog was made.
        faults(where, capture.takeLines());
        fault(where, "makes no dialog");
        return;
    }
    // As a scene opens one.
    const Tovan2::WeakRef<Tovan2::Dialog> dialog(made);
    scene.peek()->addChild(made);
    made->show();
    frames.run(DIALOG_MS);
    Tovan2::Dialog* open = dialog.peek();
    if (Tovan2::Scene* host = scene.peek(); host && open && !open->isObsolete())
        host->removeDialog(open);
    // Closing takes frames of its own, and what it logs must still fall into the capture, so the
    // lines are taken only after these.
    frames.run(CLOSE_MS);
    faults(where, capture.takeLines());
}

} // namespace datacheck
