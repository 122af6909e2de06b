// The minigames of the data check: each built from its description as its work station builds it,
// at every level, with whatever the game logs meanwhile counted as a fault.
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/system/LogCapture.h"
#include "engine/scene/dialog/Dialog.h"
#include "game/care/stations/MiniGameDescription.h"
#include "game/care/stations/MiniGameDialog.h"
#include "game/care/stations/WorkStation.h"
#include "game/level/CurrentLevel.h"
#include "game/progress/player/CarePlayer.h"
#include "game/shell/CareApp.h"
#include "tools/datacheck/DataCheck.h"
#include "tools/datacheck/MiniGameStage.h"

namespace datacheck
{

namespace
{

// The minigames registered in the shared table "MiniGame" (each also the global of its name, which
// is how a work station finds it), sorted; and the shared table without them.
const char* const kRegisteredMiniGames = R"(return function()
    local names, shared = {}, {}
    if type(MiniGame) == "table" then
        for key, value in pairs(MiniGame) do
            if type(key) == "string" and type(value) == "table" and rawget(_G, key) == value then
                names[#names + 1] = key
            else
                shared[key] = value
            end
        end
    end
    table.sort(names)
    return { names = names, shared = shared }
end)";

// The levels a minigame is played at, as the level's scripts count them.
constexpr int kFirstLevel = 1;
constexpr int kLastLevel = iMiniGameDialog::MAX_LEVEL_INDEX + 1;

} // namespace

void DataCheck::checkRegisteredMiniGames()
{
    Tovan2::LuaState& lua = *m_game.getLuaState();
    const Tovan2::LuaVar found = lua.doString(kRegisteredMiniGames).call();
    if (!found.isTable())
        return;
    checkDescription(found["shared"], "MiniGame");
    // No shift opens these: they are played in no ward, with no level to tell their results to, not
    // in the last shift built.
    if (iCurrentLevel* levels = Tovan2::findService<iCurrentLevel>())
        levels->releaseCurrent();
    const Tovan2::LuaVar names = found["names"];
    for (int i = 1; names.isTable() && i <= names.length() && !stopped(); ++i)
        checkMiniGame(names.getAt(i).asStdString());
}

void DataCheck::checkMiniGame(const std::string& name)
{
    if (!m_checkedMiniGames.insert(name).second)
        return;
    Tovan2::LuaState& lua = *m_game.getLuaState();
    checkDescription(lua.getGlobal(name.c_str()), "minigame \"" + name + "\"");
    const bool named = !m_plays.names || m_plays.names->count(name) != 0;
    for (int level = kFirstLevel; level <= kLastLevel && !stopped(); ++level)
        if (m_plays.shares > 0 && m_shows++ % m_plays.shares == m_plays.share && named)
            checkMiniGameLevel(name, level);
}

void DataCheck::checkMiniGameLevel(const std::string& name, int level)
{
    const std::string where = "minigame \"" + name + "\" at level " + std::to_string(level);
    Tovan2::LuaState& lua = *m_game.getLuaState();
    std::vector<std::string> logged;
    bool dialog = true;
    MiniGameStage::Played played;
    {
        Tovan2::LogCapture capture;
        {
            const Tovan2::LuaVar description = describeMiniGame(lua, name, level);
            Tovan2::SmartPtr<Tovan2::FactoryNode> built =
                m_game.getObjectFactory()->createFromLua(description);
            auto* miniGame = dynamic_cast<iMiniGameDialog*>(built.get());
            auto* shown = dynamic_cast<Tovan2::Dialog*>(built.get());
            if (miniGame && shown)
            {
                // As the station sets it: 0 … 4.
                miniGame->setLevel(level - 1);
                // A first play at the first level shows the tutorial; later ones the level hint.
                std::string id;
                if (CarePlayer* player = CarePlayer::getCurrent();
                    player && description.readString("minigameID", id))
                {
                    if (level == kFirstLevel)
                        player->getMgTutStat().erase(id);
                    else
                        player->getMgTutStat().insert(id);
                }
                if (!m_stage)
                    m_stage = std::make_unique<MiniGameStage>(m_game);
                played = m_stage->play(*shown);
                m_played.push_back({name, level, played});
            }
            else
            {
                dialog = false;
            }
        }
        logged = capture.takeLines();
    }
    faults(where, logged);
    if (!dialog)
        fault(where, "its description makes no minigame dialog");
    else
        checkShow(where, played);
}

void DataCheck::checkShow(const std::string& where, const MiniGameStage::Played& played)
{
    if (!played.shown || played.ended || played.finished)
        return;
    const std::string frames = std::to_string(played.frames) + " frames";
    // The check's own stage failed it, or its data did: either way its play went unchecked.
    if (played.abandoned)
        fault(where,
              "the check's stage: it closed as abandoned after " + frames + "; its play went unchecked");
    else if (played.startFrame == 0)
        fault(where, "the check's stage: its play never started in " + frames);
    else if (played.closedEarly)
        fault(where, "the check's stage: it closed after " + frames + ", before its play came to its end");
    else if (played.overBound)
        fault(where,
              "the check's stage: it had not ended after " + frames + " (" +
                  std::to_string(played.frames * MiniGameStage::FRAME_MS / 1000) +
                  " s, its time limit and the check's slack)" +
                  (played.hadTutorial && !played.tutorialOver ? ", still in its first-play tutorial" : ""));
}

} // namespace datacheck
