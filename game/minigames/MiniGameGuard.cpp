// The minigame's guarded frame, run by the shift's referee: its pause of the ward, its script
// errors, its show, its decided end and its hide kept to their bounds (at once when the animation
// they wait on was cancelled), its checks and its clock, once a frame whatever its scripts do to
// its tree, its tick or the animations.
#include "engine/app/tasks/TaskTickUpdate.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogName.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/ModifierRoot.h"
#include "engine/scene/scenes/Scene.h"
#include "game/level/Level.h"
#include "game/level/ShiftReferee.h"
#include "game/minigames/MiniGame.h"

#include <algorithm>

namespace
{

// The withheld script errors are written at least this often while they go on.
constexpr int ERROR_REPORT_MS = 60000;
// The show fades in within a fraction of a second: one not ended after this was cancelled or held
// by a script, and the minigame would never start.
constexpr int SHOW_BOUND_MS = 5000;
// The end screen and the hide take a few seconds: a close not come after this never comes.
constexpr int HIDE_BOUND_MS = 20000;
// A decided play reaches its end within a couple of seconds of animation (a mark's blink, the
// judgement of a pose): one not ended after this is held by a script.
constexpr int DECIDED_BOUND_MS = 5000;

// Whether the modifier can still run: attached through its parents to an animation root, and not
// removed itself nor in the contents of a removed group (a removed modifier's followers still run,
// a removed group's contents never do). A paused one can.
bool canStillRun(const Tovan2::Modifier& modifier)
{
    if (modifier.isRemoved())
        return false;
    const Tovan2::Modifier* node = &modifier;
    for (Tovan2::Modifier::Ptr parent = node->getParent(); parent; parent = parent->getParent())
    {
        if (parent->isRemoved())
            if (const auto* group = dynamic_cast<const Tovan2::ModifierGroup*>(parent.get()))
            {
                const Tovan2::Modifier::List& contents = group->getContents();
                for (int32_t i = 0; i < contents.size(); ++i)
                    if (contents[i].get() == node)
                        return false;
            }
        node = parent.get();
    }
    return dynamic_cast<const Tovan2::ModifierRoot*>(node) != nullptr;
}

} // namespace

// ---- the minigame's guarded frame ----

bool MiniGame::attachGuard()
{
    ShiftReferee* referee = ShiftReferee::find();
    if (!referee)
        return false;
    referee->watch(this);
    return true;
}

bool MiniGame::isOverForTheReferee() const
{
    // Finished in its hide, it is watched until the hide takes it away; once closed it is over,
    // though it stays marked as hiding and something may still hold it.
    return isObsolete() || m_closed || (isFinished() && !isHiding());
}

bool MiniGame::refereeFrame(int ms)
{
    if (isOverForTheReferee())
        return false;
    // A script's hold on its level stops the tree's walk above it: its play is the player's, and is
    // walked here.
    if (isPassedByTheWalk() && !isHeldByTheGame())
        Tovan2::TaskTickUpdate::walkTree(this, ms);
    if (isOverForTheReferee())
        return false;
    guardFrame(ms);
    return !isOverForTheReferee();
}

bool MiniGame::isHeldByTheGame() const
{
    for (const Tovan2::GameNode* node = getParent(); node; node = node->getParent())
    {
        if (!node->isSuspended())
            continue;
        if (const auto* level = dynamic_cast<const Level*>(node))
        {
            if (level->isHeldByTheGame())
                return true;
        }
        else if (dynamic_cast<const Tovan2::Scene*>(node))
            return true;
    }
    return false;
}

bool MiniGame::isPassedByTheWalk() const
{
    if (isSuspended() || isObsolete())
        return false;
    bool passed = false;
    for (const Tovan2::GameNode* node = getParent(); node; node = node->getParent())
    {
        // Out of the ward's tree, it is not played at all.
        if (node->isObsolete())
            return false;
        passed = passed || node->isSuspended();
    }
    return passed;
}

namespace
{

// Why the node is out of the level's tree: above it the walk meets no level, or an obsolete node;
// null while it is in.
const char* whyOutOfLevel(const Tovan2::GameNode* node, const Tovan2::GameNode* level)
{
    for (; node != level; node = node->getParent())
    {
        if (!node)
            return "it is no longer in the ward";
        if (node->isObsolete())
            return "it was removed";
    }
    return nullptr;
}

} // namespace

