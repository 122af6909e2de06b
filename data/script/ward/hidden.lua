-- script/ward/hidden.lua: what the player may find in the ward besides the work. A guinea pig
-- peeks out somewhere in every shift, and ten treasures are hidden one to a shift over the rooms.
-- A click on one makes it hop in sparkles and tells the player's record ("foundGuineaPig",
-- "foundBrindleObject"); the results card then says so. The first treat a player meets comes with
-- a tip that tells of the hidden things. The click is theirs alone: it neither
-- changes the picked patient nor sends the nurse anywhere. Found again in a later play, they hop
-- again and the record stays as it was.

ward = ward or {}

-- Where things hide: floor points (the picture stands on its bottom centre), each partly behind
-- a piece of furniture every room has, or on a window sill; none under the heads-up display, on
-- a waiting spot or where the nurse works; none where a station in front takes its click, and none
-- in front of a station (it would take the station's clicks).
ward.hidingPlaces = {
    plant = { 968, 347 },   -- behind the pot of the plant in the right corner
    cart = { 566, 313 },    -- under the medicine cart by the back wall, its nose out
    sillLeft = { 300, 177 }, sillMiddle = { 650, 177 }, sillRight = { 900, 177 },  -- window sills
    desk = { 150, 322 },    -- behind the reception desk's far end
    station = { 232, 528 }, -- by the first station's far end, half behind it
}

-- The guinea pig's place in each room's shifts.
ward.guineaPigPlaces = {
    { "plant", "sillLeft", "cart", "station", "desk" },
    { "desk", "sillRight", "sillMiddle", "plant", "cart" },
    { "sillRight", "cart", "station", "desk", "sillMiddle" },
    { "cart", "plant", "sillRight", "sillLeft", "station" },
    { "station", "sillMiddle", "desk", "cart", "plant" },
}

-- The ten treasures: where each is hidden (room, shift) and where in that shift's room it lies.
ward.treasures = {
    { room = 1, shift = 2, place = "cart" },
    { room = 1, shift = 4, place = "sillRight" },
    { room = 2, shift = 1, place = "station" },
    { room = 2, shift = 3, place = "plant" },
    { room = 3, shift = 2, place = "sillLeft" },
    { room = 3, shift = 5, place = "plant" },
    { room = 4, shift = 1, place = "sillMiddle" },
    { room = 4, shift = 4, place = "desk" },
    { room = 5, shift = 3, place = "sillRight" },
    { room = 5, shift = 5, place = "sillLeft" },
}

-- The level description's "brindleObjects": treasure number -> { room, shift } (the player's
-- record and the results card read it).
function ward.brindleObjects()
    local places = {}
    for number, treasure in ipairs(ward.treasures) do
        places[number] = { room = treasure.room, shift = treasure.shift }
    end
    return places
end

-- The floor point of a shift's guinea pig, and the number and floor point of its treasure (nil
-- when the shift hides none).
function ward.guineaPigPlace(room, shift)
    local places = ward.guineaPigPlaces[room]
    local name = places and places[shift]
    return name and ward.hidingPlaces[name]
end

function ward.treasureIn(room, shift)
    for number, treasure in ipairs(ward.treasures) do
        if treasure.room == room and treasure.shift == shift then
            return number, ward.hidingPlaces[treasure.place]
        end
    end
    return nil
end

local function hiddenThing(name, picture, point, onClick)
    return { class = "Object", name = name, x = point[1], y = point[2], anchor = "bottom",
             baseAnimation = picture, defaultSection = "objects", clickable = true, onClick = onClick }
end

-- A found thing hops (its strip plays once and keeps its last frame) and takes no more clicks.
local function hop(object, animation, sound)
    object.found = true
    object:setClickable(false)
    object:playAnimation({ animation = animation, cycles = 1, frameTime = 140, whenFinished = "stay" })
    object:playSample(sound)
end

function ward.onGuineaPigClick(self)
    if self.found then
        return true
    end
    hop(self, "HAPPY", "SND_HAPPY1:sound")
    if player and player.foundGuineaPig then
        player:foundGuineaPig()
    end
    logLine("Ward: the guinea pig was found")
    return true
end

function ward.onTreasureClick(self)
    if self.found then
        return true
    end
    hop(self, "FOUND", "SND_GOLDEN_HEART:sound")
    local number = tonumber(string.match(self:getName(), "%d+$"))
    if number and player and player.foundBrindleObject then
        player:foundBrindleObject(number)
    end
    logLine("Ward: treasure " .. tostring(number) .. " was found")
    return true
end

-- The shift's guinea pig and treasure, added to the built level (room and shift of its code).
function ward.hideThings(level, room, shift)
    local place = ward.guineaPigPlace(room, shift)
    if place then
        level:add(hiddenThing("guineapig", "GUINEAPIG", place, ward.onGuineaPigClick))
    end
    local number, point = ward.treasureIn(room, shift)
    if number and point then
        local treasure = level:add(hiddenThing("treasure" .. number, "TREASURE_" .. number, point,
                                               ward.onTreasureClick))
        -- The first treat a player meets is introduced by a tip pointing at it (once a player; the
        -- tip waits until the shift is under way).
        if treasure and hintManager then
            hintManager:handle({ id = "hidden_treat", sprite = treasure })
        end
    end
end
