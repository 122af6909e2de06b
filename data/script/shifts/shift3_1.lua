-- script/shifts/shift3_1.lua: shift 1 of room 3, planned from the room's treatments
-- (script/ward/shifts.lua, ward.plannedShift).
levelDesc = ward.shiftDescription(ward.plannedShift(3, 1, { target = 21, expert = 39, patience = 9000, closeDelay = 40500 }))
