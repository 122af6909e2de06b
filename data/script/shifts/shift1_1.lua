-- script/shifts/shift1_1.lua: the walk-in clinic's first shift. A gentle start: one treatment per
-- patient, plenty of patience, and arrows that show the first patient and its station.
levelDesc = ward.shiftDescription({
    room = 1, shift = 1, target = 15, expert = 22, patience = 18000, closeDelay = 17500, tutorial = true,
    arrivals = {
        { at = 2000, look = "MAN", steps = { "bandage" } },
        { at = 16000, look = "GIRL", steps = { "medicine" } },
        { at = 28000, look = "WOMAN", steps = { "checkup" } },
        { at = 38000, look = "BOY", steps = { "bandage" } },
        { at = 48000, look = "WOMAN", steps = { "medicine" } },
    },
})
