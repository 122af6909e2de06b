-- script/minigames/bloodpressure.lua: the blood pressure game. The pump ("PUMP") lifts the gauge's
-- needle ("ARROW") until the valve opens near the end of the scale; then the air hisses out, and
-- as the needle sinks it twitches once for each reading. The scale runs clockwise from the needle's
-- rest (straight down) round three quarters of the dial, cut into "checkCount" sectors, each with
-- a checkbox on the dial's ring (45 to 100 pixels from the needle's pivot, where the game lays
-- them out); the player checks the box of the sector of each twitch. The cuff ("ARMBAND") swells
-- with the pressure, the lamp ("LIGHT") shows a pump and the open valve. Each level brings more
-- readings, more sectors, a livelier needle and a little more time.

local SECTION = "minigames"
-- The needle's pivot: the centre of the gauge, the ring of boxes and the dial.
local PIVOT_X, PIVOT_Y = 470, 336

local function sprite(name, image, x, y, extra)
    local description = { class = "Sprite", name = name, image = image and (image .. ":" .. SECTION), x = x, y = y }
    for key, value in pairs(extra or {}) do description[key] = value end
    return description
end

-- The cuff, the pump, and the hose between them: the hose's picture (240 x 150) starts at its
-- (8, 136), where the cuff's picture (290 x 140) lets its tube out at (288, 6), and ends at its
-- (225, 74), in the top of the pump's stub (the pump's picture is 110 wide, the stub in its middle).
local CUFF_X, CUFF_Y = 318, 494
local HOSE_X, HOSE_Y = CUFF_X + 288 - 8, CUFF_Y + 6 - 136
local PUMP_X, PUMP_Y = HOSE_X + 225 - 55, HOSE_Y + 74

local FIELD = {
    gameSprites = {
        sprite("ARMBAND", "BLOODPRESSURE_ARMBAND", CUFF_X, CUFF_Y),
        sprite("HOSE", "BLOODPRESSURE_HOSE", HOSE_X, HOSE_Y),
        sprite("GAUGE", "BLOODPRESSURE_GAUGE_MALE", PIVOT_X, PIVOT_Y, { anchor = "center" }),
        sprite("CHECKBACK", "BLOODPRESSURE_CHECKBACK_MALE", PIVOT_X, PIVOT_Y, { anchor = "center" }),
        -- the valve's lamp, in the quarter of the dial the scale leaves free
        sprite("LIGHT", "BLOODPRESSURE_LIGHT", PIVOT_X + 64, PIVOT_Y + 64, { anchor = "center" }),
        sprite("ARROW_SHADOW", "BLOODPRESSURE_NEEDLE_SHADOW", PIVOT_X + 3, PIVOT_Y + 4, { anchor = "center" }),
        sprite("ARROW", "BLOODPRESSURE_NEEDLE", PIVOT_X, PIVOT_Y, { anchor = "center" }),
        { class = "Button", name = "PUMP", image = "BLOODPRESSURE_PUMP:" .. SECTION, x = PUMP_X, y = PUMP_Y },
        -- the highlight of the box under the pointer, centred on it
        sprite("MARK", "BLOODPRESSURE_MARK", 0, 0, { anchor = "center", visible = false }),
    },
}

MiniGame.describe("BloodPressure", {
    class = "BloodPressure",
    minigameID = "BLOODPRESSURE",
    minigameIdx = 1,
    -- The boxes the game lays out on the dial, one a sector.
    checkbox = { class = "Button", name = "CHECK" },
    -- The patient's gauge and ring: a child's, a woman's, a man's.
    gaugeImage = { "BLOODPRESSURE_GAUGE_CHILD:" .. SECTION, "BLOODPRESSURE_GAUGE_FEMALE:" .. SECTION,
                   "BLOODPRESSURE_GAUGE_MALE:" .. SECTION },
    checkBackImage = { "BLOODPRESSURE_CHECKBACK_CHILD:" .. SECTION, "BLOODPRESSURE_CHECKBACK_FEMALE:" .. SECTION,
                       "BLOODPRESSURE_CHECKBACK_MALE:" .. SECTION },
    -- Added to the scale's end (radians); 0 keeps three quarters of the dial.
    rotationMax = 0,
    layouts = { FIELD, FIELD, FIELD, FIELD, FIELD },
    -- checkCount: the sectors (at least the level's readings, at most 7 on this dial); pumpAngleMin,
    -- pumpAngleMax: a press's lift in degrees; angleDecreasePerSecondUp, angleDecreasePerSecondDown:
    -- the needle's sinking in degrees a second while pumping and after the valve opened; duration:
    -- the time limit in ms, to which the player's difficulty adds its "miniGameTime".
    levels = {
        { checkCount = 4, pumpAngleMin = 36, pumpAngleMax = 50, angleDecreasePerSecondUp = 15,
          angleDecreasePerSecondDown = 40, duration = 30000 },
        { checkCount = 5, pumpAngleMin = 32, pumpAngleMax = 46, angleDecreasePerSecondUp = 20,
          angleDecreasePerSecondDown = 48, duration = 24000 },
        { checkCount = 5, pumpAngleMin = 28, pumpAngleMax = 42, angleDecreasePerSecondUp = 25,
          angleDecreasePerSecondDown = 56, duration = 20000 },
        { checkCount = 6, pumpAngleMin = 24, pumpAngleMax = 38, angleDecreasePerSecondUp = 30,
          angleDecreasePerSecondDown = 64, duration = 17000 },
        { checkCount = 7, pumpAngleMin = 20, pumpAngleMax = 34, angleDecreasePerSecondUp = 35,
          angleDecreasePerSecondDown = 72, duration = 19000 },
    },
})
