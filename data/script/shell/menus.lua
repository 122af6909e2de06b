-- script/shell/menus.lua: the game's menus, described for the native dialogs that run them: the
-- pause menu, the settings, the help pages, the credits, the player list, the name input of a new
-- player and the one question box of the game. The native classes find their widgets by name; the
-- pictures are those of tools/art/game/make_menus.py in the section "default", which the game loads
-- at start, so that any scene can open these dialogs. Every dialog is laid out on its own panel and
-- centred on the 1024 x 768 screen when it shows.

-- The fade of every game dialog, in milliseconds; another script of the game may have set it first.
DIALOG_FADE_TIME = DIALOG_FADE_TIME or 200

local SECTION = "default"
local HEADER_FONT = "FONT_DIALOG_HEADER" -- white letters with a dark outline
local BODY_FONT = "FONT_WELCOME"
local INK = { 1, 0.29, 0.184, 0.173 } -- the pictures' outline colour, alpha first
local BUTTON_HEIGHT = 50
local BODY_LINE = 19

-- A text label in the body font; options may add or replace any key.
local function text(name, textId, x, y, width, options)
    local label = { class = "Label", name = name, font = BODY_FONT, section = SECTION, x = x, y = y,
                    width = width, height = BODY_LINE, textId = textId, color0 = INK }
    for key, value in pairs(options or {}) do
        label[key] = value
    end
    return label
end

-- A wrapped, centred paragraph in the body font that grows with its lines.
-- A label takes the size of its text, so a centred text is anchored at its top centre, x.
local function paragraph(name, textId, x, y, width)
    return text(name, textId, x, y, width, { wrapStyle = "wordwrap", maxWidth = width, autoFitHeight = true,
                                              alignH = "center", anchor = "top" })
end

-- One centred line in the body font, its top centre at (x, y).
local function centred(name, textId, x, y, width)
    return text(name, textId, x, y, width, { anchor = "top" })
end

-- The heading on a panel's coloured band.
local function heading(textId, width)
    return { class = "Label", name = "TITLE", font = HEADER_FONT, section = SECTION, x = width / 2, y = 9,
             width = width, height = 37, anchor = "top", textId = textId }
end

-- A button whose top centre stands at (x, y), with its caption drawn by the game in the heading
-- font. Anchored at the top centre from the start: the dialogs that re-centre a button (the name
-- input's lone OK, the notice's OK) move its anchor there, and a caption placed for another anchor
-- would slide off the picture. A fire key, when given, presses it too.
local function button(name, image, textId, x, y, width, fireKey)
    return { class = "Button", name = name, image = image, section = SECTION, x = x, y = y, anchor = "top",
             fireKey = fireKey,
             children = {
                 { class = "Label", name = "CAPTION_" .. name, font = HEADER_FONT, section = SECTION,
                   x = 0, y = 5, width = width, height = 37, anchor = "top", textId = textId },
             } }
end

-- The Escape character, as a button's fire key: the dialog's way back (resume, no, cancel, the OK of
-- a dialog that only shows), which Escape presses. A dialog without one ignores Escape.
local ESCAPE = "#1B"

-- The button, pressed by Escape too.
local function wayBack(name, image, textId, x, y, width)
    return button(name, image, textId, x, y, width, ESCAPE)
end

-- A check box or radio button (its group makes the radio buttons of one choice).
local function switch(name, image, x, y, group)
    return { class = "Switch", name = name, image = image, section = SECTION, x = x, y = y, group = group }
end

-- The panel every dialog shows: darkened screen behind, no dragging, centred, deaf to clicks beside it.
local function panel(class, image, width, height, components)
    return { class = class, image = image, section = SECTION, width = width, height = height,
             autoCenter = true, modal = true, doDarkenBackground = true, components = components }
end

