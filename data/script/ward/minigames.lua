-- script/ward/minigames.lua: the level a treatment's minigame is played at. The level asks
-- "getMiniGameLevel" (1 to 5) before it opens a minigame; a won minigame goes up one level, a lost
-- one starts again at level 1. Each profile keeps its own levels for as long as the game runs;
-- the profile itself remembers the best level played of each minigame.

ward = ward or {}

ward.MINIGAME_TOP_LEVEL = 5

-- Per profile (the "player" table), per minigame name.
ward.miniGameLevels = ward.miniGameLevels or setmetatable({}, { __mode = "k" })

local function levelsOfPlayer()
    local key = player or ward
    local levels = ward.miniGameLevels[key]
    if levels == nil then
        levels = {}
        ward.miniGameLevels[key] = levels
    end
    return levels
end

function ward.getMiniGameLevel(level, name)
    return levelsOfPlayer()[name] or 1
end

function ward.incMiniGameLevel(level, name)
    local levels = levelsOfPlayer()
    levels[name] = math.min((levels[name] or 1) + 1, ward.MINIGAME_TOP_LEVEL)
end

function ward.resetMiniGameLevel(level, name)
    levelsOfPlayer()[name] = 1
end

-- A hint balloon closed; the ward has nothing to do then (the minigames resume by themselves).
function ward.onHintClosed(level, id)
end
