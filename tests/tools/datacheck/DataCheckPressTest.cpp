// The data check uses what a player can use: a fault a script raises only behind a button, a key,
// a check box, a radio button, a slider, a text field, a thing bought (in a room's shop or in the
// shop after a shift), a button of the shop after a shift, a results card's button, a tip closed or a second
// play of a shift is a fault of the check, named with the screen and the control (and the presses that led
// there). Each row breaks a script of one copy of the real data folder as a script author's mistake would;
// one run of the check on a narrow slice of the game judges every row. The shipped data passes the same
// presses in the data check's ctest runs.
#include "tools/datacheck/DataCheck.h"

#include "tests/tools/datacheck/DataFolderCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

const char* const kPressShift = "script/shifts/shift1_1.lua";

struct PressRow
{
    const char* name;
    // The file of the data folder the Lua is appended to.
    const char* file;
    const char* lua;
    // The place the line must be named with (the screen, the presses), and a part of the line.
    const char* owner;
    const char* part;
};

// Wraps a scene's or dialog's "handleCommand" so that one command raises the error.
std::string pressFailsOn(const std::string& table, const std::string& command, const std::string& error)
{
    return "do local t = " + table + "\nlocal handle = t.handleCommand\n" +
           "t.handleCommand = function(self, command, ...)\n" + "if command == '" + command +
           "' then error('" + error + "') end\n" +
           "if handle then return handle(self, command, ...) end end end";
}

// Wraps the widget demo's handler so that one widget's report raises the error when the condition
// (on `component`) holds.
std::string demoFailsOn(const std::string& command, const std::string& condition, const std::string& error)
{
    return "do local handle = WidgetsDialog.handleCommand\n"
           "WidgetsDialog.handleCommand = function(self, command, component)\n"
           "if command == '" +
           command + "' and " + condition + " then error('" + error +
           "') end\n"
           "return handle(self, command, component) end end";
}

