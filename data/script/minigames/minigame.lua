-- script/minigames/minigame.lua: what every treatment minigame shares. The work station opens a
-- minigame from a copy of the global "MiniGame" (this layout, laid over the whole 1024 x 768
-- window) merged with the minigame's own table (MiniGame[name], also the global of that name, with
-- its "layouts" and "levels", one entry per level 1 to 5). The layout names the children the
-- minigame reads: the panel "BACK", the play field "GAME", the patient card ("PORTRAIT", "NAME",
-- "AGE", "HEALTH"), the time bar "TIMEBAR_FILL", the lamps "LEVEL0".."LEVEL4", the reward marks
-- "ITEM0".."ITEM4", the title "GOAL", "HELP" with its page ("tutorial", "tutorial_bg",
-- "tutorial_ok"), the controls' node "gui" and the resident "RESIDENT", who speaks through the
-- balloons made below ("showResidentMessage", "showResidentOk", "showResidentYesNo").
-- Pictures: section "minigames" (tools/art/game/make_minigames.py); texts: the "minigames" block of
-- engine/commontext.xml.

local SECTION = "minigames"
local INK = { 1, 0.29, 0.18, 0.17 } -- the outline brown, alpha first
local MINT_DARK = { 1, 0.18, 0.54, 0.49 }

local function label(name, x, y, width, extra)
    local description = { class = "Label", name = name, font = "body", section = "fonts", x = x, y = y,
                          width = width, color0 = INK }
    for key, value in pairs(extra or {}) do description[key] = value end
    if description.font == "title" then description.color0 = nil end
    if description.align == "center" then
        description.anchor = "top"
        description.x = x + width / 2
    end
    return description
end

local function sprite(name, image, x, y, extra)
    local description = { class = "Sprite", name = name, image = image and (image .. ":" .. SECTION), x = x, y = y }
    for key, value in pairs(extra or {}) do description[key] = value end
    return description
end

