-- script/shell/scenes.lua: the scenes around the ward and how the game moves between them.
--
--   splash     the studio's little lark, then the branding cards (branding/), then the way on:
--              a new player is asked for a name over the hospital, a known one goes to "load" or
--              straight into the next shift
--   load       the hospital while the room selection loads; the nurse walks past, and a click
--              is taken once the wait grows long
--   game       one shift of the ward (its level comes from the player's shift script)
--   selection  the hospital's floor plan: five rooms, the room details, the trophy room
--   trophy     the shelves of trophies
--
-- Every switch goes through a transition: a plain switch would leave the old scene on screen.
-- The pictures are drawn by tools/art/game/make_shell.py (sections in properties/sections_shell.xml).

ROOM_COUNT = 5
SHIFT_COUNT = 5
TROPHY_COUNT = 30

-- The two fades through black: "defaultTransition" between the game's scenes (with a word while
-- the loader works), "splashTransition" out of the splash, slower.
scenes.defaultTransition = {
    class = "FadeBlackTransition",
    time = 350,
    showdelay = 700,
    showtime = 700,
    components = {
        { class = "Label", name = "LOADING_LABEL", x = 512, y = 690, anchor = "top",
          font = "title", section = "shelltext", textId = "SHELL_LOADING" },
    },
}

scenes.splashTransition = {
    class = "FadeBlackTransition",
    time = 600,
}

-- ---------------------------------------------------------------------------------------------
-- Shared helpers of the shell's scripts (the selection's and the trophy room's levels use them).

-- The current player's profile, or nil.
function shellPlayer()
    if player and player.getUnlockedRoom then
        return player
    end
    return nil
end

-- How far the player is in a room: "locked", "open" (some shifts left) or "done" (all five
-- shifts passed).
function shellRoomState(room)
    local who = shellPlayer()
    if not who then
        return room == 1 and "open" or "locked"
    end
    local unlocked = who:getUnlockedRoom()
    if room > unlocked then
        return "locked"
    end
    if room < unlocked or (who.getNumShiftsDoneOnLevel and who:getNumShiftsDoneOnLevel(room, 1) >= SHIFT_COUNT) then
        return "done"
    end
    return "open"
end

-- The highest shift the player may start in the room (0 for a locked room).
function shellMaxShift(room)
    local who = shellPlayer()
    if not who then
        return room == 1 and 1 or 0
    end
    if room > who:getUnlockedRoom() then
        return 0
    end
    return math.max(1, math.min(SHIFT_COUNT, who:getMaxShift(room)))
end

-- A shift is passed once the player has gone beyond it.
function shellShiftPassed(room, shift)
    local who = shellPlayer()
    if not who then
        return false
    end
    local unlocked = who:getUnlockedRoom()
    return room < unlocked or (room == unlocked and shift < who:getUnlockedShift())
end

-- A text of the string table, formatted with the values given.
function shellText(id, ...)
    local text = tovan.getString(id) or id
    if select("#", ...) > 0 then
        return string.format(text, ...)
    end
    return text
end

-- Goes to a new scene of that name through a transition; the scene is returned so that the
-- caller can set its fields first.
function shellGoTo(name, transition)
    setTransition(transition or "defaultTransition")
    local next = createScene(name)
    if next then
        gotoScene(next)
    else
        tovan.logFault("Shell: there is no scene \"" .. name .. "\"")
    end
    return next
end

-- The room whose details are shown (set before "room_details" opens).
selectedRoom = selectedRoom or 1

-- ---------------------------------------------------------------------------------------------
-- The splash: the maker's animation first (the lark flies in over a morning sky and the studio's
-- name fades in), then the branding cards over black. When the game asks a new player for a name,
-- the hospital fades in behind the dialog.

