// The data check plays the game: a fault the game logs or a script error raised while a shift is
// played whole, a scene shows or a dialog is open is a fault of the check, named with the shift,
// scene or dialog it came from. Each row breaks one script of a copy of the real data folder as a
// script author's mistake would; one run of the check plays two shifts, the room selection and one
// dialog, and judges every row.
#include "tools/datacheck/DataCheck.h"

#include "tests/tools/datacheck/DataFolderCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// The shifts played: the first two of room 2, whose patients bring three minigames each. In the
// first each is played for the first time, with its tutorial, and won; in the second the check's
// player wins and loses them by turns.
const char* const kShift = "script/shifts/shift2_1.lua";
const char* const kNextShift = "script/shifts/shift2_2.lua";
const char* const kDialog = "DIALOG_CREDITS";

// A script that opens the bandage game, described as its station describes it, as the ward empties
// once the shift's clock has run out.
const char* const kBandageAfterTheClock = R"(
do local pending = levelDesc.onShiftPendingFinish
levelDesc.onShiftPendingFinish = function(level)
    pending(level)
    local description = {}
    for k, v in pairs(MiniGame) do
        if not (type(v) == 'table' and type(k) == 'string' and _G[k] == v) then description[k] = v end
    end
    local function over(t)
        if type(t) == 'table' then for k, v in pairs(t) do description[k] = v end end
    end
    over(Bandaid)
    over(MiniGame.layouts and MiniGame.layouts[1])
    over(Bandaid.layouts and Bandaid.layouts[1])
    over(Bandaid.levels and Bandaid.levels[1])
    description.layouts = nil
    description.levels = nil
    local scene = getScene('game')
    scene:openDialog(scene:createDialog(description))
end end
)";

struct PlayRow
{
    const char* name;
    // The file of the data folder changed: the Lua appended to it, or (when `from` is given) the
    // text `from` replaced by `to`.
    const char* file;
    std::string to;
    std::string from;
    // The place the line must be named with, and a part of the line.
    const char* owner;
    const char* part;
};

const std::vector<PlayRow>& playRows()
{
    static const std::vector<PlayRow> rows = {
        // The script's own word on a fault while it describes the shift.
        {"ShiftDescription", kShift, "tovan.logFault('Plan: the plan of the shift is torn')", "", kShift,
         "Plan: the plan of the shift is torn"},
        {"RoomShop", "script/shell/shop.lua",
         "do local shop = addRoomShop\n"
         "addRoomShop = function(desc, room) tovan.logFault('Shop: the shelves are bare') return shop(desc, "
         "room) "
         "end end",
         "", kShift, "Shop: the shelves are bare"},
        {"SceneOnTick", "script/shell/scenes.lua",
         "scenes.selection.onTick = function(self, ms) error('the map runs in the rain') end", "",
         "scene selection", "the map runs in the rain"},
        {"DialogOnShow", "script/shell/menus.lua",
         std::string("dialogs.") + kDialog + ".onShow = function(self) error('the credits roll away') end",
         "", "dialog DIALOG_CREDITS", "the credits roll away"},
        {"StartCardsEnd", kShift,
         "levelDesc.onShiftStartEnd = function(level) error('the start card tears at its end') end", "",
         "shift script/shifts/shift2_1.lua", "the start card tears at its end"},
        // The level's own refusal (before the row below, whose hook calls this one first).
        {"MiniGameAfterTheClock", kShift, kBandageAfterTheClock, "", "shift script/shifts/shift2_1.lua",
         "a script opens a minigame after the shift's time is up; refused"},
        {"PendingFinish", kShift,
         "do local pending = levelDesc.onShiftPendingFinish\n"
         "levelDesc.onShiftPendingFinish = function(level) pending(level) error('the ward will not empty') "
         "end end",
         "", "shift script/shifts/shift2_1.lua", "the ward will not empty"},
        // Which leads to the results itself, as the animation's end would.
        {"PostShiftAnimation", kShift,
         "levelDesc.createPostShiftAnimation = function(level) tovan.logFault('Ward: the closing scene is "
         "lost')\n"
         "return level:onShiftFinish() end",
         "", "shift script/shifts/shift2_1.lua", "Ward: the closing scene is lost"},
        {"OnShiftFinish", kShift,
         "do local finish = levelDesc.onShiftFinish\n"
         "levelDesc.onShiftFinish = function(level) finish(level) error('the results are smudged') end end",
         "", "shift script/shifts/shift2_1.lua", "the results are smudged"},
        {"TimelineTrigger", kShift,
         "do local fire, torn = levelDesc.fireTrigger, false\n"
         "levelDesc.fireTrigger = function(level, name, data) fire(level, name, data)\n"
         "if not torn then torn = true error('the timeline snaps') end end end",
         "", "shift script/shifts/shift2_1.lua", "the timeline snaps"},
        {"LuaTask", "script/ward/patients.lua",
         "finish = function(task) ward.pay(patient) error('the till jams') end",
         "finish = function(task) ward.pay(patient) end", "shift script/shifts/shift2_1.lua",
         "the till jams"},
        {"CharacterOnTick", kShift,
         "levelDesc.residentDesc.onTick = function(self, ms) error('the doctor trips') end", "",
         "shift script/shifts/shift2_1.lua", "the doctor trips"},
        {"MiniGameWon", kShift,
         "do local up = levelDesc.incMiniGameLevel\n"
         "levelDesc.incMiniGameLevel = function(level, name) up(level, name) error('the level goes up in "
         "smoke') "
         "end end",
         "", "shift script/shifts/shift2_1.lua", "the level goes up in smoke"},
        {"MiniGameLost", "script/ward/minigames.lua",
         "do local reset = ward.resetMiniGameLevel\n"
         "ward.resetMiniGameLevel = function(level, name) reset(level, name) error('the level falls in "
         "smoke') "
         "end end",
         "", "shift script/shifts/shift2_2.lua", "the level falls in smoke"},
    };
    return rows;
}

