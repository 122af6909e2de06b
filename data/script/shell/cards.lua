-- script/shell/cards.lua
-- The cards around a shift and the tutorial balloon: the start card ("DIALOG_SHIFTBEGIN"), the
-- results card ("DIALOG_SHIFTEND"), the hint balloon ("hint") and the unlock notice
-- ("DIALOG_UNLOCKED"). Pictures are in the sections "cards" and "shift" (sections_cards.xml,
-- drawn by tools/art/game/make_cards.py); texts are the "cards" block of engine/commontext.xml.

dialogs = dialogs or {}

local CARDS = "cards"
local INK = { 1, 0.29, 0.18, 0.17 } -- the outline brown, alpha first
local MINT_DARK = { 1, 0.18, 0.54, 0.49 }

local function text(id)
    return (tovan and tovan.getString and tovan.getString(id)) or ""
end

-- The current player's room and shift, each 1 to 5 (1 without a player).
local function roomAndShift()
    local room, shift = 1, 1
    if player then
        room = tonumber(player.room) or 1
        shift = tonumber(player.shift) or 1
    end
    if room < 1 or room > 5 then room = 1 end
    if shift < 1 or shift > 5 then shift = 1 end
    return room, shift
end

-- A caption in the heading font on a picture; as the picture's child it fades, scales and hides
-- with it.
local function caption(textId, x, y, width)
    return { class = "Label", name = "CAPTION", font = "title", section = CARDS, x = x + width / 2, y = y,
             width = width, align = "center", anchor = "top", textID = textId }
end

local function label(name, x, y, width, extra)
    local description = { class = "Label", name = name, font = "body", section = "fonts", x = x, y = y,
                          width = width, color0 = INK }
    for key, value in pairs(extra or {}) do description[key] = value end
    -- The heading font brings its own white face and dark outline.
    if description.font == "title" and (extra == nil or extra.color0 == nil) then description.color0 = nil end
    -- A label is as wide as its text: a centred one stands on the middle of its box.
    if description.align == "center" then
        description.anchor = "top"
        description.x = x + width / 2
    end
    return description
end

---------------------------------------------------------------------------------------------------
-- The start card: the room's map and a ribbon with the shift's number zoom in, pop and leave; over
-- the ribbon, on the ward's wall below the display's top bar, the hearts the shift asks for (under
-- the map they would stand on the nurse's head, where she waits at the start of every room).

dialogs.DIALOG_SHIFTBEGIN = {
    class = "DialogShiftBegin", name = "DIALOG_SHIFTBEGIN",
    x = 0, y = 0, width = 1024, height = 768, playShowHideSound = false,
    components = {
        { class = "Sprite", name = "MAP", image = "CARD_MAP_1:cards", x = 312, y = 250, pivot = "center",
          children = { { class = "Label", name = "GOAL", font = "title", section = CARDS, x = 200, y = -114,
                         width = 400, align = "center", anchor = "top", text = "" } } },
        { class = "Sprite", name = "HEAD", image = "CARD_RIBBON:cards", x = 272, y = 178, pivot = "center",
          children = { caption("CARD_SHIFTBEGIN_HEAD", 64, 20, 352) } },
    },
    onShow = function(self)
        local room, shift = roomAndShift()
        local map = self:getChild("MAP")
        if map then map:setImage("CARD_MAP_" .. room .. ":" .. CARDS) end
        local head = self:getChild("HEAD")
        local words = head and head:getChild("CAPTION")
        if words then words.text = string.format(text("CARD_SHIFTBEGIN_HEAD"), shift) end
        local goal = map and map:getChild("GOAL")
        local target = level and tonumber(level.targetScore)
        if goal then
            goal.text = (target and target > 0) and string.format(text("CARD_SHIFTBEGIN_GOAL"), target) or ""
        end
    end,
}

---------------------------------------------------------------------------------------------------
-- The results card: the tally counts up line by line, the checks and the resident react, then the
-- buttons lead on (next or replay after a passed shift, retry or back to the map after a failed one).

-- The card fills the screen (its panel is a picture on it), so that a hint put on the card at a
-- fixed point of its own, the losing streak's, stands beside the panel and on the screen.
local OX, OY = 212, 124
local ROW_Y = { 91, 137, 183, 229, 275, 321, 367 }
local CAPTION_X, CAPTION_W = 84, 160
local VALUE_X, VALUE_W = 240, 110

-- A tally line: its caption with the line's icon ("ICON") at its left, and its value. The icons
-- stand from the start, a sheet waiting to be filled; the collectible's line is shown only in the
-- shifts that hide one, and the card shows its icon only there, so that no icon stands beside an
-- empty line.
local function tallyLine(components, row, name, textId, icon, valueName, valueText)
    local children = { { class = "Sprite", name = "ICON", image = icon .. ":" .. CARDS, x = -44, y = -9 } }
    components[#components + 1] = label(name, OX + CAPTION_X, OY + ROW_Y[row], CAPTION_W, { textID = textId,
        children = children })
    components[#components + 1] = label(valueName, OX + VALUE_X, OY + ROW_Y[row], VALUE_W,
                                        { align = "center", text = valueText })