local function flyingLark(self, ms)
    self.time = (self.time or 0) + ms
    local t = math.min(self.time / 1500, 1)
    -- Eases in to a stop above the name, with a little bob and a flap every 120 ms.
    local eased = 1 - (1 - t) * (1 - t)
    self.x = -200 + (416 - -200) * eased
    self.y = 250 - 60 * math.sin(eased * math.pi) + 6 * math.sin(self.time / 90)
    self:setFrame(math.floor(self.time / 120) % 2)
end

local function fadeInAfter(delay, length)
    return function(self, ms)
        self.time = (self.time or 0) + ms
        self.alpha = math.max(0, math.min(1, (self.time - delay) / length))
    end
end

-- The hospital shows over the cover once the splash asks for a name (the dialog itself is drawn
-- above the scene's components). The log says the name is asked for once the dialog has faded in:
-- it takes no keys while it fades, so a driver that types at once would lose them.
local function hospitalBehindNewPlayer(self, ms)
    local dialog = scene and scene.findDialog and scene:findDialog("new_player")
    if not self.raised then
        if dialog then
            self.raised = true
            self:bringToFront()
        else
            return
        end
    end
    self.alpha = math.min(1, (self.alpha or 0) + ms / 400)
    if not self.asked and dialog and dialog.alpha >= 1 then
        -- The fade's end gives the dialog its input in the tick that makes it opaque, or the next.
        self.opaqueTicks = (self.opaqueTicks or 0) + 1
        if self.opaqueTicks > 2 then
            self.asked = true
            logLine("Shell: the splash asks for a player's name")
        end
    end
end

scenes.splash = {
    class = "SceneSplash",
    components = {
        { class = "Sprite", name = "MAKER_SKY", image = "SPLASH_SKY:splash" },
        { class = "Sprite", name = "MAKER_NAME", image = "SPLASH_MAKER_NAME:splash", x = 252, y = 420, alpha = 0,
          onTick = fadeInAfter(800, 500) },
        { class = "Sprite", name = "MAKER_LARK", image = "SPLASH_LARK:splash", x = -200, y = 250, scale = 1.6,
          onTick = flyingLark },
        { class = "Sprite", name = "HOSPITAL", image = "SHELL_BACKDROP:splash", alpha = 0,
          onTick = hospitalBehindNewPlayer },
    },
}

-- ---------------------------------------------------------------------------------------------
-- Loading: the hospital with the nurse walking to work while the room selection loads. Her walk
-- stands in for a film: when she is past, the scene may go on as soon as the loader is done. The
-- prompt turns into "click to continue" when the scene starts taking clicks (after 8 s).

local NURSE_WALK_MS = 3200
local CLICK_DELAY_MS = 8000

local function nurseWalk(self, ms)
    self.time = (self.time or 0) + ms
    local t = math.min(self.time / NURSE_WALK_MS, 1)
    self.x = -90 + (1114 - -90) * t
    self:setFrame(math.floor(self.time / 90) % 8)
    if t >= 1 and not self.told then
        self.told = true
        if scene and scene.videoEnded then
            scene:videoEnded(true)
        end
    end
end

local function loadingPrompt(self, ms)
    self.time = (self.time or 0) + ms
    if self.time >= CLICK_DELAY_MS and not self.clickShown then
        self.clickShown = true
        self.text = shellText("SHELL_CLICK_TO_CONTINUE")
    end
end

scenes.load = {
    class = "SceneLoad",
    onShow = function(self)
        tovan.startLoading("sceneselection")
        tovan.startLoading("shelltext")
    end,
    components = {
        { class = "Sprite", name = "BACKDROP", image = "SHELL_BACKDROP:splash" },
        { class = "Sprite", name = "NURSE", image = "NURSE_WALK_RIGHT:characters", x = -90, y = 612,
          scale = 1.1, onTick = nurseWalk },
        { class = "Sprite", name = "LOADING_TEXT", image = "LOADING_WAIT:load", x = 352, y = 24 },
        { class = "Label", name = "LOADING_PROMPT", x = 420, y = 44, width = 160, height = 24,
          font = "body", section = "fonts", align = "left", textId = "SHELL_LOADING",
          onTick = loadingPrompt },
    },
}

-- ---------------------------------------------------------------------------------------------
-- The shift. Its heads-up display is the level's "gui", which the scene describes (see
-- script/Scenes.lua, which hands it the display once every script has run).

