-- script/shifts/shift4_5.lua: shift 5 of room 4, planned from the room's treatments
-- (script/ward/shifts.lua, ward.plannedShift).
levelDesc = ward.shiftDescription(ward.plannedShift(4, 5, { target = 56, expert = 88, closeDelay = 64500 }))
