-- script/minigames/yoga.lua: the yoga game. The patient stands on the mat with five limbs
-- ("APPENDIX1" the head, "APPENDIX2" and "APPENDIX3" the arms, "APPENDIX4" and "APPENDIX5" the
-- legs), each a picture with a frame for every position; the guide figure on the easel ("GUIDE1"
-- to "GUIDE5") shows the pose, and "GUIDE1_HL" to "GUIDE5_HL" light up the limbs that were moved.
-- Each picture is cut to the box its positions cover and stands at the figure's corner plus its
-- box's corner (tools/art/game/yoga_art.py, whose check holds these numbers to its boxes); the
-- limbs' hit masks ("YOGA_APPENDIX1_MAN_MASK" ...) keep their clicks apart. The figure is drawn
-- for every patient look ("_MAN", "_WOMAN", "_BOY", "_GIRL", "_GRANDPA", "_GRANDMA"): the layout
-- names the default look's, and the game dresses it in its patient's.
-- READY judges the pose. Each level moves one limb more (level + 1 of them) in a little less time.

local SECTION = "minigames"
-- The patient's figure (280 x 400) on the mat, the guide's (168 x 240) on the easel.
local FIGURE_X, FIGURE_Y = 318, 168
local GUIDE_X, GUIDE_Y = 622, 186
-- Where each picture's box starts in its figure: the limbs, then the body.
local LIMB_AT = { { 86, 11 }, { 12, 37 }, { 155, 37 }, { 2, 225 }, { 139, 225 } }
local BODY_AT = { 96, 111 }
local GUIDE_AT = { { 46, 1 }, { 1, 17 }, { 88, 17 }, { -4, 130 }, { 78, 130 } }
local GUIDE_BODY_AT = { 58, 66 }

local function sprite(name, image, x, y, extra)
    local description = { class = "Sprite", name = name, image = image .. ":" .. SECTION, x = x, y = y }
    for key, value in pairs(extra or {}) do description[key] = value end
    return description
end

-- The shared layout on the yoga room's panel.
local function components()
    return MiniGame.componentsWith({ BACK = function(back)
        return { sprite("BACK", "YOGA_BACKGROUND", back.x, back.y) }
    end })
end

local function limb(i)
    return { class = "Object", name = "APPENDIX" .. i, image = "YOGA_APPENDIX" .. i .. "_MAN:" .. SECTION,
             x = FIGURE_X + LIMB_AT[i][1], y = FIGURE_Y + LIMB_AT[i][2] }
end

local function guide(i)
    return sprite("GUIDE" .. i, "YOGA_GUIDE" .. i, GUIDE_X + GUIDE_AT[i][1], GUIDE_Y + GUIDE_AT[i][2])
end

local function guideHighlight(i)
    return sprite("GUIDE" .. i .. "_HL", "YOGA_GUIDE" .. i .. "_HL", GUIDE_X + GUIDE_AT[i][1], GUIDE_Y + GUIDE_AT[i][2],
                  { visible = false })
end

-- Legs behind the body, head and arms in front; the guide likewise, its highlights over it.
local FIELD = {
    gameSprites = {
        limb(4), limb(5),
        sprite("BODY", "YOGA_BODY_MAN", FIGURE_X + BODY_AT[1], FIGURE_Y + BODY_AT[2]),
        limb(1), limb(2), limb(3),
        guide(4), guide(5),
        sprite("GUIDE_BODY", "YOGA_GUIDE_BODY", GUIDE_X + GUIDE_BODY_AT[1], GUIDE_Y + GUIDE_BODY_AT[2]),
        guide(1), guide(2), guide(3),
        guideHighlight(4), guideHighlight(5), guideHighlight(1), guideHighlight(2), guideHighlight(3),
        { class = "Button", name = "READY", image = "YOGA_READY:" .. SECTION, x = 631, y = 560,
          children = { { class = "Label", name = "CAPTION", font = "body", section = "fonts", x = 75, y = 14,
                         width = 150, anchor = "top", align = "center", textID = "MINIGAME_YOGA_READY",
                         color0 = { 1, 1, 1, 1 } } } },
    },
}

MiniGame.describe("Yoga", {
    class = "Yoga",
    minigameID = "YOGA",
    minigameIdx = 10,
    components = components(),
    -- Where the check or cross of each limb shows after READY, in the play field's space: by the
    -- head, the hands' side of each shoulder and beside each knee.
    checkMarks = {
        { FIGURE_X + 200, FIGURE_Y + 40 },
        { FIGURE_X + 40, FIGURE_Y + 150 },
        { FIGURE_X + 240, FIGURE_Y + 150 },
        { FIGURE_X + 70, FIGURE_Y + 330 },
        { FIGURE_X + 210, FIGURE_Y + 330 },
    },
    layouts = { FIELD, FIELD, FIELD, FIELD, FIELD },
    -- duration: the time limit in ms, to which the player's difficulty adds its "miniGameTime".
    levels = {
        { duration = 25000 },
        { duration = 20000 },
        { duration = 12000 },
        { duration = 8500 },
        { duration = 8000 },
    },
})
