-- script/shifts/shift4_1.lua: shift 1 of room 4, planned from the room's treatments
-- (script/ward/shifts.lua, ward.plannedShift).
levelDesc = ward.shiftDescription(ward.plannedShift(4, 1, { target = 27, expert = 45, patience = 10000, closerBy = 2500, closeDelay = 25900 }))
