// The level over time: the frame's tick, which runs the clock at the difficulty's speed, the
// shift's duration, the counted pause and story mode.
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/scene/modifiers/kinds/ModifierBlink.h"
#include "game/level/Level.h"
#include "game/progress/PlayerQueries.h"
#include "game/world/events/Event.h"
#include "game/world/tasks/TaskSystem.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace
{

// Null both when the service is absent and when it has no current player, so callers need only one
// check.
iPlayerQueries* currentPlayer()
{
    iPlayerQueries* player = Tovan2::findService<iPlayerQueries>();
    return player && player->hasCurrentPlayer() ? player : nullptr;
}

} // namespace

// The level's own frame runs unconditionally; only the clock and the event behind runClock can
// stand still.
void Level::tick(int ms)
{
    tickOwnFrame(ms);
    runClock(ms);
}

void Level::tickOwnFrame(int ms)
{
    // The task system first: task animations advance before the objects step their tasks.
    TaskSystem* taskSystem = m_tasks.getTaskSystem();
    if (taskSystem && !taskSystem->isSuspended())
        taskSystem->tick(ms);
    if (const std::shared_ptr<Tovan2::ModifierBlink>& pulse = m_presentation.getHighlightPulse())
        pulse->tick(ms);
    // The hover is worked out again after the task animations and the pulse have advanced, so it
    // is refreshed every frame even when the pointer does not move.
    m_input.updateHoveredObject();
    m_music.updateMusic(getLuaTable().getHost());
}

void Level::runClock(int ms)
{
    // This gate covers both the clock and the event below: while it answers false, neither
    // receives the frame's ms.
    if (!needsToAddLevelTime())
        return;
    // An inactive timer or a missing player stops only the clock; the event further down still
    // ticks.
    if (m_clock.isTimerActive() && currentPlayer())
    {
        // A missing or non-numeric setting reads as 0: the clock stands still.
        m_clock.advance(ms, clockSpeed());
    }
    // The event gets the frame's plain ms; the difficulty's speed goes to the clock alone.
    if (const std::shared_ptr<Event>& event = m_presentation.getEvent())
        event->onTick(ms);
}

float Level::clockSpeed()
{
    return static_cast<float>(getDifficultySetting("timeSpeedMultiplier").toNumber());
}

// Duration is the last trigger's delay plus "closeDelay": a last trigger at 60000 ms and a delay
// of 5000 give 65000. The sum is kept in 64 bits because calcValueI can answer as much as INT_MAX,
// which would overflow an int once the trigger's delay is added.
void Level::updateCloseDelay()
{
    // The shift closes after its timeline's last trigger; an empty timeline adds nothing.
    const int64_t lastTrigger =
        m_triggers.getTriggerSystem() ? std::max(m_triggers.getTriggerSystem()->getLastTriggerDelay(), 0) : 0;
    // Read as a float as well, because calcValueI turns NaN into 0 and the bad value could no
    // longer be told from a real zero.
    const float closeDelay = m_values.calcValue("closeDelay", 0.0f, nullptr);
    const int64_t duration = lastTrigger + m_values.calcValueI("closeDelay", 0, nullptr);
    // A shift that would run for days is a slip of the description: it ends after the longest.
    m_clock.setLevelDuration(duration);
    const bool notANumber = std::isnan(closeDelay);
    // The clock already has its duration here, so returning early skips only the report, which is
    // made once per level.
    if (m_longShiftLogged || (!notANumber && duration <= LONGEST_SHIFT_MS))
        return;
    m_longShiftLogged = true;
    // The number the description gave, beyond what a float holds.
    double given = static_cast<double>(closeDelay);
    // Taken straight from the level's "values" table, before multipliers and adders; when no
    // number stands there, the report shows the calculated value instead.
    const Tovan2::LuaVar written = getLuaTable()["values"].value()["closeDelay"].value();
    if (written.isNumber())
        given = written.toNumber();
    if (notANumber)
        descriptionFaults().report("the \"closeDelay\" %g is no number of ms: the shift lasts %d ms", given,
                                   m_clock.getLevelDuration());
    else
        descriptionFaults().report(
            "the \"closeDelay\" %g ms after the last trigger at %lld ms makes a shift longer "
            "than the longest, %d ms: it ends then",
            given, static_cast<long long>(lastTrigger), LONGEST_SHIFT_MS);
}

