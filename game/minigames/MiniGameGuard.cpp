// The minigame's guard and the minigame's guarded frame: its pause of the ward, its script errors,
// its checks and its clock, once a frame whatever its scripts do.
#include "game/minigames/MiniGameGuard.h"

#include "engine/core/system/Log.h"
#include "engine/core/system/LogName.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/scenes/Scene.h"
#include "game/level/Level.h"
#include "game/minigames/MiniGame.h"

namespace
{

// The withheld script errors are written at least this often while they go on.
constexpr int ERROR_REPORT_MS = 60000;

} // namespace

MiniGameGuard::MiniGameGuard(MiniGame& game) : m_game(&game) {}

bool MiniGameGuard::isOver() const
{
    auto* game = dynamic_cast<MiniGame*>(m_game.peek());
    return !game || game->isFinished() || game->isObsolete();
}

int MiniGameGuard::tick(int ms)
{
    // Held for the frame: the checks may close it, the scripts they call may drop it.
    const Tovan2::SmartPtr<Tovan2::GameNode> alive = m_game.lock();
    if (auto* game = dynamic_cast<MiniGame*>(alive.get()); game && !isOver())
        game->guardFrame(ms);
    if (!isOver())
        return -1;
    Tovan2::Modifier::finish();
    return ms;
}

void MiniGameGuard::finish()
{
    if (isOver())
        Tovan2::Modifier::finish();
}

void MiniGameGuard::setRemoved(bool removed)
{
    if (!removed || isOver())
        Tovan2::Modifier::setRemoved(removed);
}

// ---- the minigame's guarded frame ----

bool MiniGame::attachGuard()
{
    const std::shared_ptr<Tovan2::AnimTree> tree = Tovan2::getSceneContext().getAnimTree();
    if (!tree)
        return false;
    tree->add(std::make_shared<MiniGameGuard>(*this));
    return true;
}

bool MiniGame::isHeldByTheGame() const
{
    for (const Tovan2::GameNode* node = getParent(); node; node = node->getParent())
        if (node->isSuspended() &&
            (dynamic_cast<const Level*>(node) || dynamic_cast<const Tovan2::Scene*>(node)))
            return true;
    return false;
}

void MiniGame::giveBackUnheldPause()
{
    const Tovan2::GameNode* level = m_wardPause.heldLevel();
    if (!level)
        return;
    const char* why = nullptr;
    if (m_closed || isFinished())
        why = "it has closed";
    for (const Tovan2::GameNode* node = this; !why; node = node->getParent())
    {
        if (node == level)
            break;
        if (!node)
            why = "it is no longer in the ward";
        else if (node->isObsolete())
            why = "it was removed";
    }
    if (!why)
        return;
    Tovan2::logPrintf("MiniGame \"%s\": %s while it held the ward's pause; the pause is given back\n",
                      Tovan2::logName(m_minigameId).c_str(), why);
    m_wardPause.release();
}

void MiniGame::guardFrame(int ms)
{
    if (!isHeldByTheGame())
    {
        giveBackUnheldPause();
        m_errorReportMs += ms;
        if (m_errorReportMs >= ERROR_REPORT_MS)
        {
            m_errorReportMs = 0;
            logWithheldErrors();
        }
        if (!closeIfTreatmentCannotGoOn())
        {
            checkTutorial(ms);
            runClockOnce(ms);
        }
    }
    m_clockRan = false;
}
