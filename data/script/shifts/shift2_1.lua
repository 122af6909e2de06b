-- script/shifts/shift2_1.lua: shift 1 of room 2, planned from the room's treatments
-- (script/ward/shifts.lua, ward.plannedShift).
levelDesc = ward.shiftDescription(ward.plannedShift(2, 1, { target = 21, expert = 32, closeDelay = 34500 }))
