// What the game logs about faulty data it works around is a fault of the data check: a line the
// game writes on such data goes through the fault log, so the check lists it. Each row is hostile
// data as a script author's mistake would bring it, run through the check as a user runs it.
#include "engine/core/system/LogCapture.h"
#include "tools/datacheck/DataCheck.h"
#include "tools/luadoc/HeadlessGame.h"

#include "tests/support/SourceFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/tools/datacheck/DataFolderCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// A shipped minigame copied under a name of its own, changed by the Lua "change" on "copy".
std::string copyOf(const std::string& shipped, const std::string& name, const std::string& change)
{
    return "do local copy = {} for k, v in pairs(" + shipped + ") do copy[k] = v end\n" + change +
           "\nMiniGame.describe('" + name + "', copy) end\n";
}

// An error object that names itself only through its "__tostring".
const char* const kErrorObject =
    "setmetatable({}, { __tostring = function() return 'the strokes are lost in a table' end })";

struct FaultRow
{
    const char* name;
    // Lua added to script/Scenes.lua.
    std::string scenes;
    // Script files written below the data folder, as {path, text}.
    std::vector<std::pair<const char*, const char*>> files;
    // The beginning of the lines of this row: "start", or its minigame's or dialog's place in the check.
    const char* owner;
    // Each part must be in one line of the row's owner.
    std::vector<const char*> parts;
};

const std::vector<FaultRow>& faultRows()
{
    static const std::vector<FaultRow> rows = {
        // The look's gauge picture is missing: the gauge of the layout stays.
        {"GaugeNamesNoImageForTheLook",
         copyOf("BloodPressure", "GaugeLess",
                "copy.gaugeImage = { BloodPressure.gaugeImage[1], 'NO_SUCH_GAUGE:minigames', "
                "BloodPressure.gaugeImage[3] }"),
         {},
         "minigame \"GaugeLess\"",
         {"BloodPressure: \"gaugeImage\" names no image for look 2; the layout's stays"}},
        {"BaldSpotWithNoPicture",
         copyOf("PlaceHair", "SpotLess",
                "copy.chooseSpot = function() return { num = 9, dots = { { 20, 20 } } } end"),
         {},
         "minigame \"SpotLess\"",
         {"PlaceHair: \"chooseSpot\" names no bald spot picture (9)"}},
        {"BaldSpotNumberedNaN",
         copyOf("PlaceHair", "SpotNaN", "copy.chooseSpot = function() return { num = 0 / 0, dots = {} } end"),
         {},
         "minigame \"SpotNaN\"",
         {"PlaceHair: \"chooseSpot\" names no bald spot picture (", "nan)"}},
        {"BaldSpotPointAtNaN",
         copyOf("PlaceHair", "SpotPointNaN",
                "copy.chooseSpot = function() return { num = 1, dots = { { 0 / 0, 20 }, { 36, 27 } } } end"),
         {},
         "minigame \"SpotPointNaN\"",
         {"PlaceHair: point 1 of a bald spot is no place in the picture; it is left out"}},
        {"BaldSpotWithTooManyPoints",
         copyOf("PlaceHair", "SpotCrowded",
                "copy.chooseSpot = function() local dots = {} for i = 1, 31 do dots[i] = { 36, 27 } end\n"
                "return { num = 1, dots = dots } end"),
         {},
         "minigame \"SpotCrowded\"",
         {"PlaceHair: a bald spot keeps the first 30 of its 31 points"}},
        {"TitleTheStringTableLacks",
         copyOf("Bandaid", "Untitled", "copy.minigameID = 'UNTITLED'"),
         {},
         "minigame \"Untitled\"",
         {"MiniGame \"UNTITLED\": the string table has no \"MINIGAME_UNTITLED\", \"MINIGAME_UNTITLED_X\""}},
        // Raised when the minigame is shown and asks its script for the strokes.
        {"ErrorObjectShownByItsText",
         copyOf("Laser", "LaserObject",
                std::string("copy.getAssignment = function() error(") + kErrorObject + ") end"),
         {},
         "minigame \"LaserObject\"",
         {"a Lua error: the strokes are lost in a table"}},
        {"IncludedScriptThatDoesNotCompile",
         "include('script/minigames/broken.lua')",
         {{"script/minigames/broken.lua", "-- a minigame half written\nlocal = 1\n"}},
         "start",
         {"Lua: cannot load script/minigames/broken.lua: script/minigames/broken.lua:2: '<name>' expected "
          "near '='"}},
        {"IncludedScriptThatFails",
         "include('script/minigames/failing.lua')",
         {{"script/minigames/failing.lua", "\nerror('the pieces are lost')\n"}},
         "start",
         {"Lua: script/minigames/failing.lua failed: script/minigames/failing.lua:2: the pieces are lost"}},
        {"ScrollbarThatIsNoSlider",
         "dialogs.scrolling = { class = 'DialogCare', components = { { class = 'ScrollPanel', name = 'list',"
         " scrollbarVertical = { class = 'Sprite' } } } }",
         {},
         "dialogs.scrolling",
         {"the vertical scrollbar is not a Slider and is left out"}},
    };
    return rows;
}

