// The part of the data check that plays the game by its own frames: every shift whole, the room
// selection and the trophy room, every dialog shown; whatever the game logs meanwhile is a fault
// of the shift, scene or dialog it came from.
#include "engine/app/data/DataManager.h"
#include "engine/core/containers/WeakRef.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/system/LogCapture.h"
#include "engine/scene/dialog/Dialog.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/scenes/Scene.h"
#include "game/shell/CareApp.h"
#include "tools/datacheck/DataCheck.h"
#include "tools/datacheck/GameFrames.h"
#include "tools/datacheck/ShiftPlayer.h"

#include <cstdio>
#include <filesystem>
#include <set>

namespace datacheck
{

namespace
{

bool isNamed(const std::optional<std::set<std::string>>& names, const std::string& name)
{
    return !names || names->count(name) != 0;
}

// The room and shift of a shift script's file name ("shift2_3.lua"); false for another name.
bool roomAndShift(const std::string& script, int& room, int& shift)
{
    const std::string file = std::filesystem::path(script).filename().u8string();
    return std::sscanf(file.c_str(), "shift%d_%d", &room, &shift) == 2 &&
           file == "shift" + std::to_string(room) + "_" + std::to_string(shift) + ".lua";
}

} // namespace

bool DataCheck::playsNext()
{
    return m_plays.shares > 0 && m_gamePlays++ % m_plays.shares == m_plays.share;
}

void DataCheck::playGame()
{
    GameFrames frames(m_game);
    if (!frames.canRun())
    {
        fault("game", "it has no task manager or scene manager: nothing was played");
        return;
    }
    for (const std::string& script : shiftScripts())
    {
        int room = 0;
        int shift = 0;
        if (!roomAndShift(script, room, shift))
            continue;
        if (playsNext() && isNamed(m_plays.shifts, script) && !stopped())
            playShift(frames, script, room, shift);
    }
    for (const char* name : PLAYED_SCENES)
        if (playsNext() && isNamed(m_plays.scenes, name) && !stopped())
            playScene(frames, name);
    if (playsNext() && !stopped())
        playDialogs(frames);
}

void DataCheck::playShift(GameFrames& frames, const std::string& script, int room, int shift)
{
    const std::string where = "shift " + script;
    ShiftPlayer::Played played;
    {
        Tovan2::LogCapture capture;
        played = ShiftPlayer(frames).play(room, shift);
        faults(where, capture.takeLines());
    }
    m_playedShifts.push_back({script, played});
    if (!played.ended && !played.stall.empty())
        fault(where, "the check's player: " + played.stall);
}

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

void DataCheck::playScene(GameFrames& frames, const std::string& name)
{
    const std::string where = "scene " + name;
    Tovan2::LogCapture capture;
    if (showScene(frames, name, where))
        frames.run(SCENE_MS);
    faults(where, capture.takeLines());
}

void DataCheck::playDialogs(GameFrames& frames)
{
    if (m_plays.dialogs && m_plays.dialogs->empty())
        return;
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
        if (!isNamed(m_plays.dialogs, name) || stopped())
            continue;
        // A dialog may have led away from the room selection: each is shown in one.
        Tovan2::Scene* scene = frames.settledScene();
        if (!scene || scene->getName() != DIALOG_SCENE)
        {
            const std::string where = std::string("scene ") + DIALOG_SCENE;
            Tovan2::LogCapture capture;
            const bool shown = showScene(frames, DIALOG_SCENE, where);
            faults(where, capture.takeLines());
            if (!shown)
                return;
        }
        playDialog(frames, name);
    }
}

void DataCheck::playDialog(GameFrames& frames, const std::string& name)
{
    const std::string where = "dialog " + name;
    Tovan2::LogCapture capture;
    const Tovan2::WeakRef<Tovan2::Scene> scene(frames.settledScene());
    Tovan2::Dialog* made = scene.peek() ? scene.peek()->getDialog(name) : nullptr;
    if (!made)
    {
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
    frames.run(CLOSE_MS);
    faults(where, capture.takeLines());
}

} // namespace datacheck
