-- script/shifts/shift2_2.lua: shift 2 of room 2, planned from the room's treatments
-- (script/ward/shifts.lua, ward.plannedShift).
levelDesc = ward.shiftDescription(ward.plannedShift(2, 2, { target = 24, expert = 45, patience = 11000, closerBy = 2000, closeDelay = 24000 }))
