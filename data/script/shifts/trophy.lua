-- script/shifts/trophy.lua: the trophy room's level. The room's wall and shelves, and one trophy
-- on the shelves for each of the thirty (ten to a shelf); the trophy manager shows the won ones
-- in full colour (sparkling the first time) and the others as pale ghosts.

-- Where the shelves' tops are and how the trophies stand on them (the picture of the room has
-- them drawn there).
local SHELF_TOPS = { 272, 462, 652 }
local FIRST_X = 116
local SPACING = 88

local objects = {
    -- The room sorts behind everything standing in it.
    { class = "SpriteExt", name = "TROPHY_ROOM", baseAnimation = "TROPHY_ROOM_BACKGROUND",
      defaultSection = "trophy", x = 0, y = 0, floor = -1000 },
}
for n = 1, TROPHY_COUNT do
    local index = n - 1
    table.insert(objects, {
        class = "SpriteExt",
        name = "TROPHY" .. n,
        baseAnimation = "TROPHY" .. n,
        defaultSection = "trophy",
        anchor = "bottom",
        x = FIRST_X + (index % 10) * SPACING,
        y = SHELF_TOPS[math.floor(index / 10) + 1] + 2,
    })
end

local function wonCount(trophies)
    local won = 0
    for n = 1, TROPHY_COUNT do
        if trophies:isAwarded(n) then
            won = won + 1
        end
    end
    return won
end

levelDesc = {
    class = "CareLevel",
    name = "trophy",
    autoStartShift = false,
    objects = objects,
    onLevelInitialized = function(self)
        self.isGamePlayLevel = false
        self.music = "MENU"
        -- Each trophy's hint as its tooltip, given as the text itself: a description's "tooltip"
        -- would be read as a text id.
        for n = 1, TROPHY_COUNT do
            local object = self:getSpriteExt("TROPHY" .. n)
            if object then
                object.tooltip = shellText("TROPHY" .. n .. "_HINT")
            end
        end
        local who = shellPlayer()
        local trophies = who and who.getTrophyManager and who:getTrophyManager()
        if not trophies then
            return
        end
        for _, n in ipairs(UPGRADED_TROPHIES) do
            local object = self:getSpriteExt("TROPHY" .. n)
            if object and trophyUpgraded(n) then
                object.baseAnimation = "TROPHY" .. n .. "_2"
            end
        end
        trophies:resetTrophyLooks()
        if scene then
            local count = scene:getChild("TROPHY_COUNT")
            if count then
                count.text = shellText("SHELL_TROPHY_COUNT", wonCount(trophies), TROPHY_COUNT)
            end
            -- Opened from the shop: the way back leads to the same shop again, the room's own (its
            -- done leads to the room details) or the one after a shift (its done leads on to the
            -- next shift).
            local back = scene:getChild("BUTTON_TROPHY_BACK")
            if back and scene.comingFromAndReturnToShop then
                local toSelection = scene.shopReturnsToSelection == true
                back.onClick = function()
                    local game = shellGoTo("game")
                    if game then
                        game.directlyToShop = true
                        game.returnToSelection = toSelection
                    end
                end
            end
        end
    end,
}
