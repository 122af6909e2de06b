-- script/shifts/shift2_5.lua: shift 5 of room 2, planned from the room's treatments
-- (script/ward/shifts.lua, ward.plannedShift).
levelDesc = ward.shiftDescription(ward.plannedShift(2, 5, { target = 50, expert = 81, patience = 12500, closerBy = 2000, closeDelay = 32300 }))