-- The pause menu of a running shift: six buttons one below the other.
do
    local width = 380
    local components = { heading("MENUS_MENU_TITLE", width) }
    local rows = {
        { "BUTTON_RESUME", "MENUS_MENU_RESUME", "MENU_BUTTON_MAIN", true }, -- the way back
        { "BUTTON_RESTART", "MENUS_MENU_RESTART", "MENU_BUTTON" },
        { "BUTTON_STOP", "MENUS_MENU_STOP", "MENU_BUTTON" },
        { "BUTTON_SETTINGS", "MENUS_MENU_SETTINGS", "MENU_BUTTON" },
        { "BUTTON_HELP", "MENUS_MENU_HELP", "MENU_BUTTON" },
        { "BUTTON_QUIT", "MENUS_MENU_QUIT", "MENU_BUTTON" },
    }
    for i, row in ipairs(rows) do
        local make = row[4] and wayBack or button
        components[#components + 1] = make(row[1], row[3], row[2], width / 2, 72 + (i - 1) * 62, 264)
    end
    dialogs.DIALOG_MENU = panel("DialogMenu", "MENU_PANEL", width, 470, components)
end

-- The settings: the two volumes (each slider's yellow fill is drawn behind its knob), full screen,
-- hints, the player's difficulty, and the credits.
do
    local width = 560
    local function slider(name, y)
        return { class = "Slider", name = name, image = "SLIDER_TRACK", section = SECTION, x = 200, y = y,
                 minX = 14, maxX = 286, minY = 12, maxY = 12, minValue = 0, maxValue = 1,
                 button = { class = "Button", image = "SLIDER_KNOB", section = SECTION, anchor = "center" } }
    end
    local function fill(name)
        -- Placed in its slider's space: the dialog moves it there, in front of the knob.
        return { class = "Sprite", name = name, image = "SLIDER_FILL", section = SECTION, x = 4, y = 4 }
    end
    -- As tall as the pause menu it opens over, and wider, so that it covers it.
    dialogs.DIALOG_SETTINGS = panel("DialogSettings", "SETTINGS_PANEL", width, 480, {
        heading("MENUS_SETTINGS_TITLE", width),
        text("LABEL_MUSIC", "MENUS_SETTINGS_MUSIC", 40, 84, 160),
        fill("YELLOW_BACK_1"), slider("SLIDER_MUSICVOL", 82),
        text("LABEL_SOUND", "MENUS_SETTINGS_SOUND", 40, 138, 160),
        fill("YELLOW_BACK_2"), slider("SLIDER_FXVOL", 136),
        switch("SWITCH_FULLSCREEN", "CHECKBOX", 40, 192),
        text("LABEL_FULLSCREEN", "MENUS_SETTINGS_FULLSCREEN", 80, 198, 200),
        switch("SWITCH_SHOWHINTS", "CHECKBOX", 300, 192),
        text("LABEL_SHOWHINTS", "MENUS_SETTINGS_HINTS", 340, 198, 200),
        text("LABEL_DIFFICULTY", "MENUS_SETTINGS_DIFFICULTY", 40, 256, 300),
        switch("D0", "RADIO", 40, 288, 7), text("LABEL_D0", "MENUS_DIFFICULTY_0", 80, 294, 120),
        switch("D1", "RADIO", 210, 288, 7), text("LABEL_D1", "MENUS_DIFFICULTY_1", 250, 294, 120),
        switch("D2", "RADIO", 380, 288, 7), text("LABEL_D2", "MENUS_DIFFICULTY_2", 420, 294, 120),
        button("BUTTON_CREDITS", "DIALOG_BUTTON", "MENUS_SETTINGS_CREDITS", 110, 388, 160),
        button("BUTTON_OK", "BUTTON_OK", "MENUS_OK", 280, 388, 160),
        wayBack("BUTTON_CANCEL", "DIALOG_BUTTON", "MENUS_CANCEL", 450, 388, 160),
    })
end

-- How to play: two pages of two illustrated steps, each with its caption below the picture. The
-- captions are the pages' children, so that they come and go with their page.
do
    local width = 800
    local function page(number, first, second)
        return { class = "Sprite", name = "BACK_" .. number, image = "HELP_PAGE_" .. number, section = SECTION,
                 x = 30, y = 68, children = {
                     paragraph("HELP_TEXT_" .. number .. "_1", first, 185, 276, 340),
                     paragraph("HELP_TEXT_" .. number .. "_2", second, 555, 276, 340),
                 } }
    end
    local function pageButton(name, image, x)
        return { class = "Button", name = name, image = image, section = SECTION, x = x, y = 430, anchor = "top" }
    end
    dialogs.DIALOG_HELP = panel("DialogHelp", "HELP_PANEL", width, 520, {
        heading("MENUS_HELP_TITLE", width),
        page(1, "MENUS_HELP_SELECT_PATIENT", "MENUS_HELP_SEND_TO_STATION"),
        page(2, "MENUS_HELP_CHECK_OUT", "MENUS_HELP_HEARTS_AND_TARGETS"),
        pageButton("BUTTON_PREV", "BUTTON_PAGE_PREV", 80),
        wayBack("BUTTON_OK", "BUTTON_OK", "MENUS_OK", width / 2, 433, 160),
        pageButton("BUTTON_NEXT", "BUTTON_PAGE_NEXT", width - 80),
    })
end

-- The credits: the whole screen, a calm picture behind (CREDITS1, 2, 3 cross-fade), the lines
-- (headings TEXT_CREDITS<i>, names TEXT_CREDITS<i>_<j>) scrolling up until the thanks stand in the
-- middle. A click ends them once the first moment has passed.
dialogs.DIALOG_CREDITS = {
    class = "DialogCredits", width = 1024, height = 768, x = 0, y = 0, modal = true,
    noClickDelay = 800,
    startSpacing = 560, preNameSpacing = 46, nameSpacing = 26, postNameSpacing = 58, postHeadSpacing = 58,
    startDelay = 1200, scrollDuration = 26000, endDelay = 2500,
    backgroundFadeDuration = 1500, backgroundInterval = 9000,
    components = {
        { class = "Sprite", name = "BACK", image = "CREDITS1", section = SECTION, x = 0, y = 0 },
        { class = "GameNode", name = "LABELS", x = 512, y = 0 },
        text("VERSION", nil, 1010, 740, 200, { anchor = "topright" }),
    },
}

-- The one question box: the quit question, the menu's restart and stop questions, the removal of a
-- player and the notices. Laid out for an empty message; the dialog moves the buttons down and
-- grows by the message's height (one line fills the panel exactly).
do
    local width = 480
    dialogs.yes_no = panel("DialogYesNo", "QUESTION_PANEL", width, 196 - BODY_LINE, {
        { class = "Label", name = "HEADER", font = HEADER_FONT, section = SECTION, x = width / 2, y = 9,
          width = width, height = 37, anchor = "top" },
        paragraph("MESSAGE", nil, width / 2, 70, 400),
        button("BUTTON_YES", "BUTTON_OK", "MENUS_YES", 150, 98, 160),
        wayBack("BUTTON_NO", "DIALOG_BUTTON", "MENUS_NO", 330, 98, 160),
    })
    -- A notice keeps only its yes button, which shows the OK picture: its caption says OK too.
    dialogs.yes_no.onShow = function(self)
        local no = self:getChild("BUTTON_NO")
        local caption = self:getChild("CAPTION_BUTTON_YES")
        if no and caption and not no.visible then
            caption.textId = "MENUS_OK"
        end
    end
end

-- The player list: five rows (the dialog makes them from "nameButton" and "nameLabel", centred on
-- the panel) with a frame around the current player's row. A list of more than five (the list file
-- may be edited by hand) is turned a page of five at a time by the round buttons beside the rows,
-- level with the middle row; the dialog switches them off on the first and last page.
dialogs.DIALOG_PLAYERSELECT = panel("DialogPlayerSelect", "PLAYER_SELECT_PANEL", 540, 460, {
    heading("MENUS_PLAYERS_TITLE", 540),
    { class = "Sprite", name = "BORDER", image = "PLAYER_ROW_BORDER", section = SECTION, x = 270, y = -8,
      anchor = "top" },
    { class = "Button", name = "BUTTON_PREV", image = "BUTTON_PAGE_PREV", section = SECTION, x = 50, y = 177,
      anchor = "top" },
    { class = "Button", name = "BUTTON_NEXT", image = "BUTTON_PAGE_NEXT", section = SECTION, x = 490, y = 177,
      anchor = "top" },
    button("BUTTON_ADD", "DIALOG_BUTTON", "MENUS_PLAYERS_ADD", 96, 382, 160),
    button("BUTTON_REMOVE", "DIALOG_BUTTON", "MENUS_PLAYERS_REMOVE", 270, 382, 160),
    wayBack("BUTTON_OK", "BUTTON_OK", "MENUS_OK", 444, 382, 160),
})
dialogs.DIALOG_PLAYERSELECT.nameButton = { class = "Button", image = "PLAYER_ROW", section = SECTION, y = 70,
                                           anchor = "top", spacing = 56 }
dialogs.DIALOG_PLAYERSELECT.nameLabel = text(nil, nil, -150, 13, 300)

-- A new player: the name, the difficulty (its description below the choice), OK and cancel. The
-- field stands centred: with no player yet there is no cancel, and OK moves under the field.
do
    local width = 520
    dialogs.new_player = panel("DialogNameInput", "NEW_PLAYER_PANEL", width, 400, {
        heading("MENUS_NEW_PLAYER_TITLE", width),
        centred("LABEL_NAME", "MENUS_NEW_PLAYER_NAME", width / 2, 70, width),
        { class = "LabelInput", name = "INPUT_NAME", image = "NAME_FIELD", section = SECTION, x = width / 2,
          y = 98, anchor = "top", maxLength = 16, maxWidth = 288, cursorImage = "NAME_CURSOR", cursorY = -3,
          label = { class = "Label", font = BODY_FONT, section = SECTION, x = -144, y = 14, width = 288,
                    height = BODY_LINE, color0 = INK } },
        centred("LABEL_DIFFICULTY", "MENUS_SETTINGS_DIFFICULTY", width / 2, 166, width),
        switch("D0", "RADIO", 50, 194, 8), text("LABEL_D0", "MENUS_DIFFICULTY_0", 90, 200, 110),
        switch("D1", "RADIO", 200, 194, 8), text("LABEL_D1", "MENUS_DIFFICULTY_1", 240, 200, 110),
        switch("D2", "RADIO", 350, 194, 8), text("LABEL_D2", "MENUS_DIFFICULTY_2", 390, 200, 110),
        paragraph("DIFFICULTY", nil, width / 2, 240, 420),
        button("BUTTON_OK", "BUTTON_OK", "MENUS_OK", 170, 316, 160),
        wayBack("BUTTON_CANCEL", "DIALOG_BUTTON", "MENUS_CANCEL", 350, 316, 160),
    })
end
