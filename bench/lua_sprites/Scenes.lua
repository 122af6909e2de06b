-- script/Scenes.lua of the Lua sprite benchmark overlay (run_lua_sprites.sh): one scene of
-- "sprites" sprites crossing the screen, moved by Lua, either by one onTick of the scene for all of
-- them (mode "all"), by an onTick of each sprite ("each") or not at all ("none": the drawing alone,
-- against which the other two show what moving costs). After a warm-up the scene adds up the
-- milliseconds its frames take, logs the average and the longest, and ends the program. The run's
-- settings come from script/bench_settings.lua, which the runner writes (a table of "sprites",
-- "mode" and "frames"; each may be missing).
local settingsChunk = loadfile("script/bench_settings.lua")
local settings = settingsChunk and settingsChunk() or {}
local count = tonumber(settings.sprites) or 2000
local mode = settings.mode or "all"
local warmupFrames = 120
local measuredFrames = tonumber(settings.frames) or 600
local speed = 0.12 -- pixels a millisecond

local SpriteBench = class("SpriteBench", "Scene")

function SpriteBench:onTick(ms)
    if not self.sprites then
        self.sprites = {}
        for i = 1, count do
            self.sprites[i] = self:getChild("s" .. i)
        end
        self.frames, self.total, self.longest = 0, 0, 0
    end
    if mode == "all" then
        local step = ms * speed
        for _, sprite in ipairs(self.sprites) do
            local x = sprite.x + step
            if x > 1024 then x = x - 1064 end
            sprite.x = x
        end
    end
    self.frames = self.frames + 1
    if self.frames > warmupFrames then
        self.total = self.total + ms
        if ms > self.longest then self.longest = ms end
        if self.frames == warmupFrames + measuredFrames then
            logLine(string.format("Lua sprites: %s, %d sprites, %.3f ms a frame, longest %.1f ms, %d frames",
                                  mode, count, self.total / measuredFrames, self.longest, measuredFrames))
            tovan.exitApp()
        end
    end
end

-- Each sprite moving itself.
local function moveSelf(self, ms)
    local x = self.x + ms * speed
    if x > 1024 then x = x - 1064 end
    self.x = x
end

local components = {}
for i = 1, count do
    local sprite = { class = "Sprite", name = "s" .. i, image = "widget_thumb", section = "widgets",
                     x = (i * 37) % 1064 - 40, y = (i * 53) % 748 }
    if mode == "each" then
        sprite.onTick = moveSelf
    end
    components[i] = sprite
end

scenes = { spritebench = { class = "SpriteBench", components = components } }
