-- script/shifts/shift3_4.lua: shift 4 of room 3, planned from the room's treatments
-- (script/ward/shifts.lua, ward.plannedShift).
levelDesc = ward.shiftDescription(ward.plannedShift(3, 4, { target = 33, expert = 59, closeDelay = 40000 }))
