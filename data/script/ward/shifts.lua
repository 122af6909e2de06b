-- script/ward/shifts.lua: a shift's level description made from its plan. The shift scripts
-- (script/shifts/shiftR_S.lua) give the plan: room and shift, target and expert hearts, the
-- patients' arrivals and how long they wait patiently; this file adds the room, the treatments,
-- the things the shifts introduce, the difficulty and the rules' callbacks.

ward = ward or {}

-- What the shifts introduce, by level code (shift + 10 x room): the unlock notice shows each one
-- before its shift. The entertainment corners belong to rooms not built yet.
function ward.introductions()
    local introductions = {
        treatmentCounter = { levelId = 12, imageId = "UNLOCK_TREATMENT_COUNTER", headerId = "UNLOCK_COUNTER_HEADER",
                             textId = "UNLOCK_COUNTER_TEXT" },
        doubleHearts = { levelId = 13, imageId = "UNLOCK_DOUBLE_HEART", headerId = "UNLOCK_DOUBLE_HEADER",
                         textId = "UNLOCK_DOUBLE_TEXT", subTextId = "UNLOCK_DOUBLE_TIP" },
        goldenHearts = { levelId = 15, imageId = "UNLOCK_GOLDEN_HEART", headerId = "UNLOCK_GOLDEN_HEADER",
                         textId = "UNLOCK_GOLDEN_TEXT" },
        entertain1 = { levelId = 99 }, entertain2 = { levelId = 99 }, entertain3 = { levelId = 99 },
        entertain4 = { levelId = 99 }, entertain5 = { levelId = 99 },
    }
    -- Each room's special guest is announced before the shift that brings it.
    for room = 1, 5 do
        local look = ward.guestLook(room)
        introductions["guest" .. room] = {
            levelId = GUEST_SHIFT + 10 * room, imageId = "PORTRAIT_PATIENT_" .. look .. "_NORMAL",
            headerId = "UNLOCK_GUEST_HEADER", textId = "UNLOCK_GUEST_" .. look .. "_TEXT",
            subTextId = "UNLOCK_GUEST_TIP",
        }
    end
    return introductions
end

-- The shift of each room that brings its special guest.
GUEST_SHIFT = 4

-- The look of a room's special guest: a grandpa in the odd rooms, a grandma in the even ones.
function ward.guestLook(room)
    return room % 2 == 0 and "GRANDMA" or "GRANDPA"
end

-- How long a patient placed on a station offers its double hearts, in ms.
ward.DOUBLE_HEART_TIME = 5000

