-- script/ward/rooms.lua: the rooms' furniture and the treatments they give. A room is its backdrop,
-- the stations of its treatments (each named after its treatment, which is how patients find
-- them), the reception with its waiting line, the check-out with its line, and decorations.
-- Each object is a list of descriptions, one per stage the shop sells: a station has three (the
-- ward builds the one bought, the shop shows them all), everything else one.
-- Positions are floor points in screen pixels (1024 x 768): furniture stands on its bottom centre.

ward = ward or {}

-- The walk grid: 32 x 16 pixel cells over the whole screen; the back wall is not walkable.
local CELL_W, CELL_H = 32, 16
local WALL_ROWS = 16

local function wallRows()
    local rows = {}
    for row = 1, 768 / CELL_H do
        rows[row] = string.rep(row <= WALL_ROWS and "#" or ".", 1024 / CELL_W)
    end
    return rows
end

-- The cells furniture blocks: its width, and 'depth' rows behind its front edge.
local function footprint(width, depth)
    local cells = {}
    local half = math.floor(width / 2 / CELL_W)
    for dx = -half, half do
        for dy = -depth, -1 do
            cells[#cells + 1] = { dx, dy }
        end
    end
    return cells
end

-- How each treatment is given: the hero's work, the patient's recovery and the posture the patient
-- takes on the station (seated, lying, standing on the scale).
ward.treatments = {
    bandage = { icon = "ICON_BANDAGE", duration = 3000, cure = 2000, posture = "SIT" },
    medicine = { icon = "ICON_MEDICINE", duration = 2500, cure = 2500, posture = "SIT" },
    checkup = { icon = "ICON_CHECKUP", duration = 4000, cure = 1500, posture = "LAY" },
    weigh = { icon = "ICON_WEIGH", duration = 2000, cure = 1000, posture = "WEIGHING" },
    xray = { icon = "ICON_XRAY", duration = 4000, cure = 2000, posture = "LAY" },
    plaster = { icon = "ICON_PLASTER", duration = 4500, cure = 3000, posture = "LAY" },
    bloodpressure = { icon = "ICON_BLOODPRESSURE", duration = 3000, cure = 1500, posture = "SIT" },
    ultrasound = { icon = "ICON_ULTRASOUND", duration = 4000, cure = 2000, posture = "LAY" },
    laser = { icon = "ICON_LASER", duration = 3500, cure = 2500, posture = "SIT" },
}

-- Treatments the player gives in a minigame at a station: the step's name, the station it is given
-- at, the minigame (its table in script/minigames), the rooms whose planned shifts give it (a
-- set of room numbers; none: every room that has the station) and, for a game only some patients
-- take, the look and the oldest age of the patient it is given to.
ward.miniGameTreatments = {
    bandaid = { station = "bandage", miniGame = "Bandaid" },
    measurepressure = { station = "bloodpressure", miniGame = "BloodPressure" },
    readchart = { station = "checkup", miniGame = "Chart", rooms = { [2] = true } },
    germmatch = { station = "medicine", miniGame = "GermMatch", rooms = { [4] = true } },
    lasertrace = { station = "laser", miniGame = "Laser", rooms = { [5] = true } },
    planthair = { station = "laser", miniGame = "PlaceHair", rooms = { [5] = true } },
    yoga = { station = "weigh", miniGame = "Yoga", rooms = { [2] = true } },
    removal = { station = "bandage", miniGame = "Removal", rooms = { [3] = true } },
    xraypuzzle = { station = "xray", miniGame = "XRay", rooms = { [3] = true } },
    -- "ultrasound" is the plain treatment at that station.
    ultrascan = { station = "ultrasound", miniGame = "UltraSound", rooms = { [4] = true },
                  patient = { look = "WOMAN", maxAge = 41 } },
    -- the second checkup of a shift in room 2 (sorted after "readchart", which takes the first)
    sorespot = { station = "checkup", miniGame = "SoreSpot", rooms = { [2] = true } },
}

-- Whether the room's shifts give the minigame treatment (its rooms, or every room with its station).
local function givesMiniGame(game, room)
    return game.rooms == nil or game.rooms[room] == true
end

-- The level's treatment steps for the treatments given, and the minigame steps of their stations
-- that the room gives: the shift's end counts the minigames of these steps played at the top
-- level, so a game the room never offers must not count there.
function ward.treatmentSteps(names, room)
    local steps = {}
    for _, name in ipairs(names) do
        local t = ward.treatments[name]
        steps[name] = { class = "Step", value = name, workIcon = t.icon, animation = "WORK",
                        duration = t.duration, cureDuration = t.cure }
    end
    for name, game in pairs(ward.miniGameTreatments) do
        local t = steps[game.station] and givesMiniGame(game, room or 1) and ward.treatments[game.station]
        if t then
            steps[name] = { class = "Step", value = game.station, miniGame = game.miniGame, workIcon = t.icon,
                            animation = "WORK", cureDuration = t.cure }
        end
    end
    return steps
end

-- Where, around a station standing at (x, y), the patient is placed (seat), arrives and leaves
-- (stand), and the nurse works (work), as the station pictures are drawn; how wide and deep the
-- station blocks the floor, and how tall its picture is (the work clock shows above it).
local geometry = {
    bandage = { seat = { -52, 0 }, stand = { -52, 52 }, work = { 110, 6 }, width = 170, depth = 3, height = 130 },
    medicine = { seat = { -50, 0 }, stand = { -50, 52 }, work = { 104, 6 }, width = 170, depth = 3, height = 196 },
    checkup = { seat = { -12, -38 }, stand = { -12, 50 }, work = { -142, 10 }, width = 230, depth = 4, height = 120 },
    weigh = { seat = { -8, -6 }, stand = { -70, 4 }, work = { 80, 6 }, width = 100, depth = 2, height = 150 },
    xray = { seat = { -23, -36 }, stand = { -23, 50 }, work = { -150, 10 }, width = 240, depth = 4, height = 170 },
    plaster = { seat = { -23, -34 }, stand = { -23, 50 }, work = { -150, 10 }, width = 240, depth = 4, height = 124 },
    bloodpressure = { seat = { -35, 0 }, stand = { -35, 52 }, work = { 90, 6 }, width = 160, depth = 3, height = 170 },
    ultrasound = { seat = { -30, -36 }, stand = { -30, 50 }, work = { -160, 10 }, width = 250, depth = 4, height = 150 },
    laser = { seat = { -43, 0 }, stand = { -43, 52 }, work = { 110, 6 }, width = 180, depth = 3, height = 170 },
}

local function offset(x, y, d)
    return { x + d[1], y + d[2] }
end

-- The stages a station can be upgraded to in the shop; stage 1 is the plain one every room has.
ward.stationStages = 3

-- The picture of a station's stage: "STATION_BANDAGE", "STATION_BANDAGE_2", "STATION_BANDAGE_3".
local function stationPicture(treatment, stage)
    local base = "STATION_" .. string.upper(treatment)
    if stage <= 1 then
        return base
    end
    return base .. "_" .. stage
end

-- The work station of the treatment at one stage, standing at the floor point (x, y).
local function stationStage(treatment, x, y, stage)
    local g = geometry[treatment]
    local description = {
        class = "WorkStation", name = treatment, x = x, y = y, anchor = "bottom",
        baseAnimation = stationPicture(treatment, stage), defaultSection = "objects",
        treatment1 = treatment, clickable = true,
        stationIcon = ward.treatments[treatment].icon,
        stationAnimation = ward.treatments[treatment].posture,
        characterPos = offset(x, y, g.seat), exitPos = offset(x, y, g.stand), workPos = offset(x, y, g.work),
        clockPos = { 0, -g.height - 24 }, checkBoxPos = { g.width / 2, -g.height + 20 },
        obstructs = footprint(g.width, g.depth),
        -- the shop's arrow floats over the station (from its floor point), the recommended star beside it
        arrowPosition = { 0, -g.height - 44 }, recommendedPosition = { 24, -g.height - 50 },
    }
    -- The minigames given here are treatments of the station too, so that it takes their patients.
    local n = 1
    for name, game in pairs(ward.miniGameTreatments) do
        if game.station == treatment then
            n = n + 1
            description["treatment" .. n] = name
        end
    end
    return description
end

-- The work station of the treatment: one description per stage, so that the ward builds the
-- stage the player bought and the shop shows them all.
local function station(treatment, x, y)
    local stages = { name = treatment }
    for stage = 1, ward.stationStages do
        stages[stage] = stationStage(treatment, x, y, stage)
    end
    return stages
end

-- Furniture that is never sold, as a list of its one description: the ward builds it as it is,
-- and the shop, which shows every table of an object's description as one of its stages, shows it
-- with the room (the desks' lines and blocked cells are no stages for the shop).
local function fixed(description)
    return { name = description.name, description }
end

local function decoration(name, picture, x, y)
    return fixed { class = "SpriteExt", name = name, x = x, y = y, anchor = "bottom",
                   baseAnimation = picture, defaultSection = "objects" }
end

-- A waiting line of the floor points given.
local function queue(points)
    return { class = "Queue", positions = { points } }
end

-- Where each room puts its stations (floor points); the rest of the furniture is the same in
-- every room: the reception and its line of chairs by the door, the check-out at the back right.
ward.roomStations = {
    { { "bandage", 330, 560 }, { "medicine", 600, 560 }, { "checkup", 870, 690 } },
    { { "bandage", 330, 560 }, { "medicine", 600, 560 }, { "checkup", 870, 690 }, { "weigh", 520, 720 } },
    { { "bandage", 330, 560 }, { "xray", 650, 560 }, { "plaster", 870, 690 } },
    { { "medicine", 330, 560 }, { "bloodpressure", 600, 560 }, { "ultrasound", 870, 690 } },
    { { "laser", 330, 560 }, { "medicine", 600, 560 }, { "bandage", 870, 690 } },
}

-- Where the nurse stands when a shift begins: the middle of the floor, or beside the children's
-- ward's scale, which stands there.
local HERO_START = { [2] = { 690, 660 } }

local function makeRoom(n)
    -- The chairs of the line zigzag: straight below each other, the balloon and hearts over each
    -- waiting patient's head covered the face of the one in front. The two columns stand a
    -- patient's width apart, so that no heart row reaches a neighbour's balloon or its badge.
    local waiting = { { 48, 420 }, { 144, 500 }, { 48, 580 }, { 144, 660 }, { 48, 740 } }
    local objects = {
        fixed { class = "SpriteExt", name = "backdrop", x = 0, y = 0, baseAnimation = "ROOM" .. n .. "_BACKDROP",
                defaultSection = "ward", floor = -2000 },
        fixed { class = "Desk", name = "reception", x = 260, y = 335, anchor = "bottom",
                baseAnimation = "DESK_RECEPTION", defaultSection = "objects",
                queueDesc = queue(waiting), obstructs = footprint(200, 3) },
        fixed { class = "CheckOutDesk", name = "checkout", x = 880, y = 340, anchor = "bottom",
                baseAnimation = "DESK_CHECKOUT", defaultSection = "objects", stationIcon = "ICON_CHECKOUT",
                queueDesc = queue({ { 830, 400 }, { 760, 400 }, { 690, 400 }, { 620, 400 }, { 550, 400 } }),
                obstructs = footprint(180, 3) },
        decoration("plant_door", "DECOR_PLANT", 26, 300),
        decoration("plant_corner", "DECOR_PLANT", 1000, 350),
        decoration("cart", "DECOR_CART", 540, 316),
    }
    local stations = {}
    for _, place in ipairs(ward.roomStations[n]) do
        objects[#objects + 1] = station(place[1], place[2], place[3])
        stations[#stations + 1] = place[1]
    end
    for i, point in ipairs(waiting) do
        objects[#objects + 1] = decoration("waiting_chair" .. i, "WAITING_CHAIR", point[1], point[2] - 6)
    end
    local heroStart = HERO_START[n] or { 520, 660 }
    return {
        stations = stations,
        objects = objects,
        door = { 100, 262 },
        heroDesc = { class = "Character", name = "hero", x = heroStart[1], y = heroStart[2], baseAnimation = "NURSE",
                     walkSpeed = 280, clickable = false },
        residentDesc = { class = "Character", name = "resident", x = 410, y = 350, baseAnimation = "DOCTOR",
                         characterKind = "doctor", walkSpeed = 240, residentActive = true,
                         startPickupDroolSequence = ward.startPickupDroolSequence,
                         addPickupDroolSequence = ward.addPickupDroolSequence,
                         endPickupDroolSequence = ward.endPickupDroolSequence },
    }
end

-- The parts of a level description that make room n: grid, objects, the room area, the view.
function ward.roomDescription(n)
    if not ward.roomStations[n] then
        n = 1
    end
    local room = makeRoom(n)
    room.grid = { class = "Grid", gridWidth = 1024 / CELL_W, gridHeight = 768 / CELL_H,
                  cellWidth = CELL_W, cellHeight = CELL_H, x = 0, y = 0, cells = wallRows() }
    room.areas = {
        { class = "Room", name = "room" .. n, id = 1, areas = { { 0, WALL_ROWS * CELL_H, 1024, 768 - WALL_ROWS * CELL_H } },
          queueIn = "reception", queueOut = "checkout", exits = { room.door } },
    }
    room.view = { class = "View", viewport = { 0, 0, 1024, 768 } }
    return room
end
