-- script/ward/patients.lua: the patients' road through the ward as the rules drive it: arrival at
-- the door, the walk to a station, the walk to the check-out, paying, leaving, and the resident's
-- pick-up of a patient who ran out of hearts.

ward = ward or {}

-- The four looks of the ward's patients, with the people who wear them; the skin colour is the one
-- their pictures have (the minigames draw the patient's knee, hands, ... in it), the hair colour
-- one of "blond", "brown" and "black", the nearest to their pictures' (the guests' grey and
-- silver hair counts as blond).
ward.looks = {
    MAN = { gender = "male", skinColor = "light", hairColor = "brown", minAge = 24, maxAge = 78,
            names = { "Arthur", "Benno", "Carl", "Dario", "Emil", "Felix", "Gus", "Hugo" } },
    WOMAN = { gender = "female", skinColor = "tan", hairColor = "black", minAge = 22, maxAge = 80,
              names = { "Ada", "Berta", "Clara", "Dora", "Edna", "Frida", "Greta", "Hanna" } },
    BOY = { gender = "male", skinColor = "peach", hairColor = "blond", minAge = 5, maxAge = 12,
            names = { "Ben", "Tim", "Max", "Leo", "Sam", "Jon" } },
    GIRL = { gender = "female", skinColor = "dark", hairColor = "black", minAge = 5, maxAge = 12,
             names = { "Mia", "Ida", "Lea", "Zoe", "Ana", "Liv" } },
    -- The rooms' special guests.
    GRANDPA = { gender = "male", skinColor = "light", hairColor = "blond", minAge = 68, maxAge = 92, names = { "Albert", "Bruno", "Conrad", "Otto" } },
    GRANDMA = { gender = "female", skinColor = "brown", hairColor = "blond", minAge = 68, maxAge = 92, names = { "Agnes", "Berit", "Irma", "Olga" } },
}

-- The trophy of each room's special guest, looked after until it pays: rooms 1 to 5 give 21 to 25.
ward.guestTrophyOfRoom = { 21, 22, 23, 24, 25 }

-- Awards a trophy to the current player (nothing when it has it already or there is none).
function ward.awardTrophy(n)
    local trophies = player and player.trophyManager
    if trophies then
        trophies:awardTrophy(n, 1)
    end
end

-- What a patient who leaves in top health hands over at the check-out, drawn by weight
-- (randomFromWeightedTable) from a stream of its own, which the rest of the game's draws leave
-- alone and which goes on from shift to shift; the profile counts each present by its id.
ward.presentDraw = ward.presentDraw or newRandomStream()
ward.presents = {
    { id = "flowers", icon = "PRESENT_FLOWERS:icons", weight = 3 },
    { id = "chocolates", icon = "PRESENT_CHOCOLATES:icons", weight = 2 },
    { id = "card", icon = "PRESENT_CARD:icons", weight = 4 },
    draw = ward.presentDraw,
}

-- The healths in which a patient leaves with a present.
ward.presentHealth = { healthy = true, gold = true }

-- Hearts a patient pays at the check-out for each health, from "seriouslysick" (0) to "gold" (5):
-- the hearts its row shows.
ward.healthValue = { seriouslysick = 0, sick = 1, feelingbetter = 2, cured = 3, healthy = 4, gold = 5 }

-- The middle of what the player sees of an object, in window pixels: where a click on it lands.
function ward.screenCentre(object)
    local left = object:getScreenX() - (object:getX() - object:getLeft())
    local top = object:getScreenY() - (object:getY() - object:getTop())
    return math.floor(left + object:getWidth() / 2 + 0.5), math.floor(top + object:getHeight() / 2 + 0.5)
end

-- Where a click picks a waiting patient: the bubble of its treatment over its head. Its body is
-- no good: the next patient in the line stands close below, its bubble and hearts over the body.
function ward.bubblePoint(patient)
    local x = ward.screenCentre(patient)
    local top = patient:getScreenY() - (patient:getY() - patient:getTop())
    return x, math.floor(top - 40 + 0.5)
end

function ward.isPatient(object)
    return type(object) == "table" and object.classname == "Patient"
end