-- Per difficulty (the player's 0, 1, 2): the clock's speed, the extra patience of every heart and
-- the time, in ms, added to every minigame's limit.
ward.difficultySettings = {
    { timeSpeedMultiplier = 1, heartDropTime = 4000, miniGameTime = 10000 },
    { timeSpeedMultiplier = 1, heartDropTime = 0, miniGameTime = 4000 },
    { timeSpeedMultiplier = 1, heartDropTime = -3000, miniGameTime = 0 },
}

-- The timeline of arrivals: plan entries { at = ms, look = "MAN", steps = { ... } } in time order.
local function arrivalTriggers(arrivals)
    local triggers = {}
    local previous = 0
    for _, arrival in ipairs(arrivals) do
        local entry = { trigger = "patient", delay = math.max(1000, arrival.at - previous),
                        look = arrival.look, maxAge = arrival.maxAge, steps = arrival.steps,
                        patience = arrival.patience,
                        guest = arrival.guest, event = arrival.event }
        previous = previous + entry.delay
        triggers[#triggers + 1] = entry
    end
    return triggers
end

-- What the shift will draw, in the order it is wanted, for the level to load in the background
-- from its start (game/level/ShiftPreload.h): the first patient's look, the hero's and the
-- resident's, the balloons' icons, the effects and the sounds, then each look as its patient
-- arrives (in the postures of the room's stations only) with the pictures of the minigames that
-- patient plays, and the results card's sections.
local function preloadOf(plan, room)
    local postures, seenPosture = {}, {}
    for _, name in ipairs(room.stations or {}) do
        local treatment = ward.treatments[name]
        local posture = treatment and treatment.posture
        if posture and not seenPosture[posture] then
            seenPosture[posture] = true
            postures[#postures + 1] = posture
        end
    end
    local list, seen = {}, {}
    local function add(entry)
        if not seen[entry] then
            seen[entry] = true
            list[#list + 1] = entry
        end
    end
    local function addLook(look)
        local base = "PATIENT_" .. (ward.looks[look] and look or "MAN")
        -- A patient is made in its own clothes and dressed for the ward at once after.
        add(base .. "_NORMAL_IDLE_DOWN:characters")
        add(base .. "_IDLE:characters")
        add(base .. "_WALK:characters")
        for _, posture in ipairs(postures) do
            add(base .. "_" .. posture .. ":characters")
        end
    end
    local arrivals = {}
    for _, arrival in ipairs(plan.introPatients or {}) do
        arrivals[#arrivals + 1] = arrival
    end
    for _, arrival in ipairs(plan.arrivals or {}) do
        arrivals[#arrivals + 1] = arrival
    end
    if arrivals[1] then
        addLook(arrivals[1].look)
    end
    for _, people in ipairs({ room.heroDesc, room.residentDesc }) do
        if people and people.baseAnimation then
            add(people.baseAnimation .. ":characters")
        end
    end
    add("icons")
    add("particles")
    add("sound")
    -- Each patient's look as it arrives, followed by the pictures of the minigames it plays (the
    -- minigames' common frame, the resident, the bonus heart, the game's own pictures, the heading
    -- fonts and the portrait its card shows), so that the frame that opens a minigame does not
    -- wait for their decode. Only the games the shift plays: the whole section would hold up the
    -- first one behind the others.
    for _, arrival in ipairs(arrivals) do
        addLook(arrival.look)
        for _, step in ipairs(arrival.steps or {}) do
            local game = ward.miniGameTreatments[step]
            if game then
                add("MINIGAME:minigames")
                add("HEADING_GLOW:minigames")
                add("RESIDENT:minigames")
                add("BONUS_HEART_FLOATER:minigames")
                add(string.upper(game.miniGame) .. ":minigames")
                add("FONT_MINIGAME_HEADING:default")
                add("FONT_MINIGAME_HEADING2:default")
                add("PORTRAIT_PATIENT_" .. (ward.looks[arrival.look] and arrival.look or "MAN") .. ":characters")
            end
        end
    end
    add("cards")
    add("shift")
    return list
end

-- The level description of a shift. plan: room, shift, target, expert, arrivals, closeDelay (ms
-- after the last arrival), patience (ms per heart), tutorial (the first shift's arrows),
-- difficultySettings (a shift's own, in place of ward.difficultySettings).
function ward.shiftDescription(plan)
    if ward.events then
        ward.events.prepare(plan)
    end
    local room = ward.roomDescription(plan.room or 1)
    ward.stationNames = room.stations
    ward.currentRoom = plan.room or 1
    local desc = {
        class = "CareLevel", name = "ward",
        levelId = (plan.shift or 1) + 10 * (plan.room or 1), layoutId = plan.room or 1, areaId = 1,
        roomNumber = plan.room or 1, shiftNumber = plan.shift or 1,
        -- where the ten treasures hide (script/ward/hidden.lua)
        brindleObjects = ward.brindleObjects(),
        targetScore = plan.target, expertScore = plan.expert,
        -- kelvoTreatmentDropDuration: how long, in ms, a patient placed on a station offers double
        -- hearts once the shifts have introduced them (the little timer over its station).
        values = { closeDelay = plan.closeDelay or 30000, kelvoTreatmentDropDuration = ward.DOUBLE_HEART_TIME },
        difficultySettings = plan.difficultySettings or ward.difficultySettings,
        introductions = ward.introductions(),
        treatments = ward.treatmentSteps(room.stations, plan.room or 1),
        grid = room.grid, objects = room.objects, areas = room.areas, view = room.view,
        heroDesc = room.heroDesc, residentDesc = room.residentDesc,
        trigger = { class = "TriggerSystem", triggers = arrivalTriggers(plan.arrivals or {}) },
        hideGUI = plan.intro == true,
        gui = hudDesc,
        checkImage = "WORK_CHECK",
        door = room.door,
        patience = plan.patience,
        patientsDue = #(plan.arrivals or {}),
        tutorial = plan.tutorial,
        intro = plan.intro,
        introPatients = plan.introPatients,
        shiftDesc = {},
        preload = preloadOf(plan, room),
        createCharacter = ward.createCharacter,
        onLevelInitialized = ward.onLevelInitialized,
        fireTrigger = ward.fireTrigger,
        onClick = ward.onClick,
        onCancelChain = ward.onCancelChain,
        onShiftFinish = ward.onShiftFinish,
        onShiftPendingFinish = ward.onShiftPendingFinish,
        -- the level a minigame is played at, and what a won or lost one changes
        getMiniGameLevel = ward.getMiniGameLevel,
        incMiniGameLevel = ward.incMiniGameLevel,
        resetMiniGameLevel = ward.resetMiniGameLevel,
        onHintClosed = ward.onHintClosed,
    }
    -- The room's shop: its upgrades, the furniture the player may buy (the ward builds the stages
    -- bought) and what is recommended after each shift.
    if addRoomShop then
        addRoomShop(desc, plan.room or 1)
    end
    if ward.story then
        ward.story.prepare(desc, plan)
    end
    -- The shift's start applies what the player bought (faster work, quicker walks, ...).
    desc.shiftDesc.upgrades = desc.upgrades
    -- The game scene reads its heads-up display from its own description; a scene without one
    -- takes the ward's.
    if scene and hudDesc and scene.gui == nil and not plan.intro then
        scene.gui = hudDesc
    end
    ward.admitted = 0
    ward.treated = 0
    ward.turnedAway = 0
    ward.drooled = 0
    return desc
end

-- The shift is over: the level writes the results and the player's record (the class's own
-- "onShiftFinish", which this description's field stands in for); a shift of the room passed by
-- then brings the "First Day" trophy.
function ward.onShiftFinish(level)
    getClass("CareLevel").onShiftFinish(level)
    if player and player.getNumShiftsDoneOnLevel and player:getNumShiftsDoneOnLevel(ward.currentRoom or 1, 1) >= 1 then
        ward.awardTrophy(1)
    end
end

-- The clock ran out: the patients still inside are seen to, then the results card comes.
function ward.onShiftPendingFinish(level)
    logLine(string.format("Ward: the shift's time is up, %d of %d patients treated", ward.treated or 0,
                          ward.admitted or 0))
end

-- ---- the later rooms' shifts ---------------------------------------------------------------

-- A shift of rooms 2 to 5, planned from the room's treatments: each shift brings more patients,
-- more of them need two or three treatments, they arrive closer together and wait less patiently.
-- The plan is the same every time (its own little number sequence). The targets are shares of the
-- hearts the patients can pay when every one is treated in time; tuning (target, expert, patience,
-- closeDelay), when the shift's script gives it, replaces what the plan makes, and its closerBy
-- (ms) brings every arrival after the first that much sooner: a shift's script holds the numbers
-- measured for it (a quick player's hearts and the moment it is done, and a pace at which a slow
-- player's hesitation costs hearts). The experts ask for care: the quick player that follows the
-- rules' clicks at once reaches about half of them (five, three, two, two and one of the rooms'
-- shifts), a few hearts below what it earns; the others lie between its hearts and the most the
-- shift's patients can pay (five each, six once golden hearts come), where only a better order of
-- care, or the shop's upgrades, reaches.
function ward.plannedShift(room, shift, tuning)
    local stations = {}
    for _, place in ipairs(ward.roomStations[room] or ward.roomStations[1]) do
        stations[#stations + 1] = place[1]
    end
    local seed = room * 977 + shift * 131
    local function draw(n)
        seed = (seed * 16807) % 2147483647
        return seed % n
    end
    local looks = { "MAN", "WOMAN", "BOY", "GIRL" }
    local count = 5 + shift + math.floor(room / 2)
    local arrivals = {}
    local at = 2000
    local closerBy = tuning and type(tuning.closerBy) == "number" and tuning.closerBy or 0
    for i = 1, count do
        local wanted = 1
        if i % 3 == 0 or (shift >= 3 and i % 4 == 1 and i > 1) then
            wanted = 2
        end
        if shift == 5 and i % 6 == 0 then
            wanted = 3
        end
        local steps, used = {}, {}
        while #steps < math.min(wanted, #stations) do
            local name = stations[draw(#stations) + 1]
            if not used[name] then
                used[name] = true
                steps[#steps + 1] = name
            end
        end
        arrivals[i] = { at = at, look = looks[draw(#looks) + 1], steps = steps }
        -- The fourth shift's fourth patient is the room's special guest.
        if shift == GUEST_SHIFT and i == 4 then
            arrivals[i].look = ward.guestLook(room)
            arrivals[i].guest = true
        end
        at = at + 7000 + 1000 * wanted - 300 * shift - 200 * room + draw(2000) - closerBy
    end
    -- The first treatment of the shift at a station that has a minigame (in this room) is given
    -- in that minigame; names are taken in order so that the plan stays the same every time.
    local games = {}
    for name, game in pairs(ward.miniGameTreatments) do
        if game.rooms == nil or game.rooms[room] then
            games[#games + 1] = name
        end
    end
    table.sort(games)
    for _, game in ipairs(games) do
        local station = ward.miniGameTreatments[game].station
        -- A game given only to some patients (a baby scan) is the first such visit of a patient
        -- who is not the room's guest, and that patient takes the look the game needs.
        local patient = ward.miniGameTreatments[game].patient
        local given = false
        for _, arrival in ipairs(arrivals) do
            for k, name in ipairs(arrival.steps) do
                if name == station and not (patient and arrival.guest) then
                    arrival.steps[k] = game
                    if patient then
                        arrival.look = patient.look
                        arrival.maxAge = patient.maxAge
                    end
                    given = true
                    break
                end
            end
            if given then
                break
            end
        end
    end
    local hearts = 5 * count
    local plan = {
        room = room, shift = shift, arrivals = arrivals,
        target = math.floor(hearts * (0.56 + 0.02 * shift)), expert = math.floor(hearts * 0.88),
        patience = 17000 - 500 * shift - 200 * room, closeDelay = 32000,
    }
    for _, name in ipairs({ "target", "expert", "patience", "closeDelay" }) do
        if tuning and type(tuning[name]) == "number" then
            plan[name] = tuning[name]
        end
    end
    return plan
end

-- ---- the first shift's pointers ------------------------------------------------------------

-- How far over a patient's head the bottom of its arrow rests: the balloon and its badge take
-- about 70 pixels over the head and the arrow bobs 40 up and down; lower, it covers the face.
local PATIENT_ARROW_CLEARANCE = 112

-- In a tutorial shift, arrows show the way once: the first patient, then its station.
function ward.tutorial(event, patient)
    if not level or not level.tutorial or level.tutorialDone or hintManager == nil then
        return
    end
    if event == "arrived" and not level.tutorialStarted then
        level.tutorialStarted = true
        hintManager:placeArrow({ type = "down", parent = patient, name = "ward_tutorial", x = 0,
                                 y = -(patient:getHeight() + PATIENT_ARROW_CLEARANCE) })
    elseif event == "picked" and level.tutorialStarted then
        hintManager:removeArrows({ id = "ward_tutorial" })
        local station = level:getObject(patient.curStepValue)
        if station then
            hintManager:placeArrow({ type = "down", parent = station, name = "ward_tutorial" })
        end
    elseif event == "sent" and level.tutorialStarted then
        hintManager:removeArrows({ id = "ward_tutorial" })
        level.tutorialDone = true
    end
end
