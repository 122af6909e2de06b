-- script/demo.lua: the engine's demo, the title scene and the widget demo of
-- properties/definitions.xml. The game never shows them (it starts on the splash); the
-- whole-program tests start them through a small overlay (tests/e2e/demo/), and the definitions
-- keep working for every test that builds them.

-- The title scene: its "Widgets" button opens the widget demo over it.
local TitleScene = class("TitleScene", "Scene")

function TitleScene:handleCommand(command)
    -- Two clicks (or fire keys) within one frame both arrive here; a second demo stacked on the
    -- first would split its radio group between them.
    if command == "BUTTON_WIDGETS" and not self:findDialog("widgets") then
        self:openDialog(self:createDialog("widgets"))
        logLine("Widget demo opened")
    end
end

-- The widget demo: one of each widget. The status line tells what happened last, so that a
-- player (and the whole-program test's screenshots) can see every event arrive; the log gets
-- each status too, which tells the test when an event has been handled.
local WidgetsDialog = class("WidgetsDialog", "Dialog")

local sizes = { RADIO_SMALL = "small", RADIO_MEDIUM = "medium", RADIO_LARGE = "large" }

function WidgetsDialog:init()
    self.clicks = 0
end

function WidgetsDialog:showStatus(text)
    local status = self:getChild("LABEL_STATUS")
    if status then
        status.text = text
        logLine("Widget demo status: " .. text)
    end
end

function WidgetsDialog:handleCommand(command, component)
    if command == "BUTTON_CLOSE" then
        scene:removeDialog(self)
        logLine("Widget demo closed")
    elseif command == "BUTTON_PLAIN" then
        self.clicks = (self.clicks or 0) + 1
        self:showStatus("Button clicked " .. self.clicks .. (self.clicks == 1 and " time" or " times"))
    elseif command == "BUTTON_TEXT" then
        self:showStatus("Text button clicked")
    elseif command == "BUTTON_URL" then
        self:showStatus("Opening example.org")
    elseif command == "CHECK_SOUND" then
        self:showStatus(component.checked and "Sound on" or "Sound off")
    elseif sizes[command] then
        self:showStatus("Size: " .. sizes[command])
    elseif command == "SLIDER_VOLUME" then
        local value = string.format("%d", math.floor(component.value + 0.5))
        self:getChild("LABEL_VALUE").text = value
        self:showStatus("Volume: " .. value)
    elseif command == "INPUT_NAME" then
        self:showStatus("Name: " .. self:getChild("INPUT_TEXT").text)
    end
end
