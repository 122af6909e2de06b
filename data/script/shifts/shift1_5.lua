-- script/shifts/shift1_5.lua: the walk-in clinic's last shift. Patients treated with care can
-- now leave with a golden heart.
levelDesc = ward.shiftDescription({
    room = 1, shift = 5, target = 40, expert = 75, patience = 13000, closeDelay = 62500,
    arrivals = {
        { at = 2000, look = "MAN", steps = { "checkup", "medicine" } },
        { at = 6000, look = "GIRL", steps = { "bandaid" } },
        { at = 12000, look = "WOMAN", steps = { "medicine", "bandage", "checkup" } },
        { at = 19000, look = "BOY", steps = { "checkup" } },
        { at = 26000, look = "MAN", steps = { "bandage", "medicine" } },
        { at = 33000, look = "WOMAN", steps = { "checkup", "bandage" } },
        { at = 40000, look = "GIRL", steps = { "medicine", "checkup" } },
        { at = 47000, look = "MAN", steps = { "bandage" } },
        { at = 54000, look = "BOY", steps = { "medicine", "bandage", "checkup" } },
        { at = 62000, look = "WOMAN", steps = { "medicine" } },
    },
})
