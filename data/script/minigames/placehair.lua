-- script/minigames/placehair.lua: the hair planting game. The patient's head ("HEAD") shows
-- level + 1 bald spots; below it lies the tray with one loose hair of the patient's colour for
-- every planting point, among decoys of the other colours. The player picks a hair of the right
-- colour and clicks near a free point of a spot to plant it; a spot planted full pays one reward.
-- Each level brings more spots with more points, more decoys, a smaller planting radius and a
-- little more time. The tray lies at 56, 120 (596 x 135) of the play field "GAME", which this
-- layout moves below the head.

local SECTION = "minigames"
-- The play field's origin in the window: the tray then lies at 356, 510 … 952, 645.
local GAME_X, GAME_Y = 300, 390
-- The head picture (320 x 360) in the play field's coordinates.
local HEAD_X, HEAD_Y = 178, -274

local function sprite(name, image, x, y, extra)
    local description = { class = "Sprite", name = name, image = image .. ":" .. SECTION, x = x, y = y }
    for key, value in pairs(extra or {}) do description[key] = value end
    return description
end

-- The shared layout with the play field moved below the head.
local function components()
    return MiniGame.componentsWith({ GAME = function(game)
        local moved = {}
        for key, value in pairs(game) do moved[key] = value end
        moved.x, moved.y = GAME_X, GAME_Y
        return { moved }
    end })
end

local function field()
    return { gameSprites = {
        sprite("TRAY", "PLACEHAIR_TRAY", 46, 110),
        sprite("HEAD", "PLACEHAIR_HEAD_brown_male", HEAD_X, HEAD_Y),
    } }
end

-- The bald spots' planting points, in pixels of the spot pictures (72 x 54), by the spot's number.
local SPOT_DOTS = {
    [1] = { { 22, 22 }, { 36, 33 }, { 50, 22 } },
    [2] = { { 20, 20 }, { 52, 20 }, { 20, 36 }, { 52, 36 } },
    [3] = { { 18, 18 }, { 36, 15 }, { 54, 18 }, { 26, 38 }, { 46, 38 } },
}

-- Where each loose hair's root lies in its picture (48 x 64): the bottom end of the strand.
local function hairDescs()
    local descs = {}
    for _, gender in ipairs({ "male", "female" }) do
        descs[gender] = {}
        for _, color in ipairs({ "blond", "brown", "black" }) do
            descs[gender][color] = { anchor = { x = 24, y = 60 } }
        end
    end
    return descs
end

MiniGame.describe("PlaceHair", {
    class = "PlaceHair",
    minigameID = "PLACEHAIR",
    minigameIdx = 5,
    components = components(),
    -- The same field at every level: the tray under the head (the head's picture is the patient's).
    layouts = { field(), field(), field(), field(), field() },
    hairDescs = hairDescs(),
    -- The spot for the next attempt: the level's spot numbers in turn (the place on the head is
    -- drawn by the game), with its planting points.
    chooseSpot = function(self, gender)
        local nums = self.spotNums or { 1 }
        self.spotTurn = (self.spotTurn or 0) % #nums + 1
        local num = nums[self.spotTurn]
        return { num = num, dots = SPOT_DOTS[num] }
    end,
    -- spotNums: the spots' numbers taken in turn; placeRadius: how near a free point (in pixels)
    -- a click plants the held hair; minExtraHairs … maxExtraHairs decoys; duration: the time
    -- limit in ms, to which the player's difficulty adds its "miniGameTime".
    levels = {
        { spotNums = { 1 }, placeRadius = 16, minExtraHairs = 2, maxExtraHairs = 4, duration = 30000 },
        { spotNums = { 1, 2 }, placeRadius = 14, minExtraHairs = 4, maxExtraHairs = 7, duration = 36000 },
        { spotNums = { 2, 1 }, placeRadius = 12, minExtraHairs = 6, maxExtraHairs = 10, duration = 42000 },
        { spotNums = { 2, 3 }, placeRadius = 11, minExtraHairs = 9, maxExtraHairs = 13, duration = 50000 },
        { spotNums = { 3, 2 }, placeRadius = 10, minExtraHairs = 12, maxExtraHairs = 18, duration = 58000 },
    },
})
