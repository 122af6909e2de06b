/*
 * Watches a played shift for standing still and gets it going again. Each frame is judged as moved
 * or stood, by the level clock before the time is up and by the ward's tail after it; standing
 * adds to m_lagMs and moving takes away from it. When the lag reaches STALL_MS, act first releases
 * every stop that clearStops knows, and if the shift stalls again before it has moved long enough,
 * finishes it through ShiftFlow. After that the watch is over for this object.
 */
#include "game/level/ShiftProgress.h"

#include "engine/core/system/LogFault.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/scenes/Scene.h"
#include "game/level/CareLevel.h"
#include "game/level/Layer.h"
#include "game/level/ShiftWaits.h"
#include "game/level/WardHolds.h"
#include "game/world/tasks/TaskSystem.h"

#include <algorithm>
#include <vector>

namespace
{

void progressAdd(std::string& list, const std::string& item)
{
    list += (list.empty() ? "" : ", ") + item;
}

} // namespace

bool ShiftProgress::inPlay() const
{
    const ShiftFlow& flow = m_level.flow();
    // The range test relies on the order of CareLevel::ShiftState: whatever lies between STARTING
    // and FINISHING, both included, counts as play.
    const int state = flow.getShiftState();
    // A played shift only: its timeline brings patients.
    return m_level.triggers().getTriggerSystem() != nullptr && !flow.areResultsWritten() &&
           !flow.isExiting() && state >= CareLevel::STARTING && state <= CareLevel::FINISHING;
}

bool ShiftProgress::courseStepped()
{
    const int state = m_level.flow().getShiftState();
    const bool stepped = state != m_lastState;
    m_lastState = state;
    return stepped;
}

bool ShiftProgress::moved()
{
    // Capped at the level's duration, so a clock running past its end is no movement: with a
    // duration of 100, going from 100 to 105 leaves elapsed at 100.
    const float elapsed =
        std::min(m_level.clock().getElapsedTime(), static_cast<float>(m_level.clock().getLevelDuration()));
    const bool ran = elapsed > m_lastElapsed;
    m_lastElapsed = elapsed;
    // Asked every frame: what went on in the tail before it is judged is not kept for later.
    const bool tailWentOn = m_level.shiftEnd().takeWentOn();
    return m_level.flow().isInTail() ? tailWentOn : ran;
}

void ShiftProgress::frame(int ms)
{
    // Both are asked before any return because they also store the last state and time; skipped on
    // some frames, they would later compare with stale values.
    const bool stepped = courseStepped();
    const bool movedOn = moved();
    if (m_finished || !inPlay() || stepped)
    {
        m_lagMs = 0;
        return;
    }
    // A player's own wait: nothing counts while it is open.
    if (shiftwaits::isPlayersWaitOpen(m_level))
        return;
    if (movedOn)
    {
        // Movement pays the lag back rather than wiping it, so a shift that jerks along is still
        // caught: 6000 ms stood and 2000 ms moved leave 4000.
        m_lagMs = std::max(0, m_lagMs - ms);
        // The movement adds up over separate stretches; standing in between does not reset it.
        // Once it reaches STALL_MS, the next stall is again answered by clearing, not by
        // finishing.
        if (m_cleared && (m_movedSinceClearMs += ms) >= STALL_MS)
            m_cleared = false;
        return;
    }
    // Before the clock has run out, what is open holds the count where it is (asked only of a shift
    // that stands); in the tail, the tail's own rule bounds what its dialogs hold.
    if (!m_level.flow().isInTail())
    {
        std::vector<Tovan2::GameNode*> open;
        shiftwaits::collectOpen(m_level, open);
        // Closed for less than a second, it counts as open: a card making way for the next.
        m_nothingOpenMs = open.empty() ? m_nothingOpenMs + ms : 0;
        // The frames of this grace are not added to the lag afterwards; counting begins with the
        // frame that passes it.
        if (m_nothingOpenMs <= WardHolds::OWNER_GONE_MS)
            return;
    }
    m_lagMs += ms;
    if (m_lagMs >= STALL_MS)
        act();
}

void ShiftProgress::act()
{
    // The count starts anew, so the cleared stops get another full STALL_MS of lag to show an
    // effect before the shift is finished.
    m_lagMs = 0;
    if (!m_cleared)
    {
        m_cleared = true;
        m_movedSinceClearMs = 0;
        const std::string cleared = clearStops();
        Tovan2::logFault(
            "CareLevel: the shift has stood %d s more than it moved (its clock or its tail stood) "
            "with nothing open that anyone waits on; it is put back in motion: %s\n",
            STALL_MS / 1000, cleared.empty() ? "no stop it knows was held" : cleared.c_str());
        return;
    }
    m_finished = true;
    Tovan2::logFault("CareLevel: the shift, put back in motion, has stood %d s more than it moved again "
                     "before it moved for %d s; it finishes now\n",
                     STALL_MS / 1000, STALL_MS / 1000);
    m_level.flow().finishStalled();
}

std::string ShiftProgress::clearStops()
{
    std::string cleared;
    const std::string holds = m_level.holds().releaseAll();
    if (!holds.empty())
        progressAdd(cleared, "the scripts' holds (" + holds + ")");
    if (m_level.story().isInStoryMode())
    {
        progressAdd(cleared, "story mode");
        // Story mode may be entered more than once, so it is ended until the level reports it is
        // out.
        while (m_level.story().isInStoryMode())
            m_level.endStory();
    }
    if (m_level.clock().isPaused())
    {
        progressAdd(cleared, "the level's pause");
        m_level.clock().clearPauses();
    }
    // An open minigame holds the ward rightly, so its pause and the suspended layers below are
    // left alone then.
    if (m_level.getPausedForMinigame() > 0 && !m_level.isMiniGameOpen())
    {
        progressAdd(cleared, "the ward's pause");
        while (m_level.getPausedForMinigame() > 0)
            m_level.decPausedForMinigame();
    }
    if (Layer* game = m_level.layers().getGameLayer();
        game && game->isSuspended() && !m_level.isMiniGameOpen())
    {
        progressAdd(cleared, "the ward's layers");
        m_level.setWardLayersSuspended(false);
    }
    Tovan2::Scene* scene = Tovan2::currentScene();
    // A suspended parent holds the level too, so the whole chain upwards is woken; the scene is
    // left to the step below, which names it as such and also covers a current scene outside this
    // chain.
    for (Tovan2::GameNode* node = &m_level; node; node = node->getParent())
        if (node->isSuspended() && node != scene)
        {
            progressAdd(cleared, node == &m_level ? std::string("the level's suspension")
                                                  : "the suspension of \"" + node->getName() + "\"");
            node->setSuspended(false);
        }
    if (scene && scene->isSuspended())
    {
        progressAdd(cleared, "the scene's suspension");
        scene->setSuspended(false);
    }
    if (TaskSystem* tasks = m_level.tasks().getTaskSystem(); tasks && tasks->isSuspended())
    {
        progressAdd(cleared, "the task system's suspension");
        tasks->setSuspended(false);
    }
    if (!m_level.clock().isTimerActive())
    {
        progressAdd(cleared, "the stopped timer");
        m_level.clock().setTimerActive(true);
    }
    if (!m_level.flow().getAddLevelTime())
    {
        progressAdd(cleared, "addLevelTime off");
        m_level.flow().setAddLevelTime(true);
    }
    if (!m_level.isGamePlayLevel())
    {
        progressAdd(cleared, "isGamePlayLevel off");
        m_level.setGamePlayLevel(true);
    }
    return cleared;
}
