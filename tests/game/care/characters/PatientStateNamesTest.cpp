// The ward's state names: every state has the one spelling the scripts and the log use, a name no
// state has is refused with a log line, and what entering each state does to a patient.
#include "game/care/characters/PatientState.h"
#include "tests/game/care/characters/PatientTest.h"

#include <gtest/gtest.h>

#include <set>

namespace gametest
{
namespace
{

// These tests hold the mapping between PatientState values and the names scripts use, in both
// directions, and then what a state change does to a real patient. The two plain tests call only
// the lookup functions, while the fixture tests build patients and change their state from Lua or
// C++. A name no state has must stop before any state is entered, so neither the patient nor its
// Lua hook may notice it.
class PatientStateNamesTest : public PatientTest
{
};

TEST(PatientStateNames, EveryStateHasItsScriptSpellingAndComesBackFromIt)
{
    // The names the ward scripts compare and set; they must not change.
    const char* const spellings[] = {
        "idle",    "walking to queue",   "waiting in queue",   "walking to checkout", "waiting at checkout",
        "drag",    "walking to station", "waiting in station", "working in station",  "drool",
        "leaving", "leavingOnEnter",
    };
    // The loop below indexes spellings by enum value, so the array must follow the enum's order;
    // this check stops the build when the counts differ.
    static_assert(sizeof(spellings) / sizeof(spellings[0]) == PATIENT_STATE_COUNT, "one spelling per state");
    std::set<std::string> seen;
    for (int i = 0; i < PATIENT_STATE_COUNT; ++i)
    {
        const auto state = static_cast<PatientState>(i);
        const std::string& name = patientStateName(state);
        EXPECT_EQ(name, spellings[i]);
        EXPECT_EQ(patientStateByName(name), state) << name;
        EXPECT_TRUE(seen.insert(name).second) << name << " names two states";
    }
}

TEST(PatientStateNames, ANameOfNoStateHasNone)
{
    // These are near misses: wrong case, a trailing space, a doubled space, words split apart. The
    // lookup must match exactly, without trimming or folding case.
    for (const char* name : {"", "Idle", "idle ", "waiting  in queue", "leaving on enter", "sleeping"})
        EXPECT_EQ(patientStateByName(name), std::nullopt) << '"' << name << '"';
}

TEST_F(PatientStateNamesTest, AScriptsUnknownStateIsLoggedAndChangesNothing)
{
    Patient* made = patient();
    run("entered = 0\nfunction patient:onStateEnter(new, previous) entered = entered + 1 end");
    for (const char* change :
         {"patient.state = 'sleeping'", "patient:setState('Drool')", "patient:setState('')"})
    {
        // Capture restarts for each change, so a line logged by an earlier attempt cannot satisfy
        // a later one.
        testing::internal::CaptureStderr();
        run(change);
        const std::string logged = testing::internal::GetCapturedStderr();
        EXPECT_NE(logged.find("no state"), std::string::npos) << change << ": " << logged;
        EXPECT_EQ(made->getPatientState(), PatientState::IDLE) << change;
        EXPECT_EQ(made->getState(), "idle") << change;
    }
    EXPECT_EQ(number("entered"), 0) << "no hook runs for a refused state";

    // A known name from a script still takes.
    run("patient:setState('walking to station')");
    EXPECT_EQ(made->getPatientState(), PatientState::WALKING_TO_STATION);
    // The count of 1 shows the hook does work, so the 0 above means refusal and not a hook that
    // never runs.
    EXPECT_EQ(number("entered"), 1);
    run("entered = nil");
}

TEST_F(PatientStateNamesTest, EnteringEachStateSetsClickabilityTheTrophyCheckAndTheExitWalk)
{
    struct Case
    {
        PatientState state;
        bool clickable;
        int trophyChecks;
        int exitTasks;
    } cases[] = {
        {PatientState::IDLE, false, 0, 0},
        {PatientState::WALKING_TO_QUEUE, false, 0, 0},
        {PatientState::WAITING_IN_QUEUE, true, 1, 0},
        {PatientState::WALKING_TO_CHECKOUT, false, 0, 0},
        {PatientState::WAITING_AT_CHECKOUT, true, 0, 0},
        {PatientState::DRAG, true, 0, 0}, // nothing changes: it stays as it was
        {PatientState::WALKING_TO_STATION, false, 0, 0},
        {PatientState::WAITING_IN_STATION, false, 1, 0},
        {PatientState::WORKING_IN_STATION, false, 0, 0},
        {PatientState::DROOL, false, 0, 0},
        {PatientState::LEAVING, false, 0, 1},
        {PatientState::LEAVING_ON_ENTER, false, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(patientStateName(c.state));
        Patient* made = bedPatient();
        // Starting clickable makes each false in the table prove that entering the state cleared
        // it, and lets DRAG show that it leaves the value alone.
        made->setClickable(true);
        progress.levelConditionChecks = 0;
        made->setState(c.state);
        EXPECT_EQ(made->getPatientState(), c.state);
        EXPECT_EQ(made->isClickable(), c.clickable);
        EXPECT_EQ(progress.levelConditionChecks, c.trophyChecks);
        EXPECT_EQ(tasksOf<ExitTask>(made), c.exitTasks);
        made->setObsolete(true);
        step(0);
    }
}

} // namespace
} // namespace gametest