-- A patient at the door with the treatments of its arrival ({ look = "MAN", steps = {...} }; a
-- "maxAge" makes the look's patients no older).
function ward.admit(arrival)
    ward.admitted = (ward.admitted or 0) + 1
    local look = ward.looks[arrival.look] and arrival.look or "MAN"
    local person = ward.looks[look]
    local door = level.door or { 100, 262 }
    local patient = level:add({
        class = "Patient",
        name = "patient" .. ward.admitted,
        x = door[1], y = door[2],
        baseAnimation = "PATIENT_" .. look,
        walkSpeed = level.patientWalkSpeed or 150,
        healthDropTime = arrival.patience or level.patience or 12000,
        idleAnimTimeoutMin = 4000, idleAnimTimeoutMax = 9000,
        profileNames = person.names, minAge = person.minAge,
        maxAge = math.max(person.minAge, math.min(person.maxAge, arrival.maxAge or person.maxAge)),
        gender = person.gender,
        skinColor = person.skinColor, hairColor = person.hairColor,
        diseaseDesc = { class = "Disease", steps = arrival.steps or { "bandage" } },
    })
    if patient then
        patient.presents = ward.presents
        -- A guest keeps the shift open until it has gone (the level waits for special patients).
        if arrival.guest then
            patient.special = true
        end
        level:playDoorSound(patient)
        ward.tutorial("arrived", patient)
    end
    return patient
end

-- The patient leaves its queue place or station and walks to the station, which keeps a place
-- for it; there it is placed (and sits or lies down). False when it cannot go.
function ward.sendToStation(patient, station)
    local from = patient.station
    if from and from ~= station and not station:canPlace(patient) then
        return false
    end
    if from then
        from:leave(patient)
    end
    patient:resetQueueSpot()
    station:comeIn(patient)
    patient:setState("walking to station")
    local spot = station.exitPos
    taskSystem:addTask({
        class = "LuaTask", actor = patient,
        getWorkTarget = function(task) return { spot.x, spot.y } end,
        start = function(task) return ward.arriveAtStation(patient, station) end,
    })
    return true
end

-- The walk is over: the station takes the patient, unless its treatment changed meanwhile.
function ward.arriveAtStation(patient, station)
    if station:onObjectDrop(patient) then
        return true
    end
    -- The place is gone (the station was taken apart by a right click, say): back to the queue.
    patient:setState("idle")
    return false
end

-- A cured patient leaves its station for the check-out's line.
function ward.sendToCheckout(patient)
    local station = patient.station
    if station then
        station:leave(patient)
    end
    local checkout = level:getObject("checkout")
    local queue = checkout and checkout.queue
    if queue and patient:enterQueue(queue) then
        patient:setState("walking to checkout")
        return
    end
    -- No place at the check-out: it pays on the spot.
    ward.pay(patient)
end

-- At the check-out the patient pays after a moment at the counter.
local Patient = getClass("Patient")
local nativeStateEnter = ward.nativeStateEnter or getClass("Character").onStateEnter
ward.nativeStateEnter = nativeStateEnter

function Patient:onStateEnter(newState, previousState)
    nativeStateEnter(self, newState, previousState)
    -- The shift's tally of patients who found no place in the line, or ran out of hearts.
    if newState == "leavingOnEnter" and previousState ~= "leavingOnEnter" then
        ward.turnedAway = (ward.turnedAway or 0) + 1
        -- It came and leaves at once: the log counts it with those who paid or ran out of hearts.
        logLine("Ward: patient " .. self:getName() .. " finds the waiting line full and leaves")
    elseif newState == "drool" and previousState ~= "drool" then
        ward.drooled = (ward.drooled or 0) + 1
        logLine("Ward: patient " .. self:getName() .. " ran out of hearts and leaves")
    end
    if (newState == "leavingOnEnter" or newState == "drool") and newState ~= previousState then
        -- A patient lost breaks the run of check-outs (the game keeps that run itself).
        if ward.events then
            ward.events.lost(self)
        end
    end
    if newState == "waiting in queue" and self.hasDiseaseStepsLeft then
        local x, y = ward.bubblePoint(self)
        logLine(string.format("Ward: patient %s waits at %d,%d for %s", self:getName(), x, y,
                              tostring(self.curStepValue)))
    end
    if newState == "waiting at checkout" and not self.paying then
        self.paying = true
        local patient = self
        taskSystem:addTask({ class = "LuaTask", actor = patient, duration = level.checkoutTime or 700,
                             finish = function(task) ward.pay(patient) end })
    end
end

-- The hearts the patient shows go to the score; then it goes home.
function ward.pay(patient)
    if patient.paid then
        return
    end
    patient.paid = true
    local hearts = (ward.healthValue[patient.health] or 0) + 1
    patient:addHeartsWithFloater(hearts)
    logLine(string.format("Ward: patient %s pays %d hearts", patient:getName(), hearts))
    level:incPatientsHelped()
    ward.treated = (ward.treated or 0) + 1
    ward.countPaid(patient)
    if patient.special then
        ward.awardTrophy(ward.guestTrophyOfRoom[ward.currentRoom or 1] or 21)
    end
    if ward.events then
        ward.events.paid(patient)
    end
    -- The guest thanks the nurse first; the story sends it home.
    if ward.story and ward.story.guestPaid(patient) then
        return
    end
    patient:setState("leaving")
end

-- A patient who paid counts towards the player's lifetime healed, the shift's golden patients
-- and the run of check-outs in one shift with no patient lost in between; one in top health hands
-- over a present.
-- The game counts a patient once, as it pays at the check-out (Patient.countPaid says no, with a
-- line, to anything else); the game keeps those tallies itself and checks their trophies with them.
function ward.countPaid(patient)
    if not Patient.countPaid(patient) then
        return
    end
    if ward.presentHealth[patient.health] then
        patient:handPresent(0)
    end
end

-- ---- the resident takes patients who ran out of hearts --------------------------------------

function ward.startPickupDroolSequence(resident)
end

function ward.addPickupDroolSequence(resident, patient)
    taskSystem:addTask({ class = "DroolTask", actor = resident, patient = patient, duration = 900 })
end

function ward.endPickupDroolSequence(resident)
end
