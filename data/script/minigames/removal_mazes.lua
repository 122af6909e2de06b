-- script/minigames/removal_mazes.lua: where the gates, obstacles and exit of each maze
-- version lie, in its picture's pixels; made by tools/art/game/make_minigames.py with the
-- pictures and masks (do not edit by hand). Gates are listed from the exit (gate 0) back;
-- each has the marble's start behind it.
RemovalMazes = {
    {
        background = "REMOVAL_MAZE1", mask = "REMOVAL_MAZE1_MASK",
        gates = {
            { x = 316, y = 432, horizontal = false, marble = { 300, 336 } },
            { x = 330, y = 336, horizontal = false, marble = { 416, 240 } },
            { x = 386, y = 240, horizontal = false, marble = { 250, 144 } },
            { x = 280, y = 144, horizontal = false, marble = { 466, 48 } },
            { x = 436, y = 48, horizontal = false, marble = { 156, 48 } },
        },
        objects = { { 480, 123 }, { 246, 219 }, { 460, 315 }, { 206, 411 } },
        exit = { 560, 432 },
    },
    {
        background = "REMOVAL_MAZE2", mask = "REMOVAL_MAZE2_MASK",
        gates = {
            { x = 545, y = 145, horizontal = true, marble = { 445, 246 } },
            { x = 445, y = 276, horizontal = true, marble = { 344, 280 } },
            { x = 344, y = 250, horizontal = true, marble = { 243, 171 } },
            { x = 243, y = 201, horizontal = true, marble = { 142, 336 } },
            { x = 142, y = 306, horizontal = true, marble = { 142, 66 } },
        },
        objects = { { 222, 401 }, { 323, 130 }, { 424, 376 }, { 466, 156 } },
        exit = { 545, 453 },
    },
    {
        background = "REMOVAL_MAZE3", mask = "REMOVAL_MAZE3_MASK",
        gates = {
            { x = 370, y = 68, horizontal = false, marble = { 406, 164 } },
            { x = 376, y = 164, horizontal = false, marble = { 250, 260 } },
            { x = 280, y = 260, horizontal = false, marble = { 476, 356 } },
            { x = 446, y = 356, horizontal = false, marble = { 200, 452 } },
            { x = 230, y = 452, horizontal = false, marble = { 540, 452 } },
        },
        objects = { { 236, 335 }, { 420, 239 }, { 256, 143 }, { 470, 47 } },
        exit = { 136, 68 },
    },
}