-- The controls beside and under the play field: hidden while the help page shows.
local CARD_X, CARD_Y = 64, 108
local gui = sprite("gui", nil, 0, 0, { children = {
    sprite("CARD", "MINIGAME_CARD", CARD_X, CARD_Y, { children = {
        sprite("PORTRAIT", nil, 62, 32),
        label("NAME", 12, 164, 196, { align = "center" }),
        label("AGE", 12, 192, 196, { align = "center", color0 = MINT_DARK }),
        -- the patient's five hearts, centred on this point
        sprite("HEALTH", nil, 106, 244),
    } }),
    label("ITEMS", CARD_X, 428, 220, { align = "center", textID = "MINIGAME_ITEMS" }),
    sprite("TIMEBAR", "MINIGAME_TIMEBAR", 306, 664),
    sprite("TIMEBAR_FILL", "MINIGAME_TIMEBAR_FILL", 312, 671),
    { class = "Button", name = "HELP", image = "MINIGAME_HELP_BUTTON:" .. SECTION, x = CARD_X + 82, y = 640 },
} })
for i = 0, 4 do
    gui.children[#gui.children + 1] = sprite("ITEM" .. i, "MINIGAME_ITEM", CARD_X + i * 44, 456)
    gui.children[#gui.children + 1] = sprite("LEVEL" .. i, "MINIGAME_LEVEL_LAMP", CARD_X + 12 + i * 40, 548)
end

-- ---- the resident's balloons ---------------------------------------------------------------

-- The balloon picture's size (its tail takes the bottom 26 pixels).
local BALLOON_W, BALLOON_H = 280, 190
local NO_POSITION = 2147483647

-- The balloons the resident shows, by the text they were opened with.
local function balloonsOf(resident)
    resident.messages = resident.messages or {}
    return resident.messages
end

local function removeBalloon(resident, id)
    local messages = balloonsOf(resident)
    local balloon = messages[id]
    messages[id] = nil
    if balloon then
        balloon.visible = false
        balloon.obsolete = true
    end
end

-- The resident's own two: the balloon opened with a text goes, and whether one is showing.
local function prepareResident(game)
    local resident = game.resident or game:getChild("RESIDENT")
    if resident and not resident.findMessageDialog then
        resident.removeMessageDialog = function(self, id) removeBalloon(self, id) end
        resident.findMessageDialog = function(self, id) return balloonsOf(self)[id] ~= nil end
    end
    return resident
end

-- A balloon with the text and the buttons named (each "ok", "yes" or "no"); a click closes it and
-- tells the minigame which button it was. value is the resident's look while speaking: 1 pleased,
-- 2 waiting, 3 cheering (0 keeps the look; the resident comes in waiting).
local function balloon(game, id, value, x, y, buttons)
    local resident = prepareResident(game)
    if resident then
        removeBalloon(resident, id)
        if type(value) == "number" and value >= 1 and value <= 3 then
            resident:setFrame(value)
        elseif not resident.visible then
            resident:setFrame(2)
        end
        resident.visible = true
    end
    if x == nil or y == nil or x == NO_POSITION or y == NO_POSITION then
        x, y = 704, 43
    end
    local children = {
        label("MESSAGE_TEXT", 20, 16, BALLOON_W - 40, { textID = id, maxWidth = BALLOON_W - 40,
                                                        wrapStyle = "wordwrap", autoFitHeight = true }),
    }
    for i, name in ipairs(buttons) do
        local left = BALLOON_W - 24 - (#buttons - i + 1) * 118
        children[#children + 1] = {
            class = "Button", name = name, x = left, y = BALLOON_H - 83,
            image = (name == "no" and "MINIGAME_BUTTON_NO:" or "MINIGAME_BUTTON:") .. SECTION,
            onClick = function(button)
                if resident then removeBalloon(resident, id) end
                game:_onResidentClick(name, id)
            end,
            children = { label("CAPTION", 0, 10, 110, { align = "center", textID = "MINIGAME_" .. string.upper(name),
                                                         color0 = { 1, 1, 1, 1 } }) },
        }
    end
    local made = game:newChild(sprite("MESSAGE", "MINIGAME_MESSAGE", x, y, { children = children }))
    if made and resident then
        balloonsOf(resident)[id] = made
    end
    return made
end

-- ---- the shared table ----------------------------------------------------------------------

MiniGame = {
    class = "MiniGame", name = "MINIGAME",
    x = 0, y = 0, width = 1024, height = 768,
    -- Minigames open and close without the dialogs' sounds; the ward stays visible, dimmed.
    playShowHideSound = false,
    coverColor = { 0.45, 0, 0, 0 },
    components = {
        sprite("BACK", "MINIGAME_BACKGROUND", 40, 40),
        -- centred on the window, clear of the resident's balloon at the top right
        label("GOAL", 192, 52, 640, { font = "title", section = "widgets", align = "center" }),
        gui,
        sprite("GAME", nil, 0, 0),
        { class = "Object", name = "RESIDENT", image = "RESIDENT_doctor:" .. SECTION, x = 840, y = 236 },
        sprite("tutorial", nil, 0, 0, { visible = false, children = {
            sprite("tutorial_bg", nil, 202, 140, { alpha = 0, children = {
                label("tutorial_text", 30, 306, 560, { maxWidth = 560, wrapStyle = "wordwrap",
                                                       autoFitHeight = true }),
            } }),
            -- on the page (620 x 480), centred under its words
            { class = "Button", name = "tutorial_ok", image = "MINIGAME_BUTTON:" .. SECTION, x = 457, y = 558,
              alpha = 0,
              children = { label("CAPTION", 0, 10, 110, { align = "center", textID = "MINIGAME_HELP_OK",
                                                           color0 = { 1, 1, 1, 1 } }) } },
        } }),
    },
    -- Before the minigame's own opening: the resident's balloon helpers and the help page's words.
    onShow = function(self)
        prepareResident(self)
        local page = self:getChild("tutorial")
        local picture = page and page:getChild("tutorial_bg")
        local words = picture and picture:getChild("tutorial_text")
        if words and self.minigameID then
            words.textID = "MINIGAME_" .. self.minigameID .. "_HELP"
        end
    end,
    showResidentMessage = function(self, id, value, x, y)
        return balloon(self, id, value, x, y, {})
    end,
    showResidentOk = function(self, id, value, x, y)
        return balloon(self, id, value, x, y, { "ok" })
    end,
    showResidentYesNo = function(self, id, value, x, y)
        return balloon(self, id, value, x, y, { "yes", "no" })
    end,
}

-- The shared layout for one minigame: each component named in "replaced" stands replaced by the
-- descriptions its function gives for it (in drawing order); the others stay as they are.
function MiniGame.componentsWith(replaced)
    local list = {}
    for _, component in ipairs(MiniGame.components) do
        local replace = replaced[component.name]
        if replace then
            for _, description in ipairs(replace(component)) do
                list[#list + 1] = description
            end
        else
            list[#list + 1] = component
        end
    end
    return list
end

-- How a report names a value given in place of a name or a description.
local function given(value)
    if type(value) == "string" then return string.format("the string %q", value) end
    if type(value) == "number" or type(value) == "boolean" then return "the " .. type(value) .. " " .. tostring(value) end
    return value == nil and "nothing" or "a " .. type(value)
end

-- A minigame's own table: registered under its name in "MiniGame" and as the global of that name.
-- A name that is no text, or a description that is no table, registers nothing: the call is
-- reported as a script error (which the data check lists) and the script goes on.
function MiniGame.describe(name, description)
    if type(name) ~= "string" or name == "" then
        _ALERT("MiniGame.describe: the minigame's name is " .. given(name) .. ", not a text; nothing is described")
        return nil
    end
    if type(description) ~= "table" then
        _ALERT("MiniGame.describe: the minigame \"" .. name .. "\" is given " .. given(description) ..
               " in place of a description table; it is not described")
        return nil
    end
    MiniGame[name] = description
    _G[name] = description
    return description
end