scenes.game = {
    class = "SceneGame",
    onShow = function(self)
        -- Opened for the shop alone (from the room details or the trophy room), the scene builds
        -- the ward only to leave it for the shop at once: no shift begins.
        if self.directlyToShop then
            logLine("Shell: the room's shop opens")
        else
            logLine("Shell: a shift begins")
        end
    end,
}

-- ---------------------------------------------------------------------------------------------
-- The room selection: the hospital's floor plan. Each room is a door to click (grey and locked
-- until the player gets there, with a rosette once all its shifts are passed); "Play" opens the
-- room the player is working in. The level of script/shifts/selection.lua brings the plan up to
-- date for the player ("onPlayerSwitch").

-- Where the doors stand (the floor plan has their places drawn in).
ROOM_DOOR_PLACES = { { 112, 170 }, { 412, 170 }, { 712, 170 }, { 262, 412 }, { 562, 412 } }

local function opensRoomDetails(room)
    selectedRoom = room
    if scene and not scene:findDialog("room_details") then
        scene:openDialog(scene:createDialog("room_details"))
    end
end

local selectionComponents = {
    { class = "Sprite", name = "SELECTION_BACKGROUND", image = "SELECTION_BACKGROUND:sceneselection" },
    { class = "Label", name = "SELECTION_TITLE", x = 512, y = 36, anchor = "top",
      font = "title", section = "shelltext", textId = "SHELL_SELECTION_TITLE" },
    { class = "Label", name = "SELECTION_WELCOME", x = 24, y = 104, width = 420, height = 22,
      font = "body", section = "fonts", align = "left", text = "" },
    -- "Play": the room the player is in; the scene presses it itself when it comes back from the
    -- shop to the room details, and then opens them itself (so the click only chooses the room
    -- here; a click of the player opens the details a frame later, once).
    { class = "Button", name = "PLAY", x = 392, y = 680, image = "BUTTON_PLAY:sceneselection",
      onClick = function(button)
          local who = shellPlayer()
          local room = 1
          if who then
              room = who.room
              if type(room) ~= "number" or room < 1 or room > who:getUnlockedRoom() then
                  room = math.min(ROOM_COUNT, who:getUnlockedRoom())
              end
          end
          selectedRoom = room
          button.wantsDetails = true
      end,
      onTick = function(button, ms)
          if button.wantsDetails then
              button.wantsDetails = nil
              opensRoomDetails(selectedRoom)
          end
      end,
      children = {
          { class = "Label", name = "PLAY_LABEL", x = 118, y = 14, anchor = "top",
            font = "title", section = "shelltext", textId = "SHELL_PLAY" },
      } },
    { class = "Button", name = "BUTTON_TROPHIES", x = 172, y = 686, image = "BUTTON_SHELL:sceneselection",
      children = {
          { class = "Label", x = 98, y = 14, anchor = "top", font = "body", section = "fonts",
            textId = "SHELL_TROPHIES" },
      } },
    { class = "Button", name = "BUTTON_PLAYERS", x = 652, y = 686, image = "BUTTON_SHELL:sceneselection",
      children = {
          { class = "Label", x = 98, y = 14, anchor = "top", font = "body", section = "fonts",
            textId = "SHELL_CHANGE_PLAYER" },
      } },
    { class = "Button", name = "BUTTON_QUIT", x = 960, y = 16, image = "BUTTON_SHELL_CLOSE:sceneselection",
      tooltip = "SHELL_QUIT" },
}

