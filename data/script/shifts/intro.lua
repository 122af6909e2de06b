-- script/shifts/intro.lua: the ward the game scene shows when nobody plays yet: the walk-in clinic
-- with its nurse, its doctor and two patients on their way to the reception, no clock, no score.
levelDesc = ward.shiftDescription({
    room = 1, shift = 1, intro = true,
    introPatients = {
        { look = "WOMAN", steps = { "checkup" } },
        { look = "BOY", steps = { "bandage" } },
    },
})
