-- script/ward/events.lua: the shifts' special event, the rush hour. In the last shift of every
-- room and the third of rooms 2 to 5, a group of extra patients comes in close together a third of the way
-- through the shift, each with one quick treatment. The event bar in the display's corner opens,
-- names the event and counts the group's patients who have paid; when all of them have, before the
-- shift ends, the ward pays a bonus and the bar closes again. A group patient who is lost (turned
-- away at the door, or out of hearts) ends the event without its bonus.

ward = ward or {}
ward.events = ward.events or {}
local events = ward.events

-- The group: four patients, three in a room's last and busiest shift.
function events.groupSize(shift)
    return shift == 5 and 3 or 4
end
events.RUSH_BONUS = 5 -- hearts
events.RUSH_SPACING = 2500 -- ms between the group's arrivals
events.RUSH_PAUSE = 20000 -- ms the regular arrivals after the group wait
events.RUSH_PATIENCE = 5000 -- ms more per heart for the group's patients

-- The shifts that bring the rush hour (never the walk-in clinic's first three).
function events.hasRush(room, shift)
    return shift == 5 or (shift == 3 and room >= 2)
end

-- Adds the group's arrivals to the shift's plan, a third of the way through its arrivals, in time order.
function events.prepare(plan)
    events.rush = nil
    local room, shift = plan.room or 1, plan.shift or 1
    if plan.intro or not events.hasRush(room, shift) then
        return
    end
    local arrivals = plan.arrivals or {}
    plan.arrivals = arrivals
    local middle = arrivals[math.floor(#arrivals / 3) + 1]
    local start = (middle and middle.at or 20000) + 1500
    -- The regular arrivals after it wait a little, so the ward can take the group in.
    for _, arrival in ipairs(arrivals) do
        if arrival.at >= start then
            arrival.at = arrival.at + events.RUSH_PAUSE
        end
    end
    local places = ward.roomStations[room] or ward.roomStations[1]
    local looks = { "GIRL", "MAN", "BOY", "WOMAN" }
    local size = events.groupSize(shift)
    for i = 1, size do
        local station = places[(i + shift) % #places + 1][1]
        arrivals[#arrivals + 1] = { at = start + (i - 1) * events.RUSH_SPACING, look = looks[(i - 1) % #looks + 1],
                                    steps = { station }, event = "rush",
                                    patience = (plan.patience or 12000) + events.RUSH_PATIENCE }
    end
    -- Stable by time: the group comes after a regular arrival of the same moment.
    for i = 2, #arrivals do
        local entry = arrivals[i]
        local j = i - 1
        while j >= 1 and arrivals[j].at > entry.at do
            arrivals[j + 1] = arrivals[j]
            j = j - 1
        end
        arrivals[j + 1] = entry
    end
    events.rush = { due = size, treated = 0, open = false, over = false }
end

-- The event bar of the running shift's display, if it has one.
local function bar()
    return level and level.eventBar
end

-- A patient of the shift's timeline came in: the first of the group opens the event.
function events.arrived(patient, arrival)
    local rush = events.rush
    if not rush or arrival.event ~= "rush" or rush.over then
        return
    end
    patient.rushHour = true
    if not rush.open then
        rush.open = true
        logLine(string.format("Ward: the rush hour begins, %d patients come at once", rush.due))
        local eventBar = bar()
        if eventBar then
            eventBar.description = "EVENT_RUSH_HOUR"
            eventBar.icon = "EVENT_ICON_RUSH:hud"
            eventBar.startValue = 0
            eventBar.targetValue = rush.due
            eventBar.value = 0
            eventBar:activate()
        end
    end
    if patient:getState() == "leavingOnEnter" then
        events.lost(patient)
    end
end

-- A patient paid at the check-out: one more of the group, and the bonus once all have.
function events.paid(patient)
    local rush = events.rush
    if not rush or not patient.rushHour or not rush.open or rush.over then
        return
    end
    rush.treated = rush.treated + 1
    logLine(string.format("Ward: rush hour patient %s treated, %d of %d", patient:getName(), rush.treated, rush.due))
    local eventBar = bar()
    if eventBar then
        eventBar:incValue(1)
    end
    if rush.treated < rush.due then
        return
    end
    rush.over = true
    rush.met = true
    local x, y = ward.screenCentre(patient)
    level:addHeartsWithFloater(events.RUSH_BONUS, x, y - 60, true)
    patient:playSample("SND_MINIGAME_SUCCESSFUL:sound")
    logLine(string.format("Ward: the rush hour is met, a bonus of %d hearts", events.RUSH_BONUS))
    if eventBar then
        eventBar:deactivate()
    end
end

-- A patient of the group was lost: the event ends without its bonus.
function events.lost(patient)
    local rush = events.rush
    if not rush or not patient.rushHour or rush.over then
        return
    end
    rush.over = true
    logLine("Ward: the rush hour is missed, " .. patient:getName() .. " was lost")
    local eventBar = bar()
    if eventBar then
        eventBar:deactivate()
    end
end