for room = 1, ROOM_COUNT do
    local place = ROOM_DOOR_PLACES[room]
    table.insert(selectionComponents, { class = "Button", name = "ROOM_" .. room, x = place[1], y = place[2],
                                        image = "ROOM_DOOR_" .. room .. ":sceneselection" })
    table.insert(selectionComponents, { class = "Label", name = "ROOM_NAME_LABEL_" .. room, x = place[1] + 97,
                                        y = place[2] + 160, anchor = "top", font = "body",
                                        section = "fonts", textId = "ROOM_NAME_" .. room })
    table.insert(selectionComponents, { class = "Sprite", name = "ROOM_LOCK_" .. room, x = place[1] + 136,
                                        y = place[2] + 84, image = "ROOM_LOCK:sceneselection", visible = false })
    table.insert(selectionComponents, { class = "Sprite", name = "ROOM_DONE_" .. room, x = place[1] + 134,
                                        y = place[2] - 10, image = "ROOM_DONE:sceneselection", visible = false })
end

scenes.selection = {
    class = "SceneSelection",
    components = selectionComponents,
    -- The buttons' commands (the scene's own answer to "NEW_PLAYER" follows this one).
    handleCommand = function(self, command)
        local room = tonumber(string.match(command or "", "^ROOM_(%d)$"))
        if room then
            opensRoomDetails(room)
        elseif command == "BUTTON_TROPHIES" then
            shellGoTo("trophy")
        elseif command == "BUTTON_PLAYERS" then
            if not self:findDialog("DIALOG_PLAYERSELECT") then
                self:openDialog(self:createDialog("DIALOG_PLAYERSELECT"))
            end
        elseif command == "BUTTON_QUIT" then
            tovan.showQuitMessage()
        end
    end,
}

-- The room details: the room's five shifts (locked ones greyed), each with its mark (a tick when
-- passed, the gold star when passed at expert, as on the results card) and its best hearts, how
-- many were passed at expert (the star beside the count says which mark that is), and the way to
-- the room's shop.
SHIFT_MARK_OPEN, SHIFT_MARK_PASSED, SHIFT_MARK_EXPERT = 0, 1, 2

local detailsComponents = {
    { class = "Label", name = "DETAILS_TITLE", x = 240, y = 16, anchor = "top", font = "title",
      section = "shelltext", text = "" },
    { class = "Button", name = "BUTTON_CLOSE", x = 458, y = 8, image = "BUTTON_SHELL_CLOSE:sceneselection",
      fireKey = "#1B" },
    { class = "Label", name = "DETAILS_EXPERT", x = 442, y = 412, anchor = "topright", font = "body",
      section = "fonts", text = "" },
    { class = "Sprite", name = "DETAILS_EXPERT_STAR", x = 448, y = 402, image = "SHIFT_STAR:sceneselection" },
    { class = "Button", name = "BUTTON_SHOP", x = 36, y = 398, image = "BUTTON_SHELL:sceneselection",
      children = {
          { class = "Label", x = 98, y = 14, anchor = "top", font = "body", section = "fonts",
            textId = "SHELL_SHOP" },
      } },
}

for shift = 1, SHIFT_COUNT do
    local top = 80 + (shift - 1) * 62
    table.insert(detailsComponents, { class = "Button", name = "SHIFT_" .. shift, x = 36, y = top,
                                      image = "SHIFT_BUTTON:sceneselection",
                                      children = {
                                          { class = "Label", name = "SHIFT_LABEL_" .. shift, x = 20, y = 14,
                                            width = 260, height = 24, font = "body", section = "fonts",
                                            align = "left", text = "" },
                                      } })
    table.insert(detailsComponents, { class = "Sprite", name = "SHIFT_STAR_" .. shift, x = 348, y = top + 8,
                                      image = "SHIFT_STAR:sceneselection" })
    table.insert(detailsComponents, { class = "Label", name = "SHIFT_BEST_" .. shift, x = 390, y = top + 14,
                                      width = 100, height = 24, font = "body", section = "fonts",
                                      align = "left", text = "" })
end

