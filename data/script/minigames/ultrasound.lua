-- script/minigames/ultrasound.lua: the ultrasound game. The machine's screen ("BACK") shows the
-- inside of the belly ("WORLD", which follows the probe: the hidden mouse pointer) through the
-- round window in its middle ("VIEW"). Somewhere in the womb the baby ("BABY") wriggles about as
-- initGame below makes it; while its heart lies in the window the beat display ("BEAT") shows the
-- heartbeat and it sounds, and each heartDuration ms of heartbeat heard (summed over the finds)
-- earns a star. The arrow ("ARROW") blinks towards the baby while it is off the screen; "X" and "Y"
-- count the probe's coordinates; "OFF", "FLASH" and the power lamp "LIGHT" switch the screen on and
-- off. With "inverse" the probe sweeps over a still belly: the pointer's offset from the window is
-- the place in the womb the window shows, so the baby at (bx, by) in "WORLD" is found with the
-- pointer at the window's centre plus (bx, by). Each level the baby moves faster.
-- Pictures: tools/art/game/ultrasound_art.py, whose sizes these numbers follow.

local SECTION = "minigames"
-- The machine right of the patient card, its screen in it, the window in the screen's middle.
local MONITOR_X, MONITOR_Y = 306, 106
local SCREEN_X, SCREEN_Y = 326, 126
local SCREEN_W, SCREEN_H = 440, 400
local VIEW_X, VIEW_Y = SCREEN_X + SCREEN_W / 2, SCREEN_Y + SCREEN_H / 2
-- The belly picture (1000 x 800) is centred on "WORLD"'s origin.
local WORLD_W, WORLD_H = 1000, 800
-- The column of displays right of the screen.
local PANEL_X = 790
local SCREEN_GREEN = { 1, 0.55, 0.95, 0.72 } -- alpha first

local function sprite(name, image, x, y, extra)
    local description = { class = "Sprite", name = name, image = image and (image .. ":" .. SECTION), x = x, y = y }
    for key, value in pairs(extra or {}) do description[key] = value end
    return description
end

local function readout(name, y)
    return { class = "Label", name = name, font = "body", section = "fonts", x = PANEL_X + 40, y = y, width = 92,
             align = "left", text = "0.00", color0 = SCREEN_GREEN }
end

-- The shared layout with the machine under its screen, which is the background the probe shows.
-- The resident stands lower than in the other games, by the machine's probe, so that the balloons
-- opening above it leave its face and the heartbeat display in view.
local function components()
    return MiniGame.componentsWith({
        BACK = function(back)
            return { sprite("FRAME", "MINIGAME_BACKGROUND", back.x, back.y),
                     sprite("MONITOR", "ULTRASOUND_MONITOR", MONITOR_X, MONITOR_Y),
                     sprite("BACK", "ULTRASOUND_BACKGROUND", SCREEN_X, SCREEN_Y) }
        end,
        RESIDENT = function(resident)
            local lower = {}
            for key, value in pairs(resident) do lower[key] = value end
            lower.y = 430
            return { lower }
        end,
    })
end

-- The womb and the baby move together under the window; the glass, the window, the arrow and the
-- switching pictures lie over them, the displays beside the screen.
local FIELD = {
    gameSprites = {
        sprite("WORLD", nil, VIEW_X, VIEW_Y, { children = {
            sprite("WOMB", "ULTRASOUND_WORLD", -WORLD_W / 2, -WORLD_H / 2),
            sprite("BABY", "ULTRASOUND_BABY", 200, -120, { anchor = "center" }),
        } }),
        sprite("GLASS", "ULTRASOUND_GLASS", SCREEN_X, SCREEN_Y),
        sprite("VIEW", "ULTRASOUND_VIEW", VIEW_X, VIEW_Y, { anchor = "center" }),
        sprite("ARROW", "ULTRASOUND_ARROW", VIEW_X, VIEW_Y, { anchor = "center", visible = false }),
        sprite("OFF", "ULTRASOUND_OFF", SCREEN_X, SCREEN_Y),
        sprite("FLASH", "ULTRASOUND_FLASH", VIEW_X, VIEW_Y, { anchor = "center" }),
        sprite("BEAT", "ULTRASOUND_BEAT_STATIC", PANEL_X, 142),
        readout("X", 262),
        readout("Y", 298),
        sprite("LIGHT", "ULTRASOUND_LIGHT", PANEL_X + 50, 560),
    },
}

-- The baby's wriggle: a slow loop round the womb with a little kick on top, faster each level. It
-- holds still while the game is not in play (the field "active" the game sets every frame).
local ROAM_X, ROAM_Y = 230, 150
local function roam(self, ms)
    if not self.active then return end
    self.time = (self.time or 0) + ms * self.speed
    local t = self.time / 1000
    self.x = ROAM_X * math.sin(0.23 * t + 0.9) + 14 * math.sin(1.7 * t)
    self.y = ROAM_Y * math.sin(0.31 * t - 0.6) + 10 * math.cos(2.3 * t)
end

MiniGame.describe("UltraSound", {
    class = "UltraSound",
    minigameID = "ULTRASOUND",
    minigameIdx = 9,
    components = components(),
    layouts = { FIELD, FIELD, FIELD, FIELD, FIELD },
    -- The probe sweeps over a still belly.
    inverse = true,
    initGame = function(self, baby)
        baby.speed = self.speed or 1
        baby.time = 0
        roam(baby, 0)
        baby:setOnTick(roam)
    end,
    -- heartDuration: ms of heartbeat in the window that earn a star; speed: how fast the baby
    -- wriggles; duration: the time limit in ms, to which the player's difficulty adds its
    -- "miniGameTime".
    levels = {
        { heartDuration = 1500, speed = 1.0, duration = 25000 },
        { heartDuration = 1500, speed = 1.4, duration = 22000 },
        { heartDuration = 1500, speed = 1.8, duration = 13000 },
        { heartDuration = 1500, speed = 2.2, duration = 9000 },
        { heartDuration = 1500, speed = 2.6, duration = 11200 },
    },
})
