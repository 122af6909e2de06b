-- script/shifts/shift5_4.lua: shift 4 of room 5, planned from the room's treatments
-- (script/ward/shifts.lua, ward.plannedShift).
levelDesc = ward.shiftDescription(ward.plannedShift(5, 4, { target = 44, expert = 65, closeDelay = 34000 }))
