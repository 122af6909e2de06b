-- script/shifts/shift1_3.lua: the walk-in clinic's third shift. Patients treated quickly after they
-- sit down earn a second heart.
levelDesc = ward.shiftDescription({
    room = 1, shift = 3, target = 22, expert = 37, patience = 10000, closeDelay = 33500,
    arrivals = {
        { at = 2000, look = "MAN", steps = { "bandage", "checkup" } },
        { at = 8000, look = "GIRL", steps = { "medicine" } },
        { at = 15000, look = "WOMAN", steps = { "checkup", "medicine" } },
        { at = 23000, look = "BOY", steps = { "bandaid" } },
        { at = 31000, look = "WOMAN", steps = { "medicine", "bandage" } },
        { at = 40000, look = "MAN", steps = { "checkup" } },
        { at = 48000, look = "GIRL", steps = { "bandage", "medicine" } },
        { at = 57000, look = "MAN", steps = { "medicine" } },
    },
})
