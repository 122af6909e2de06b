// The Lua class "Patient": its health, clothes and drop settings as properties, its heart row's
// visibility, and the health and present methods.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/system/LogFault.h"
#include "game/care/characters/Patient.h"
#include "game/care/hearts/HealthSprite.h"
#include "game/progress/ScriptNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

using Tovan2::LuaVar;

// A script's number as an integer within the 32-bit range; anything else is reported.
bool scriptInt(const LuaVar& value, int& out)
{
    // The second test catches not a number, which Lua counts as a number but which has no integer
    // value.
    if (!value.isNumber() || !(value.toNumber() == value.toNumber()))
    {
        Tovan2::LuaWrapperBase::argumentError(Tovan2::LuaWrapperBase::UnusableArguments);
        return false;
    }
    // Clamped before the cast, because converting an out-of-range double is undefined. The output
    // is written on success alone, so a caller's initial value survives a refusal.
    out = static_cast<int>(std::clamp(std::trunc(value.toNumber()), static_cast<double>(INT32_MIN),
                                      static_cast<double>(INT32_MAX)));
    return true;
}

// Each binding gives both a method name and a property name, so scripts can call getHealth or read
// health. The lambdas hold no state and pass straight on to the patient.
void registerProperties(const LuaVar& patientClass)
{
    // Scripts see the health as a name such as "cured", not as a number, and the setter below
    // takes the same names.
    bindGetter(patientClass, "getHealth", "health", [](Patient* self) { return self->getHealthName(); });
    // Computed on each read from the state, the target health and the level, so it has no setter;
    // dropHealth is the switch a script can set.
    bindGetter(patientClass, "getHealthDropping", "healthDropping",
               [](Patient* self) { return self->healthDropping(); });
    bindGetter(patientClass, "getDropHealth", "dropHealth",
               [](Patient* self) { return self->getDropHealth(); });
    bindGetter(patientClass, "getInHospitalClothes", "inHospitalClothes",
               [](Patient* self) { return self->isInHospitalClothes(); });
    bindGetter(patientClass, "getHasNormalClothes", "hasNormalClothes",
               [](Patient* self) { return self->hasNormalClothes(); });
    bindGetter(patientClass, "getHealthDropMultiplier", "healthDropMultiplier",
               [](Patient* self) { return self->getHealthDropMultiplier(); });

    // An unknown name is ignored without an error, and a known one still passes the limits of
    // addHearts.
    bindSetter(patientClass, "setHealth", "health",
               [](Patient* self, std::string name) { self->setHealthName(name); });
    bindSetter(patientClass, "setInHospitalClothes", "inHospitalClothes",
               [](Patient* self, bool value) { self->setInHospitalClothes(value); });
    bindSetter(patientClass, "setHasNormalClothes", "hasNormalClothes",
               [](Patient* self, bool value) { self->setHasNormalClothes(value); });
    bindSetter(patientClass, "setDropHealth", "dropHealth",
               [](Patient* self, bool value) { self->setDropHealth(value); });
    bindSetter(patientClass, "setHealthIconActive", "healthIconActive",
               [](Patient* self, bool value) { self->setHealthIconActive(value); });
    // Takes the raw Lua value so that a wrong type is reported here and the multiplier in force is
    // kept.
    bindSetter(patientClass, "setHealthDropMultiplier", "healthDropMultiplier",
               [](Patient* self, LuaVar value)
               {
                   if (!value.isNumber())
                   {
                       Tovan2::LuaWrapperBase::argumentError(Tovan2::LuaWrapperBase::UnusableArguments);
                       return;
                   }
                   // No range is applied. dropHealthTick multiplies each tick by it, so 2 makes 16
                   // ms count as 32 and 0 gives steps of 0.
                   self->setHealthDropMultiplier(static_cast<float>(value.toNumber()));
               });
    bindSetter(patientClass, "setSelectSound", "selectSound",
               [](Patient* self, std::string sound) { self->setSelectSound(sound); });
    bindSetter(patientClass, "setDoesDrool", "doesDrool",
               [](Patient* self, bool value) { self->setDoesDrool(value); });
}

void registerMethods(const LuaVar& patientClass)
{
    // The setter above is also the method "setHealthIconActive".
    bindMethod(patientClass, "addHealth",
               [](Patient* self, LuaVar hearts)
               {
                   // The script gets back the change really made, which the limits may have made
                   // smaller than the number it passed. An unusable argument is reported and
                   // returns 0 without touching the patient.
                   int count = 0;
                   return scriptInt(hearts, count) ? self->addHealth(count) : 0;
               });
    bindMethod(patientClass, "handPresent",
               [](Patient* self, LuaVar index)
               {
                   // The present is handed over just when the index is accepted as a whole number
                   // from 0 to MAX_PRESENT_INDEX.
                   int32_t value = 0;
                   if (scriptWholeNumber("Patient:handPresent", "index", index, 0, Patient::MAX_PRESENT_INDEX,
                                         "no present is handed", value))
                       self->handPresent(value);
               });
    // A function of the class rather than a method, so that what is no patient (a plain table, a
    // number) is refused with a line of its own instead of a script error.
    Tovan2::bindFunction(patientClass, "countPaid",
                         [](LuaVar value)
                         {
                             // The cast gives null both for a missing object and for an object of
                             // another class, so one test refuses them all.
                             auto* patient = dynamic_cast<Patient*>(value.toInterface());
                             if (!patient)
                             {
                                 Tovan2::logFault("Patient.countPaid: %s is no patient; nothing is counted\n",
                                                  value.typeName());
                                 // The script gets false, a plain answer it can branch on, and
                                 // continues.
                                 return false;
                             }
                             return patient->countPaid();
                         });
    // Lets a script give the patient a full new interval without changing the hearts.
    bindMethod(patientClass, "resetHealthDropTimer", [](Patient* self) { self->resetHealthDropTimer(); });
}

} // namespace

// Creates the class in the given Lua state and fills it, first its properties and then its
// methods.
void Patient::registerLuaClass(Tovan2::LuaState& host)
{
    // The base class is referred to by name when Patient is created, so it has to exist first. The
    // check keeps a base that is already registered from being registered again.
    if (!Tovan2::hasLuaClass(host, "CareCharacter"))
        CareCharacter::registerLuaClass(host);
    LuaVar patientClass = Tovan2::createCppClass(host, "Patient", "CareCharacter");
    // Without a class table there is nothing to bind to, so registration ends here.
    if (!patientClass.isTable())
        return;
    registerProperties(patientClass);
    registerMethods(patientClass);
}
