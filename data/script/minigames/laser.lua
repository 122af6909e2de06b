-- script/minigames/laser.lua: the laser game. Marks on the patient's back are burnt away by
-- tracing each with the laser dot from its start (the ring of its guide line) to its end. The
-- marks come from script/minigames/laser_strokes.lua (their pictures, order maps and paths are
-- drawn by tools/art/game/laser_art.py); each level asks for one more mark, of harder shapes,
-- traced closer to the line, and a press off the line costs more time.

local SECTION = "minigames"
-- The laser's rail over the play field ("BAR"): the marks lie below it.
local RAIL = { class = "Sprite", name = "BAR", image = "LASER_BAR:" .. SECTION, x = 332, y = 100 }
-- Where the marks of one play lie in their item, one slot each, in play order: on the skin, clear
-- of the shoulders' edges and of the towel at the bottom of the picture. The first two lie below
-- the band the opening title and level line fly through, so the mark to trace first (and the
-- tutorial's) is in view from the start; the slots over the shoulders come later in the play.
local SLOTS = { { 24, 150 }, { 300, 160 }, { 24, 20 }, { 300, 30 }, { 160, 290 } }
local EASY = { "LASER_STROKE_ARC", "LASER_STROKE_LINE", "LASER_STROKE_WAVE" }
local HARD = { "LASER_STROKE_ZIGZAG", "LASER_STROKE_HOOK", "LASER_STROKE_STEPS", "LASER_STROKE_S" }

-- The rail stands over the marks (in "GAME"), under the resident and its balloons.
local function components()
    return MiniGame.componentsWith({ GAME = function(game) return { game, RAIL } end })
end

-- The play field is the same at every level: the shared layout with the rail over the body picture.
local FIELD = { components = components() }

local function strokeNamed(name)
    for _, stroke in ipairs(LaserStrokes) do
        if stroke.name == name then return stroke end
    end
end

-- The names shuffled with the engine's generator.
local function shuffled(game, names)
    local list = {}
    for i, name in ipairs(names) do list[i] = name end
    for i = #list, 2, -1 do
        local j = game:random(1, i)
        list[i], list[j] = list[j], list[i]
    end
    return list
end

MiniGame.describe("Laser", {
    class = "Laser",
    minigameID = "LASER",
    minigameIdx = 4,
    layouts = { FIELD, FIELD, FIELD, FIELD, FIELD },
    -- level (1 … 5) marks: the first ones easy, harder shapes from the third level on.
    getAssignment = function(self, level, bodyType)
        local easy, hard = shuffled(self, EASY), shuffled(self, HARD)
        local names = {}
        local hardCount = math.max(0, level - 2)
        for i = 1, hardCount do names[#names + 1] = hard[i] end
        for i = 1, level - hardCount do names[#names + 1] = easy[(i - 1) % #easy + 1] end
        local strokes = {}
        for i, name in ipairs(names) do
            local stroke = strokeNamed(name)
            local slot = SLOTS[i]
            strokes[i] = { name = name, imgPos = { slot[1], slot[2] }, linePos = { slot[1], slot[2] },
                           path = stroke.path }
        end
        return { strokes = strokes }
    end,
    -- A little play from play to play; from the fourth level the marks lie slightly turned.
    getAnItemPosition = function(self, assignment, bodyType)
        local turn = #assignment.strokes >= 4 and self:random(-3, 3) or 0
        return { pos = { 336 + self:random(-8, 8), 110 + self:random(-4, 4) }, rotation = turn }
    end,
    setupLineAnimation = function(self, line)
    end,
    -- allowedStartRadius: how far, in mark pixels, a press or a move may lie from the line;
    -- allowedBackProgress … allowedForwardProgress: how far behind or ahead of where the mark was
    -- left (as a share of the whole mark) a point may lie; penaltyTime: ms a press off the line
    -- costs; duration: the time limit in ms, to which the player's difficulty adds "miniGameTime".
    levels = {
        { allowedStartRadius = 16, allowedBackProgress = -0.25, allowedForwardProgress = 0.25, penaltyTime = 1000, duration = 24000 },
        { allowedStartRadius = 14, allowedBackProgress = -0.2, allowedForwardProgress = 0.2, penaltyTime = 1500, duration = 20000 },
        { allowedStartRadius = 12, allowedBackProgress = -0.15, allowedForwardProgress = 0.15, penaltyTime = 2000, duration = 14000 },
        { allowedStartRadius = 10, allowedBackProgress = -0.12, allowedForwardProgress = 0.12, penaltyTime = 2500, duration = 9000 },
        { allowedStartRadius = 8, allowedBackProgress = -0.1, allowedForwardProgress = 0.1, penaltyTime = 3000, duration = 10200 },
    },
})