local function fillRoomDetails(dialog)
    local room = math.max(1, math.min(ROOM_COUNT, selectedRoom or 1))
    dialog.room = room
    dialog:getChild("DETAILS_TITLE").text = shellText("ROOM_NAME_" .. room)
    logLine("Shell: the details of room " .. room .. " open")
    local who = shellPlayer()
    local maxShift = shellMaxShift(room)
    for shift = 1, SHIFT_COUNT do
        local button = dialog:getChild("SHIFT_" .. shift)
        button.enabled = shift <= maxShift
        local label = button:getChild("SHIFT_LABEL_" .. shift)
        label.text = shellText("SHELL_SHIFT_NUMBER", shift)
        local mark = shellShiftPassed(room, shift) and SHIFT_MARK_PASSED or SHIFT_MARK_OPEN
        local best = ""
        if who and who.getShiftStats and shift <= maxShift then
            local stats = who:getShiftStats(room, shift)
            if stats and stats.highestHeartScore and stats.highestHeartScore > 0 then
                best = shellText("SHELL_BEST_HEARTS", stats.highestHeartScore)
            end
            if stats and (stats.completedLevel or 0) >= 2 then
                mark = SHIFT_MARK_EXPERT
            end
        end
        dialog:getChild("SHIFT_STAR_" .. shift):setFrame(mark)
        dialog:getChild("SHIFT_BEST_" .. shift).text = best
    end
    local expert = 0
    if who and who.getNumShiftsDoneOnLevel then
        expert = who:getNumShiftsDoneOnLevel(room, 2)
    end
    dialog:getChild("DETAILS_EXPERT").text = shellText("SHELL_EXPERT_COUNT", expert, SHIFT_COUNT)
    dialog:getChild("DETAILS_EXPERT_STAR"):setFrame(SHIFT_MARK_EXPERT)
    -- The shop sells the room's upgrades once the player has worked there.
    dialog:getChild("BUTTON_SHOP").enabled = shellShiftPassed(room, 1)
end

dialogs.room_details = {
    class = "DialogCare",
    image = "DETAILS_PANEL:sceneselection",
    autoCenter = true,
    doDarkenBackground = true,
    components = detailsComponents,
    onShow = fillRoomDetails,
    handleCommand = function(self, command)
        local shift = tonumber(string.match(command or "", "^SHIFT_(%d)$"))
        local room = self.room or selectedRoom or 1
        local who = shellPlayer()
        if shift and who then
            who:setShiftIdAndFile(room, shift)
            logLine("Shell: room " .. room .. ", shift " .. shift .. " chosen")
            shellGoTo("game")
        elseif command == "BUTTON_SHOP" and who and level and level.enterShop then
            -- The level makes the shop's scene the next one; the switch fades like every other.
            setTransition("defaultTransition")
            level:enterShop(self, room, shellMaxShift(room))
        elseif command == "BUTTON_CLOSE" then
            self:close()
        end
    end,
}

-- ---------------------------------------------------------------------------------------------
-- The trophy room: the shelves and trophies are the level of script/shifts/trophy.lua; the scene
-- adds the heading, the count and the way back (to the map, or to the shop it was opened from).

scenes.trophy = {
    class = "SceneTrophy",
    components = {
        { class = "Label", name = "TROPHY_TITLE", x = 512, y = 32, anchor = "top", font = "title",
          section = "shelltext", textId = "SHELL_TROPHY_ROOM" },
        { class = "Label", name = "TROPHY_COUNT", x = 984, y = 722, anchor = "topright", font = "body",
          section = "fonts", text = "" },
        { class = "Button", name = "BUTTON_TROPHY_BACK", command = "map", x = 40, y = 706,
          image = "BUTTON_TROPHY_BACK:trophy",
          children = {
              { class = "Label", x = 98, y = 14, anchor = "top", font = "body", section = "fonts",
                textId = "SHELL_BACK_TO_MAP" },
          } },
    },
}

include("script/shell/trophies.lua")
