#include "game/level/ShiftProgress.h"

#include "engine/core/system/LogFault.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/scenes/Scene.h"
#include "game/level/CareLevel.h"
#include "game/level/Layer.h"
#include "game/level/ShiftWaits.h"
#include "game/world/tasks/TaskSystem.h"

#include <algorithm>
#include <utility>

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
    const int state = flow.getShiftState();
    // A played shift only: its timeline brings patients.
    return m_level.triggers().getTriggerSystem() != nullptr && !flow.areResultsWritten() &&
           !flow.isExiting() && state >= CareLevel::STARTING && state <= CareLevel::FINISHING;
}

bool ShiftProgress::inTail() const
{
    const int state = m_level.flow().getShiftState();
    return state == CareLevel::PENDING_FINISH ||
           (state == CareLevel::RUNNING &&
            (m_level.flow().isTimeUp() ||
             m_level.clock().getElapsedTime() >= static_cast<float>(m_level.clock().getLevelDuration())));
}

bool ShiftProgress::moved()
{
    const float elapsed =
        std::min(m_level.clock().getElapsedTime(), static_cast<float>(m_level.clock().getLevelDuration()));
    const int state = m_level.flow().getShiftState();
    // Asked every frame: what went on in the tail before it is judged is not kept for later.
    const bool tailWentOn = m_level.shiftEnd().takeWentOn();
    const bool movedOn = elapsed != m_lastElapsed || state != m_lastState || tailWentOn;
    m_lastElapsed = elapsed;
    m_lastState = state;
    return movedOn;
}

void ShiftProgress::startAfresh()
{
    m_heldMs = 0;
    m_open.clear();
}

void ShiftProgress::frame(int ms)
{
    m_sincePressMs = std::exchange(m_pressed, false) ? 0 : std::min(m_sincePressMs + ms, PRESS_GAP_MS + 1);
    const bool movedOn = moved();
    if (m_finished || !inPlay() || movedOn || m_level.isMiniGameOpen())
    {
        m_stillMs = 0;
        startAfresh();
        return;
    }
    // A player's own wait or a window nobody is at: nothing counts, and the player's presses are
    // judged on from where they were when it closes.
    if (!m_windowActive || shiftwaits::isPlayersWaitOpen(m_level))
    {
        m_stillMs = 0;
        return;
    }
    std::vector<Tovan2::GameNode*> open;
    shiftwaits::collectOpen(m_level, open);
    if (judgeHeld(ms, open))
    {
        act("the player has pressed on", HELD_MS, "without moving the game on while the shift's clock stood");
        return;
    }
    m_stillMs = open.empty() ? m_stillMs + ms : 0;
    if (m_stillMs >= STALL_MS)
        act("the shift has not moved", STALL_MS,
            "(its clock and course stood) with nothing open that anyone waits on");
}

bool ShiftProgress::judgeHeld(int ms, const std::vector<Tovan2::GameNode*>& open)
{
    // The clock's own span only: before it, and in the tail, the course keeps its own bounds.
    if (m_level.flow().getShiftState() != CareLevel::RUNNING || inTail() || m_sincePressMs > PRESS_GAP_MS)
    {
        startAfresh();
        return false;
    }
    if (somethingClosed(open))
    {
        m_heldMs = 0;
        return false;
    }
    m_heldMs += ms;
    return m_heldMs >= HELD_MS;
}

bool ShiftProgress::somethingClosed(const std::vector<Tovan2::GameNode*>& open)
{
    const bool closed = std::any_of(m_open.begin(), m_open.end(),
                                    [](const Tovan2::WeakRef<Tovan2::GameNode>& was)
                                    {
                                        const Tovan2::GameNode* node = was.peek();
                                        return !node || node->isObsolete() || !node->getParent();
                                    });
    m_open.assign(open.begin(), open.end());
    return closed;
}

void ShiftProgress::act(const char* who, int forMs, const char* how)
{
    m_stillMs = 0;
    startAfresh();
    if (!m_cleared)
    {
        m_cleared = true;
        const std::string cleared = clearStops();
        Tovan2::logFault("CareLevel: %s for %d s %s; it is put back in motion: %s\n", who, forMs / 1000, how,
                         cleared.empty() ? "no stop it knows was held" : cleared.c_str());
        return;
    }
    m_finished = true;
    Tovan2::logFault("CareLevel: the shift, put back in motion once, stands again (%s for %d s %s); it "
                     "finishes now\n",
                     who, forMs / 1000, how);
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
        while (m_level.story().isInStoryMode())
            m_level.endStory();
    }
    if (m_level.clock().isPaused())
    {
        progressAdd(cleared, "the level's pause");
        m_level.clock().clearPauses();
    }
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
