-- script/ward/story.lua: the ward's story moments. In the first shift of rooms 2 to 5 the resident
-- welcomes the nurse to the new room before the shift begins; in every room the special guest,
-- treated and paid, thanks the nurse before it goes home. A moment plays in story mode: the black
-- bars slide in, the speaker says its lines in speech balloons (script/ward/hud.lua's
-- "speechBalloonDesc"), a click moves on to the next line, and the skip button ends it at once.

ward = ward or {}
ward.story = ward.story or {}
local story = ward.story

-- The resident's welcome in the first shift of each room: one balloon per line.
story.welcomes = {
    [2] = { "STORY_WELCOME_2_1", "STORY_WELCOME_2_2" },
    [3] = { "STORY_WELCOME_3_1", "STORY_WELCOME_3_2" },
    [4] = { "STORY_WELCOME_4_1", "STORY_WELCOME_4_2" },
    [5] = { "STORY_WELCOME_5_1", "STORY_WELCOME_5_2", "STORY_WELCOME_5_3" },
}

-- The shift's description gets its moments: a room's first shift opens with the welcome (the
-- shift starts when it ends).
function story.prepare(desc, plan)
    local lines = (plan.shift or 1) == 1 and not plan.intro and story.welcomes[plan.room or 1]
    if lines then
        desc.storyLines = lines
        desc.createPreShiftAnimation = story.createWelcome
    end
end

-- The level's "createPreShiftAnimation": the welcome, spoken by the resident.
function story.createWelcome(shift)
    return story.play(shift, "welcome", shift.storyLines or {}, function() return shift.resident end)
end

-- The guest has paid: it stays at the check-out to thank the nurse, then goes home. False when
-- the moment cannot play (the guest then leaves at once, as any patient).
function story.guestPaid(patient)
    if not patient.special or level == nil then
        return false
    end
    local look = ward.guestLook(ward.currentRoom or 1)
    local animation = story.play(level, "thanks", { "STORY_GUEST_THANKS_" .. look }, function() return patient end,
                                 function() patient:setState("leaving") end)
    return animation ~= nil
end

-- A story moment: a task animation of one task that shows the lines one after the other. The
-- task's finish closes the moment whichever way it ends (the last click or the skip button), and
-- then runs done.
function story.play(shift, name, lines, speaker, done)
    if taskSystem == nil or shift == nil then
        logLine("Ward: no task system; the story " .. name .. " does not play")
        return nil
    end
    local animation = taskSystem:newAnimation("story_" .. name, false, {})
    if animation == nil then
        return nil
    end
    animation:add({
        class = "LuaTask",
        start = function(task)
            task.line = 0
            shift:startStory()
            logLine("Ward: the story " .. name .. " begins")
            story.nextLine(shift, task, lines, speaker)
            return true
        end,
        update = function(task, ms)
            return task.over == true
        end,
        click = function(task)
            story.nextLine(shift, task, lines, speaker)
            return true
        end,
        finish = function(task)
            story.hideBalloon(task)
            shift:endStory()
            logLine("Ward: the story " .. name .. " ends")
            if done then
                done()
            end
        end,
    })
    return animation
end

-- The next line in a new balloon over the speaker, or the end after the last.
function story.nextLine(shift, task, lines, speaker)
    story.hideBalloon(task)
    task.line = (task.line or 0) + 1
    local textId = lines[task.line]
    if textId == nil then
        task.over = true
        return
    end
    task.balloon = story.say(shift, textId, speaker())
    shift:showClickToContinue()
end

-- A speech balloon with the text, its tip at the top of the speaker's head.
function story.say(shift, textId, speaker)
    if speechBalloonDesc == nil then
        return nil
    end
    local balloon = shift:add(speechBalloonDesc)
    if balloon == nil then
        tovan.logFault("Ward: no speech balloon for " .. textId)
        return nil
    end
    setUpSpeechBalloon(balloon)
    balloon.textId = textId
    balloon:onShow()
    if speaker then
        local x = ward.screenCentre(speaker)
        local top = speaker:getScreenY() - (speaker:getY() - speaker:getTop())
        balloon:setTipPosition(x, top + 6)
    end
    logLine("Ward: a balloon says " .. textId)
    return balloon
end

function story.hideBalloon(task)
    if task.balloon then
        task.balloon:onHide(0)
        task.balloon = nil
    end
end
