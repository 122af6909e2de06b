-- script/Scenes.lua: the game's scenes, dialogs, heads-up display, ward and minigames, one script
-- per part of the game. Each adds its entries to the global tables "scenes" and "dialogs". The engine's
-- demo comes first: its classes serve the definitions' title scene and widget demo.
for _, name in ipairs({
    "script/demo.lua",
    "script/shell/scenes.lua",
    "script/shell/menus.lua",
    "script/shell/cards.lua",
    "script/shell/shop.lua",
    "script/ward/hud.lua",
    "script/ward/rules.lua",
    "script/minigames/minigame.lua",
    "script/minigames/bandaid.lua",
    "script/minigames/bloodpressure.lua",
    "script/minigames/chart.lua",
    "script/minigames/germmatch.lua",
    "script/minigames/laser_strokes.lua",
    "script/minigames/laser.lua",
    "script/minigames/placehair.lua",
    "script/minigames/yoga.lua",
    "script/minigames/removal_mazes.lua",
    "script/minigames/removal.lua",
    "script/minigames/xray.lua",
    "script/minigames/ultrasound.lua",
    "script/minigames/sorespot.lua",
}) do
    include(name)
end

-- A shift's heads-up display is the game scene's "gui" (the level reads it from the scene that
-- hosts it); it is described by script/ward/hud.lua, which runs after the scene scripts.
if scenes.game and hudDesc then
    scenes.game.gui = hudDesc
end
