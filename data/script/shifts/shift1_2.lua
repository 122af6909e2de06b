-- script/shifts/shift1_2.lua: the walk-in clinic's second shift. Some patients need two
-- treatments; the counter over their heads tells how many are left. The girl's scraped knee is
-- the first bandage game. Patients come in pairs that want the same station soon after each
-- other, so a nurse who sends them on at once keeps their hearts; on the easy difficulty they
-- wait almost twice as long as elsewhere, as the second day should still be gentle there.
levelDesc = ward.shiftDescription({
    room = 1, shift = 2, target = 21, expert = 32, patience = 11000, closeDelay = 26000,
    difficultySettings = {
        { timeSpeedMultiplier = 1, heartDropTime = 8000, miniGameTime = 10000 },
        ward.difficultySettings[2],
        ward.difficultySettings[3],
    },
    arrivals = {
        { at = 2000, look = "WOMAN", steps = { "checkup" } },
        { at = 7000, look = "BOY", steps = { "medicine", "bandage" } },
        { at = 12000, look = "MAN", steps = { "medicine" } },
        { at = 19000, look = "GIRL", steps = { "bandaid" } },
        { at = 25000, look = "MAN", steps = { "checkup", "medicine" } },
        { at = 30000, look = "WOMAN", steps = { "checkup" } },
        { at = 37000, look = "BOY", steps = { "bandage" } },
    },
})
