-- script/shifts/shift5_3.lua: shift 3 of room 5, planned from the room's treatments
-- (script/ward/shifts.lua, ward.plannedShift).
levelDesc = ward.shiftDescription(ward.plannedShift(5, 3, { target = 59, expert = 84, patience = 10500, closerBy = 2000, closeDelay = 39700 }))
