-- script/ward/rooms.lua: the rooms' furniture and the treatments they give. A room is its backdrop,
-- the stations of its treatments (each named after its treatment, which is how patients find
-- them), the reception with its waiting line, the check-out with its line, and decorations.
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

-- The cells a piece of furniture blocks: its width, and 'depth' rows behind its front edge.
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

-- The level's treatment steps for the treatments given.
function ward.treatmentSteps(names)
    local steps = {}
    for _, name in ipairs(names) do
        local t = ward.treatments[name]
        steps[name] = { class = "Step", value = name, workIcon = t.icon, animation = "WORK",
                        duration = t.duration, cureDuration = t.cure }
    end
    return steps
end

-- A work station of the treatment at the floor point: 'seat' is where the patient is placed,
-- 'stand' where it arrives and leaves, 'work' where the nurse works.
local function station(treatment, x, y, width, depth, seat, stand, work)
    return {
        class = "WorkStation", name = treatment, x = x, y = y, anchor = "bottom",
        baseAnimation = "STATION_" .. string.upper(treatment), defaultSection = "objects",
        treatment1 = treatment, clickable = true,
        stationIcon = ward.treatments[treatment].icon,
        stationAnimation = ward.treatments[treatment].posture,
        characterPos = seat, exitPos = stand, workPos = work,
        clockPos = { 0, -150 }, checkBoxPos = { 40, -120 },
        obstructs = footprint(width, depth),
    }
end

local function decoration(name, picture, x, y)
    return { class = "SpriteExt", name = name, x = x, y = y, anchor = "bottom",
             baseAnimation = picture, defaultSection = "objects" }
end

-- A waiting line of the floor points given, with a chair behind each place when 'chairs'.
local function queue(points)
    return { class = "Queue", positions = { points } }
end

-- Room 1, the walk-in clinic.
local function room1()
    local waiting = { { 80, 420 }, { 80, 500 }, { 80, 580 }, { 80, 660 }, { 80, 740 } }
    local objects = {
        { class = "SpriteExt", name = "backdrop", x = 0, y = 0, baseAnimation = "ROOM1_BACKDROP",
          defaultSection = "ward", floor = -2000 },
        { class = "Desk", name = "reception", x = 260, y = 335, anchor = "bottom",
          baseAnimation = "DESK_RECEPTION", defaultSection = "objects",
          queueDesc = queue(waiting), obstructs = footprint(200, 3) },
        { class = "CheckOutDesk", name = "checkout", x = 880, y = 340, anchor = "bottom",
          baseAnimation = "DESK_CHECKOUT", defaultSection = "objects", stationIcon = "ICON_CHECKOUT",
          queueDesc = queue({ { 830, 400 }, { 760, 400 }, { 690, 400 }, { 620, 400 }, { 550, 400 } }),
          obstructs = footprint(180, 3) },
        station("bandage", 330, 560, 170, 3, { 278, 560 }, { 278, 612 }, { 440, 566 }),
        station("medicine", 600, 560, 170, 3, { 550, 560 }, { 550, 612 }, { 704, 566 }),
        station("checkup", 870, 690, 230, 4, { 858, 652 }, { 858, 740 }, { 728, 700 }),
        decoration("plant_door", "DECOR_PLANT", 26, 300),
        decoration("plant_corner", "DECOR_PLANT", 1000, 350),
        decoration("cart", "DECOR_CART", 540, 316),
    }
    for n, point in ipairs(waiting) do
        objects[#objects + 1] = decoration("waiting_chair" .. n, "WAITING_CHAIR", point[1], point[2] - 6)
    end
    return {
        stations = { "bandage", "medicine", "checkup" },
        objects = objects,
        door = { 100, 262 },
        heroDesc = { class = "Character", name = "hero", x = 520, y = 660, baseAnimation = "NURSE",
                     walkSpeed = 280, clickable = false },
        residentDesc = { class = "Character", name = "resident", x = 410, y = 350, baseAnimation = "DOCTOR",
                         walkSpeed = 240, residentActive = true,
                         startPickupDroolSequence = ward.startPickupDroolSequence,
                         addPickupDroolSequence = ward.addPickupDroolSequence,
                         endPickupDroolSequence = ward.endPickupDroolSequence },
    }
end

ward.rooms = { room1 }

-- The parts of a level description that make room n: grid, objects, the room area, the view.
function ward.roomDescription(n)
    local make = ward.rooms[n] or ward.rooms[1]
    local room = make()
    room.grid = { class = "Grid", gridWidth = 1024 / CELL_W, gridHeight = 768 / CELL_H,
                  cellWidth = CELL_W, cellHeight = CELL_H, x = 0, y = 0, cells = wallRows() }
    room.areas = {
        { class = "Room", name = "room" .. n, id = 1, areas = { { 0, WALL_ROWS * CELL_H, 1024, 768 - WALL_ROWS * CELL_H } },
          queueIn = "reception", queueOut = "checkout", exits = { room.door } },
    }
    room.view = { class = "View", viewport = { 0, 0, 1024, 768 } }
    return room
end
