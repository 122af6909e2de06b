-- script/minigames/chart.lua: the chart game. The chart paper ("paper") shows one zigzag curve
-- for each bucket, the curve drawn in the bucket's colour; the player picks the buckets in the
-- row under the paper, always the one whose curve peaks highest of those left. Each pick's check
-- or cross also goes into the result box of its curve's rank, on the board under the buckets
-- (boxes from the highest curve, left, to the lowest). Each level brings more buckets, more picks,
-- a dearer wrong pick and a little more time.

local SECTION = "minigames"
local PAPER_X, PAPER_Y = 300, 104
-- The paper's corner is the background's (40, 40) plus this: the board's boxes are placed in the
-- background's space.
local BACK_X, BACK_Y = 40, 40
local BUCKET_Y = 524
local BOX_Y = 614
-- Each curve's slope piece is this wide: a step of the curve moves it this far sideways.
local STEP = 12

-- The buckets centred under the paper, 94 pixels apart, each with its shadow, and their steps.
local function row(count)
    local buckets, shadows, offsets = {}, {}, {}
    local left = 540 - (count - 1) * 47
    for i = 1, count do
        local x = left + (i - 1) * 94
        buckets[i] = { class = "Sprite", name = "BUCKET" .. i, image = "CHART_BUCKET_" .. i .. ":" .. SECTION,
                       x = x, y = BUCKET_Y, anchor = "center" }
        shadows[i] = { class = "Sprite", name = "BUCKET" .. i .. "_shadow", image = "CHART_BUCKET_SHADOW:" .. SECTION,
                       x = x + 4, y = BUCKET_Y + 6, anchor = "center" }
        offsets[i] = STEP
    end
    return buckets, shadows, offsets
end

-- The board's five boxes, ranks 1 to 5 from the left.
local BOARD = {}
for rank = 1, 5 do
    BOARD[rank] = { x = 400 + (rank - 1) * 70 - BACK_X, y = BOX_Y - BACK_Y }
end

local function layout(count)
    local buckets, shadows, offsets = row(count)
    return { buckets = buckets, bucketsshadows = shadows, offsets = offsets, boardPositions = BOARD }
end

MiniGame.describe("Chart", {
    class = "Chart",
    minigameID = "CHART",
    minigameIdx = 2,
    -- The sheet the curves are drawn on; they are clipped to it.
    paper = { class = "Sprite", name = "PAPER", image = "CHART_PAPER:" .. SECTION, x = PAPER_X, y = PAPER_Y },
    -- The curve area in the paper's space: every peak lies 30 or more pixels in from its sides, the
    -- peaks in bands stacked over its height.
    chartOffset = { x = 24, y = 26 },
    chartWidth = 432,
    chartHeight = 300,
    -- The chart game's background, with the board drawn on it; then the shared opening.
    onShow = function(self)
        MiniGame.onShow(self)
        local back = self:getChild("BACK")
        if back then back:setImage("CHART_BACKGROUND:" .. SECTION) end
        local resident = self:getChild("RESIDENT")
        -- Lower than in the other games: the resident's balloons open above the board.
        if resident then resident:setY(430) end
    end,
    layouts = {
        layout(3),
        layout(3),
        layout(4),
        layout(5),
        layout(5),
    },
    -- duration: the time limit in ms, to which the player's difficulty adds its "miniGameTime";
    -- penaltyTime: the ms a wrong pick costs.
    levels = {
        { duration = 20000, penaltyTime = 2000 },
        { duration = 18000, penaltyTime = 3000 },
        { duration = 12000, penaltyTime = 3000 },
        { duration = 8500, penaltyTime = 4000 },
        { duration = 9500, penaltyTime = 5000 },
    },
})
