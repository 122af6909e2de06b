-- script/shifts/shift2_3.lua: shift 3 of room 2, planned from the room's treatments
-- (script/ward/shifts.lua, ward.plannedShift).
levelDesc = ward.shiftDescription(ward.plannedShift(2, 3, { target = 42, expert = 73, patience = 9500, closerBy = 1000, closeDelay = 37500 }))
