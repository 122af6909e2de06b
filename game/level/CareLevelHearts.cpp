// The entries of the shift's hearts: a patient's pay, a station's finished work and a script's
// bonus. Every heart on the bar comes in through one of them, and each holds its bounds here, below
// every script binding, so that no path of a script or of the game skips them.
#include "game/level/CareLevel.h"

#include "engine/core/geometry/Color.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/sprite/ImageByName.h"
#include "game/care/characters/Patient.h"
#include "game/world/effects/ScoreFloater.h"
#include "game/world/stations/Station.h"
#include "game/world/tasks/TaskSystem.h"
#include "game/world/tasks/WorkTask.h"

#include <algorithm>
#include <string>

namespace
{

constexpr const char* kHeartFloaterImage = "HEALTH_ADD_FLOATER:icons";

} // namespace

// Returns true once the hearts are counted and on their way to the bar. The checks come before the
// first change, so a refused call leaves the score and the patient's paid mark as they were.
bool CareLevel::payPatientHearts(Patient& patient, int hearts, float x, float y)
{
    if (hearts <= 0)
        return false;
    // The first test that applies names the refusal: a patient never admitted that brings too many
    // hearts is reported as not admitted. The last text spells the limit out, so a change to
    // WORTH_HEARTS needs the text changed too.
    const char* refusal = !m_patients.isAdmitted(&patient) ? "was never admitted by the ward"
                          : m_patients.hasPaid(&patient)   ? "has brought its hearts already"
                          : hearts > Patient::WORTH_HEARTS ? "brings more than its worth of 6"
                                                           : nullptr;
    if (refusal)
        return refuseHearts(std::string("patient ") + refusal,
                            "Patient:addHeartsWithFloater: patient \"" + Tovan2::logName(patient.getName()) +
                                "\" " + refusal + "; its " + std::to_string(hearts) + " hearts are refused");
    // Its hearts are its treatment's, as its count as healed is: the patient says why not.
    if (const char* why = patient.whyNotPaying())
    {
        // The patient is not marked as paid here, so a later call can still bring its hearts.
        patient.refusePay(why);
        return false;
    }
    // One payment is all a patient gets, even below its worth: after a call with 2 hearts, a
    // second with 4 ends at the hasPaid test.
    m_patients.markPaid(&patient);
    m_score.countTreatedPay();
    m_score.countPlayHearts(hearts);
    floatHeartsToBar(hearts, x, y);
    return true;
}

// Pays for a finished work at most once. A work is told apart by its running number, and
// m_paidWorks keeps the last number paid for at each station.
bool CareLevel::earnWorkHearts(Station& station, const WorkTask* work, int hearts, float x, float y)
{
    if (hearts <= 0)
        return false;
    // Entries whose station is gone are dropped first. This has to come before the search below,
    // because erasing would invalidate the iterator it returns.
    m_paidWorks.erase(std::remove_if(m_paidWorks.begin(), m_paidWorks.end(),
                                     [](const PaidWork& paid) { return !paid.station.peek(); }),
                      m_paidWorks.end());
    auto paid = std::find_if(m_paidWorks.begin(), m_paidWorks.end(),
                             [&station](const PaidWork& entry) { return entry.station.peek() == &station; });
    // A running work has its start number in the level's task system; a script's own call has none.
    const bool nurses = work && work->getTargetObject() == &station && tasks().getHero() &&
                        dynamic_cast<Object*>(work->getActor()) == tasks().getHero() &&
                        work->getTaskSystem() == tasks().getTaskSystem() && work->getRunningNumber() != 0;
    const int worth = station.getWorkHeartsWorth();
    // The nurse test must stay first: it rules out a null work, which the next test reads. With 7
    // as the last number paid at the station, a finish numbered 7 or 5 is refused and 8 goes on to
    // the worth test.
    const char* refusal = !nurses ? "is of no running work of the nurse's"
                          : paid != m_paidWorks.end() && work->getRunningNumber() <= paid->work
                              ? "is of a work paid for already"
                          : hearts > worth ? "earns more than one work can"
                                           : nullptr;
    if (refusal)
        return refuseHearts(std::string("work ") + refusal,
                            "Station:onWorkFinish: a finish at station \"" +
                                Tovan2::logName(station.getName()) + "\" " + refusal +
                                " (one work earns at most " + std::to_string(worth) + "); its " +
                                std::to_string(hearts) + " hearts are refused");
    // The station's entry is overwritten and not added to, so the list holds one entry per
    // station. The iterator from the search is still valid, as nothing has changed the list since.
    if (paid == m_paidWorks.end())
        m_paidWorks.push_back({Tovan2::WeakRef<Station>(&station), work->getRunningNumber()});
    else
        paid->work = work->getRunningNumber();
    m_score.countPlayHearts(hearts);
    floatHeartsToBar(hearts, x, y);
    return true;
}

// The limit is asked for positive amounts alone; zero or less goes straight to the display step. A
// refused bonus returns before the switch, so none of its hearts reach the bar.
bool CareLevel::addBonusHearts(int hearts, float x, float y, bool golden, HeartsShow show, const char* call)
{
    if (hearts > 0 && !m_score.takeBonusHearts(hearts))
        return refuseHearts(
            std::string("bonus ") + call,
            std::string(call) + ": a bonus of " + std::to_string(hearts) +
                " hearts would bring the shift's bonus hearts past the " +
                std::to_string(m_score.getPlayHearts()) + " its play has brought (" +
                std::to_string(m_score.getBonusHearts()) +
                " so far); it is refused, as are later ones of the call, the hearts stay at " +
                std::to_string(heartScore().getScore().getTarget()));
    // Only FLY passes the golden flag on; FLOAT sends plain hearts with their number. The two
    // COUNT kinds add to the heart score directly and ignore the position.
    switch (show)
    {
    case HeartsShow::FLY:
        heartsToBar(hearts, x, y, golden);
        break;
    case HeartsShow::FLOAT:
        floatHeartsToBar(hearts, x, y);
        break;
    case HeartsShow::COUNT:
    case HeartsShow::COUNT_SHOWN:
        heartScore().add(hearts, show == HeartsShow::COUNT_SHOWN);
        break;
    }
    return true;
}

// The kind is the key that keeps the log short: it holds the reason but no patient or station
// name, so a second patient refused for the same reason logs nothing. The result is false each
// time, which lets callers return it directly.
bool CareLevel::refuseHearts(const std::string& kind, const std::string& line)
{
    if (m_heartRefusalsSaid.insert(kind).second)
        Tovan2::logFault("%s\n", line.c_str());
    return false;
}

void CareLevel::floatHeartsToBar(int hearts, float x, float y)
{
    if (hearts == 0)
        return;
    // The hearts set off before the scene and the image are looked up, so a failure below costs
    // the floating number and not the hearts.
    heartsToBar(hearts, x, y, false);
    // The count floats where it was earned on the screen, in the current scene; without its heart
    // image the count still shows.
    const std::string count = std::to_string(hearts);
    Tovan2::Scene* scene = Tovan2::currentScene();
    if (!scene)
    {
        Tovan2::logPrintf("CareLevel: no current scene; the count of %d hearts does not float\n", hearts);
        return;
    }
    if (std::shared_ptr<Tovan2::Image> icon = Tovan2::findImageByName(kHeartFloaterImage))
    {
        ::showScoreFloater(icon, count, x, y, scene, Tovan2::Color(1.0f, 1.0f, 1.0f), 0);
        return;
    }
    Tovan2::logFault("CareLevel: no floater image \"%s\"; the count floats alone\n", kHeartFloaterImage);
    ::showScoreFloater(count, x, y, scene);
}
