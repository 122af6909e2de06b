-- script/shifts/shift4_3.lua: shift 3 of room 4, planned from the room's treatments
-- (script/ward/shifts.lua, ward.plannedShift).
levelDesc = ward.shiftDescription(ward.plannedShift(4, 3, { target = 54, expert = 80, closeDelay = 62500 }))
