-- script/shifts/shift5_5.lua: shift 5 of room 5, planned from the room's treatments
-- (script/ward/shifts.lua, ward.plannedShift).
levelDesc = ward.shiftDescription(ward.plannedShift(5, 5, { target = 65, expert = 88, closerBy = 500, closeDelay = 56800 }))