const std::vector<PressRow>& pressRows()
{
    static const std::vector<PressRow> rows = []
    {
        static const std::string door = pressFailsOn("scenes.selection", "ROOM_1", "the door sticks");
        static const std::string details =
            pressFailsOn("dialogs.room_details", "SHIFT_1", "the shift list tears");
        static const std::string close =
            pressFailsOn("dialogs.room_details", "BUTTON_CLOSE", "the close latch jams");
        static const std::string trophy = pressFailsOn("scenes.trophy", "map", "the trophy door squeaks");
        // The new player's name asked for from the player list.
        static const std::string players =
            "dialogs.new_player.onShow = function(self) if scene and scene:findDialog('DIALOG_PLAYERSELECT') "
            "then error('the new player form is torn') end end";
        static const std::string notice =
            pressFailsOn("dialogs.DIALOG_UNLOCKED", "BUTTON_OK", "the notice will not fold");
        // The question the menu's restart asks, and the answer no to the quit question.
        static const std::string menu =
            "do local show = dialogs.yes_no.onShow\n"
            "dialogs.yes_no.onShow = function(self) if self.name == 'TEXT_MENU_RESTART' then "
            "error('the restart question is blank') end return show(self) end end";
        static const std::string answer =
            "dialogs.yes_no.onHide = function(self) if self.name == 'CTEXT_QUESTION_QUIT' then "
            "error('the answer no is lost') end end";
        static const std::string box = demoFailsOn("CHECK_SOUND", "true", "the sound switch sparks");
        static const std::string radio = demoFailsOn("RADIO_LARGE", "true", "the large size is shut");
        // Only at the top of its range.
        static const std::string slider =
            demoFailsOn("SLIDER_VOLUME", "component.value > 50", "the volume knob snaps");
        static const std::string field = demoFailsOn("INPUT_NAME", "true", "the name field smudges");
        // The results card's buttons: replay on a passed shift's card, retry on one not passed.
        static const std::string replay =
            pressFailsOn("dialogs.DIALOG_SHIFTEND", "BUTTON_REPLAY", "the replay reel snaps");
        static const std::string retry =
            pressFailsOn("dialogs.DIALOG_SHIFTEND", "BUTTON_YES", "the retry lever sticks");
        static const std::string map =
            pressFailsOn("dialogs.DIALOG_SHIFTEND", "BUTTON_NO", "the map is torn");
        // Only the shop after a shift offers the trophies (the room's own shop hides them).
        static const std::string shopTrophies =
            pressFailsOn("scenes.game", "trophies", "the trophy cabinet is locked");
        // Its done goes on to the next shift (the room's own shop's goes back to the map).
        static const std::string shopDone =
            pressFailsOn("scenes.game", "next_level", "the next door is bolted");
        // A native dialog's buttons answer their clicks themselves; its "handleCommand" hears them first.
        static const std::string menuHandler =
            pressFailsOn("dialogs.DIALOG_MENU", "BUTTON_RESUME", "the resume lever rusts");
        static const std::string tipHandler = pressFailsOn("dialogs.hint", "BUTTON_OK", "the tip pin bends");
        static const std::string listHandler =
            pressFailsOn("dialogs.DIALOG_PLAYERSELECT", "BUTTON_OK", "the player list clasp breaks");
        // Back is usable only once the next page is turned to.
        static const std::string helpBack =
            pressFailsOn("dialogs.DIALOG_HELP", "BUTTON_PREV", "the first help page is glued");
        // A fault a press meets again and again: the count of those not written comes with that press.
        static const std::string repeated =
            "do local handle = dialogs.room_details.handleCommand\n"
            "dialogs.room_details.handleCommand = function(self, command, ...)\n"
            "if command == 'BUTTON_SHOP' then for i = 1, 5 do tovan.logFault('Shop: the shop bell rings ' .. "
            "i) end "
            "end\n"
            "return handle(self, command, ...) end end";
        return std::vector<PressRow>{
            {"MenuHandleCommand", "script/shell/menus.lua", menuHandler.c_str(),
             "shift script/shifts/shift1_1.lua, scene game, button \"BUTTON_MENU\", dialog DIALOG_MENU, "
             "button "
             "\"BUTTON_RESUME\"",
             "the resume lever rusts"},
            {"TipHandleCommand", "script/shell/cards.lua", tipHandler.c_str(),
             "shift script/shifts/shift1_1.lua, dialog DIALOG_HINT, button \"BUTTON_OK\"",
             "the tip pin bends"},
            {"PlayerListHandleCommand", "script/shell/menus.lua", listHandler.c_str(),
             "dialog DIALOG_PLAYERSELECT, button \"BUTTON_OK\"", "the player list clasp breaks"},
            {"PageTurned", "script/shell/menus.lua", helpBack.c_str(),
             "dialog DIALOG_HELP, button \"BUTTON_NEXT\", button \"BUTTON_PREV\"",
             "the first help page is glued"},
            {"RepeatCountedWithItsPress", "script/shell/scenes.lua", repeated.c_str(),
             "dialog room_details, button \"BUTTON_SHOP\"", "4 more reports of a script from here"},
            {"RoomDoor", "script/shell/scenes.lua", door.c_str(), "scene selection, button \"ROOM_1\"",
             "the door sticks"},
            {"RoomDetails", "script/shell/scenes.lua", details.c_str(),
             "dialog room_details, button \"SHIFT_1\"", "the shift list tears"},
            // Fired by its button's key.
            {"KeyHandler", "script/shell/scenes.lua", close.c_str(), "dialog room_details, key \"Escape\"",
             "the close latch jams"},
            {"TrophyButton", "script/shell/scenes.lua", trophy.c_str(),
             "scene trophy, button \"BUTTON_TROPHY_BACK\"", "the trophy door squeaks"},
            {"TitleButton", "script/demo.lua",
             "do local handle = TitleScene.handleCommand\n"
             "TitleScene.handleCommand = function(self, command) if command == 'BUTTON_WIDGETS' then "
             "error('the title slides off') end return handle(self, command) end end",
             "scene title, key \"w\"", "the title slides off"},
            {"PlayerList", "script/shell/menus.lua", players.c_str(),
             "dialog DIALOG_PLAYERSELECT, button \"BUTTON_ADD\"", "the new player form is torn"},
            {"UnlockNotice", "script/shell/cards.lua", notice.c_str(),
             "dialog DIALOG_UNLOCKED, button \"BUTTON_OK\"", "the notice will not fold"},
            {"CheckBox", "script/demo.lua", box.c_str(), "dialog widgets, check box \"CHECK_SOUND\"",
             "the sound switch sparks"},
            {"RadioButton", "script/demo.lua", radio.c_str(), "dialog widgets, radio button \"RADIO_LARGE\"",
             "the large size is shut"},
            {"Slider", "script/demo.lua", slider.c_str(), "dialog widgets, slider \"SLIDER_VOLUME\"",
             "the volume knob snaps"},
            {"TextField", "script/demo.lua", field.c_str(), "dialog widgets, text field \"INPUT_NAME\"",
             "the name field smudges"},
            // Only when points were spent.
            {"Purchase", "script/shell/shop.lua",
             "do local show, hide = dialogs.DIALOG_SHOP_BUY.onShow, dialogs.DIALOG_SHOP_BUY.onHide\n"
             "dialogs.DIALOG_SHOP_BUY.onShow = function(self) self.had = player and player.money show(self) "
             "end\n"
             "dialogs.DIALOG_SHOP_BUY.onHide = function(self) hide(self) if self.had and player.money < "
             "self.had "
             "then error('the till eats the coins') end end end",
             "shop of room 1, item \"bandage\", dialog DIALOG_SHOP_BUY, button \"BUTTON_BUY\"",
             "the till eats the coins"},
            // Only when points were spent in a shop not opened for itself: the one after a shift.
            {"PurchaseAfterShift", "script/shell/shop.lua",
             "do local show, hide = dialogs.DIALOG_SHOP_BUY.onShow, dialogs.DIALOG_SHOP_BUY.onHide\n"
             "dialogs.DIALOG_SHOP_BUY.onShow = function(self) self.paid = player and player.money show(self) "
             "end\n"
             "dialogs.DIALOG_SHOP_BUY.onHide = function(self) if self.paid and player.money < self.paid and "
             "not (scene and scene.returnToSelection) then error('the ward till jams') end hide(self) end "
             "end",
             "shift script/shifts/shift1_1.lua, shop, item \"plant\", dialog DIALOG_SHOP_BUY, button "
             "\"BUTTON_BUY\"",
             "the ward till jams"},
            {"ShopTrophiesAfterShift", "script/shell/scenes.lua", shopTrophies.c_str(),
             "shift script/shifts/shift1_1.lua, shop, button \"BUTTON_TROPHIES\"",
             "the trophy cabinet is locked"},
            {"ShopDoneAfterShift", "script/shell/scenes.lua", shopDone.c_str(),
             "shift script/shifts/shift1_1.lua, shop, button \"BUTTON_DONE\"", "the next door is bolted"},
            {"ResultsReplay", "script/shell/cards.lua", replay.c_str(),
             "shift script/shifts/shift1_1.lua, dialog DIALOG_SHIFTEND, button \"BUTTON_REPLAY\"",
             "the replay reel snaps"},
            {"ResultsRetry", "script/shell/cards.lua", retry.c_str(),
             "shift script/shifts/shift1_1.lua, the ward left alone, dialog DIALOG_SHIFTEND, button "
             "\"BUTTON_YES\"",
             "the retry lever sticks"},
            {"ResultsMap", "script/shell/cards.lua", map.c_str(),
             "shift script/shifts/shift1_1.lua, the ward left alone, dialog DIALOG_SHIFTEND, button "
             "\"BUTTON_NO\"",
             "the map is torn"},
            {"PauseMenu", "script/shell/menus.lua", menu.c_str(),
             "shift script/shifts/shift1_1.lua, scene game, button \"BUTTON_MENU\", dialog DIALOG_MENU, "
             "button "
             "\"BUTTON_RESTART\"",
             "the restart question is blank"},
            {"QuestionAnswer", "script/shell/menus.lua", answer.c_str(),
             "scene selection, button \"BUTTON_QUIT\", dialog CTEXT_QUESTION_QUIT, button \"BUTTON_NO\"",
             "the answer no is lost"},
            {"HintClosed", kPressShift,
             "levelDesc.onHintClosed = function(level) error('the tip will not fold') end",
             "shift script/shifts/shift1_1.lua, dialog DIALOG_HINT, button \"BUTTON_OK\"",
             "the tip will not fold"},
            // Once the player has passed the shift.
            {"SecondPlay", kPressShift,
             "do local startEnd = levelDesc.onShiftStartEnd\n"
             "levelDesc.onShiftStartEnd = function(level) if startEnd then startEnd(level) end "
             "if shellShiftPassed(1, 1) then tovan.logFault('Plan: the second round trips') end end end",
             "shift script/shifts/shift1_1.lua", "the second round trips"},
            // The shop after a shift, not the one the room details open; the scene's own frame first.
            {"ShopAfterShift", "script/shell/scenes.lua",
             "scenes.game.onTick = function(self, ms) self:tick(ms)\n"
             "if not self.directlyToShop and self:getChild('BUTTON_DONE') then "
             "tovan.logFault('Shop: the shop after the shift flickers') end end",
             "shift script/shifts/shift1_1.lua", "the shop after the shift flickers"},
            // After the row before (its tick kept): once, as the shop after the shift first shows, before the
            // check presses anything in it.
            {"ShopAfterShiftFirstFrame", "script/shell/scenes.lua",
             "do local tick = scenes.game.onTick\n"
             "scenes.game.onTick = function(self, ms) if tick then tick(self, ms) else self:tick(ms) end\n"
             "if not self.directlyToShop and not self.crooked and self:getChild('BUTTON_DONE') then\n"
             "self.crooked = true tovan.logFault('Shop: the shop after the shift opens crooked') end end end",
             "shift script/shifts/shift1_1.lua", "the shop after the shift opens crooked"},
        };
    }();
    return rows;
}

