-- script/shifts/shift2_1.lua: shift 1 of room 2, planned from the room's treatments
-- (script/ward/shifts.lua, ward.plannedShift).
levelDesc = ward.shiftDescription(ward.plannedShift(2, 1, { target = 20, expert = 35, patience = 9000, closerBy = 2000, closeDelay = 37200 }))
