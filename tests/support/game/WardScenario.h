#pragma once
// A small ward built from a Lua level description as a shift's level builds it, for the tests and
// benchmarks that play a shift headless: a room with a reception desk, an x-ray and a plaster
// station, a check-out desk, the hero, and rules that play the player's part. The rules select the
// longest-waiting patient whose station is free, click that station (which puts the patient on it
// and orders the hero's work there), and send every treated patient to the check-out and out.
// Patients arrive by "admitPatient"; the caller ticks the level with fixed steps. A treatment is
// named after the station that gives it, as the patients look their station up by that name.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/node/GameNode.h"
#include "engine/core/object/ObjectFactory.h"
#include "game/level/CareLevel.h"
#include "game/world/stations/Desk.h"

#include <string>

namespace gametest
{

// The ward's description, as the global "wardDesc".
inline const char* wardDescriptionScript()
{
    return R"LUA(
wardDesc = {
    class = 'CareLevel', name = 'ward', levelId = 12,
    introductions = { doubleHearts = { levelId = 11 }, goldenHearts = { levelId = 40 },
                      treatmentCounter = { levelId = 11 } },
    treatments = {
        xray = { class = 'Step', workIcon = 'ICON_XRAY', workSound = 'SND_XRAY', animation = 'WORK',
                 duration = 3000, cureDuration = 2000 },
        plaster = { class = 'Step', workIcon = 'ICON_PLASTER', animation = 'WORK',
                    duration = 2000, cureDuration = 1500 },
    },
    grid = { class = 'Grid', gridWidth = 40, gridHeight = 24, cellWidth = 32, cellHeight = 16,
             x = 0, y = 0 },
    objects = {
        { class = 'Desk', name = 'reception', x = 160, y = 300, workPos = { 160, 320 },
          queueDesc = { class = 'Queue',
                        positions = { { { 200, 330 }, { 240, 330 }, { 280, 330 }, { 320, 330 },
                                        { 360, 330 }, { 400, 330 } } } } },
        { class = 'WorkStation', name = 'xray', x = 600, y = 200, treatment1 = 'xray',
          characterPos = { 600, 210 }, workPos = { 640, 230 }, stationIcon = 'ICON_XRAY',
          clockPos = { 0, -80 } },
        { class = 'WorkStation', name = 'plaster', x = 800, y = 200, treatment1 = 'plaster',
          characterPos = { 800, 210 }, workPos = { 840, 230 }, stationIcon = 'ICON_PLASTER',
          clockPos = { 0, -80 } },
        { class = 'CheckOutDesk', name = 'checkout', x = 160, y = 120, stationIcon = 'ICON_CHECKOUT',
          queueDesc = { class = 'Queue', positions = { { { 200, 150 }, { 240, 150 }, { 280, 150 } } } } },
        { class = 'Character', name = 'hero', x = 500, y = 300, walkSpeed = 400 },
    },
    areas = {
        { class = 'Room', name = 'exam', id = 1, areas = { { 0, 0, 1280, 384 } },
          queueIn = 'reception', queueOut = 'checkout', exits = { { 40, 360 } } },
    },
    heroName = 'hero',
}
)LUA";
}

// The player's part and the arrivals, as level scripts.
inline const char* wardRulesScript()
{
    return R"LUA(
ward = { admitted = 0, treated = 0, left = 0 }

-- A new patient at the door with the treatment plan.
function ward.admitPatient(steps)
    ward.admitted = ward.admitted + 1
    return level:add({ class = 'Patient', name = 'patient' .. ward.admitted, x = 40, y = 360,
                       walkSpeed = 300, diseaseDesc = { class = 'Disease', steps = steps } })
end

-- The station ordered: a selected patient is put on it, and the hero works there.
local WorkStation = getClass('WorkStation')
function WorkStation:addToStationTask()
    local patient = level:getSelectedObject()
    if patient then
        level:resetSelectedObject()
        local from = patient:getStation()
        if from then from:leave(patient) end
        patient:resetQueueSpot()
        if not self:onObjectDrop(patient) then return false end
    end
    taskSystem:addTask({ class = 'WorkTask', actor = hero, target = self })
    return true
end

-- A patient whose treatment at a station is over gets up: with treatments left it queues for the
-- next one; treated, it goes to the check-out, is taken there, and leaves.
function ward.sendTreatedPatients()
    for _, patient in ipairs(level.patients) do
        if patient:getState() == 'idle' and patient.hasDiseaseStepsLeft then
            local station = patient:getStation()
            if station then station:leave(patient) end
        elseif patient:getState() == 'idle' then
            local station = patient:getStation()
            if station then station:leave(patient) end
            local checkout = level:getObject('checkout')
            if checkout:onObjectDrop(patient) then
                ward.treated = ward.treated + 1
                patient:setState('leaving')
            end
        end
    end
end

-- The player's click: the first patient waiting in the queue whose station is free.
function ward.treatNext()
    if taskSystem:hasAnyTaskFor(hero) then return false end
    for _, patient in ipairs(level.patients) do
        if patient:getState() == 'waiting in queue' then
            local stationName = patient.curStepValue
            local station = level:getObject(stationName)
            if station and station:getOccupant(0) == nil then
                level:setSelectedObject(patient)
                return station:onClick()
            end
        end
    end
    return false
end
)LUA";
}

// The ward of the description, current and built below the parent as a shift's level builds it
// (its layers, grid, objects, rooms, view and the rest), then the desks' queues and the hero; its
// shift runs (as after its begin card) unless told otherwise. Null when the description makes no
// care level.
inline CareLevel* buildWard(Tovan2::ObjectFactory& factory, Tovan2::GameNode* parent,
                            const Tovan2::LuaVar& desc, bool running = true)
{
    Tovan2::SmartPtr<Tovan2::FactoryNode> made = factory.createFromLua(desc);
    auto* level = dynamic_cast<CareLevel*>(made.get());
    if (!level)
        return nullptr;
    parent->addChild(level);
    for (Tovan2::GameNode* child = level->layers().getGameLayer()->firstChild(); child;
         child = child->getSibling())
        if (auto* desk = dynamic_cast<Desk*>(child))
            desk->onLevelInitialized();
    std::string heroName;
    if (desc.readString("heroName", heroName))
        level->tasks().setHero(level->objects().findObject(heroName));
    if (running)
        level->flow().shiftStartEnd();
    return level;
}

} // namespace gametest