class DataCheckPressTest : public datachecktest::DataFolderCheckTest
{
protected:
    // The first shift (played with its tips, twice, then the shop after it, its results cards and
    // its scene's controls), the room
    // selection, the trophy room, the title, room 1's shop and the dialogs the rows break.
    void pressSome()
    {
        m_plays.shifts = std::set<std::string>{kPressShift};
        m_plays.scenes = std::set<std::string>{"selection", "trophy", "title", "shop1"};
        m_plays.dialogs = std::set<std::string>{"room_details", "DIALOG_PLAYERSELECT", "DIALOG_UNLOCKED",
                                                "widgets", "DIALOG_HELP"};
    }

    // A line whose place is the owner or ends with it (the presses that led there before it).
    static bool named(const std::vector<std::string>& faults, const std::string& owner,
                      const std::string& part)
    {
        return std::any_of(faults.begin(), faults.end(),
                           [&](const std::string& line)
                           {
                               const std::string place = line.substr(0, line.find(": "));
                               return place.size() >= owner.size() &&
                                      place.compare(place.size() - owner.size(), owner.size(), owner) == 0 &&
                                      (place.size() == owner.size() ||
                                       place[place.size() - owner.size() - 2] == ',') &&
                                      line.find(part) != std::string::npos;
                           });
    }
};

