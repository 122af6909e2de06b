-- script/shell/shop.lua: what the upgrade shop sells in each room, and its two dialogs.
--
-- Every room sells the same six pieces of furniture, each in three stages that cost more each time:
-- two that only make the room prettier (a plant, a wall picture) and four that help the shift (the
-- waiting sofa keeps patients patient longer, the coffee corner speeds up every treatment, the
-- comfy-shoe rack lets the nurse walk faster, the supply trolley speeds up the room's first
-- treatment). Each of the room's treatment stations comes plain (stage 1, owned from the start) and
-- sells two better stages: each bought makes the work there quicker, and patients prefer it.
-- The ward's level description (ward.shiftDescription) gets its room's list with
--     addRoomShop(levelDesc, room)
-- which sets "upgrades" and adds the furniture to "objects" (the ward shows the stage bought, the
-- shop all of them; the stations are the room's own objects, described per stage in
-- script/ward/rooms.lua); roomUpgrades[room] and roomShopObjects[room] hold the two lists.

roomUpgrades = roomUpgrades or {}
roomShopObjects = roomShopObjects or {}

-- The station each room's supply trolley serves: the room's first treatment.
local TROLLEY_STATION = { "bandage", "bandage", "xray", "bloodpressure", "laser" }

-- The nurse's node name: the comfy shoes speed up her walk only.
local HERO = "hero"

-- The furniture: its name (the upgrade id, kept in the player's profile), its pictures (the prefix
-- of "<PICTURE>_1" … "_3" in the "shop" section), its size, its spot in the room (the picture's top
-- left corner, in the room's pixels, clear of the furniture every room has and of the places where
-- patients wait and the nurse works; see script/ward/rooms.lua), the price of each stage, and what
-- each stage bought changes (value multipliers, applied once per stage bought when a shift starts).
-- A shift pays 15 to 50 points: the plant's first stage is within reach of a first shift passed, the
-- helping pieces of one or two more; a room's five shifts played well buy five or six stages.
local FURNITURE = {
    { name = "plant", picture = "SHOP_PLANT", size = { 90, 130 }, spot = { 385, 185 },
      prices = { 15, 35, 60 } },
    { name = "picture", picture = "SHOP_PICTURE", size = { 130, 100 }, spot = { 415, 80 }, arrowY = 4,
      prices = { 20, 40, 70 } },
    { name = "waiting_sofa", picture = "SHOP_SOFA", size = { 220, 130 }, spot = { 780, 405 },
      prices = { 35, 60, 95 },
      effect = function(room) return { { id = "healthDropTime", value = 1.12 } } end },
    { name = "coffee_corner", picture = "SHOP_COFFEE", size = { 120, 180 }, spot = { 698, 122 }, arrowY = -34,
      prices = { 40, 70, 110 },
      effect = function(room) return { { id = "workDuration", value = 0.94 } } end },
    { name = "shoe_rack", picture = "SHOP_SHOES", size = { 120, 120 }, spot = { 196, 560 },
      prices = { 30, 55, 85 },
      effect = function(room) return { { object = HERO, id = "walkSpeed", value = 1.1 } } end },
    { name = "supply_trolley", picture = "SHOP_TROLLEY", size = { 120, 130 }, spot = { 582, 175 },
      prices = { 35, 65, 100 },
      effect = function(room) return { { object = TROLLEY_STATION[room], id = "workDuration", value = 0.88 } } end },
}

-- The treatment stations of each room (as script/ward/rooms.lua places them), the price of their
-- stages 2 and 3, and what each stage bought does to the work at that station.
local ROOM_STATIONS = {
    { "bandage", "medicine", "checkup" },
    { "bandage", "medicine", "checkup", "weigh" },
    { "bandage", "xray", "plaster" },
    { "medicine", "bloodpressure", "ultrasound" },
    { "laser", "medicine", "bandage" },
}
local STATION_PRICES = { 45, 80 }
local STATION_CARD = "SHOP_STATION_"
local STATION_WORK = 0.9

