-- script/shifts/shift2_4.lua: shift 4 of room 2, planned from the room's treatments
-- (script/ward/shifts.lua, ward.plannedShift).
levelDesc = ward.shiftDescription(ward.plannedShift(2, 4, { target = 31, expert = 58, patience = 8500, closerBy = 500, closeDelay = 30300 }))
