-- script/Scenes.lua of the demo overlay: only the engine's demo (the title scene and the widget
-- demo), without the game's scenes. With no "splash" to start on, the game shows the scene of the
-- manifest's "activatescene", which the overlay sets to "title" (make_demo_data.sh).
include("script/demo.lua")
