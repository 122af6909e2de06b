-- script/minigames/sorespot.lua: the sore spot game. The patient stands in front of the
-- examination screen ("BACK", the body picture of the patient's look, its gender and age band:
-- SORESPOT_BODY_MAN, _WOMAN, _BOY, _GIRL, _GRANDPA or _GRANDMA, each with its hit mask "_HIT" where
-- spots may lie; the layout names the default look's);
-- level + 1 sore spots hide on the skin, seen only through the lens. The panel behind the play is a
-- sprite of its own, so that the lens (and the hidden pointer) belong to the body's picture only.
-- Pictures: tools/art/game/sorespot_art.py, whose check holds "anchors" to its spot pictures.

local SECTION = "minigames"
-- The body picture (520 x 556) on the panel, clear of the resident on the right.
local BODY_X, BODY_Y = 300, 100

local function components()
    return MiniGame.componentsWith({ BACK = function(back)
        return { { class = "Sprite", name = "PANEL", image = "SORESPOT_PANEL:" .. SECTION, x = back.x, y = back.y },
                 { class = "Sprite", name = "BACK", image = "SORESPOT_BODY_MAN:" .. SECTION, x = BODY_X, y = BODY_Y } }
    end })
end

local FIELD = { components = components() }

MiniGame.describe("SoreSpot", {
    class = "SoreSpot",
    minigameID = "SORESPOT",
    minigameIdx = 7,
    layouts = { FIELD, FIELD, FIELD, FIELD, FIELD },
    -- Where each of the five spot pictures ("SORESPOT_SPOT1" ...) is held: the middle of the sore.
    anchors = { { 20, 20 }, { 20, 20 }, { 20, 20 }, { 20, 20 }, { 20, 20 } },
    -- magnifyFactor: how much the lens enlarges; magnifyRadius: how near, in enlarged pixels, a
    -- click must come to a spot; penaltyTime: ms a click that finds nothing costs; duration: the
    -- time limit in ms, to which the player's difficulty adds its "miniGameTime".
    levels = {
        { magnifyFactor = 2.0, magnifyRadius = 40, penaltyTime = 1000, duration = 25000 },
        { magnifyFactor = 2.0, magnifyRadius = 36, penaltyTime = 1500, duration = 24000 },
        { magnifyFactor = 2.2, magnifyRadius = 36, penaltyTime = 2000, duration = 18000 },
        { magnifyFactor = 2.4, magnifyRadius = 36, penaltyTime = 2500, duration = 14000 },
        { magnifyFactor = 2.5, magnifyRadius = 35, penaltyTime = 3000, duration = 17500 },
    },
})