end

local function button(name, image, x, tooltip, captionId)
    return { class = "Button", name = name, image = image .. ":" .. CARDS, x = OX + x, y = OY + 452,
             tooltip = tooltip, children = { caption(captionId, 56, 8, 134) } }
end

local resultParts = {
    { class = "Sprite", name = "PANEL", image = "CARD_RESULTS_PANEL:cards", x = OX, y = OY },
    { class = "Sprite", name = "HIGH_SCORE_STAR", image = "CARD_STAR_GLOW:cards", x = OX + 299, y = OY + 60,
      pivot = "center" },
    { class = "Sprite", name = "HEAD", image = "CARD_RIBBON_WIDE:cards", x = OX + 20, y = OY - 44,
      pivot = "center" },
    label("ROOM", OX + 64, OY - 24, 472, { font = "title", section = CARDS, align = "center" }),
    label("SHIFT", OX + 26, OY + 52, 376, { align = "center", color0 = MINT_DARK }),
    { class = "Sprite", name = "MAP", image = "CARD_MAP_SMALL_1:cards", x = OX + 412, y = OY + 64, pivot = "center" },
    { class = "Sprite", name = "PIC", image = "RESIDENT_doctor:shift", x = OX + 425, y = OY + 206 },
}
tallyLine(resultParts, 1, "LABEL_PATIENTS", "CARD_RESULT_PATIENTS", "CARD_ICON_PATIENTS", "LABEL_PATIENTSVALUE", "0")
tallyLine(resultParts, 2, "LABEL_SCORE", "CARD_RESULT_SCORE", "CARD_ICON_HEARTS", "LABEL_SCOREVALUE", "0")
tallyLine(resultParts, 3, "LABEL_TARGETSCORE", "CARD_RESULT_TARGET", "CARD_ICON_TARGET", "LABEL_TARGETSCOREVALUE", "0")
tallyLine(resultParts, 4, "LABEL_EXPERTSCORE", "CARD_RESULT_EXPERT", "CARD_ICON_EXPERT", "LABEL_EXPERTSCOREVALUE", "0")
tallyLine(resultParts, 5, "LABEL_MINIGAME", "CARD_RESULT_MINIGAME", "CARD_ICON_MINIGAME", "LABEL_MINIGAMEVALUE", "")
tallyLine(resultParts, 6, "LABEL_GUINEAPIG", "CARD_RESULT_GUINEAPIG", "CARD_ICON_GUINEAPIG", "LABEL_GUINEAPIGVALUE", "")
tallyLine(resultParts, 7, "LABEL_SPECIAL", "CARD_RESULT_SPECIAL", "CARD_ICON_SPECIAL", "LABEL_SPECIALVALUE", "-")
for _, part in ipairs({
    { class = "Sprite", name = "SPRITE_CHECKTARGETSCORE", image = "WIN:shift", x = OX + 354, y = OY + 171 },
    { class = "Sprite", name = "SPRITE_CHECKEXPERTSCORE", image = "WIN:shift", x = OX + 354, y = OY + 217 },
    { class = "Sprite", name = "HIGH_SCORE", image = "CARD_BEST_BADGE:cards", x = OX + 338, y = OY + 99,
      pivot = "center" },
    label("LABEL_SHIFT", OX + 26, OY + 414, 548, { align = "center", color0 = MINT_DARK }),
    button("BUTTON_REPLAY", "CARD_BUTTON_REPLAY", 70, "CARD_TIP_REPLAY", "CARD_BUTTON_REPLAY"),
    button("BUTTON_CONTINUE", "CARD_BUTTON_CONTINUE", 330, "CARD_TIP_CONTINUE", "CARD_BUTTON_NEXT"),
    button("BUTTON_YES", "CARD_BUTTON_RETRY", 330, "CARD_TIP_RETRY", "CARD_BUTTON_RETRY"),
    button("BUTTON_NO", "CARD_BUTTON_BACK", 70, "CARD_TIP_MAP", "CARD_BUTTON_MAP"),
}) do
    resultParts[#resultParts + 1] = part
end

dialogs.DIALOG_SHIFTEND = {
    class = "DialogShiftEnd", name = "DIALOG_SHIFTEND",
    x = 0, y = 0, width = 1024, height = 768,
    -- The card shows itself without the common darkening: its cover does it (alpha first).
    coverColor = { 0.5, 0, 0, 0 }, playShowHideSound = false,
    components = resultParts,
    onShow = function(self)
        local room = roomAndShift()
        local map = self:getChild("MAP")
        if map then map:setImage("CARD_MAP_SMALL_" .. room .. ":" .. CARDS) end
    end,
}

---------------------------------------------------------------------------------------------------
-- The hint balloon: a paper balloon whose corner arrow points at what the tip is about. It grows
-- downwards with its text; the check box and OK keep to its bottom edge.

dialogs.hint = {
    class = "DialogHint", name = "DIALOG_HINT", width = 340, height = 140,
    painter = { class = "DialogPainter", section = CARDS,
                images = { "CARD_HINT_TL", "CARD_HINT_T", "CARD_HINT_TR", "CARD_HINT_L", "CARD_HINT_C",
                           "CARD_HINT_R", "CARD_HINT_BL", "CARD_HINT_B", "CARD_HINT_BR" } },
    components = {
        label("TIP_HEADER", 34, 24, 272, { font = "title", section = CARDS, color0 = MINT_DARK }),
        label("TIP_TEXT", 34, 68, 272, { maxWidth = 272, wrapStyle = "wordwrap", autoFitHeight = true }),
        { class = "Switch", name = "SWITCH", image = "CARD_HINT_CHECKBOX:cards", x = 32, y = 80 },
        label("DONT_SHOW", 64, 84, 150, { textID = "CARD_HINT_DONT_SHOW" }),
        { class = "Button", name = "BUTTON_OK", image = "CARD_HINT_OK:cards", x = 214, y = 72 },
    },
}

---------------------------------------------------------------------------------------------------
-- The unlock notice: what the next shift brings, in a round frame with a spinning star behind it.

dialogs.DIALOG_UNLOCKED = {
    class = "DialogUnlocked", name = "DIALOG_UNLOCKED",
    x = 252, y = 164, width = 520, height = 420, image = "CARD_UNLOCK_PANEL:cards",
    doDarkenBackground = true,
    components = {
        label("HEADER", 20, 12, 480, { font = "title", section = CARDS, align = "center",
                                       textID = "CARD_UNLOCK_HEAD" }),
        { class = "Sprite", name = "STAR", image = "CARD_STAR_GLOW:cards", x = 185, y = 73, pivot = "center" },
        { class = "Sprite", name = "UNLOCK_SLOT", image = "CARD_UNLOCK_SLOT:cards", x = 194, y = 82 },
        { class = "Sprite", name = "UNLOCK", image = "CARD_UNLOCK_GIFT:cards", x = 260, y = 148,
          anchor = "center" },
        label("MESSAGE", 40, 232, 440, { align = "center", maxWidth = 440, wrapStyle = "wordwrap",
                                         autoFitHeight = true }),
        label("TIP", 40, 290, 440, { align = "center", maxWidth = 440, wrapStyle = "wordwrap",
                                     autoFitHeight = true, color0 = MINT_DARK, textID = "CARD_UNLOCK_TIP" }),
        { class = "Button", name = "BUTTON_OK", image = "CARD_BUTTON_OK:cards", x = 185, y = 338,
          children = { caption("CARD_BUTTON_OK", 44, 8, 96) } },
    },
}
