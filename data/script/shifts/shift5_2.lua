-- script/shifts/shift5_2.lua: shift 2 of room 5, planned from the room's treatments
-- (script/ward/shifts.lua, ward.plannedShift).
levelDesc = ward.shiftDescription(ward.plannedShift(5, 2, { target = 34, expert = 52, patience = 15500, closeDelay = 39500 }))
