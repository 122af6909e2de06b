-- script/Main.lua: the game's first script, run by the manifest command "lua" before
-- script/Scenes.lua. The game's shared Lua helpers belong here.

-- Writes one line to the game's log, the standard error, beside the engine's own lines (the
-- engine's "print" writes nothing). What a player did shows there, and the whole-program tests
-- wait for it. One write per line, so that a reader never sees half of one.
function logLine(text)
    io.stderr:write(text .. "\n")
end