-- What the shop recommends after each shift of a room: the help that is felt first.
local RECOMMENDED = { { "waiting_sofa" }, { "supply_trolley" }, { "coffee_corner" }, { "shoe_rack" }, {} }

-- The text ids of a stage: "SHOP_<NAME>_<STAGE>_HEADER" and "…_TEXT" (with a "…_TEXT_SHORT" for
-- the information bubble).
local function textId(item, stage, part)
    return "SHOP_" .. string.upper(item.name) .. "_" .. stage .. "_" .. part
end

-- One upgrade: level 0 is "not bought yet" (the ward leaves the furniture out), level n shows
-- stage n. A level's record describes buying the next stage.
local function upgradeOf(item, room)
    local levels = {}
    for level = 0, #item.prices do
        local record = { level = level }
        if level < #item.prices then
            record.price = item.prices[level + 1]
            record.header = textId(item, level + 1, "HEADER")
            record.text = textId(item, level + 1, "TEXT")
            record.image = item.picture .. "_" .. (level + 1)
            if item.effect then
                record.valueMultipliers = item.effect(room)
            end
        end
        levels[#levels + 1] = record
    end
    return { ojectId = item.name, levels = levels }
end

-- The furniture as a world object: one description per stage, in stage order.
local function objectOf(item)
    local width = item.size[1]
    local object = { name = item.name }
    for stage = 1, #item.prices do
        object[stage] = {
            class = "SpriteExt",
            name = item.name,
            image = item.picture .. "_" .. stage,
            section = "shop",
            x = item.spot[1],
            y = item.spot[2],
            -- the shop's arrow floats above the furniture, below the shop's heading (the wall
            -- picture's points into its frame), the star beside it
            arrowPosition = { math.floor(width / 2), item.arrowY or -44 },
            recommendedPosition = { math.floor(width / 2) + 24, (item.arrowY or -44) - 6 },
        }
    end
    return object
end

-- A station's upgrade: no level 0 (every room has its plain station), level n shows stage n; the
-- pictures are the ward's, drawn small for the shop's card ("SHOP_STATION_<NAME>_<STAGE>").
local function stationUpgradeOf(treatment)
    local levels = {}
    for level = 1, #STATION_PRICES + 1 do
        local record = { level = level }
        if level <= #STATION_PRICES then
            local stage = level + 1
            record.price = STATION_PRICES[level]
            record.header = "SHOP_" .. string.upper(treatment) .. "_" .. stage .. "_HEADER"
            record.text = "SHOP_STATION_" .. stage .. "_TEXT"
            record.image = STATION_CARD .. string.upper(treatment) .. "_" .. stage
            record.valueMultipliers = { { object = "self", id = "workDuration", value = STATION_WORK } }
        end
        levels[#levels + 1] = record
    end
    return { ojectId = treatment, levels = levels }
end

for room = 1, 5 do
    local ups, objects = {}, {}
    for _, item in ipairs(FURNITURE) do
        ups[#ups + 1] = upgradeOf(item, room)
        objects[#objects + 1] = objectOf(item)
    end
    for _, treatment in ipairs(ROOM_STATIONS[room]) do
        ups[#ups + 1] = stationUpgradeOf(treatment)
    end
    roomUpgrades[room] = { ups = ups }
    roomShopObjects[room] = objects
end

-- Gives a level description its room's upgrades, furniture and recommendations; what the
-- description already has of them stays.
function addRoomShop(description, room)
    if type(description) ~= "table" or not roomUpgrades[room] then
        logLine("Shop: no upgrades for room " .. tostring(room))
        return description
    end
    description.upgrades = description.upgrades or roomUpgrades[room]
    description.recommendedUpgrades = description.recommendedUpgrades or RECOMMENDED
    description.objects = description.objects or {}
    for _, object in ipairs(roomShopObjects[room]) do
        table.insert(description.objects, object)
    end
    return description
end

-- Labels of the dialogs: the section "shop" holds the fonts.
local function label(fields)
    fields.class = "Label"
    fields.section = "shop"
    fields.font = fields.font or "body"
    return fields
end

-- "Big Spender" (trophy 28) comes with the first upgrade bought. The card's buy takes the points
-- as the card starts to fade; the card says "onHide" when it has gone, so the points the player
-- had when it opened tell whether it was a purchase.
BIG_SPENDER_TROPHY = 28
local pointsWhenOpened = nil

local function pointsOfPlayer()
    return player and player.money
end

local function noticePurchase()
    local points = pointsOfPlayer()
    local spent = points ~= nil and pointsWhenOpened ~= nil and points < pointsWhenOpened
    if spent then
        -- Whoever drives the game (the whole-program test) reads what the purchase cost here.
        logLine(string.format("Shop: %d points spent, %d left", pointsWhenOpened - points, points))
    end
    pointsWhenOpened = nil
    local trophies = player and player.trophyManager
    if spent and trophies then
        trophies:awardTrophy(BIG_SPENDER_TROPHY, 1)
    end
end

-- The purchase card: the heading on its band, the next stage on a soft spotlight, the description,
-- the price on a points plaque, and the buy and cancel buttons with their captions.
dialogs.DIALOG_SHOP_BUY = {
    class = "DialogShopBuy", image = "SHOP_BUY_CARD", section = "shop", width = 520, height = 340,
    autoCenter = true,
    onShow = function(self)
        pointsWhenOpened = pointsOfPlayer()
    end,
    onHide = function(self)
        noticePurchase()
    end,
    components = {
        label { name = "HEADER", font = "title", anchor = "top", x = 258, y = 11 },
        { class = "Sprite", name = "SPOT", image = "SHOP_OBJECT_SPOT", section = "shop", x = 18, y = 66 },
        { class = "Sprite", name = "OBJECT", anchor = "center", x = 113, y = 166 },
        label { name = "MESSAGE", x = 222, y = 78, width = 272, maxWidth = 272, wrapStyle = "wordwrap",
                autoFitHeight = true },
        { class = "Sprite", name = "PRICE_PLAQUE", image = "SHOP_MONEY", section = "shop", x = 226, y = 196 },
        label { name = "POINTS", font = "title", x = 288, y = 205 },
        { class = "Button", name = "BUTTON_BUY", image = "SHOP_BUTTON_BUY", section = "shop", x = 64, y = 266 },
        label { name = "LABEL_BUY", font = "title", textId = "SHOP_BUY", anchor = "top", x = 151, y = 274 },
        -- Escape (the character "#1B") presses cancel, the card's way back.
        { class = "Button", name = "BUTTON_CANCEL", image = "SHOP_BUTTON_CANCEL", section = "shop", x = 276, y = 266,
          fireKey = "#1B" },
        label { name = "LABEL_CANCEL", font = "title", textId = "SHOP_CANCEL", anchor = "top", x = 363, y = 274 },
    },
}

-- The bubble over a hovered item: the dialog stands at the item's arrow point, the bubble above
-- it (the shop stretches it to the texts) and the arrow bobs between the two.
dialogs.DIALOG_SHOP_INFO = {
    class = "DialogShopInfo",
    components = {
        { class = "Sprite", name = "OBJECT", image = "SHOP_BUBBLE", section = "shop", anchor = "top", x = 0, y = -150 },
        label { name = "HEADER", anchor = "top", x = 0, color0 = { 1, 0.75, 0.3, 0.25 } },
        label { name = "MESSAGE", anchor = "top", x = 0, width = 228, maxWidth = 228, wrapStyle = "wordwrap",
                autoFitHeight = true, align = "center" },
        label { name = "POINTS", anchor = "center", x = 0 },
        { class = "Sprite", name = "ARROW", image = "SHOP_ARROW", section = "shop", anchor = "top", x = 0, y = -46 },
    },
}
