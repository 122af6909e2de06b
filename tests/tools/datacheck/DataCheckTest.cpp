#include "tools/datacheck/DataCheck.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/system/LogCapture.h"
#include "platform/os/Termination.h"
#include "tools/luadoc/HeadlessGame.h"

#include "tests/support/SourceFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/tools/datacheck/DataFolderCheck.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <csignal>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace
{

// The real data folder, broken in one place by each test.
class DataCheckTest : public datachecktest::DataFolderCheckTest
{
protected:
    // The one fault the broken place gives, which must name every part given.
    void expectOneFault(const std::vector<std::string>& parts)
    {
        const std::vector<std::string> faults = check();
        ASSERT_EQ(faults.size(), 1u) << testing::PrintToString(faults);
        for (const std::string& part : parts)
            EXPECT_NE(faults[0].find(part), std::string::npos) << faults[0] << " lacks " << part;
    }
};

// The minigames the shipped treatment steps name.
const char* const kShippedMiniGames[] = {
    "Bandaid", "BloodPressure", "Chart",      "GermMatch", "Laser", "PlaceHair",
    "Removal", "SoreSpot",      "UltraSound", "XRay",      "Yoga",
};

// How far a minigame's own clock must run after its start when nobody plays it: past the heading
// (its level line rises for 2.45 s) and on through its play to its time limit (the shortest shipped
// is 8.5 s).
constexpr int kPlayAfterStartMs = 8000;

// Each shipped minigame is shown at every level on a station that holds its patient, starts when its
// show ends and is played to its end: at level 1 its tutorial is gone through, its pages answered,
// and at the higher levels the level hint; then its time runs out and it closes.
TEST_F(DataCheckTest, EveryMiniGameIsPlayedToItsEnd)
{
    playAll();
    EXPECT_EQ(check(), std::vector<std::string>());
    for (const char* name : kShippedMiniGames)
        for (int level = 1; level <= 5; ++level)
        {
            SCOPED_TRACE(std::string(name) + " at level " + std::to_string(level));
            const auto shown = std::find_if(m_played.begin(), m_played.end(),
                                            [&](const datacheck::DataCheck::PlayedMiniGame& each)
                                            { return each.name == name && each.level == level; });
            ASSERT_NE(shown, m_played.end());
            const datacheck::MiniGameStage::Played& played = shown->played;
            EXPECT_TRUE(played.shown);
            EXPECT_TRUE(played.finished);
            EXPECT_FALSE(played.abandoned);
            EXPECT_FALSE(played.closedEarly);
            EXPECT_FALSE(played.overBound);
            EXPECT_LT(played.frames, played.boundFrames);
            EXPECT_GT(played.startFrame, 0);
            // The hair planting game has no tutorial.
            const bool tutorial = level == 1 && std::string(name) != "PlaceHair";
            // The moves a tutorial asks for may win its game before the time runs out.
            EXPECT_GE(played.playedMs, tutorial ? 1 : kPlayAfterStartMs);
            EXPECT_EQ(played.hadTutorial, tutorial);
            EXPECT_EQ(played.tutorialOver, tutorial);
            if (tutorial)
            {
                EXPECT_GE(played.pagesAnswered, 1);
            }
        }
    EXPECT_EQ(m_played.size(), std::size(kShippedMiniGames) * 5)
        << "a minigame shown twice or one not shipped";
}

// A share of the shows is every N-th from the K-th, in the check's order (each minigame at each of
// its five levels): the third of five plays each minigame at level 3 alone; of those, only the
// minigames named are played.
TEST_F(DataCheckTest, AShareOfTheShowsIsPlayed)
{
    m_plays.share = 2;
    m_plays.shares = 5;
    m_plays.names = std::set<std::string>{"Chart", "Yoga"};
    EXPECT_EQ(check(), std::vector<std::string>());
    std::vector<std::string> shows;
    for (const datacheck::DataCheck::PlayedMiniGame& each : m_played)
        shows.push_back(each.name + " " + std::to_string(each.level) +
                        (each.played.finished ? " ended" : ""));
    std::sort(shows.begin(), shows.end());
    EXPECT_EQ(shows, (std::vector<std::string>{"Chart 3 ended", "Yoga 3 ended"}));
}

// A yes/no dialog whose children are all there, to be broken by leaving one out.
std::string yesNo(const std::string& leaveOut)
{
    std::string children;
    for (const char* child : {"HEADER", "MESSAGE"})
        if (leaveOut != child)
            children +=
                std::string("{ class = 'Label', name = '") + child + "', font = 'body', section = 'fonts' },";
    for (const char* child : {"BUTTON_YES", "BUTTON_NO"})
        if (leaveOut != child)
            children += std::string("{ class = 'Button', name = '") + child + "' },";
    return "dialogs.yes_no = { class = 'DialogYesNo', components = {" + children + "} }";
}

TEST_F(DataCheckTest, TheDataFolderAsItIsHasNoFault)
{
    EXPECT_EQ(check(), std::vector<std::string>());
}

// The shifts are built for a player at each script's own shift, as the game builds them: their
// levels read what is recommended after that shift and have nothing to complain of.
TEST_F(DataCheckTest, EveryShiftIsBuiltForAPlayer)
{
    EXPECT_EQ(check(), std::vector<std::string>());
    EXPECT_EQ(m_log.find("no current player"), std::string::npos) << m_log;
}

TEST_F(DataCheckTest, ACompleteDialogHasNoFault)
{
    append("script/Scenes.lua", yesNo(""));
    EXPECT_EQ(check(), std::vector<std::string>());
}

TEST_F(DataCheckTest, AMissingChildIsNamed)
{
    append("script/Scenes.lua", yesNo("BUTTON_NO"));
    expectOneFault({"dialogs.yes_no", "BUTTON_NO (Button)"});
}

TEST_F(DataCheckTest, AChildOfAnotherKindCountsAsMissing)
{
    append("script/Scenes.lua",
           yesNo("HEADER") +
               "\n"
               "table.insert(dialogs.yes_no.components, { class = 'Sprite', name = 'HEADER' })");
    expectOneFault({"dialogs.yes_no", "HEADER (Label)"});
}

TEST_F(DataCheckTest, ANameTheGameUsesAsOneClassMustBuildThatClass)
{
    append("script/Scenes.lua", "dialogs.DIALOG_SHOP_BUY = { class = 'DialogCare' }");
    expectOneFault({"dialogs.DIALOG_SHOP_BUY", "is not a DialogShopBuy"});
}

// A native dialog answers its buttons' clicks and its name field's Enter itself: an "onClick" or
// "onReturn" its description gives one of them would never be called, and is refused with a line
// as the dialog is built, for each kind of control such a dialog binds (a button found by its name,
// the player list's rows made from one description, the question box's answers, the name field).
TEST_F(DataCheckTest, AnOnClickANativeDialogReplacesIsNamed)
{
    append("script/shell/menus.lua",
           "for _, c in ipairs(dialogs.DIALOG_MENU.components) do\n"
           "  if c.name == 'BUTTON_RESUME' then c.onClick = function() end end end\n"
           "dialogs.DIALOG_PLAYERSELECT.nameButton.onClick = function() end\n"
           "for _, c in ipairs(dialogs.yes_no.components) do\n"
           "  if c.name == 'BUTTON_YES' then c.onClick = function() end end end\n"
           "for _, c in ipairs(dialogs.new_player.components) do\n"
           "  if c.name == 'INPUT_NAME' then c.onReturn = function() end end end");
    append("script/shell/cards.lua",
           "for _, c in ipairs(dialogs.hint.components) do\n"
           "  if c.name == 'BUTTON_OK' then c.onClick = 'self.read = true' end end");
    const std::vector<std::string> faults = check();
    for (const char* part :
         {"dialogs.DIALOG_MENU: A dialog of class \"DialogMenu\": the \"onClick\" of its "
          "button \"BUTTON_RESUME\" is "
          "never called",
          "dialogs.DIALOG_PLAYERSELECT: A dialog of class \"DialogPlayerSelect\": the "
          "\"onClick\" of its button "
          "without a name is never called",
          "dialogs.hint: Dialog \"DIALOG_HINT\": the \"onClick\" of its button "
          "\"BUTTON_OK\" is never called",
          "dialogs.yes_no: A dialog of class \"DialogYesNo\": the \"onClick\" of its button "
          "\"BUTTON_YES\" is never called",
          "dialogs.new_player: A dialog of class \"DialogNameInput\": the \"onReturn\" of its "
          "name input \"INPUT_NAME\" is never called"})
        EXPECT_TRUE(std::any_of(faults.begin(), faults.end(),
                                [&](const std::string& line)
                                { return line.find(part) != std::string::npos; }))
            << part << " in none of " << testing::PrintToString(faults);
}

TEST_F(DataCheckTest, AnUnknownClassIsNamed)
{
    append("script/Scenes.lua", "dialogs.broken = { class = 'DialogCare', components = {"
                                " { class = 'Sprite' }, { class = 'Sprit', name = 'typo' } } }");
    expectOneFault({"dialogs.broken.components.2.class", "unknown class \"Sprit\""});
}

TEST_F(DataCheckTest, AScriptClassIsKnownThroughItsNativeBase)
{
    append("script/Scenes.lua", "class('FriendlyDialog', 'DialogCare')\n"
                                "dialogs.friendly = { class = 'FriendlyDialog' }");
    EXPECT_EQ(check(), std::vector<std::string>());
}

TEST_F(DataCheckTest, APictureNoSectionHasIsNamed)
{
    append("script/Scenes.lua", "dialogs.pictured = { class = 'DialogCare', components = {"
                                " { class = 'Sprite', image = 'title_backdrop', section = 'title' },"
                                " { class = 'Sprite', image = 'NO_SUCH_PICTURE:title' } } }");
    expectOneFault({"dialogs.pictured.components.2.image", "NO_SUCH_PICTURE", "section \"title\""});
}

TEST_F(DataCheckTest, AnUnknownSectionIsNamed)
{
    append("script/Scenes.lua",
           "dialogs.sounding = { class = 'DialogCare', sound = 'click:no_such_section' }");
    expectOneFault({"dialogs.sounding.sound", "no section \"no_such_section\""});
}

TEST_F(DataCheckTest, ASectionEntryWhoseFileIsGoneIsNamed)
{
    std::filesystem::remove(m_data / "images/title.png");
    expectOneFault({"section \"title\"", "images/title.png"});
}

TEST_F(DataCheckTest, AMissingTextIdIsNamed)
{
    append("script/Scenes.lua",
           "dialogs.worded = { class = 'DialogCare', components = {"
           " { class = 'Label', font = 'body', section = 'fonts', textid = 'TITLE_WIDGETS' },"
           " { class = 'Label', font = 'body', section = 'fonts', textid = 'NO_SUCH_TEXT' } } }");
    expectOneFault({"dialogs.worded.components.2.textid", "NO_SUCH_TEXT"});
}

TEST_F(DataCheckTest, AnUnknownClassInTheDefinitionsIsNamed)
{
    const std::filesystem::path definitions = m_data / "properties/definitions.xml";
    std::ifstream in(definitions, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string marker = "<Node id=\"dialogs\">";
    ASSERT_NE(text.find(marker), std::string::npos);
    text.replace(text.find(marker), marker.size(), marker + "<NoSuchDialog id=\"broken\"/>");
    write("properties/definitions.xml", text);
    // It also builds nothing, which is a second line.
    const std::vector<std::string> faults = check();
    const std::string expected = "definitions dialogs \"broken\": unknown class \"NoSuchDialog\"";
    EXPECT_NE(std::find(faults.begin(), faults.end(), expected), faults.end())
        << testing::PrintToString(faults);
}

TEST_F(DataCheckTest, AHeadsUpDisplayLacksItsIndicator)
{
    append("script/Scenes.lua", "scenes.ward = { class = 'SceneCare', gui = { class = 'Sprite', children = {"
                                " { class = 'Button', name = 'BUTTON_MENU' } } } }");
    expectOneFault({"scenes.ward.gui", "SHIFT_INDICATOR (Label)"});
}

struct ShiftCase
{
    const char* name;
    const char* script;
    const char* fault; // empty: none
};

class ShiftScriptTest : public DataCheckTest, public testing::WithParamInterface<ShiftCase>
{
};

TEST_P(ShiftScriptTest, IsRunAndItsLevelBuilt)
{
    const ShiftCase& c = GetParam();
    write("script/shifts/shift1_1.lua", c.script);
    const std::vector<std::string> faults = check();
    if (std::string(c.fault).empty())
    {
        EXPECT_EQ(faults, std::vector<std::string>());
        return;
    }
    ASSERT_EQ(faults.size(), 1u) << testing::PrintToString(faults);
    EXPECT_NE(faults[0].find("script/shifts/shift1_1.lua"), std::string::npos) << faults[0];
    EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
}

INSTANTIATE_TEST_SUITE_P(
    Shifts, ShiftScriptTest,
    testing::Values(ShiftCase{"Level", "levelDesc = { class = 'Level' }", ""},
                    ShiftCase{"NoDescription", "local nothing = 1", "no table in \"levelDesc\""},
                    ShiftCase{"Broken", "levelDesc = {", "does not run"},
                    ShiftCase{"Failing", "error('no ward today')", "no ward today"},
                    ShiftCase{"NotALevel", "levelDesc = { class = 'Sprite' }", "builds no level"},
                    ShiftCase{"Music", "levelDesc = { class = 'Level', music = 'GAME' }", ""},
                    ShiftCase{"NoSuchMusic", "levelDesc = { class = 'Level', music = 'OPERA' }",
                              "section \"music\" has no \"MUSIC_OPERA\""},
                    ShiftCase{"UnknownObject",
                              "levelDesc = { class = 'Level', objects = { { class = 'Statoin' } } }",
                              "unknown class \"Statoin\""}),
    [](const testing::TestParamInfo<ShiftCase>& info) { return std::string(info.param.name); });

// A shift of the real ward, changed in one place so that it builds but cannot be played: no patient
// would come, be seen to or leave, or its clock would never run out.
struct WardCase
{
    const char* change; // Lua on the description "d"
    const char* fault;  // empty: none
};

const WardCase kUnplayableShifts[] = {
    {"", ""},
    {"d.grid.cellWidth = 0", "\"cellWidth\" is 0"},
    {"d.view.viewport = { 0, 0, 0 / 0, 768 }", "\"viewport\""},
    {"d.areas[1].queueIn = 'front_desk'", "\"queueIn\" \"front_desk\""},
    {"d.areaId = 4", "\"areaId\" 4"},
    {"d.areas[1].id = nil; d.areaId = 0", "\"id\" is nil"},
    {"d.areas[1].areas[1][1] = 0 / 0", "\"areas\" rectangle 1"},
    {"d.areas[1].areas[1][3] = 1e12", "beyond the walk grid"},
    {"d.trigger.triggers[1].steps = { 'xray' }", "\"xray\""},
    {"d.treatments.xray = { class = 'Step', value = 'xray' }\nd.trigger.triggers[2].steps = { 'xray' }",
     "no station"},
    {"d.values.closeDelay = 1e308", "\"closeDelay\" 1e+308"},
    {"d.difficultySettings = nil", "\"difficultySettings\" is nil"},
    {"d.difficultySettings = 2", "\"difficultySettings\" is 2"},
};

// Each case is a shift script of its own, so that one run of the check (the game started once)
// judges them all; each must fail alone, with one line naming its key.
TEST_F(DataCheckTest, EachUnplayableShiftFailsNamingTheKey)
{
    std::vector<std::string> scripts;
    int index = 0;
    for (const WardCase& c : kUnplayableShifts)
    {
        const std::string script = "script/shifts/shift" + std::to_string(1 + index / 5) + "_" +
                                   std::to_string(1 + index % 5) + ".lua";
        write(script, std::string("local d = ward.shiftDescription(ward.plannedShift(1, 1))\n") + c.change +
                          "\nlevelDesc = d\n");
        scripts.push_back(script);
        ++index;
    }
    const std::vector<std::string> faults = check();
    for (size_t i = 0; i < scripts.size(); ++i)
    {
        const WardCase& c = kUnplayableShifts[i];
        SCOPED_TRACE(c.change);
        std::vector<std::string> own;
        for (const std::string& line : faults)
            if (line.rfind(scripts[i] + ":", 0) == 0)
                own.push_back(line);
        if (std::string(c.fault).empty())
        {
            EXPECT_EQ(own, std::vector<std::string>());
            continue;
        }
        ASSERT_EQ(own.size(), 1u) << testing::PrintToString(own);
        EXPECT_EQ(own[0].rfind(scripts[i] + ": shift 11 (\"ward\"): ", 0), 0u) << own[0];
        EXPECT_NE(own[0].find(c.fault), std::string::npos) << own[0];
    }
    // Nothing else is at fault.
    EXPECT_EQ(faults.size(), scripts.size() - 1) << testing::PrintToString(faults);
}

// A shift whose level answers "getMiniGameLevel" (Lua on the real ward's description "d") as given:
// the check asks it for each minigame the shift's steps name, as a station does when it opens one.
struct LevelQuestionCase
{
    const char* answer;
    std::vector<const char*> parts; // empty: nothing is at fault
};

const LevelQuestionCase kLevelQuestions[] = {
    {"d.getMiniGameLevel = function(self, name) return 3 end", {}},
    {"d.getMiniGameLevel = function(self, name) return 5.9 end", {}},
    {"d.getMiniGameLevel = function(self, name) error('the levels are lost') end",
     {"\"getMiniGameLevel\" gave the error", "the levels are lost", "it plays at level 1"}},
    {"d.getMiniGameLevel = function(self, name) return 0 / 0 end",
     {"\"getMiniGameLevel\" gave", "not a level of 1"}},
    {"d.getMiniGameLevel = function(self, name) return 0 end", {"\"getMiniGameLevel\" gave 0 for"}},
    {"d.getMiniGameLevel = function(self, name) return 6 end", {"gave 6 for", "above the top level 5"}},
    {"d.getMiniGameLevel = function(self, name) return '2' end", {"gave the string \"2\""}},
    {"d.getMiniGameLevel = function(self, name) end", {"gave nothing"}},
    {"d.getMiniGameLevel = function(self, name) return {} end", {"gave a table"}},
    {"d.getMiniGameLevel = 4", {"has no \"getMiniGameLevel\""}},
};

// Each case is a shift script of its own, judged in one run of the check: one whose level question
// errs or gives no level has a line for each minigame its steps name, found before any is played.
TEST_F(DataCheckTest, EachShiftsMiniGameLevelIsAskedAsAStationAsksIt)
{
    std::vector<std::string> scripts;
    int index = 0;
    for (const LevelQuestionCase& c : kLevelQuestions)
    {
        const std::string script = "script/shifts/shift" + std::to_string(1 + index / 5) + "_" +
                                   std::to_string(1 + index % 5) + ".lua";
        write(script, std::string("local d = ward.shiftDescription(ward.plannedShift(1, 2))\n") + c.answer +
                          "\nlevelDesc = d\n");
        scripts.push_back(script);
        ++index;
    }
    const std::vector<std::string> faults = check();
    size_t owned = 0;
    for (size_t i = 0; i < scripts.size(); ++i)
    {
        const LevelQuestionCase& c = kLevelQuestions[i];
        SCOPED_TRACE(c.answer);
        std::vector<std::string> own;
        for (const std::string& line : faults)
            if (line.rfind(scripts[i] + ":", 0) == 0)
                own.push_back(line);
        owned += own.size();
        if (c.parts.empty())
        {
            EXPECT_EQ(own, std::vector<std::string>());
            continue;
        }
        // Asked once for each minigame the steps name: Bandaid among them.
        EXPECT_TRUE(std::any_of(own.begin(), own.end(),
                                [](const std::string& line)
                                { return line.find("\"Bandaid\"") != std::string::npos; }))
            << testing::PrintToString(own);
        for (const std::string& line : own)
            for (const char* part : c.parts)
                EXPECT_NE(line.find(part), std::string::npos) << line << " lacks " << part;
    }
    // Nothing else is at fault.
    EXPECT_EQ(owned, faults.size()) << testing::PrintToString(faults);
}

// Data the game builds but logs as broken, each case in a place of its own: a shift script (Lua
// on the real ward's description "d"), or a minigame or dialog described beside the real ones. Every
// line of a case's owner must begin with its place, and one of them name each part.
struct BrokenCase
{
    const char* name;
    const char* shiftChange; // a shift of its own when given
    const char* scenes;      // Lua added to script/Scenes.lua
    const char* owner;       // the lines' beginning for a case there
    const char* place;       // where the fault is; empty: nothing is at fault
    std::vector<const char*> parts;
    // When given, how many lines the case owns.
    size_t lines = 0;
};

// The bandage game with one level's entry changed.
std::string bandaidWith(const std::string& name, int level, const std::string& entry)
{
    return "do local copy = {} for k, v in pairs(Bandaid) do copy[k] = v end\n"
           "copy.levels = {} for i, v in ipairs(Bandaid.levels) do copy.levels[i] = v end\n"
           "copy.levels[" +
           std::to_string(level) + "] = " + entry + "\nMiniGame.describe('" + name + "', copy) end\n";
}

// The laser with its scripts changed: Lua on "copy", a copy of the laser's table, whose own
// "getAssignment" is "own".
std::string laserWith(const std::string& name, const std::string& change)
{
    return "do local copy = {} for k, v in pairs(Laser) do copy[k] = v end\n"
           "local own = Laser.getAssignment\n" +
           change + "\nMiniGame.describe('" + name + "', copy) end\n";
}

// The shared "showResidentOk" (which a minigame's own description cannot replace), wrapped for
// the chart's second tutorial page of a game whose description gives "secondPage": "torn" raises
// an error, "gone" has it closed.
const char* const kSecondPageHook = R"(
do local own = MiniGame.showResidentOk
MiniGame.showResidentOk = function(self, id, ...)
  local second = id == 'MINIGAME_CHART_TUT2'
  if second and self.secondPage == 'torn' then error('the second page is torn') end
  local page = own(self, id, ...)
  if second and self.secondPage == 'gone' then self.closing = page end
  return page end end
)";

// The chart game with its "secondPage" given; the page a "gone" closes is closed in the next frame,
// once the game watches it.
std::string chartWith(const std::string& name, const std::string& secondPage)
{
    return "do local copy = {} for k, v in pairs(Chart) do copy[k] = v end\ncopy.secondPage = '" +
           secondPage +
           "'\ncopy.onTick = function(self, ms) self:tick(ms)\n"
           "  if self.closing then self.closing.obsolete = true self.closing = nil end end\n"
           "MiniGame.describe('" +
           name + "', copy) end\n";
}

// The bandage game lasting 30 s at every level, whose "onTick" plays the frame and then runs the
// Lua `deed` (on "self", with "played", the ms this show has been active, and "before", as it was
// a frame earlier).
std::string bandaidTicking(const std::string& name, const std::string& deed)
{
    return "do local copy = {} for k, v in pairs(Bandaid) do copy[k] = v end\n"
           "copy.levels = {} for i, v in ipairs(Bandaid.levels) do\n"
           "  local l = {} for k, x in pairs(v) do l[k] = x end l.duration = 30000 copy.levels[i] = l end\n"
           "local active = setmetatable({}, { __mode = 'k' })\n"
           "copy.onTick = function(self, ms)\n"
           "  self:tick(ms)\n"
           "  local before = active[self] or 0\n"
           "  local played = before + (self.active and ms or 0)\n"
           "  active[self] = played\n" +
           deed + "\nend\nMiniGame.describe('" + name + "', copy) end\n";
}

// Each laser case is refused only when the minigame is shown and asks its script for the strokes.
const std::string kLaserErrs =
    laserWith("LaserErrs", "copy.getAssignment = function() error('the strokes are lost') end");
const std::string kLaserManyStrokes = laserWith(
    "LaserManyStrokes", "copy.getAssignment = function(self, ...) local a = own(self, ...)\n"
                        "for i = #a.strokes + 1, 33 do a.strokes[i] = a.strokes[1] end return a end");
const std::string kLaserLongPath =
    laserWith("LaserLongPath", "copy.getAssignment = function(self, ...) local a = own(self, ...)\n"
                               "local p = {} for i = 1, 513 do p[i] = a.strokes[1].path[1] end\n"
                               "a.strokes[1].path = p return a end");
const std::string kLaserPlaceNoNumber = laserWith(
    "LaserPlaceNoNumber", "copy.getAnItemPosition = function() return { pos = { 0 / 0, 110 } } end");
const std::string kLaserItself =
    laserWith("LaserItself", "copy.getAssignment = function() local a = {} a.strokes = { a } return a end");
// Reads a text the string table lacks each time it deals its strokes.
const std::string kLaserMissingText =
    laserWith("LaserMissingText", "copy.getAssignment = function(self, ...)\n"
                                  "tovan.getString('NO_SUCH_TEXT') return own(self, ...) end");

const std::string kClosedEarly =
    bandaidTicking("ClosedBandaid", "if before < 6000 and played >= 6000 then self.obsolete = true end");
const std::string kFaultAt4s = bandaidTicking(
    "FourSeconds",
    "if before < 4000 and played >= 4000 then tovan.logFault('four seconds into the play') end");
const std::string kFaultAt20s = bandaidTicking(
    "TwentySeconds",
    "if before < 20000 and played >= 20000 then tovan.logFault('twenty seconds into the play') end");
const std::string kSecondPageErrs = chartWith("ChartTorn", "torn");
const std::string kSecondPageGone = chartWith("ChartStuck", "gone");
// A line for each show at level 3, counting the shows: a minigame checked twice would write two.
const std::string kFaultPerShow =
    "local threes = 0\n" +
    bandaidTicking("TwiceBandaid",
                   "if before == 0 and played > 0 and self.level == 3 then threes = threes + 1\n"
                   "  tovan.logFault('level 3 shown the ' .. threes .. (threes == 1 and 'st' or "
                   "'nd') .. ' time') end");

const BrokenCase kBrokenCases[] = {
    {"ShiftAsItIs", "", nullptr, nullptr, "", {}},
    {"StepNamesNoMiniGame",
     "d.treatments.sewing = { class = 'Step', value = 'bandage', miniGame = 'Sewing' }",
     nullptr,
     nullptr,
     "script",
     {"step \"bandage\"", "\"Sewing\"", "no script describes"}},
    {"GridRowTooShort",
     "d.grid.cells[20] = string.rep('.', 31)",
     nullptr,
     nullptr,
     "script",
     {"\"cells\" row 20", "31 cells", "width 32"}},
    {"GridRowNoText",
     "d.grid.cells[3] = 7",
     nullptr,
     nullptr,
     "script",
     {"\"cells\" row 3 is 7", "width 32"}},
    {"DescriptionContainsItself",
     "local o = { class = 'Object', name = 'loop', x = 10, y = 10 }\no.children = { o }\n"
     "table.insert(d.objects, o)",
     nullptr,
     nullptr,
     "script",
     {"'loop'", "contains itself"}},
    {"LevelInsideALevel",
     "table.insert(d.objects, { class = 'CareLevel', name = 'inner' })",
     nullptr,
     nullptr,
     "script",
     {"\"inner\"", "is a level"}},
    {"SceneObjectForAWorldObject",
     "table.insert(d.objects, { class = 'Sprite', name = 'poster', x = 10, y = 10 })",
     nullptr,
     nullptr,
     "script",
     {"\"poster\"", "class Sprite", "no world sprite"}},
    {"PreloadNamesWhatIsNotThere",
     "table.insert(d.preload, 'NOSUCH:minigames')\ntable.insert(d.preload, 'nosection')",
     nullptr,
     nullptr,
     "script",
     {"ShiftPreload: no picture of \"minigames\" begins with \"NOSUCH\"", "no section \"nosection\""}},
    {"ScriptErrorWhileBuilding",
     "table.insert(d.objects, { class = 'Object', name = 'broken', x = 10, y = 10,\n"
     "  init = function(self) error('the broken chair') end })",
     nullptr,
     nullptr,
     "script",
     {"a Lua error", "the broken chair"}},
    {"MiniGameAsItIs", nullptr, "", "minigame \"GoodBandaid\"", "", {}},
    {"MiniGameBadAtOneLevel",
     nullptr,
     "",
     "minigame \"BadBandaid\"",
     "minigame \"BadBandaid\" at level 3",
     {"MiniGame \"BANDAID\"", "numPieces", "31", "the check's stage: its play never started"}},
    // Its time runs out at once: an end like any other, played through.
    {"MiniGameOverInHalfASecond", nullptr, "", "minigame \"ShortBandaid\"", "", {}},
    // Taken away by its own script 6 s into its play, before its end (which the game closes as
    // abandoned).
    {"MiniGameClosedBeforeItsEnd",
     nullptr,
     kClosedEarly.c_str(),
     "minigame \"ClosedBandaid\"",
     "minigame \"ClosedBandaid\" at level ",
     {"the check's stage: it closed as abandoned after", "its play went unchecked"}},
    {"MiniGameFaultFourSecondsIn",
     nullptr,
     kFaultAt4s.c_str(),
     "minigame \"FourSeconds\"",
     "minigame \"FourSeconds\" at level ",
     {"four seconds into the play"}},
    {"MiniGameFaultTwentySecondsIn",
     nullptr,
     kFaultAt20s.c_str(),
     "minigame \"TwentySeconds\"",
     "minigame \"TwentySeconds\" at level ",
     {"twenty seconds into the play"}},
    // Shown only once the first page is answered.
    {"TutorialSecondPageErrs",
     nullptr,
     kSecondPageErrs.c_str(),
     "minigame \"ChartTorn\"",
     "minigame \"ChartTorn\" at level 1",
     {"the second page is torn"}},
    {"TutorialCannotGoOnAfterItsFirstPage",
     nullptr,
     kSecondPageGone.c_str(),
     "minigame \"ChartStuck\"",
     "minigame \"ChartStuck\" at level 1",
     {"its tutorial cannot go on", "MINIGAME_CHART_TUT2"}},
    // Named by two treatment steps of one shift: checked once, so its fault is one line.
    {"MiniGameNamedByTwoSteps",
     "d.treatments.twiceA = { class = 'Step', value = 'bandage', miniGame = 'TwiceBandaid' }\n"
     "d.treatments.twiceB = { class = 'Step', value = 'bandage', miniGame = 'TwiceBandaid' }",
     kFaultPerShow.c_str(),
     "minigame \"TwiceBandaid\"",
     "minigame \"TwiceBandaid\" at level 3",
     {"level 3 shown the 1st time"},
     1},
    {"MiniGameThatIsNoDialog",
     nullptr,
     "MiniGame.describe('NoGame', { class = 'Sprite' })",
     "minigame \"NoGame\"",
     "minigame \"NoGame\"",
     {"makes no minigame dialog"}},
    {"LaserAssignmentErrs",
     nullptr,
     kLaserErrs.c_str(),
     "minigame \"LaserErrs\"",
     "minigame \"LaserErrs\" at level ",
     {"a Lua error", "the strokes are lost", "\"getAssignment\" gave no table of \"strokes\""}},
    {"LaserMoreThan32Strokes",
     nullptr,
     kLaserManyStrokes.c_str(),
     "minigame \"LaserManyStrokes\"",
     "minigame \"LaserManyStrokes\" at level ",
     {"MiniGame \"LASER\"", "more than 32 strokes"}},
    {"LaserPathOver512Points",
     nullptr,
     kLaserLongPath.c_str(),
     "minigame \"LaserLongPath\"",
     "minigame \"LaserLongPath\" at level ",
     {"more than 512 path points"}},
    {"LaserPlaceNoNumber",
     nullptr,
     kLaserPlaceNoNumber.c_str(),
     "minigame \"LaserPlaceNoNumber\"",
     "minigame \"LaserPlaceNoNumber\" at level ",
     {"\"getAnItemPosition\" gave a place that is no number"}},
    {"LaserAssignmentContainsItself",
     nullptr,
     kLaserItself.c_str(),
     "minigame \"LaserItself\"",
     "minigame \"LaserItself\" at level ",
     {"stroke 1 has no \"name\""}},
    // Written once, however often it is read.
    {"MiniGameReadsATextThereIsNot",
     nullptr,
     kLaserMissingText.c_str(),
     "minigame \"LaserMissingText\"",
     "minigame \"LaserMissingText\" at level ",
     {"the text id \"NO_SUCH_TEXT\" is not in the string table"}},
    {"DescribedByNoTable",
     nullptr,
     "MiniGame.describe('NumberGame', 5)\nMiniGame.describe('TextGame', 'Bandaid')",
     "start",
     "start",
     {"MiniGame.describe", "\"NumberGame\" is given the number 5",
      "\"TextGame\" is given the string \"Bandaid\""}},
    // Looked through up to a bound; the game refuses the list at once.
    {"MiniGameWithAHugeList",
     nullptr,
     "do local copy = {} for k, v in pairs(Bandaid) do copy[k] = v end\n"
     "copy.notes = {} for i = 1, 100001 do copy.notes[i] = { class = 'Sprite' } end\n"
     "MiniGame.describe('HugeBandaid', copy) end",
     "minigame \"HugeBandaid\"",
     "minigame \"HugeBandaid\"",
     {"has more than 100000 tables", "more than 1000 entries below \"notes\""}},
    {"DialogContainsItself",
     nullptr,
     "dialogs.loop = { class = 'DialogCare', name = 'loop' }\ndialogs.loop.components = { dialogs.loop }",
     "dialogs.loop",
     "dialogs.loop",
     {"'loop' of class DialogCare", "contains itself"}},
};

// One run of the check judges every case, so that the game starts once. Each minigame is built,
// shown, started and played to its end, as its station opens it.
TEST_F(DataCheckTest, WhatTheGameLogsWhileItBuildsAShiftOrShowsAMiniGameIsAFault)
{
    std::vector<std::string> owners;
    std::string miniGames = kSecondPageHook + bandaidWith("GoodBandaid", 3, "Bandaid.levels[3]") +
                            bandaidWith("BadBandaid", 3, "{ numPieces = 31, duration = 34000 }") +
                            bandaidWith("ShortBandaid", 2, "{ numPieces = 6, duration = 500 }");
    int shifts = 0;
    for (const BrokenCase& c : kBrokenCases)
    {
        std::string owner = c.owner ? c.owner : "";
        if (c.shiftChange)
        {
            const std::string script = "script/shifts/shift" + std::to_string(1 + shifts / 5) + "_" +
                                       std::to_string(1 + shifts % 5) + ".lua";
            ++shifts;
            write(script, std::string("local d = ward.shiftDescription(ward.plannedShift(1, 2))\n") +
                              c.shiftChange + "\nlevelDesc = d\n");
            // A shift that names a minigame of its case: the minigame's lines are the case's.
            if (!c.owner)
                owner = script;
        }
        if (c.scenes)
            miniGames += std::string(c.scenes) + "\n";
        owners.push_back(owner);
    }
    append("script/Scenes.lua", miniGames);
    playOwners(owners);
    const std::vector<std::string> faults = check();
    EXPECT_FALSE(faults.empty());
    size_t owned = 0;
    for (size_t i = 0; i < owners.size(); ++i)
    {
        const BrokenCase& c = kBrokenCases[i];
        SCOPED_TRACE(c.name);
        const std::string place = std::string(c.place) == "script" ? owners[i] : std::string(c.place);
        std::vector<std::string> own;
        for (const std::string& line : faults)
            if (line.rfind(owners[i], 0) == 0 &&
                (line.size() == owners[i].size() || line[owners[i].size()] == ':' ||
                 line[owners[i].size()] == ' '))
                own.push_back(line);
        owned += own.size();
        if (place.empty())
        {
            EXPECT_EQ(own, std::vector<std::string>());
            continue;
        }
        EXPECT_FALSE(own.empty()) << testing::PrintToString(faults);
        if (c.lines != 0)
        {
            EXPECT_EQ(own.size(), c.lines) << testing::PrintToString(own);
        }
        for (const std::string& line : own)
            EXPECT_EQ(line.rfind(place, 0), 0u) << line;
        for (const char* part : c.parts)
            EXPECT_TRUE(std::any_of(own.begin(), own.end(),
                                    [&](const std::string& line)
                                    { return line.find(part) != std::string::npos; }))
                << part << " in none of " << testing::PrintToString(own);
    }
    // Nothing else is at fault.
    EXPECT_EQ(owned, faults.size()) << testing::PrintToString(faults);
}

// A check asked to end by a termination signal (here sent while the check runs a shift script, by
// a function the test gives the scripts) stops after the step under way and says so, never that
// the data is complete.
TEST_F(DataCheckTest, ATerminationSignalEndsTheCheckWithAFault)
{
    platform::os::clearTerminationRequest();
    platform::os::installTerminationHandler();
    m_onStart = [](luadoc::HeadlessGame& game)
    {
        lua_State* state = game.getLuaState()->getInterpreter();
        lua_pushcfunction(state,
                          [](lua_State*) -> int
                          {
                              kill(getpid(), SIGTERM);
                              return 0;
                          });
        lua_setglobal(state, "sendTermination");
    };
    write("script/shifts/shift1_1.lua", "sendTermination()\nlevelDesc = { class = 'Level' }\n");
    const std::vector<std::string> faults = check();
    platform::os::restoreDefaultTermination();
    platform::os::clearTerminationRequest();
    ASSERT_FALSE(faults.empty());
    EXPECT_NE(std::find(faults.begin(), faults.end(),
                        "signal 15: the check was ended before every part was checked"),
              faults.end())
        << testing::PrintToString(faults);
}

} // namespace
