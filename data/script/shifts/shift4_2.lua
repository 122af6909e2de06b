-- script/shifts/shift4_2.lua: shift 2 of room 4, planned from the room's treatments
-- (script/ward/shifts.lua, ward.plannedShift).
levelDesc = ward.shiftDescription(ward.plannedShift(4, 2, { target = 30, expert = 51, patience = 9000, closerBy = 2500, closeDelay = 39200 }))