TEST_F(DataCheckPressTest, AFaultBehindEachKindOfControlIsNamedWithItsScreenAndControl)
{
    for (const PressRow& row : pressRows())
        append(row.file, row.lua);
    pressSome();
    const std::vector<std::string> faults = check();
    for (const PressRow& row : pressRows())
    {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(named(faults, row.owner, row.part))
            << row.owner << ": … " << row.part << " in none of " << testing::PrintToString(faults);
    }
    // Every kind of control was used, and the first shift played twice to its results and shop.
    for (const char* kind :
         {"button \"", "check box \"", "radio button \"", "slider \"", "text field \"", "item \"", "key \""})
        EXPECT_TRUE(std::any_of(m_pressed.begin(), m_pressed.end(),
                                [&](const std::string& place)
                                { return place.find(kind) != std::string::npos; }))
            << kind;
    ASSERT_EQ(m_playedShifts.size(), 2u);
    for (const datacheck::DataCheck::PlayedShift& shift : m_playedShifts)
    {
        EXPECT_TRUE(shift.played.results);
        EXPECT_TRUE(shift.played.shop);
    }
}

// A dialog the room selection opens of its own, 3 s after it shows, stands over the screen the
// check presses: the check answers it as a player does (its OK pressed, which the fault behind it
// shows) and then reaches the screen's controls; it never passes over it in silence.
TEST_F(DataCheckPressTest, ADialogATimerOpensOverTheScreenIsPressed)
{
    append("script/shell/scenes.lua",
           "dialogs.selection_notice = { class = 'DialogCare', image = 'DETAILS_PANEL:sceneselection',\n"
           "  autoCenter = true, components = { { class = 'Button', name = 'BUTTON_OK', x = 36, y = 398,\n"
           "  image = 'BUTTON_SHELL:sceneselection' } },\n"
           "  handleCommand = function(self, command) if command == 'BUTTON_OK' then\n"
           "    tovan.logFault('Notice: the notice was read') self:close() end end }\n"
           "do local show = scenes.selection.onShow\n"
           "scenes.selection.onShow = function(self) self.shownFor = 0 self.noticed = false\n"
           "  if show then show(self) end end\n"
           "scenes.selection.onTick = function(self, ms) self:tick(ms)\n"
           "  self.shownFor = (self.shownFor or 0) + ms\n"
           "  if not self.noticed and self.shownFor >= 3000 then self.noticed = true\n"
           "    self:openDialog(self:createDialog('selection_notice')) end end end");
    m_plays.shifts = std::set<std::string>();
    m_plays.scenes = std::set<std::string>{"selection"};
    m_plays.dialogs = std::set<std::string>();
    const std::vector<std::string> faults = check();
    const auto has = [&](const std::string& part)
    {
        return std::any_of(faults.begin(), faults.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(
        has("scene selection, dialog selection_notice that opened over it, button \"BUTTON_OK\": Notice: the "
            "notice was read"))
        << testing::PrintToString(faults);
    // Its OK was pressed where it stood, so none of its controls is left unreached, nor any of the screen's.
    EXPECT_FALSE(has("the check could not reach")) << testing::PrintToString(faults);
}

// A dialog the room selection's timer opens once, six seconds into the screen's life (after the
// check's presses began), and never again, with a fault behind its OK: the press it came after
// cannot bring it back when it is made again, so the check cannot press its OK, and names it as a
// control it could not reach rather than pass over it in silence.
TEST_F(DataCheckPressTest, ADialogATimerOpensOnlyOnceIsPressedOrNamedAsNotReached)
{
    append("script/shell/scenes.lua",
           "dialogs.selection_notice = { class = 'DialogCare', image = 'DETAILS_PANEL:sceneselection',\n"
           "  autoCenter = true, components = { { class = 'Button', name = 'BUTTON_OK', x = 36, y = 398,\n"
           "  image = 'BUTTON_SHELL:sceneselection' } },\n"
           "  handleCommand = function(self, command) if command == 'BUTTON_OK' then\n"
           "    tovan.logFault('Notice: the notice was read') self:close() end end }\n"
           "do local show = scenes.selection.onShow\n"
           "scenes.selection.onShow = function(self) self.shownFor = 0\n"
           "  if show then show(self) end end\n"
           "scenes.selection.onTick = function(self, ms) self:tick(ms)\n"
           "  self.shownFor = (self.shownFor or 0) + ms\n"
           "  if not selectionNoticed and self.shownFor >= 6000 then selectionNoticed = true\n"
           "    self:openDialog(self:createDialog('selection_notice')) end end end");
    m_plays.shifts = std::set<std::string>();
    m_plays.scenes = std::set<std::string>{"selection"};
    m_plays.dialogs = std::set<std::string>();
    const std::vector<std::string> faults = check();
    const auto has = [&](const std::string& part)
    {
        return std::any_of(faults.begin(), faults.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(has("could not reach its button \"BUTTON_OK\": the dialog did not open again"))
        << testing::PrintToString(faults);
    EXPECT_FALSE(has("Notice: the notice was read")) << testing::PrintToString(faults);
}

} // namespace
