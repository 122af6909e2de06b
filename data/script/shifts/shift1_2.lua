-- script/shifts/shift1_2.lua: the walk-in clinic's second shift. Some patients need two
-- treatments; the counter over their heads tells how many are left. The girl's scraped knee is
-- the first bandage game.
levelDesc = ward.shiftDescription({
    room = 1, shift = 2, target = 20, expert = 33, patience = 7000, closeDelay = 28500,
    arrivals = {
        { at = 2000, look = "WOMAN", steps = { "checkup" } },
        { at = 7500, look = "BOY", steps = { "bandage", "medicine" } },
        { at = 14000, look = "MAN", steps = { "medicine" } },
        { at = 20000, look = "GIRL", steps = { "bandaid" } },
        { at = 26000, look = "MAN", steps = { "checkup", "bandage" } },
        { at = 32500, look = "WOMAN", steps = { "medicine" } },
        { at = 39000, look = "BOY", steps = { "checkup" } },
    },
})