void MiniGame::giveBackUnheldPause()
{
    const Tovan2::GameNode* level = m_wardPause.heldLevel();
    if (!level)
        return;
    const char* why = m_closed || isFinished() ? "it has closed" : whyOutOfLevel(this, level);
    if (!why)
        return;
    Tovan2::logPrintf("MiniGame \"%s\": %s while it held the ward's pause; the pause is given back\n",
                      Tovan2::logName(m_minigameId).c_str(), why);
    m_wardPause.release();
}

bool MiniGame::guardShow(int ms)
{
    // Each show has its own bound: a minigame shown again counts afresh.
    if (m_started || !m_shown || m_broken || m_closed || isFinished())
    {
        m_unstartedMs = 0;
        return false;
    }
    m_unstartedMs += ms;
    const std::shared_ptr<Tovan2::ModifierGroup>& show = getRunningAnimation();
    const bool cancelled = show && !canStillRun(*show);
    if (!cancelled && m_unstartedMs <= SHOW_BOUND_MS)
        return false;
    if (cancelled)
        Tovan2::logPrintf("MiniGame \"%s\": the animation of its show was cancelled; it starts now\n",
                          Tovan2::logName(m_minigameId).c_str());
    else
        Tovan2::logPrintf("MiniGame \"%s\": its show did not end within %d ms; it starts now\n",
                          Tovan2::logName(m_minigameId).c_str(), SHOW_BOUND_MS);
    setAlpha(1.0f);
    onShowHideFinished();
    return true;
}

void MiniGame::guardHide(int ms)
{
    m_hidingMs += ms;
    // Without a running animation to look at (none was made, or it was let go) only the bound
    // tells.
    const std::shared_ptr<Tovan2::ModifierGroup>& hide = getRunningAnimation();
    const bool cancelled = hide && !canStillRun(*hide);
    if (!cancelled && m_hidingMs <= HIDE_BOUND_MS)
        return;
    if (cancelled)
        Tovan2::logPrintf("MiniGame \"%s\": the animation of its end screen and hide was cancelled; it "
                          "closes now\n",
                          Tovan2::logName(m_minigameId).c_str());
    else
        Tovan2::logPrintf("MiniGame \"%s\": its hide did not end within %d ms; it closes now\n",
                          Tovan2::logName(m_minigameId).c_str(), HIDE_BOUND_MS);
    const Tovan2::SmartPtr<Tovan2::GameNode> keep(this);
    leaveScene();
    // Outside every scene the dialog is let go by itself, and its close runs then.
    if (!isObsolete())
        setObsolete(true);
    onClosed();
}

bool MiniGame::isDecided() const
{
    if (!m_started || m_finishRun || m_closed || m_tutorialMode || isAbandoned() || isFinished())
        return false;
    return m_lossDecided || m_winDecided ||
           m_rewards + static_cast<int>(m_awaitedRewards.size()) >= getGoal();
}

void MiniGame::guardDecision(int ms)
{
    if (!isDecided())
    {
        m_decidedMs = 0;
        return;
    }
    m_decidedMs += ms;
    const bool waitsOnAStep = std::any_of(m_endSteps.begin(), m_endSteps.end(),
                                          [](const std::weak_ptr<Tovan2::Modifier>& each)
                                          {
                                              const std::shared_ptr<Tovan2::Modifier> step = each.lock();
                                              return step && canStillRun(*step);
                                          });
    if (waitsOnAStep && m_decidedMs <= DECIDED_BOUND_MS)
        return;
    if (waitsOnAStep)
        Tovan2::logPrintf("MiniGame \"%s\": its outcome is decided and its end did not come within %d ms; it "
                          "ends now\n",
                          Tovan2::logName(m_minigameId).c_str(), DECIDED_BOUND_MS);
    else
        Tovan2::logPrintf("MiniGame \"%s\": its outcome is decided and the animation that brings its end was "
                          "cancelled; it ends now\n",
                          Tovan2::logName(m_minigameId).c_str());
    m_decidedMs = 0;
    finish();
}

void MiniGame::guardFrame(int ms)
{
    if (isHeldByTheGame())
        return;
    ms = std::max(0, ms);
    giveBackUnheldPause();
    m_errorReportMs += ms;
    if (m_errorReportMs >= ERROR_REPORT_MS)
    {
        m_errorReportMs = 0;
        logWithheldErrors();
    }
    if (isHiding())
    {
        guardHide(ms);
        return;
    }
    // Each hide has its own bound: a minigame hidden and shown again counts afresh.
    m_hidingMs = 0;
    // Started by its guard, its play begins with the next frame, as after its show's end.
    const bool startedNow = guardShow(ms);
    if (!closeIfTreatmentCannotGoOn())
    {
        checkTutorial(ms);
        if (!startedNow)
            runClock(ms);
        guardDecision(ms);
    }
}
