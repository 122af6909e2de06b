-- script/shifts/shift3_5.lua: shift 5 of room 3, planned from the room's treatments
-- (script/ward/shifts.lua, ward.plannedShift).
levelDesc = ward.shiftDescription(ward.plannedShift(3, 5, { target = 52, expert = 82, closeDelay = 57000 }))
