-- script/Main.lua: the game's first script, run by the manifest command "lua" before
-- script/Scenes.lua. The game's shared Lua helpers belong here.

-- Writes one line to the game's log, the standard error, beside the engine's own lines (the
-- engine's "print" writes nothing). What a player did shows there, and the whole-program tests
-- wait for it. One write per line, so that a reader never sees half of one.
function logLine(text)
    io.stderr:write(text .. "\n")
end

-- Runs one more of the game's scripts (a plain file beside this one, like every script). A script
-- that does not compile or fails is logged as a fault of the data with its reason (the file and
-- line), and the others still run.
function include(name)
    local chunk, message = loadfile(name)
    if not chunk then
        tovan.logFault("Lua: cannot load " .. name .. ": " .. tostring(message))
        return nil
    end
    local ok, result = xpcall(chunk, debug.traceback)
    if not ok then
        tovan.logFault("Lua: " .. name .. " failed: " .. tostring(result))
        return nil
    end
    return result
end

-- A stream of draws of its own, a function giving numbers in [0, 1): the minimal standard
-- generator (Park and Miller), seeded at its first draw from the engine's generator, so that it
-- differs from one start of the game to the next. The engine's generator serves every draw of the
-- game (sounds, heart flights, queues, sparkles), and which of those come between two draws depends
-- on play; a draw that takes a stream of its own follows only its own earlier draws. Each draw
-- still steps the engine's generator once, as a draw from it would, so that the game's other draws
-- (the minigames' layouts among them) stay what they were.
function newRandomStream()
    local seed = nil
    return function()
        local shared = tovan.random()
        seed = seed or math.floor(shared * 2147483646) + 1
        seed = (seed * 16807) % 2147483647
        return (seed - 1) / 2147483646
    end
end

-- One entry of a weighted table, drawn at random: each entry is a table whose "weight" (a
-- positive number, 1 when missing) gives its share of the draws. The draws come from the table's
-- own stream when its field "draw" holds one (newRandomStream), else from the engine's generator
-- (tovan.random); either goes on from shift to shift (this script runs again before each one) and
-- differs from one start of the game to the next. Nil when the table holds no entry to draw.
function randomFromWeightedTable(entries)
    if type(entries) ~= "table" then
        return nil
    end
    local total = 0
    for _, entry in ipairs(entries) do
        if type(entry) == "table" then
            local weight = tonumber(entry.weight) or 1
            total = total + (weight > 0 and weight or 0)
        end
    end
    if total <= 0 then
        return nil
    end
    local draw = type(entries.draw) == "function" and entries.draw or tovan.random
    local pick = draw() * total
    local last = nil
    for _, entry in ipairs(entries) do
        local weight = type(entry) == "table" and (tonumber(entry.weight) or 1) or 0
        if weight > 0 then
            if pick < weight then
                return entry
            end
            pick = pick - weight
            last = entry
        end
    end
    -- Only rounding leaves the draw past the end.
    return last
end

-- How walkers slant and round their ways.
include("script/walking.lua")

-- The game's scenes, dialogs and the ward's rules, one script per part of the game. Each adds its
-- entries to the global tables "scenes" and "dialogs".
scenes = scenes or {}
dialogs = dialogs or {}

-- How the level's music changes track, in milliseconds: the old track fades out, the new one starts
-- after the delay and fades in. "slow" for the usual change (the old track eases away under the
-- new one), "quick" where a scene wants the new mood at once.
musicFadeOut_slow = 2500
musicFadeDelay_slow = 1000
musicFadeIn_slow = 3000
musicFadeOut_quick = 600
musicFadeDelay_quick = 0
musicFadeIn_quick = 800