class DataCheckPlayTest : public datachecktest::DataFolderCheckTest
{
protected:
    void playSome()
    {
        m_plays.shifts = std::set<std::string>{kShift, kNextShift};
        m_plays.scenes = std::set<std::string>{"selection"};
        m_plays.dialogs = std::set<std::string>{kDialog};
    }

    void change(const PlayRow& row)
    {
        if (row.from.empty())
        {
            append(row.file, row.to);
            return;
        }
        std::string text = read(row.file);
        const size_t at = text.find(row.from);
        ASSERT_NE(at, std::string::npos) << row.from << " is not in " << row.file;
        text.replace(at, row.from.size(), row.to);
        write(row.file, text);
    }

    // The lines that begin with the owner and a colon.
    static std::vector<std::string> linesOf(const std::vector<std::string>& faults, const std::string& owner)
    {
        std::vector<std::string> own;
        for (const std::string& line : faults)
            if (line.rfind(owner + ":", 0) == 0)
                own.push_back(line);
        return own;
    }
};

// One run of the check plays the shift, the scene and the dialog with every row's fault in.
TEST_F(DataCheckPlayTest, EveryFaultOfAPlayedScriptIsAFaultNamedWithItsPlace)
{
    for (const PlayRow& row : playRows())
        change(row);
    playSome();
    const std::vector<std::string> faults = check();
    for (const PlayRow& row : playRows())
    {
        SCOPED_TRACE(row.name);
        const std::vector<std::string> own = linesOf(faults, row.owner);
        EXPECT_TRUE(std::any_of(own.begin(), own.end(),
                                [&](const std::string& line)
                                { return line.find(row.part) != std::string::npos; }))
            << row.part << " in none of " << testing::PrintToString(faults);
    }
}

// On the shipped data the shifts are played whole without a fault: begun, their pause menu pressed,
// their minigames played, their results cards shown and left for the shop.
TEST_F(DataCheckPlayTest, TheShippedShiftsArePlayedToTheirShop)
{
    playSome();
    EXPECT_EQ(check(), std::vector<std::string>());
    ASSERT_EQ(m_playedShifts.size(), 2u);
    for (const datacheck::DataCheck::PlayedShift& shift : m_playedShifts)
    {
        SCOPED_TRACE(shift.script);
        EXPECT_TRUE(shift.played.began);
        EXPECT_TRUE(shift.played.results);
        EXPECT_TRUE(shift.played.ledOn);
        EXPECT_TRUE(shift.played.shop);
        EXPECT_EQ(shift.played.miniGames, 3);
        EXPECT_EQ(shift.played.stall, "");
        // The pause menu was pressed in the play, each button acting; at room 2's first shift the
        // checking player has unlocked nothing yet and may not stop, so Resume ends the round there.
        const char* last = shift.script == kShift ? "BUTTON_RESUME" : "BUTTON_STOP";
        EXPECT_EQ(shift.played.menuFaults, std::vector<std::string>());
        EXPECT_EQ(shift.played.menuPressed,
                  (std::vector<std::string>{"BUTTON_SETTINGS", "BUTTON_HELP", "BUTTON_RESUME",
                                            "BUTTON_RESTART", last}));
    }
}

