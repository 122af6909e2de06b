// The rules a played shift's description must keep, checked once the ward is built: the room the
// patients queue in and its desks, the hero, a clock that runs at every difficulty, and a station
// for every treatment the timeline's patients need. A shift that breaks one builds without error
// but never fills or never ends, so each is reported as a fault of the description.
#include "game/level/CareLevel.h"

#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/LuaVar.h"
#include "game/level/LevelValueText.h"
#include "game/progress/PlayerQueries.h"
#include "game/world/areas/Room.h"
#include "game/world/events/TriggerSystem.h"
#include "game/world/stations/Station.h"

#include <cmath>
#include <set>
#include <string>

namespace
{

// Whether the value is a number a clock can run at.
bool isRunningSpeed(const Tovan2::LuaVar& speed)
{
    return speed.isNumber() && LevelClock::isShiftSpeed(speed.toNumber());
}

} // namespace

void CareLevel::checkShiftRules(const Tovan2::LuaVar& description)
{
    checkRoom(description);
    if (!tasks().getHero())
        descriptionFaults().report("the \"heroDesc\" (%s) makes no hero: nobody treats the patients",
                                   luaValueText(description["heroDesc"]).c_str());
    checkDifficultySettings();
    checkPatientTreatments();
}

void CareLevel::checkRoom(const Tovan2::LuaVar& description)
{
    const Tovan2::LuaVar areaId = description["areaId"];
    if (!areaId.isNumber())
        descriptionFaults().report("the \"areaId\" is %s, no number: the shift has no room for its patients",
                                   luaValueText(areaId).c_str());
    else if (!m_currentRoom.peek())
        descriptionFaults().report(
            "the \"areaId\" %s names no room of the \"areas\": the shift has no room for its "
            "patients",
            luaValueText(areaId).c_str());
    for (int i = 0; i < areas().getAreaCount(); ++i)
    {
        auto* room = dynamic_cast<Room*>(areas().getAreaByIndex(i));
        if (!room)
            continue;
        const std::pair<const char*, const std::string&> queues[] = {{"queueIn", room->getQueueIn()},
                                                                     {"queueOut", room->getQueueOut()}};
        for (const auto& queue : queues)
        {
            const std::string& desk = queue.second;
            // Only the shift's own room must have its lines; another names none or real ones.
            if (desk.empty() && room != m_currentRoom.peek())
                continue;
            auto* station = desk.empty() ? nullptr : dynamic_cast<Station*>(objects().findSpriteExt(desk));
            if (!station || !station->getQueue())
                descriptionFaults().report(
                    "the room %d (\"%s\"): its \"%s\" \"%s\" names no desk with a queue", room->getId(),
                    room->getName().c_str(), queue.first, desk.c_str());
        }
    }
}

void CareLevel::checkDifficultySettings()
{
    const Tovan2::LuaVar settings = getLuaTable()["difficultySettings"];
    if (!settings.isTable())
    {
        descriptionFaults().report(
            "the \"difficultySettings\" is %s, no list of the %d difficulties: the clock "
            "stands still and the shift never ends",
            luaValueText(settings).c_str(), iPlayerQueries::DIFFICULTY_COUNT);
        return;
    }
    for (int index = 1; index <= iPlayerQueries::DIFFICULTY_COUNT; ++index)
    {
        const Tovan2::LuaVar forDifficulty = settings.getAt(index);
        if (!forDifficulty.isTable())
        {
            descriptionFaults().report(
                "the \"difficultySettings\"[%d] is %s, no table: at that difficulty the clock "
                "stands still and the shift never ends",
                index, luaValueText(forDifficulty).c_str());
            continue;
        }
        const Tovan2::LuaVar speed = forDifficulty["timeSpeedMultiplier"];
        if (!isRunningSpeed(speed))
            descriptionFaults().report(
                "the \"difficultySettings\"[%d] \"timeSpeedMultiplier\" is %s, no speed from 0.01 to 100: "
                "the clock stands still and the shift never ends",
                index, luaValueText(speed).c_str());
        const Tovan2::LuaVar heartDrop = forDifficulty["heartDropTime"];
        if (!heartDrop.isNil() && !(heartDrop.isNumber() && std::isfinite(heartDrop.toNumber())))
            descriptionFaults().report(
                "the \"difficultySettings\"[%d] \"heartDropTime\" is %s, no number of ms", index,
                luaValueText(heartDrop).c_str());
    }
}

void CareLevel::checkPatientTreatments()
{
    TriggerSystem* timeline = triggers().getTriggerSystem();
    if (!timeline)
        return;
    // Each missing treatment once, with the first patient that needs it.
    std::set<std::string> reported;
    for (int i = 0; i < timeline->getTriggerCount(); ++i)
    {
        const Trigger* trigger = timeline->getTrigger(i);
        if (!trigger || !trigger->getData().isTable())
            continue;
        const Tovan2::LuaVar steps = trigger->getData()["steps"];
        for (Tovan2::LuaTableIterator step(steps); !step.atEnd(); ++step)
        {
            const std::string treatment = step.value().toString();
            const char* problem = nullptr;
            if (!findTreatment(treatment))
                problem = "which the \"treatments\" lack";
            else if (collectStations(treatment).empty())
                problem = "which no station of the ward gives";
            if (problem && reported.insert(treatment).second)
                descriptionFaults().report(
                    "the patient of the trigger %d (at %d ms) needs the treatment \"%s\" of its "
                    "\"steps\", %s",
                    i + 1, trigger->getTime(), treatment.c_str(), problem);
        }
    }
}
