-- script/minigames/bandaid.lua: the bandage game. The patient's knee ("BODY") shows a chain of
-- scratches; the bandage pieces lie in piles on the trays ("SPOT1", "SPOT2", ...) and the player
-- lays each on the scratch of its shape and turn. Each level brings a longer chain, more trays to
-- search and a little more time; the last level + 1 pieces laid earn the rewards.
-- The knee's grid of cells starts 51 pixels right of and 20 below the knee picture's corner.

local SECTION = "minigames"
local KNEE_X, KNEE_Y = 310, 150

-- The play field: the knee and the trays at the given points.
local function field(trays)
    local sprites = {
        { class = "Sprite", name = "BODY", image = "BANDAID_KNEE_light_male:" .. SECTION, x = KNEE_X, y = KNEE_Y },
    }
    for i, at in ipairs(trays) do
        sprites[#sprites + 1] = { class = "Sprite", name = "SPOT" .. i, image = "BANDAID_TRAY:" .. SECTION,
                                  x = at[1], y = at[2], anchor = "center" }
    end
    return { gameSprites = sprites }
end

-- Under the resident, over the time bar.
local TWO_TRAYS = { { 800, 460 }, { 910, 460 } }
local THREE_TRAYS = { { 800, 450 }, { 910, 450 }, { 855, 572 } }
local FOUR_TRAYS = { { 800, 450 }, { 910, 450 }, { 800, 572 }, { 910, 572 } }

MiniGame.describe("Bandaid", {
    class = "Bandaid",
    minigameID = "BANDAID",
    minigameIdx = 0,
    -- Largest distance, in knee pixels, between the pointer and a matching scratch for a piece
    -- to snap onto it (cells are 60 pixels wide).
    acceptRadius = 30,
    layouts = {
        field(TWO_TRAYS),
        field(TWO_TRAYS),
        field(THREE_TRAYS),
        field(THREE_TRAYS),
        field(FOUR_TRAYS),
    },
    -- numPieces: the chain's length (2 to 30); duration: the time limit in ms, to which the
    -- player's difficulty adds its "miniGameTime".
    levels = {
        { numPieces = 4, duration = 30000 },
        { numPieces = 6, duration = 32000 },
        { numPieces = 8, duration = 34000 },
        { numPieces = 10, duration = 34000 },
        { numPieces = 12, duration = 32000 },
    },
})
