/*
 * Runs a timed piece of work on a patient, then hands the patient an ExitTask. Loading makes the
 * patient the target object, and start and finish read it back from there, so this class keeps no
 * pointer of its own. Each of these steps runs the WorkTask part first.
 */
#include "game/world/tasks/DroolTask.h"

#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/scene/modifiers/ModifierFactory.h"
#include "game/world/characters/Character.h"
#include "game/world/context/LevelServices.h"
#include "game/world/stations/Station.h"
#include "game/world/tasks/ExitTask.h"
#include "game/world/timer/Timer.h"

namespace
{

constexpr int32_t kDroolDuration = 700;
constexpr const char* kDroolState = "drool";

} // namespace

DroolTask::DroolTask()
{
    setLuaClass("DroolTask");
    getTimer().setDuration(kDroolDuration);
}

void DroolTask::loadFromLua(const Tovan2::LuaVar& description)
{
    WorkTask::loadFromLua(description);
    const Tovan2::LuaVar value = description["patient"];
    auto* patient = dynamic_cast<Character*>(value.toInterface());
    if (!patient)
        return;
    // Only a patient that is the current selection is deselected and made unclickable; another one
    // keeps its clickable flag.
    iLevelServices* level = Tovan2::findService<iLevelServices>();
    if (level && level->getSelectedObject() == patient)
    {
        level->cancelSelectedObject();
        // Taken out of play while the resident helps it.
        if (patient->isClickable())
            patient->setClickable(false);
    }
    setTargetObject(patient);
}

bool DroolTask::start()
{
    if (!WorkTask::start())
        return false;
    // Asked at the start and not at loading, since the patient's state may change while the task
    // waits; false makes the task system cancel the task.
    auto* patient = dynamic_cast<Character*>(getTargetObject());
    return patient && patient->getState() == kDroolState;
}

void DroolTask::onFinish()
{
    WorkTask::onFinish();
    // Held: the station's leaving callbacks may take the patient out of the level.
    auto* target = dynamic_cast<Character*>(getTargetObject());
    Tovan2::SmartPtr<Character> patient = Tovan2::WeakRef<Character>(target).lock();
    if (!patient)
        return;
    if (Station* station = patient->getStation())
        station->leaveCharacter(patient.get());
    // Called on the patient, so that it and not this task's worker becomes the addressee.
    patient->addTask(std::make_shared<ExitTask>());
}

void DroolTask::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, "WorkTask"))
        WorkTask::registerLuaClass(host);
    Tovan2::createCppClass(host, "DroolTask", "WorkTask");
}

std::shared_ptr<Tovan2::SharedFactory> DroolTask::createFactory()
{
    return Tovan2::makeModifierFactory<DroolTask>();
}
