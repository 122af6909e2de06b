-- script/minigames/removal_mazes.lua: where the gates, obstacles and exit of each maze
-- version lie, in its picture's pixels; made by tools/art/game/make_minigames.py with the
-- pictures and masks (do not edit by hand). Gates are listed from the exit (gate 0) back;
-- each has the marble's start behind it.
RemovalMazes = {
    {
        background = "REMOVAL_MAZE1", mask = "REMOVAL_MAZE1_MASK",
        gates = {
            { x = 228, y = 432, horizontal = false, marble = { 212, 336 } },
            { x = 242, y = 336, horizontal = false, marble = { 328, 240 } },
            { x = 298, y = 240, horizontal = false, marble = { 162, 144 } },
            { x = 192, y = 144, horizontal = false, marble = { 378, 48 } },
            { x = 348, y = 48, horizontal = false, marble = { 68, 48 } },
        },
        objects = { { 392, 123 }, { 158, 219 }, { 372, 315 }, { 118, 411 } },
        exit = { 472, 432 },
    },
    {
        background = "REMOVAL_MAZE2", mask = "REMOVAL_MAZE2_MASK",
        gates = {
            { x = 457, y = 145, horizontal = true, marble = { 357, 246 } },
            { x = 357, y = 276, horizontal = true, marble = { 256, 280 } },
            { x = 256, y = 250, horizontal = true, marble = { 155, 171 } },
            { x = 155, y = 201, horizontal = true, marble = { 54, 336 } },
            { x = 54, y = 306, horizontal = true, marble = { 54, 66 } },
        },
        objects = { { 134, 401 }, { 235, 130 }, { 336, 376 }, { 378, 156 } },
        exit = { 457, 453 },
    },
    {
        background = "REMOVAL_MAZE3", mask = "REMOVAL_MAZE3_MASK",
        gates = {
            { x = 282, y = 68, horizontal = false, marble = { 318, 164 } },
            { x = 288, y = 164, horizontal = false, marble = { 162, 260 } },
            { x = 192, y = 260, horizontal = false, marble = { 388, 356 } },
            { x = 358, y = 356, horizontal = false, marble = { 112, 452 } },
            { x = 142, y = 452, horizontal = false, marble = { 452, 452 } },
        },
        objects = { { 148, 335 }, { 332, 239 }, { 168, 143 }, { 382, 47 } },
        exit = { 48, 68 },
    },
}
