-- script/shell/trophies.lua: the game's thirty trophies. Every profile builds its trophy manager
-- from "trophyDesc" when it is made, so this runs at start-up with the other scene scripts.
--
-- Each entry is { id, { goal 1, goal 2 } }; only the trophies counted towards a number have goals.
-- The texts are "TROPHY<n>_POPUP_TEXT_<stage>" (the popup when it is won) and "TROPHY<n>_HINT"
-- (how to win it, shown in the trophy room). Trophies 1, 21 to 25 and 28 are given by the game's
-- scripts with trophyManager:awardTrophy(n, 1): the first shift won (script/ward/shifts.lua), each
-- room's special guest looked after until it pays (script/ward/patients.lua) and the first
-- upgrade bought (script/shell/shop.lua). The check-out (script/ward/patients.lua) counts the
-- patients healed, the shift's golden patients and its run of check-outs (with no patient lost in
-- between) and runs the checks of trophies 19, 10 and 20 with them.

local goals = {
    [9] = { 3 },        -- treatment minigames above level 4 in one shift
    [10] = { 3 },       -- golden patients in one shift
    [11] = { 5, 20 },   -- presents received: the trophy, then its finer look
    [13] = { 11 },      -- different minigames played: all eleven the game offers (of twelve slots)
    [16] = { 25 },      -- times ready at a station before the patient
    [19] = { 500 },     -- patients healed
    [20] = { 4 },       -- patients checked out in one shift with no patient lost in between
}

trophyDesc = { class = "CareTrophyManager", trophies = {} }
for n = 1, TROPHY_COUNT do
    trophyDesc.trophies[n] = { "TROPHY" .. n, goals[n] or {} }
end

-- Trophies that come in a second, finer look: the room trophies (all shifts at expert) and the
-- presents (the second goal).
UPGRADED_TROPHIES = { 2, 3, 4, 5, 6, 11 }

-- Whether the player has reached a trophy's finer look.
function trophyUpgraded(n)
    local who = shellPlayer()
    if not who then
        return false
    end
    if n >= 2 and n <= 6 then
        return who.getNumShiftsDoneOnLevel ~= nil and who:getNumShiftsDoneOnLevel(n - 1, 2) >= SHIFT_COUNT
    end
    if n == 11 then
        return who:upgradeLevel("TROPHY11", 10) >= 2
    end
    return false
end
