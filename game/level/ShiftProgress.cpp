#include "game/level/ShiftProgress.h"

#include "engine/core/system/LogFault.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/scenes/Scene.h"
#include "game/level/CareLevel.h"
#include "game/level/Layer.h"
#include "game/level/PlayerAnswer.h"
#include "game/world/tasks/TaskSystem.h"

#include <algorithm>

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

ShiftProgress::Signals ShiftProgress::read() const
{
    Signals now;
    // The clock moves the shift on until its end; past it, only the course and the ward do.
    now.elapsed =
        std::min(m_level.clock().getElapsedTime(), static_cast<float>(m_level.clock().getLevelDuration()));
    now.state = m_level.flow().getShiftState();
    now.patients = m_level.patients().getProgress();
    now.heartsShown = m_level.heartScore().getScore().getShown();
    now.heartsTarget = m_level.heartScore().getScore().getTarget();
    return now;
}

void ShiftProgress::frame(int ms)
{
    if (m_finished || !inPlay())
    {
        m_stillMs = 0;
        m_last = read();
        return;
    }
    const Signals now = read();
    const bool moved = !(now == m_last);
    m_last = now;
    // A player's dialog, balloon, shop or minigame explains a still shift.
    if (moved || playeranswer::findAnswerableOwner(m_level))
    {
        m_stillMs = 0;
        return;
    }
    m_stillMs += ms;
    if (m_stillMs < STALL_MS)
        return;
    m_stillMs = 0;
    if (!m_cleared)
    {
        m_cleared = true;
        std::string cleared = clearStops();
        Tovan2::logFault("CareLevel: the shift has not moved for %d s (its clock, course, patients and "
                         "hearts stood still) with nothing on screen for a player to answer; it is put "
                         "back in motion: %s\n",
                         STALL_MS / 1000, cleared.empty() ? "no stop it knows was held" : cleared.c_str());
        return;
    }
    m_finished = true;
    Tovan2::logFault("CareLevel: the shift, put back in motion once, has stood still again for %d s; it "
                     "finishes now\n",
                     STALL_MS / 1000);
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
