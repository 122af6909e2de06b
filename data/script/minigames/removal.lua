-- script/minigames/removal.lua: the removal maze. The player drags the marble along the channel
-- of a maze (one of the "versions", drawn with their masks by tools/art/game/make_minigames.py,
-- which also writes their places into script/minigames/removal_mazes.lua) through level + 1
-- gates to the exit, keeping clear of the walls and the germs on them. Each level starts the
-- marble one gate further back, with one germ more, a dearer touch and a little more time.

local SECTION = "minigames"
-- The maze right of the patient card, clear of the resident: its picture starts with a clear
-- margin of 88 pixels under the card, so that the picture, on which the game centres its end
-- screen, has its middle at the window's (512), where the end screen's words fly.
local MAZE_X, MAZE_Y = 208, 132

local function image(name)
    return name .. ":" .. SECTION
end

local function sprite(name, picture, x, y, extra)
    local description = { class = "Sprite", name = name, image = image(picture), x = x, y = y }
    for key, value in pairs(extra or {}) do description[key] = value end
    return description
end

-- The shared layout with the maze as the background; the frame stays.
local function components()
    return MiniGame.componentsWith({ BACK = function(back)
        return { sprite("FRAME", "MINIGAME_BACKGROUND", back.x, back.y),
                 sprite("BACK", "REMOVAL_MAZE1", MAZE_X, MAZE_Y) }
    end })
end

-- A maze version from its places in the picture, with this many germs on its walls.
local function version(places, germs)
    local gates, objects = {}, {}
    for i, gate in ipairs(places.gates) do
        gates[i] = sprite("GATE" .. (i - 1), gate.horizontal and "REMOVAL_GATE_H" or "REMOVAL_GATE_V",
                          MAZE_X + gate.x, MAZE_Y + gate.y,
                          { anchor = "center", marblePos = { MAZE_X + gate.marble[1], MAZE_Y + gate.marble[2] } })
    end
    -- The germs nearest the exit, on the way of every level.
    for i = math.max(1, #places.objects - germs + 1), #places.objects do
        local at = places.objects[i]
        objects[#objects + 1] = { class = "SpriteExt", name = "OBJECT" .. i, image = image("REMOVAL_OBSTACLE"),
                                  x = MAZE_X + at[1], y = MAZE_Y + at[2], anchor = "center", pingPong = true }
    end
    local exitX, exitY = MAZE_X + places.exit[1], MAZE_Y + places.exit[2]
    return {
        background = image(places.background),
        mask = image(places.mask),
        gates = gates,
        objects = objects,
        marble = { image("REMOVAL_MARBLE1"), image("REMOVAL_MARBLE2"), image("REMOVAL_MARBLE3") },
        exit = sprite("EXIT", "REMOVAL_EXIT", exitX, exitY, { anchor = "center" }),
        exitPos = { exitX, exitY - 30 },
    }
end

-- Every maze, each with this many germs.
local function versions(germs)
    local list = {}
    for i, places in ipairs(RemovalMazes) do list[i] = version(places, germs) end
    return list
end

-- A layout of the level: the mazes with its germs.
local function layout(germs)
    return { versions = versions(germs) }
end

MiniGame.describe("Removal", {
    class = "Removal",
    minigameID = "REMOVAL",
    minigameIdx = 6,
    components = components(),
    -- The first round has clean walls; each later one one germ more.
    layouts = {
        layout(0),
        layout(1),
        layout(2),
        layout(3),
        layout(4),
    },
    -- The band limits of the masks, rising: the channel's values fall from 250 at the start by
    -- bands to 60 past the last gate; the walls are 0.
    colorValues = { 40, 80, 120, 160, 200, 240 },
    -- borderPenalty: ms a touch of a wall or a germ costs; duration: the time limit in ms, to
    -- which the player's difficulty adds its "miniGameTime".
    levels = {
        { borderPenalty = 1000, duration = 25000 },
        { borderPenalty = 1500, duration = 22000 },
        { borderPenalty = 2000, duration = 14000 },
        { borderPenalty = 2500, duration = 8500 },
        { borderPenalty = 3000, duration = 9500 },
    },
})
