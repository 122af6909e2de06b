-- script/shifts/shift4_4.lua: shift 4 of room 4, planned from the room's treatments
-- (script/ward/shifts.lua, ward.plannedShift).
levelDesc = ward.shiftDescription(ward.plannedShift(4, 4, { target = 41, expert = 60, closeDelay = 35000 }))
