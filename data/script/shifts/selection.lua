-- script/shifts/selection.lua: the room selection's level. The floor plan, its doors and buttons
-- are the scene's ("selection" in script/shell/scenes.lua); this level brings them up to date for
-- the player whenever the scene shows or the player changes.

-- Each door as far as the player has come: locked doors are greyed and padlocked, finished rooms
-- wear a rosette.
local function showRooms(view)
    for room = 1, ROOM_COUNT do
        local state = shellRoomState(room)
        local door = view:getChild("ROOM_" .. room)
        if door then
            door.enabled = state ~= "locked"
        end
        local lock = view:getChild("ROOM_LOCK_" .. room)
        if lock then
            lock.visible = state == "locked"
        end
        local done = view:getChild("ROOM_DONE_" .. room)
        if done then
            done.visible = state == "done"
        end
    end
end

local function showPlayer(view)
    local who = shellPlayer()
    local welcome = view:getChild("SELECTION_WELCOME")
    if welcome then
        welcome.text = who and shellText("SHELL_WELCOME", who:getName()) or ""
    end
    local play = view:getChild("PLAY")
    if play then
        play.enabled = who ~= nil
    end
end

levelDesc = {
    class = "CareLevel",
    name = "selection",
    autoStartShift = false,
    onLevelInitialized = function(self)
        -- Not a shift: no clock, no end.
        self.isGamePlayLevel = false
        self.music = "MENU"
    end,
    -- switched: false when the scene shows, true when a new player was made or chosen.
    onPlayerSwitch = function(self, switched)
        if not scene then
            return
        end
        showRooms(scene)
        showPlayer(scene)
        if switched then
            logLine("Shell: the room selection shows the player " .. (shellPlayer() and shellPlayer():getName() or "none"))
        end
    end,
}
