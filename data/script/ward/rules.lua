-- script/ward/rules.lua: how the ward plays. The player clicks a waiting patient to pick it and
-- then the station that treats its next step: the patient walks there and sits or lies down, the
-- nurse (the hero) walks over and works, the patient recovers a heart and, with nothing left to
-- treat, walks to the check-out and pays its hearts into the shift's score. The resident, a doctor,
-- takes away patients who ran out of hearts. Arrivals come from the shift's timeline ("patient"
-- triggers). The rooms' layouts, the patients and the shift descriptions live in the files below.
--
-- Runs again before every shift (the game scene re-runs Main.lua and Scenes.lua), so it only
-- defines functions and tables.

ward = ward or {}

include("script/ward/rooms.lua")
include("script/ward/patients.lua")
include("script/ward/shifts.lua")
include("script/ward/story.lua")
include("script/ward/events.lua")
include("script/ward/hidden.lua")
include("script/ward/minigames.lua")

-- The shifts of the story, in order: the rooms whose shift scripts exist.
ward.roomsMade = 5
if shifts == nil then
    shifts = {}
    for room = 1, ward.roomsMade do
        for shift = 1, 5 do
            shifts[#shifts + 1] = string.format("script/shifts/shift%d_%d.lua", room, shift)
        end
    end
end
if getLevelIdxFromShiftIdx == nil then
    function getLevelIdxFromShiftIdx(room, shift)
        return (room - 1) * 5 + shift
    end
end

-- ---- what the player clicks ---------------------------------------------------------------

-- A patient the player may pick: waiting in the line, or standing about with a treatment to go
-- (the line was full when it came back from a station).
function ward.canPick(patient)
    if not ward.isPatient(patient) or not patient.hasDiseaseStepsLeft then
        return false
    end
    local state = patient:getState()
    return state == "waiting in queue" or state == "idle"
end

-- The level's click, before the clicked object's own: a click on a patient picks it.
function ward.onClick(level, object)
    if object and ward.isPatient(object) then
        if not ward.canPick(object) then
            return false
        end
        -- A patient whose next treatment is given where it rests gets it at once.
        local here = object.station
        if here and level:getObject(object.curStepValue) == here then
            level:resetSelectedObject()
            ward.sendToStation(object, here)
            ward.orderWork(here)
            return true
        end
        ward.select(object)
        return true
    end
    return false
end

function ward.select(patient)
    local previous = level:getSelectedObject()
    if previous then
        level:resetSelectedObject()
    end
    if previous == patient then
        ward.tutorial("picked none")
        return
    end
    level:setSelectedObject(patient)
    patient.selected = true
    logLine("Ward: patient " .. patient:getName() .. " picked")
    ward.tutorial("picked", patient)
end

-- The station's click, with or without a picked patient: the picked patient walks over, and the
-- nurse is sent to work there. A station that cannot take the patient blinks red.
local WorkStation = getClass("WorkStation")

function WorkStation:addToStationTask()
    local patient = level:getSelectedObject()
    if patient and ward.isPatient(patient) then
        if patient.station ~= self and not self:canPlace(patient) then
            self:blinkFaultySelection()
            return false
        end
        if not ward.sendToStation(patient, self) then
            self:blinkFaultySelection()
            return false
        end
        ward.orderWork(self)
        logLine("Ward: patient " .. patient:getName() .. " sent to " .. self:getName())
        ward.tutorial("sent", patient)
        return true
    end
    -- No patient picked: the nurse goes to a patient who waits on this station.
    local occupant = self:getOccupant(0)
    local waiting = (occupant and occupant:getState() == "waiting in station") or self.numIncoming > 0
    if waiting and not self.workOrdered then
        ward.orderWork(self)
        return true
    end
    return false
end

-- The nurse's work at the station, once per patient.
function ward.orderWork(station)
    if station.workOrdered or hero == nil then
        return
    end
    station.workOrdered = true
    taskSystem:addTask({ class = "WorkTask", actor = hero, target = station })
end

-- The treatment began: later clicks may order the next one.
function WorkStation:onTreatmentStart(task)
    self.workOrdered = false
end

-- At the end of a cure the patient gets its heart and frees the station: with a treatment to go it
-- walks back to the waiting line (two patients resting on each other's next station would block
-- both for good), with nothing left it heads for the check-out.
local nativeReward = ward.nativeReward or WorkStation.rewardPatient
ward.nativeReward = nativeReward

function WorkStation:rewardPatient(patient)
    nativeReward(self, patient)
    if not ward.isPatient(patient) then
        return
    end
    if patient.hasDiseaseStepsLeft then
        self:leave(patient)
    else
        ward.sendToCheckout(patient)
    end
end

-- A right click takes back the nurse's orders: the stations may be ordered again.
function ward.onCancelChain(level)
    for _, name in ipairs(ward.stationNames or {}) do
        local station = level:getObject(name)
        if station then
            station.workOrdered = false
        end
    end
end

-- ---- the shift's start and its timeline ---------------------------------------------------

-- The level is built: the desks learn their queues, and the shift starts with its card.
function ward.onLevelInitialized(level)
    for _, name in ipairs({ "reception", "checkout" }) do
        local desk = level:getObject(name)
        if desk then
            desk:onLevelInitialized()
        end
    end
    -- Built only to be left for its shop: the ward starts nothing of a shift (no places to tell,
    -- no ward sounds under the shop).
    if scene and scene.directlyToShop then
        return
    end
    -- Where the player finds the stations: the log tells it to whoever drives the game.
    for _, name in ipairs(ward.stationNames or {}) do
        local station = level:getObject(name)
        if station then
            local x, y = ward.screenCentre(station)
            logLine(string.format("Ward: station %s at %d,%d", name, x, y))
        end
    end
    -- The shift's guinea pig and treasure; the introduction's ward hides nothing.
    if not level.intro and level.roomNumber and level.shiftNumber then
        ward.hideThings(level, level.roomNumber, level.shiftNumber)
    end
    if level.patientsDue then
        logLine(string.format("Ward: %d patients are due", level.patientsDue))
    end
    if level.intro then
        level:setSpecialState()
        for _, arrival in ipairs(level.introPatients or {}) do
            ward.admit(arrival)
        end
        return
    end
    level:startGame(level.shiftDesc or {})
end

-- The shift's timeline: each "patient" trigger brings the patient it describes.
function ward.fireTrigger(level, name, data)
    if name == "patient" and type(data) == "table" then
        local patient = ward.admit(data)
        if patient and data.event and ward.events then
            ward.events.arrived(patient, data)
        end
    end
end

-- The hero and the resident of the description.
function ward.createCharacter(level, desc)
    return level:add(desc)
end
