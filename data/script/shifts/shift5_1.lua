-- script/shifts/shift5_1.lua: shift 1 of room 5, planned from the room's treatments
-- (script/ward/shifts.lua, ward.plannedShift).
levelDesc = ward.shiftDescription(ward.plannedShift(5, 1, { target = 29, expert = 46, patience = 12000, closerBy = 1500, closeDelay = 25600 }))
