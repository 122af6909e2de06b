-- script/shifts/shift1_4.lua: the walk-in clinic's fourth shift: a busier day, and the first
-- patients who need all three treatments, and a special guest.
levelDesc = ward.shiftDescription({
    room = 1, shift = 4, target = 26, expert = 43, patience = 14000, closeDelay = 62500,
    arrivals = {
        { at = 2000, look = "WOMAN", steps = { "medicine", "checkup" } },
        { at = 7000, look = "BOY", steps = { "bandaid" } },
        { at = 13000, look = "MAN", steps = { "checkup", "bandage", "medicine" } },
        -- The room's special guest.
        { at = 21000, look = "GRANDPA", steps = { "medicine" }, guest = true },
        { at = 28000, look = "WOMAN", steps = { "bandage", "checkup" } },
        { at = 36000, look = "MAN", steps = { "medicine", "bandage" } },
        { at = 44000, look = "BOY", steps = { "checkup" } },
        { at = 51000, look = "WOMAN", steps = { "bandage", "medicine", "checkup" } },
        { at = 60000, look = "GIRL", steps = { "checkup", "medicine" } },
    },
})
