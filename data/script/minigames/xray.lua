-- script/minigames/xray.lua: the X-ray puzzle. The film of one of the versions (a hand, a forearm,
-- a lower leg, each with a broken bone) hangs on the light box cut into COLS x ROWS square pieces;
-- "pieces" of them lie scattered on the tray (where the version's scatter mask lets a piece's centre
-- lie) and the player drags or carries each to its place. A piece goes in place only at the film's
-- edge or beside a piece already there. Pictures: tools/art/game/xray_art.py, whose tests hold the
-- numbers below to its own. Each level leaves one piece more to place, with a little more time.

local SECTION = "minigames"
-- The film's top-left corner in the window (the play field lies at the window's corner), and its
-- pieces' size.
local FILM_AT = { 326, 128 }
local COLS, ROWS = 3, 4
local PIECE = 88
-- A held piece snaps to its place within this many pixels of it, in x and in y.
local SNAP_RANGE = 24

-- The pieces: each knows its column and row on the film and where it belongs ("ox", "oy": its
-- place in the dialog's space, which is also the play field's).
local XRayPiece = class("XRayPiece", "Object")

function XRayPiece:isBorder()
    return self.col == 1 or self.row == 1 or self.col == COLS or self.row == ROWS
end

-- Called on a piece in place: whether the other piece fits against one of its sides.
function XRayPiece:connectsTo(other)
    if type(other) ~= "table" or type(other.col) ~= "number" or type(other.row) ~= "number" then
        return false
    end
    return math.abs(self.col - other.col) + math.abs(self.row - other.row) == 1
end

function XRayPiece:isInRange(x, y)
    return math.abs(x - self.ox) <= SNAP_RANGE and math.abs(y - self.oy) <= SNAP_RANGE
end

function XRayPiece:snapToPosition()
    self.x = self.ox
    self.y = self.oy
end

local function image(name)
    return name .. ":" .. SECTION
end

-- The shared layout with the light box's panel as the background.
local function components()
    return MiniGame.componentsWith({ BACK = function(back)
        return { { class = "Sprite", name = "BACK", image = image("XRAY_BACKGROUND1"), x = back.x, y = back.y } }
    end })
end

-- A version: its panel, the scatter mask and the film's pieces at their places, row by row.
local function version(number, film)
    local objects = {}
    for row = 1, ROWS do
        for col = 1, COLS do
            local index = (row - 1) * COLS + col
            local x, y = FILM_AT[1] + (col - 1) * PIECE, FILM_AT[2] + (row - 1) * PIECE
            objects[index] = { class = "XRayPiece", name = "PIECE" .. index,
                               image = image("XRAY_" .. film .. "_TILE" .. index),
                               x = x, y = y, ox = x, oy = y, col = col, row = row }
        end
    end
    return { background = image("XRAY_BACKGROUND" .. number), mask = image("XRAY_SCATTER_MASK"), objects = objects }
end

local VERSIONS = { version(1, "HAND"), version(2, "ARM"), version(3, "LEG") }
local FIELD = { versions = VERSIONS }

MiniGame.describe("XRay", {
    class = "XRay",
    minigameID = "XRAY",
    minigameIdx = 8,
    components = components(),
    layouts = { FIELD, FIELD, FIELD, FIELD, FIELD },
    -- pieces: how many lie on the tray to be placed (the last level + 1 of them pay); duration: the
    -- time limit in ms, to which the player's difficulty adds its "miniGameTime".
    levels = {
        { pieces = 2, duration = 25000 },
        { pieces = 3, duration = 22000 },
        { pieces = 4, duration = 20000 },
        { pieces = 5, duration = 15000 },
        { pieces = 6, duration = 15600 },
    },
})
