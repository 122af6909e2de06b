#pragma once
// The Lua side of the script fuzz target's fixture: the objects each input starts with, and the
// restoring of what outlives an input.

namespace scriptfuzz
{

// The input's objects: the new scene (not yet current) with a small dialog of each widget kind open,
// a node of each other bound class under a root of their own, and a sprite that is gone by the time
// the program runs. The game's own widget demo and sample video are left to the calls ("widgets" and
// the video's file are among the names): building and decoding them for every input would take most
// of the time.
inline const char* const kObjectsScript = R"(
local scene, videoFile = ...
local objects, dead = {}, {}
local function keep(object)
    if type(object) == "table" then objects[#objects + 1] = object end
    return object
end
local function keepTree(node, depth)
    keep(node)
    if depth == 0 then return end
    local child = node:firstChild()
    while child do
        keepTree(child, depth - 1)
        child = child.sibling
    end
end
local label = {class = "Label", font = "body", section = "fonts", text = "Fuzz", width = 120, height = 24}
keep(gameTree)
keep(type(anim) == "table" and anim.animtree)
if scene then
    keepTree(scene, 1)
    local dialog = scene:createDialog{class = "Dialog", name = "fuzz dialog", image = "widget_dialog",
        section = "widgets", components = {
            label,
            {class = "Button", image = "widget_button", section = "widgets", clicksound = "click",
             soundsection = "widgets"},
            {class = "ButtonText", width = 100, height = 30, label = label},
            {class = "ButtonURL", image = "widget_link", section = "widgets", url = "https://example.org"},
            {class = "Switch", image = "widget_radio", section = "widgets", groupid = 7},
            {class = "Slider", image = "widget_track", section = "widgets", minvalue = 0, maxvalue = 10,
             button = {class = "Button", image = "widget_thumb", section = "widgets"}},
            {class = "LabelInput", image = "widget_field", section = "widgets", maxlength = 12, label = label},
            {class = "ScrollPanel", image = "widget_panel", section = "widgets", width = 100, height = 60,
             components = {label}},
        }}
    if dialog then
        scene:openDialog(dialog)
        keepTree(dialog, 2)
    end
    for _, description in ipairs{
        {class = "DialogCare", name = "fuzz care dialog", image = "widget_dialog", section = "widgets",
         darken = true},
        {class = "DialogYesNo", name = "fuzz question", image = "widget_dialog", section = "widgets"},
        {class = "BalloonDialog", name = "fuzz balloon", text = "Fuzz"},
    } do
        local made = scene:createDialog(description)
        if made then
            scene:openDialog(made)
            keepTree(made, 1)
        end
    end
end
local root = keep(gameTree:newChild{class = "GameNode", name = "fuzz root"})
for _, description in ipairs{
    {class = "Sprite", image = "widget_check", section = "widgets", x = 10, y = 10},
    {class = "Sprite"},
    {class = "LabelLetters", font = "title", section = "widgets", text = "Letters"},
    {class = "ToolTipLabel", font = "body", section = "fonts", text = "Tip"},
    {class = "SoundNode", sound = "click", section = "widgets"},
    {class = "ParticleEffect", library = "effects", section = "fuzz", emitter = "sparkle"},
    {class = "TheoraVideo", file = videoFile},
    {class = "SpriteExt", image = "widget_button", section = "widgets"},
    {class = "Object"},
    {class = "Area"},
    {class = "Room", areas = {{0, 0, 100, 50}, {0, 50, 50, 50}}, roomHeight = 40, exits = {{10, 20}},
     queueIn = "fuzz desk"},
    {class = "ThresholdSprite"},
    {class = "Character", walkSpeed = 90},
    {class = "Station", stockPos = {x = 4, y = 4}},
    {class = "Desk", queueDesc = {class = "Queue"}},
    {class = "CheckOutDesk"},
    {class = "TriggerSystem", triggers = {{trigger = "fuzz", delay = 1}, {}}},
    {class = "Character", profileName = "Fuzz", characterKind = "fuzz"},
    {class = "Patient", diseaseDesc = {class = "Disease", steps = {"fuzz", "DRESSING_ROOM"}}, hearts = 3,
     healthDropTime = 500, selectSound = "fuzz"},
    {class = "WorkStation", treatment1 = "fuzz", workDirection = "up", stationIcon = "widget_check"},
    {class = "BabyCorner", babyObject = "fuzz baby"},
    {class = "LabelTicker", font = "body", section = "fonts", text = "12", target = 40},
} do
    keep(root:newChild(description))
end
local tasks = keep(root:newChild{class = "TaskSystem"})
if tasks then
    for _, description in ipairs{
        {class = "Task", duration = -1}, {class = "LuaTask"}, {class = "WorkTask"}, {class = "WalkToTask"},
        {class = "WalkToStationTask"}, {class = "QueueTask"}, {class = "StationTask"}, {class = "DroolTask"}, {class = "ExitTask"},
    } do
        keep(tasks:addTask(description))
    end
    keep(tasks:newAnimation("fuzz", false, {}))
end
local gone = root:newChild{class = "Sprite", image = "widget_button", section = "widgets"}
gone:removeFromParent()
dead[1] = gone
return objects, dead
)";

// Calls may assign into what outlives an input: the class tables (and their property tables), the
// common table, and the faces of the game tree and the animation tree. This records them as they
// are after the start-up and gives back the function that puts them back after each input, by
// ordinary assignment, so the class system learns of every change.
inline const char* const kRestoreScript = R"(
local kept = {}
local function record(t)
    if type(t) ~= "table" or kept[t] then return end
    local copy = {}
    for key, value in pairs(t) do copy[key] = value end
    kept[t] = copy
end
for _, class in pairs(__classes.declared) do
    record(class)
    record(rawget(class, "__getters"))
    record(rawget(class, "__setters"))
end
record(__classes.common)
record(gameTree)
record(type(anim) == "table" and anim.animtree)
return function()
    for t, copy in pairs(kept) do
        local extra = {}
        for key in pairs(t) do
            if copy[key] == nil then extra[#extra + 1] = key end
        end
        for _, key in ipairs(extra) do t[key] = nil end
        for key, value in pairs(copy) do
            if rawget(t, key) ~= value then t[key] = value end
        end
    end
end
)";

} // namespace scriptfuzz
