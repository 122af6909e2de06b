-- script/shifts/shift3_2.lua: shift 2 of room 3, planned from the room's treatments
-- (script/ward/shifts.lua, ward.plannedShift).
levelDesc = ward.shiftDescription(ward.plannedShift(3, 2, { target = 25, expert = 46, patience = 11000, closerBy = 2000, closeDelay = 32500 }))