class DataCheckFaultLinesTest : public datachecktest::DataFolderCheckTest
{
protected:
    // The lines that begin with the owner, then a space or a colon.
    static std::vector<std::string> linesOf(const std::vector<std::string>& faults, const std::string& owner)
    {
        std::vector<std::string> own;
        for (const std::string& line : faults)
            if (line.rfind(owner, 0) == 0 &&
                (line.size() == owner.size() || line[owner.size()] == ':' || line[owner.size()] == ' '))
                own.push_back(line);
        return own;
    }

    static bool anyHas(const std::vector<std::string>& lines, const std::string& part)
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }
};

// One run of the check judges every row, so that the game starts once.
TEST_F(DataCheckFaultLinesTest, EveryLineOnFaultyDataTheGameWorksAroundIsAFault)
{
    std::string scenes;
    for (const FaultRow& row : faultRows())
    {
        scenes += row.scenes + "\n";
        for (const auto& [path, text] : row.files)
            write(path, text);
    }
    append("script/Scenes.lua", scenes);
    for (const FaultRow& row : faultRows())
        playOwners({row.owner});
    const std::vector<std::string> faults = check();
    std::vector<std::string> owned;
    for (const FaultRow& row : faultRows())
    {
        SCOPED_TRACE(row.name);
        const std::vector<std::string> own = linesOf(faults, row.owner);
        EXPECT_FALSE(own.empty()) << testing::PrintToString(faults);
        for (const char* part : row.parts)
            EXPECT_TRUE(anyHas(own, part)) << part << " in none of " << testing::PrintToString(own);
        for (const std::string& line : own)
            if (std::find(owned.begin(), owned.end(), line) == owned.end())
                owned.push_back(line);
    }
    // Nothing else is at fault.
    EXPECT_EQ(owned.size(), faults.size()) << testing::PrintToString(faults);
}

// A minigame's own script that does not compile is named with its file and the compiler's message,
// not only by the minigame that is then missing where a shift's step names it.
TEST_F(DataCheckFaultLinesTest, AMiniGamesOwnScriptThatDoesNotCompileIsNamedWithItsError)
{
    const std::string script = "script/minigames/ultrasound.lua";
    write(script, "local = 1\n" + read(script));
    const std::vector<std::string> faults = check();
    EXPECT_TRUE(anyHas(linesOf(faults, "start"), "start: Lua: cannot load " + script + ": " + script +
                                                     ":1: '<name>' expected near '='"))
        << testing::PrintToString(faults);
}

// A shift's script that describes one of the game's own screens anew is named with the screen, as
// the game names it when the shift runs; each script is judged on its own, as the game runs its own
// scripts again before each shift.
TEST_F(DataCheckFaultLinesTest, AShiftsScriptThatDescribesTheGamesOwnScreensAnewIsAFault)
{
    struct Row
    {
        const char* script;
        const char* lua;
        // The screens its lines name; none for a script that leaves them as they are.
        std::vector<const char*> screens;
    };
    const Row rows[] = {
        {"script/shifts/shift1_2.lua",
         "dialogs.DIALOG_MENU = { class = 'DialogMenu', components = {} }",
         {"DIALOG_MENU"}},
        {"script/shifts/shift1_3.lua", "dialogs.yes_no.width = 0", {"yes_no"}},
        {"script/shifts/shift1_4.lua", "dialogs = {}", {"DIALOG_MENU", "yes_no", "DIALOG_SHIFTBEGIN"}},
        {"script/shifts/shift1_5.lua", "dialogs.MINE = { class = 'Dialog' }", {}},
    };
    for (const Row& row : rows)
        append(row.script, row.lua);
    const std::vector<std::string> faults = check();
    const std::string line = "Scene: a script replaced the description of the game's own screen";
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.script);
        const std::vector<std::string> own = linesOf(faults, row.script);
        for (const char* screen : row.screens)
            EXPECT_TRUE(anyHas(own, line + " \"" + screen + "\"; the game builds its own"))
                << screen << " in none of " << testing::PrintToString(own);
        // Only the screens the script itself changed: those of the scripts before it are back.
        const auto replacedLines =
            std::count_if(own.begin(), own.end(),
                          [&](const std::string& fault) { return fault.find(line) != std::string::npos; });
        if (row.screens.size() <= 1)
        {
            EXPECT_EQ(static_cast<size_t>(replacedLines), row.screens.size()) << testing::PrintToString(own);
        }
    }
}

} // namespace
