-- script/shifts/shift1_2.lua: the walk-in clinic's second shift. Some patients need two
-- treatments; the counter over their heads tells how many are left. The girl's scraped knee is
-- the first bandage game.
levelDesc = ward.shiftDescription({
    room = 1, shift = 2, target = 20, expert = 34, patience = 15000, closeDelay = 27500,
    arrivals = {
        { at = 2000, look = "WOMAN", steps = { "checkup" } },
        { at = 9000, look = "BOY", steps = { "bandage", "medicine" } },
        { at = 18000, look = "MAN", steps = { "medicine" } },
        { at = 27000, look = "GIRL", steps = { "bandaid" } },
        { at = 36000, look = "MAN", steps = { "checkup", "bandage" } },
        { at = 46000, look = "WOMAN", steps = { "medicine" } },
        { at = 55000, look = "BOY", steps = { "checkup" } },
    },
})
