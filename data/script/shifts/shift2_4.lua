-- script/shifts/shift2_4.lua: shift 4 of room 2, planned from the room's treatments
-- (script/ward/shifts.lua, ward.plannedShift).
levelDesc = ward.shiftDescription(ward.plannedShift(2, 4, { target = 32, expert = 50, closeDelay = 27500 }))