// Each miss (no player, no settings table, no table for the difficulty) gives back the same unset
// value, which clockSpeed reads as 0.
Tovan2::LuaVar Level::getDifficultySetting(const std::string& name)
{
    Tovan2::LuaVar& table = getLuaTable();
    Tovan2::LuaVar setting(table.getHost());
    iPlayerQueries* player = currentPlayer();
    if (!player)
        return setting;
    const Tovan2::LuaVar settings = table["difficultySettings"];
    const int difficulty = player->getDifficulty();
    // INT_MAX is turned away because the + 1 below would overflow.
    if (!settings.isTable() || difficulty == INT_MAX)
        return setting;
    // Difficulties count from 0 and Lua lists from 1: difficulty 0 reads entry 1, difficulty 2
    // reads entry 3.
    const Tovan2::LuaVar forDifficulty = settings.getAt(difficulty + 1);
    if (forDifficulty.isTable())
        setting = forDifficulty[name];
    return setting;
}

void Level::incPaused()
{
    m_clock.incPaused();
    setSuspended(true);
    onPaused();
}

void Level::decPaused()
{
    m_clock.decPaused();
    // Follows the clock's answer instead of lifting the suspension outright: after two incPaused
    // calls, the first decPaused leaves the level suspended.
    setSuspended(m_clock.isPaused());
}

bool Level::acceptsHeartScore(double amount)
{
    const int range = heartScoreRange();
    // Both ends of the range are accepted: with a range of 100, -100 and 100 pass and 100.5 does
    // not. NaN and infinities fail the first test.
    if (std::isfinite(amount) && std::fabs(amount) <= static_cast<double>(range))
        return true;
    // The flag keeps a script that repeats the bad score each frame from flooding the log.
    if (!m_heartScoreRefusalLogged)
    {
        m_heartScoreRefusalLogged = true;
        Tovan2::logFault(
            "Level: a heart score of %g is no number within the bar's range of %d; it is refused, "
            "as are later ones like it\n",
            amount, range);
    }
    return false;
}

// The position, the golden flag and the call name play no part here. Values of show other than the
// two counted ones leave the score alone, yet the answer is still true.
bool Level::addBonusHearts(int hearts, float /*x*/, float /*y*/, bool /*golden*/, HeartsShow show,
                           const char* /*call*/)
{
    if (show == HeartsShow::COUNT || show == HeartsShow::COUNT_SHOWN)
        m_heartScore.add(hearts, show == HeartsShow::COUNT_SHOWN);
    return true;
}

// Every kind taken here is undone by the same case in giveBackScriptHold, so a new kind needs a
// case in both.
void Level::takeScriptHold(HoldKind kind)
{
    switch (kind)
    {
    case HoldKind::LEVEL_PAUSE:
        incPaused();
        break;
    case HoldKind::SUSPENDED:
        setSuspended(true);
        break;
    case HoldKind::STORY:
        startStory();
        break;
    // A ward pause changes nothing in this class, neither here nor when it is given back.
    case HoldKind::WARD_PAUSE:
        break;
    }
}

void Level::giveBackScriptHold(HoldKind kind)
{
    switch (kind)
    {
    case HoldKind::LEVEL_PAUSE:
        decPaused();
        break;
    case HoldKind::SUSPENDED:
        setSuspended(false);
        break;
    case HoldKind::STORY:
        endStory();
        break;
    case HoldKind::WARD_PAUSE:
        break;
    }
}

void Level::startStory()
{
    m_story.start();
    // The hover is brought up to date at once instead of on the next frame; endStory leaves that
    // to the next tickOwnFrame.
    m_input.updateHoveredObject();
}

void Level::endStory()
{
    m_story.end();
}