// Without a results dialog the game saves a shift's results, says so and goes back to the map: the
// shift did not come to its end as a player sees it.
TEST_F(DataCheckPlayTest, AShiftWhoseResultsShowNoCardIsAFault)
{
    append("script/shell/cards.lua", "dialogs.DIALOG_SHIFTEND = nil");
    m_plays.shifts = std::set<std::string>{kShift};
    const std::vector<std::string> faults = check();
    const std::vector<std::string> own = linesOf(faults, std::string("shift ") + kShift);
    for (const char* part : {"CareLevel: no dialog \"DIALOG_SHIFTEND\"",
                             "the check's player: the shift's level went before its results card showed"})
        EXPECT_TRUE(std::any_of(own.begin(), own.end(),
                                [&](const std::string& line)
                                { return line.find(part) != std::string::npos; }))
            << part << " in none of " << testing::PrintToString(faults);
}

// A dialog a script opens over each results card a moment after it shows, whose OK fails and so
// leaves it standing, covers the card's way on: the check answers it as a player does (its fault
// named) and then names the card's button it could not reach, not only that the card stood.
TEST_F(DataCheckPlayTest, ADialogStayingOverTheResultsCardNamesTheButtonItCovers)
{
    append("script/shell/cards.lua",
           "dialogs.card_cover = { class = 'DialogCare', width = 300, height = 200, modal = true,\n"
           "  autoCenter = true, components = { { class = 'Button', name = 'BUTTON_OK', x = 100, y = 120,\n"
           "  image = 'CARD_HINT_OK:cards' } },\n"
           "  handleCommand = function(self, command) if command == 'BUTTON_OK' then\n"
           "    error('the cover is stuck') end end }\n"
           "do local show = dialogs.DIALOG_SHIFTEND.onShow\n"
           "dialogs.DIALOG_SHIFTEND.onShow = function(self) show(self)\n"
           "  local waited = 0\n"
           "  self:newChild({ class = 'GameNode', onTick = function(node, ms) waited = waited + ms\n"
           "    if waited >= 500 and not node.opened then node.opened = true\n"
           "      scene:openDialog(scene:createDialog('card_cover')) end end }) end end");
    m_plays.shifts = std::set<std::string>{kShift};
    const std::vector<std::string> faults = check();
    const std::vector<std::string> own = linesOf(faults, std::string("shift ") + kShift);
    for (const char* part :
         {"the cover is stuck",
          "the check's player: the results card's button \"BUTTON_CONTINUE\": the check could "
          "not reach it: dialog card_cover that opened over it stays"})
        EXPECT_TRUE(std::any_of(own.begin(), own.end(),
                                [&](const std::string& line)
                                { return line.find(part) != std::string::npos; }))
            << part << " in none of " << testing::PrintToString(faults);
}

// The shifts are shared as the minigame shows are: every N-th of them in the order of their
// scripts, then the scenes and the dialogs; the thirteenth share of thirteen plays room 3's third
// shift (and the room selection after the 25 shifts, left out here).
TEST_F(DataCheckPlayTest, AShareOfTheShiftsIsPlayed)
{
    m_plays.share = 12;
    m_plays.shares = 13;
    m_plays.shifts.reset();
    EXPECT_EQ(check(), std::vector<std::string>());
    std::vector<std::string> scripts;
    for (const datacheck::DataCheck::PlayedShift& shift : m_playedShifts)
        scripts.push_back(shift.script);
    EXPECT_EQ(scripts, std::vector<std::string>{"script/shifts/shift3_3.lua"});
}

} // namespace
