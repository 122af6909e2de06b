-- script/ward/hud.lua: the heads-up display of a shift and the story mode's settings.
--
-- "hudDesc" is the display the shift controller builds over the ward (the game scene's "gui"):
-- a mint bar across the top with the heart score on the left, the room and shift in the middle,
-- the shift clock and the menu button on the right, and the event bar in the bottom right corner.
-- The ward itself keeps the rest of the 1024 x 768 screen. The controller finds the controls by
-- their names; the pictures are tools/art/game/make_hud.py's (section "hud").

local function picture(name, image, x, y, extra)
    local node = { class = "Sprite", name = name, image = image, section = "hud", x = x, y = y }
    for key, value in pairs(extra or {}) do
        node[key] = value
    end
    return node
end

-- Labels in the display's two fonts: HUD_TEXT (dark, 16 px) and HUD_NUMBER (white with a dark rim).
local function label(name, font, x, y, extra)
    local node = { class = "Label", name = name, font = font, section = "hud", x = x, y = y }
    for key, value in pairs(extra or {}) do
        node[key] = value
    end
    return node
end

-- The clock's parts share one centre.
local CLOCK_X, CLOCK_Y = 918, 35

hudDesc = {
    class = "Sprite",
    name = "HUD",
    children = {
        picture("HUD_BAR", "HUD_BAR", 0, 0),

        -- The heart score: a big heart, the caption and the number, and the bar that fills with
        -- the hearts earned. The controller moves the two marks and their numbers over the bar to
        -- the target and the expert score.
        picture("HUD_HEART", "HUD_HEART", 12, 9),
        label("LABEL_SCORE", "HUD_TEXT", 66, 8, { textId = "HUD_SCORE" }),
        label("LABEL_SCORE_VALUE", "HUD_NUMBER", 64, 23, { text = "0" }),
        picture("SCORE_BAR_BACK", "SCORE_BAR_BACK", 178, 30),
        picture("BAR_SCORE", "SCORE_BAR_FILL", 184, 36),
        picture("SPRITE_ARROW_TARGET", "MARK_TARGET", 184, 6, { anchor = "top" }),
        picture("SPRITE_ARROW_EXPERT", "MARK_EXPERT", 184, 6, { anchor = "top" }),
        label("LABEL_SCORE_TARGET", "HUD_TEXT", 184, 8),
        label("LABEL_SCORE_EXPERT", "HUD_TEXT", 184, 8),

        -- The room and shift. The controller moves the label into the scene, so that it stays over
        -- the scene's dialogs; its tag stays in the bar.
        picture("HUD_TAG", "HUD_TAG", 703, 35, { anchor = "center" }),
        label("SHIFT_INDICATOR", "HUD_TEXT", 703, 34, { anchor = "center", text = "" }),

        -- The shift clock: the orange face (given its picture and sweep mask by the controller)
        -- shrinks behind the hand as the shift runs; the red glow blinks in the last seconds.
        picture("CLOCK_FACE", "CLOCK_FACE", CLOCK_X, CLOCK_Y, { anchor = "center" }),
        { class = "ThresholdSprite", name = "CLOCK_FILL", x = CLOCK_X, y = CLOCK_Y, anchor = "center" },
        picture("CLOCK_RIM", "CLOCK_RIM", CLOCK_X, CLOCK_Y, { anchor = "center" }),
        picture("CLOCK_ALERT", "CLOCK_RED", CLOCK_X, CLOCK_Y, { anchor = "center" }),
        picture("CLOCK_POINTER_SHADOW", "CLOCK_HAND_SHADOW", CLOCK_X + 2, CLOCK_Y + 2, { anchor = "center" }),
        picture("CLOCK_POINTER", "CLOCK_HAND", CLOCK_X, CLOCK_Y, { anchor = "center" }),

        { class = "Button", name = "BUTTON_MENU", image = "BUTTON_MENU", section = "hud", x = 962, y = 9,
          command = "menu" },

        -- The event bar in the bottom right corner, closed by its curtain until a shift's event
        -- starts; story mode's bottom bar covers it.
        { class = "EventBar", name = "EVENTBAR", x = 764, y = 704, children = {
            picture("EVENT_PANEL", "EVENT_PANEL", 0, 0),
            picture("SPRITE_ICON", "EVENT_ICON", 9, 8),
            label("LABEL_EVENT", "HUD_TEXT", 56, 6),
            label("LABEL_EVENT_VALUE", "HUD_TEXT", 240, 6, { anchor = "topright" }),
            picture("EVENT_BAR_BACK", "EVENT_BAR_BACK", 56, 30),
            picture("BAR_EVENT", "EVENT_BAR_FILL", 58, 32),
            picture("SPRITE_CURTAIN", "EVENT_CURTAIN", 0, 0),
        } },
    },
}

-- Story mode: black bars slide in from the top and the bottom, the prompt and the skip button
-- sit on the bottom one (sizes in pixels, times in milliseconds).
storyBarsTopHeight = 84
storyBarsBottomHeight = 84
storyBarsSkipX = 24
storyBarsDuration = 600
storyFadeDuration = 500

-- Sparkles over a glowing picture: how many for each of its pixels.
sparkles_per_pixel = 0.0004

-- A speech balloon over the ward: a level script makes one from this description (through the
-- object factory), sets its "textId", shows it and points its tip with "setTipPosition".
speechBalloonDesc = {
    class = "BalloonDialog",
    tipType = "point",
    tipSide = "center",
    children = {
        -- The message starts after the side padding; the balloon lays it out below the top one.
        { class = "Label", name = "message", font = "FONT_BALLOON", section = "default", x = 16,
          maxWidth = 260, wrapStyle = "wordwrap", autoFitHeight = true },
    },
}

-- The paddings are the balloon's own settings, written once it exists.
function setUpSpeechBalloon(balloon)
    balloon.sidePadding = 16
    balloon.topPadding = 12
    balloon.bottomPadding = 12
end
