-- script/shifts/shift3_3.lua: shift 3 of room 3, planned from the room's treatments
-- (script/ward/shifts.lua, ward.plannedShift).
levelDesc = ward.shiftDescription(ward.plannedShift(3, 3, { target = 48, expert = 75, closeDelay = 51000 }))
