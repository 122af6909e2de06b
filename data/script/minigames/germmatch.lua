-- script/minigames/germmatch.lua: the germ game. A panel ("BOX") shows the target germ: its number
-- of cores ("CORES"), its body colour ("COLOR") and its edge ("EDGE"); in the dish ("BACK") drift
-- level + 1 germs with exactly those features among decoys that differ in some. Each level brings
-- more decoys that share more features with the target, a dearer wrong click and a little more
-- time. Two bubbles ("FLUID1", "FLUID2") circle behind the glass of the fluid bar ("BAR").
-- The germs stand within 280 pixels of the point 360, 260 of the dish picture, 50 pixels inside
-- its edges and 10 pixels clear of the panel; setupGerm below keeps them clear of the resident and
-- of the top of the dish.

local SECTION = "minigames"
-- The dish right of the patient card; its picture is 720 x 520. The target panel (200 x 170) sits
-- on the dish's bottom left corner: the tutorial's arrows, which bob above its wells, then stand
-- over the dish, not over the title.
local DISH_X, DISH_Y = 250, 140
local BOX_X, BOX_Y = 296, 488
-- A germ stays this far (its own size, 64, and its drift) from the resident's picture, which
-- stands over the dish's right edge while the resident speaks; its coat fades out at the bottom,
-- and a germ under it would show through.
local RESIDENT_CLEARANCE = 64
-- The tutorial's arrows point down at germs, bobbing up to 104 pixels above one (their 64 and 40
-- of bob), which drifts up to 32 round its place: a germ placed lower than this keeps its arrow
-- off the title (the window's band down to 92).
local LOWEST_TOP = 92 + 104 + 32

local function sprite(name, image, x, y, extra)
    local description = { class = "Sprite", name = name, image = image .. ":" .. SECTION, x = x, y = y }
    for key, value in pairs(extra or {}) do description[key] = value end
    return description
end

-- The shared layout with the dish as the background the germs are placed on; the frame stays.
local function components()
    return MiniGame.componentsWith({ BACK = function(back)
        return { sprite("FRAME", "MINIGAME_BACKGROUND", back.x, back.y),
                 sprite("BACK", "GERMMATCH_BACKGROUND", DISH_X, DISH_Y) }
    end })
end

-- The target panel: three wells (cores, colour, edge) over the fluid bar.
local PANEL = {
    sprite("BOX", "GERMMATCH_BOX", BOX_X, BOX_Y),
    { class = "Label", name = "CORES", font = "title", section = "widgets", x = BOX_X + 38, y = BOX_Y + 36,
      width = 56, anchor = "top", align = "center", text = "1" },
    sprite("COLOR", "GERMMATCH_TARGET_COLOR", BOX_X + 100, BOX_Y + 56, { anchor = "center" }),
    sprite("EDGE", "GERMMATCH_TARGET_EDGE", BOX_X + 162, BOX_Y + 56, { anchor = "center" }),
    sprite("FLUID1", "GERMMATCH_FLUID", BOX_X + 60, BOX_Y + 128, { anchor = "center" }),
    sprite("FLUID2", "GERMMATCH_FLUID", BOX_X + 134, BOX_Y + 128, { anchor = "center" }),
    sprite("BAR", "GERMMATCH_BAR", BOX_X + 15, BOX_Y + 106),
}

-- Whether a germ at (x, y) would drift under the resident's picture, or its arrow over the title.
local function badPlace(resident, x, y)
    if y < LOWEST_TOP then
        return true
    end
    if not resident then
        return false
    end
    local left, top = resident:getLeft(), resident:getTop()
    return x > left - RESIDENT_CLEARANCE and x < left + resident:getWidth() + RESIDENT_CLEARANCE and
           y > top - RESIDENT_CLEARANCE and y < top + resident:getHeight() + RESIDENT_CLEARANCE
end

MiniGame.describe("GermMatch", {
    class = "GermMatch",
    minigameID = "GERMMATCH",
    minigameIdx = 3,
    components = components(),
    gameSprites = PANEL,
    -- A germ placed under the resident or too near the top is placed again (the game's own choice
    -- of a good place, a few times); it then drifts round its new place.
    setupGerm = function(self, germ)
        local resident = self.resident
        for _ = 1, 30 do
            if not badPlace(resident, germ.x, germ.y) then
                return
            end
            local place = self:getAGoodPositionFor(germ)
            germ.x, germ.y = place.x, place.y
        end
    end,
    -- minExtraGerms … maxExtraGerms decoys, each sharing numMatchingFeatures of the target's three
    -- features; penaltyTime: ms a click on decoys alone costs; duration: the time limit in ms, to
    -- which the player's difficulty adds its "miniGameTime".
    levels = {
        { minExtraGerms = 5, maxExtraGerms = 7, numMatchingFeatures = 0, penaltyTime = 1500, duration = 25000 },
        { minExtraGerms = 7, maxExtraGerms = 9, numMatchingFeatures = 1, penaltyTime = 2000, duration = 22000 },
        { minExtraGerms = 9, maxExtraGerms = 12, numMatchingFeatures = 1, penaltyTime = 2000, duration = 16000 },
        { minExtraGerms = 11, maxExtraGerms = 14, numMatchingFeatures = 2, penaltyTime = 2500, duration = 13000 },
        { minExtraGerms = 14, maxExtraGerms = 18, numMatchingFeatures = 2, penaltyTime = 3000, duration = 16500 },
    },
})
