// A player at work in a script's dialog that holds the shift, on the real game and data with the
// shipped display: typing, dragging, scrolling, ticking, answering, turning pages, solving, or
// naming a player in the game's own name dialog a script opened, every press and key sent as the
// window sends it. Nothing of the shift's rules reacts to the player's presses: for as long as the
// player works, no line is written and the clock stands; the player's own OK closes the dialog, the
// script gives its hold back and the clock runs again.
#include "engine/core/system/LogCapture.h"
#include "engine/widgets/buttons/Button.h"
#include "engine/widgets/sliders/Slider.h"
#include "engine/widgets/textinput/LabelInput.h"
#include "game/level/CareLevelHud.h"
#include "game/level/LevelClock.h"
#include "game/shell/dialogs/DialogPlayerSelect.h"
#include "tests/game/shell/scenes/ShellShiftTest.h"
#include "tests/support/CaseName.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using namespace shellscenes;

// A script's dialog of the shipped pictures: a question line, a text field, a slider, two check
// boxes, a list with its arrows, three answers, a page button and OK. Every piece of work counts in
// "done"; the answers turn the quiz's questions and the page button the tutorial's pages; OK closes
// it. The list scrolls by its arrows, which the keys "-" and "+" press too; a list a script describes
// has no step buttons, so the wheel passes it by.
constexpr const char* kWorkDialog = R"(
local S = 'default'
local function label(name, x, y, width, text)
    return { class = 'Label', name = name, font = 'FONT_WELCOME', section = S, x = x, y = y,
             width = width, height = 19, text = text }
end
local rows = {}
for i = 1, 12 do rows[i] = label('ROW' .. i, 4, (i - 1) * 20, 260, 'Row ' .. i) end
local function button(name, image, x, y, key)
    return { class = 'Button', name = name, image = image, section = S, x = x, y = y, anchor = 'top',
             fireKey = key }
end
done, question, page, listTop = 0, 1, 1, 0
local function scroll(by)
    listTop = math.max(-160, math.min(0, listTop - by))
    work:getChild('LIST'):getChild('Scroll Area').y = listTop
    done = done + 1
end
dialogs.WORK = { class = 'Dialog', name = 'WORK', image = 'NEW_PLAYER_PANEL', section = S,
  width = 520, height = 400, autoCenter = true, modal = true, doDarkenBackground = true,
  components = {
    label('QUESTION', 40, 20, 440, 'Question 1 of 12, page 1 of 10'),
    { class = 'LabelInput', name = 'TEXT', image = 'NAME_FIELD', section = S, x = 260, y = 46,
      anchor = 'top', maxLength = 400, maxWidth = 288, cursorImage = 'NAME_CURSOR', cursorY = -3,
      textChanged = function() done = done + 1 end,
      label = { class = 'Label', font = 'FONT_WELCOME', section = S, x = -144, y = 14, width = 288,
                height = 19 } },
    { class = 'Slider', name = 'SLIDER', image = 'SLIDER_TRACK', section = S, x = 40, y = 110,
      minX = 14, maxX = 286, minY = 12, maxY = 12, minValue = 0, maxValue = 1,
      button = { class = 'Button', image = 'SLIDER_KNOB', section = S, anchor = 'center' } },
    { class = 'Switch', name = 'TICK1', image = 'CHECKBOX', section = S, x = 370, y = 106 },
    { class = 'Switch', name = 'TICK2', image = 'CHECKBOX', section = S, x = 430, y = 106 },
    { class = 'ScrollPanel', name = 'LIST', x = 40, y = 160, width = 280, height = 80, components = rows },
    button('UP', 'BUTTON_PAGE_PREV', 380, 170, '-'), button('DOWN', 'BUTTON_PAGE_NEXT', 440, 170, '+'),
    button('A1', 'DIALOG_BUTTON', 96, 256), button('A2', 'DIALOG_BUTTON', 270, 256),
    button('A3', 'DIALOG_BUTTON', 444, 256), button('NEXT', 'BUTTON_PAGE_NEXT', 440, 320),
    button('OK', 'BUTTON_OK', 260, 330),
  } }
work = scene:createDialog('WORK'); scene:openDialog(work)
work:getChild('SLIDER').valueChanged = function() done = done + 1 end
work.handleCommand = function(self, command)
    if command == 'OK' then scene:removeDialog(self); return end
    if command == 'UP' then scroll(-20) elseif command == 'DOWN' then scroll(20) else done = done + 1 end
    if command == 'A1' or command == 'A2' or command == 'A3' then question = question % 12 + 1 end
    if command == 'NEXT' then page = page % 10 + 1 end
    self:getChild('QUESTION').text = 'Question ' .. question .. ' of 12, page ' .. page .. ' of 10'
end
watched = 'WORK'
)";

// The game's own dialog for a new player's name, opened by a script.
constexpr const char* kNameDialog = R"(
named = scene:createDialog('new_player'); scene:openDialog(named)
watched = named.name
done = 0
)";

enum class Work
{
    CLICKS,         // a click on the row's parts in turn
    TRACK,          // a click along the slider's track, at a quarter, half and three quarters
    DRAG,           // the slider's knob dragged along the track and back
    TYPING,         // the text field clicked once, then a letter typed
    BACKSPACE_HELD, // the text field clicked once and filled, then Backspace held (the key's repeats)
    WHEEL,          // the wheel turned a notch over the list, one way and the other
    KEYS,           // "+" and "-" typed in turn
    NAMING,         // the game's own name dialog: a letter typed
};

// What the script holds while its dialog is open, and gives back once it is gone.
struct Hold
{
    const char* take;
    const char* give;
};

const Hold kLevelPause{"level:incPaused()", "level:decPaused()"};
const Hold kTimerStopped{"level:setTimerActive(false)", "level:setTimerActive(true)"};
const Hold kSuspended{"level:setSuspended(true)", "level:setSuspended(false)"};
const Hold kNoLevelTime{"level.addLevelTime = false", "level.addLevelTime = true"};

struct AtWork
{
    const char* name;
    Work work;
    int everyMs;
    Hold hold;
    // The parts clicked in turn (CLICKS).
    std::vector<const char*> parts = {};
};

void PrintTo(const AtWork& row, std::ostream* out)
{
    *out << row.name;
}

const std::vector<const char*> kAnswers = {"A1", "A3", "A2"};
const std::vector<const char*> kPuzzle = {"A1", "A2", "A3", "NEXT", "TICK1"};

const AtWork kAtWork[] = {
    {"typing a letter every 0.5 s", Work::TYPING, 500, kLevelPause},
    {"typing a letter every 4.5 s", Work::TYPING, 4500, kLevelPause},
    {"holding Backspace", Work::BACKSPACE_HELD, 100, kLevelPause},
    {"dragging the slider", Work::DRAG, 1500, kLevelPause},
    {"clicking along the slider's track", Work::TRACK, 1000, kLevelPause},
    {"scrolling a list by its arrows", Work::CLICKS, 1000, kLevelPause, {"DOWN", "DOWN", "UP"}},
    {"scrolling a list by the wheel", Work::WHEEL, 700, kLevelPause},
    {"scrolling a list by the keys", Work::KEYS, 800, kLevelPause},
    {"ticking check boxes", Work::CLICKS, 2000, kLevelPause, {"TICK1", "TICK2"}},
    {"a 12-question quiz answered", Work::CLICKS, 3000, kLevelPause, kAnswers},
    {"a 10-page tutorial turned", Work::CLICKS, 4000, kLevelPause, {"NEXT"}},
    {"a puzzle of buttons", Work::CLICKS, 1000, kLevelPause, kPuzzle},
    {"the game's name dialog a script opened", Work::NAMING, 1000, kLevelPause},
    {"typing, the timer stopped", Work::TYPING, 500, kTimerStopped},
    {"dragging the slider, the timer stopped", Work::DRAG, 1500, kTimerStopped},
    {"a puzzle, the timer stopped", Work::CLICKS, 1000, kTimerStopped, kPuzzle},
    {"a quiz, the level suspended", Work::CLICKS, 3000, kSuspended, kAnswers},
    {"the wheel, the level suspended", Work::WHEEL, 700, kSuspended},
    {"the name dialog, the level suspended", Work::NAMING, 2000, kSuspended},
    {"a tutorial, the level's time not added", Work::CLICKS, 4000, kNoLevelTime, {"NEXT"}},
};

class PlayerAtWorkData : public ShellShiftTest, public ::testing::WithParamInterface<AtWork>
{
protected:
    Tovan2::Dialog* workDialog() { return current() ? current()->findDialog(luaText("watched")) : nullptr; }

    Tovan2::GameNode* part(const char* name)
    {
        Tovan2::Dialog* dialog = workDialog();
        return dialog ? dialog->findChild(name, true) : nullptr;
    }

    // What reached the dialog: the script's count, or the letters of the game's name field.
    int workDone()
    {
        if (auto* field = dynamic_cast<Tovan2::LabelInput*>(part("INPUT_NAME")))
            return static_cast<int>(field->getText().length());
        return static_cast<int>(lua("done").asNumber());
    }

    void clickOn(const char* name)
    {
        Tovan2::GameNode* node = part(name);
        ASSERT_NE(node, nullptr) << name;
        const Tovan2::PointF at = middle(node);
        click(at.x, at.y);
    }

    // A point on the slider's track, at the fraction of its length.
    Tovan2::PointF onTrack(float fraction)
    {
        const Tovan2::BoundingBox box = boundsOf(part("SLIDER"));
        return {box.minX + 14 + fraction * 272, (box.minY + box.maxY) / 2};
    }

    void act(const AtWork& row, int turn)
    {
        switch (row.work)
        {
        case Work::CLICKS:
            clickOn(row.parts[static_cast<size_t>(turn) % row.parts.size()]);
            break;
        case Work::TRACK:
        {
            const Tovan2::PointF at = onTrack(0.25f * static_cast<float>(turn % 3 + 1));
            click(at.x, at.y);
            break;
        }
        case Work::DRAG:
        {
            auto* slider = dynamic_cast<Tovan2::Slider*>(part("SLIDER"));
            ASSERT_NE(slider, nullptr);
            const Tovan2::PointF knob = onTrack(slider->getValue());
            std::vector<Tovan2::PointF> path{knob};
            const float to = turn % 2 ? 0.1f : 0.9f;
            for (int i = 1; i <= 8; ++i)
                path.push_back({knob.x + (onTrack(to).x - knob.x) * static_cast<float>(i) / 8, knob.y});
            drag(path);
            break;
        }
        case Work::TYPING:
            if (turn == 0)
                clickOn("TEXT");
            typeLetter(static_cast<char>('a' + turn % 26));
            break;
        case Work::BACKSPACE_HELD:
            if (turn == 0)
            {
                clickOn("TEXT");
                for (char letter : std::string("a long line that Backspace takes back"))
                    typeLetter(letter);
            }
            keyDown(Tovan2::key::Backspace, turn > 0);
            break;
        case Work::WHEEL:
            wheel(middle(part("LIST")), turn % 2 ? 1.0f : -1.0f);
            break;
        case Work::KEYS:
            typeLetter(turn % 3 == 2 ? '-' : '+');
            break;
        case Work::NAMING:
            typeLetter(static_cast<char>('a' + turn % 26));
            break;
        }
    }
};

// Working 40 s: no line of the shift's rules, the clock stands and the work reaches the dialog; then
// the dialog's OK, pressed: the dialog closes, the script gives its hold back and the clock runs.
TEST_P(PlayerAtWorkData, IsNeverInterrupted)
{
    const AtWork& row = GetParam();
    SceneGame* scene = startShift("Robin");
    ASSERT_NE(scene, nullptr);
    CareLevel* ward = scene->getLevel();
    Tovan2::LogCapture reports;
    luaRun(row.work == Work::NAMING ? kNameDialog : kWorkDialog);
    ASSERT_NE(workDialog(), nullptr) << luaText("watched");
    luaRun(std::string("held = true\n") + row.hold.take);
    const std::string giveBack =
        std::string("if held and scene:findDialog(watched) == nil then held = false; ") + row.hold.give +
        " end";
    frames(10);
    const float elapsed = ward->clock().getElapsedTime();
    int turn = 0;
    for (int played = 0, next = 0; played < 40 * 1000; played += scriptfuzz::HeadlessGame::FRAME_MS)
    {
        if (played >= next)
        {
            act(row, turn++);
            next += row.everyMs;
        }
        luaRun(giveBack);
        frames(1);
    }
    if (row.work == Work::BACKSPACE_HELD)
        keyUp(Tovan2::key::Backspace);
    std::vector<std::string> lines = reports.takeLines();
    EXPECT_EQ(shiftRuleLines(lines), 0) << testing::PrintToString(lines);
    EXPECT_FLOAT_EQ(ward->clock().getElapsedTime(), elapsed) << "the ward ran behind the open dialog";
    ASSERT_NE(workDialog(), nullptr) << "the dialog was taken from the player";
    // A full field takes no more letters (the name takes 16).
    if (row.work != Work::WHEEL)
    {
        EXPECT_GE(workDone(), std::min(turn / 2, 12)) << "the work did not reach the dialog";
    }

    clickOn(row.work == Work::NAMING ? "BUTTON_OK" : "OK");
    EXPECT_TRUE(framesUntil(
        [&]
        {
            luaRun(giveBack);
            return ward->clock().getElapsedTime() > elapsed;
        },
        2000))
        << "the clock did not run after the OK";
    EXPECT_EQ(workDialog(), nullptr);
    lines = reports.takeLines();
    // The shift stays its player's: the name dialog's new profile is listed, not chosen.
    EXPECT_EQ(game->getPlayerManager()->getCurrentPlayer()->getName().str(), "Robin");
    EXPECT_EQ(countOf(lines, "is listed but not chosen: \"Robin\" plays on"),
              row.work == Work::NAMING ? 1 : 0)
        << testing::PrintToString(lines);
    EXPECT_EQ(shiftRuleLines(lines), 0) << testing::PrintToString(lines);
}

INSTANTIATE_TEST_SUITE_P(Work, PlayerAtWorkData, ::testing::ValuesIn(kAtWork),
                         [](const ::testing::TestParamInfo<AtWork>& info)
                         { return testsupport::caseName(info.param.name); });

// ---- tips, clicked about ----

// A player beside an open tip.
class TipData : public ShellShiftTest
{
protected:
    // The open tip; null when none is.
    Tovan2::Dialog* openTip()
    {
        Tovan2::Dialog* tip = current() ? current()->findDialog("DIALOG_HINT") : nullptr;
        return tip && tip->isVisible() ? tip : nullptr;
    }

    // A minute of clicks beside the open tip, a click a second: the tip stays, the clock stands and
    // no rule of the shift says a word.
    void clickAboutTheTip(CareLevel& ward)
    {
        const Tovan2::PointF about[] = {{500, 420}, {200, 600}, {820, 300}, {120, 150},
                                        {900, 700}, {5, 5},     {640, 520}, {350, 250}};
        Tovan2::Dialog* tip = openTip();
        ASSERT_NE(tip, nullptr);
        const Tovan2::BoundingBox box = boundsOf(tip);
        Tovan2::LogCapture reports;
        const float elapsed = ward.clock().getElapsedTime();
        for (int second = 0; second < 60; ++second)
        {
            const Tovan2::PointF at = about[static_cast<size_t>(second) % std::size(about)];
            if (at.x < box.minX || at.x > box.maxX || at.y < box.minY || at.y > box.maxY)
                click(at.x, at.y);
            frames(1000 / scriptfuzz::HeadlessGame::FRAME_MS - 3);
        }
        const std::vector<std::string> lines = reports.takeLines();
        EXPECT_EQ(shiftRuleLines(lines), 0) << testing::PrintToString(lines);
        EXPECT_EQ(openTip(), tip) << "the tip was taken away";
        EXPECT_FLOAT_EQ(ward.clock().getElapsedTime(), elapsed) << "the ward ran behind the tip";
    }
};

// ---- the shipped tip ----

struct TipShift
{
    int room;
    int shift;
    // Left by the menu's Restart, else by its Stop.
    bool restart;
};

void PrintTo(const TipShift& row, std::ostream* out)
{
    *out << row.room << "-" << row.shift << (row.restart ? " restart" : " stop");
}

class ShippedTipData : public TipData, public ::testing::WithParamInterface<TipShift>
{
};

// The first shift with a hidden treat a player meets opens with the nurse's tip about it (1-2, or
// 2-1 after its welcome story, which the player clicks through). A new player clicks the floor, the
// furniture and the corners instead of its OK for a minute: the tip stays, the clock stands and no
// rule of the shift says a word. Escape then opens the pause menu over the tip, and its Restart
// starts the shift again, its Stop leaves for the room selection.
TEST_P(ShippedTipData, ClickedAboutItWaitsAndThePauseMenuLeaves)
{
    const TipShift& row = GetParam();
    SceneGame* scene = startShift("Tam", row.room, row.shift);
    ASSERT_NE(scene, nullptr);
    const Tovan2::SmartPtr<Tovan2::Scene> held(scene);
    CareLevel* ward = scene->getLevel();
    ASSERT_TRUE(framesUntil(
        [&]
        {
            readStory(*ward);
            return openTip() != nullptr;
        },
        60000))
        << "the tip did not open";
    frames(60);
    ASSERT_NO_FATAL_FAILURE(clickAboutTheTip(*ward));
    pressEscape();
    ASSERT_TRUE(menuOpensInFront(*scene)) << "by Escape";
    leaveByMenu(*scene, row.restart);
}

const TipShift kTipShifts[] = {{1, 2, true}, {1, 2, false}, {2, 1, true}, {2, 1, false}};

INSTANTIATE_TEST_SUITE_P(Shifts, ShippedTipData, ::testing::ValuesIn(kTipShifts),
                         [](const ::testing::TestParamInfo<TipShift>& info)
                         {
                             return "Shift" + std::to_string(info.param.room) + "_" +
                                    std::to_string(info.param.shift) +
                                    (info.param.restart ? "ByRestart" : "ByStop");
                         });

// ---- a script's tips ----

// Left by the menu's Restart (true) or its Stop.
class ScriptTipsData : public TipData, public ::testing::WithParamInterface<bool>
{
};

// A script shows two tips in one shift, apart: the game's tip through the hint manager, later one of
// its own in the tip balloon. The player clicks about beside the first for a minute, then presses its
// OK: the clock runs again. Beside the second, another minute: still no line and the clock stands,
// and Escape opens the pause menu over it; Restart or Stop leaves.
TEST_P(ScriptTipsData, TwoTipsClickedAboutWaitAndThePauseMenuLeaves)
{
    const bool restart = GetParam();
    SceneGame* scene = startShift("Ulla");
    ASSERT_NE(scene, nullptr);
    const Tovan2::SmartPtr<Tovan2::Scene> held(scene);
    CareLevel* ward = scene->getLevel();
    luaRun("hintManager:handle({ id = 'hidden_treat', x = 500, y = 300, onlyOnce = false })");
    ASSERT_TRUE(framesUntil([&] { return openTip() != nullptr; }, 5000)) << "the first tip did not open";
    frames(60);
    ASSERT_NO_FATAL_FAILURE(clickAboutTheTip(*ward));
    Tovan2::GameNode* ok = openTip()->findChild("BUTTON_OK", true);
    ASSERT_NE(ok, nullptr);
    click(middle(ok).x, middle(ok).y);
    const float afterFirst = ward->clock().getElapsedTime();
    EXPECT_TRUE(framesUntil([&] { return ward->clock().getElapsedTime() > afterFirst + 5000; }, 20000))
        << "the clock did not run once the tip was answered";

    // The tip once answered is not shown again: the script's second is its own, in the game's tip
    // balloon, holding the level's pause while it is open.
    luaRun("tip = scene:createDialog('hint'); tip.x = 600; tip.y = 350; scene:openDialog(tip)\n"
           "level:incPaused(); held = true");
    const std::string giveBack = "if held and scene:findDialog('DIALOG_HINT') == nil then held = false; "
                                 "level:decPaused() end";
    ASSERT_TRUE(framesUntil([&] { return openTip() != nullptr; }, 5000)) << "the second tip did not open";
    frames(60);
    ASSERT_NO_FATAL_FAILURE(clickAboutTheTip(*ward));
    luaRun(giveBack);
    pressEscape();
    ASSERT_TRUE(menuOpensInFront(*scene)) << "by Escape";
    leaveByMenu(*scene, restart);
}

INSTANTIATE_TEST_SUITE_P(Leaving, ScriptTipsData, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "ByRestart" : "ByStop"; });

// ---- the game's player list, opened by a script during a shift ----

// Another profile chosen in the list and the current one removed (its question answered yes): the
// shift's player stays current and listed, each refusal with its line, and the list shows the
// current profile still; the other profile stays too.
TEST_F(ShellShiftTest, TheGamesPlayerListAScriptOpensLeavesTheShiftsPlayer)
{
    playerWhoWon("Kim", 1, 1);
    SceneGame* scene = startShift("Robin");
    ASSERT_NE(scene, nullptr);
    Tovan2::PlayerManager* players = game->getPlayerManager();
    const std::shared_ptr<Tovan2::AbstractPlayer> robin = players->getCurrentPlayer();
    Tovan2::LogCapture reports;
    luaRun("list = scene:createDialog('DIALOG_PLAYERSELECT'); scene:openDialog(list)");
    auto* list = dynamic_cast<DialogPlayerSelect*>(scene->findDialog(DialogPlayerSelect::DIALOG_NAME));
    ASSERT_NE(list, nullptr);
    frames(30);
    const int kim = players->findPlayer("Kim");
    ASSERT_GE(kim, 0);
    Tovan2::Button* kimsRow = list->getNameButton(kim);
    ASSERT_NE(kimsRow, nullptr);
    click(middle(kimsRow).x, middle(kimsRow).y);
    frames(10);
    EXPECT_EQ(players->getCurrentPlayer(), robin);
    EXPECT_EQ(list->getSelectedIndex(), players->findPlayer("Robin")) << "the list shows another profile";

    Tovan2::GameNode* remove = list->findChild("BUTTON_REMOVE", true);
    ASSERT_NE(remove, nullptr);
    click(middle(remove).x, middle(remove).y);
    frames(30);
    auto* question = dynamic_cast<DialogYesNo*>(scene->findDialog(DialogPlayerSelect::REMOVE_QUESTION));
    ASSERT_NE(question, nullptr);
    click(middle(question->getYesButton()).x, middle(question->getYesButton()).y);
    frames(30);
    EXPECT_EQ(players->getCurrentPlayer(), robin);
    EXPECT_GE(players->findPlayer("Robin"), 0);
    EXPECT_GE(players->findPlayer("Kim"), 0);
    const std::vector<std::string> lines = reports.takeLines();
    // The log writes a line said again as a count.
    EXPECT_EQ(countOf(lines, "\"Kim\" is not chosen: \"Robin\" plays on"), 1)
        << testing::PrintToString(lines);
    EXPECT_EQ(countOf(lines, "\"Robin\" is not deleted"), 1) << testing::PrintToString(lines);
    EXPECT_EQ(scene->getLevel()->flow().getShiftState(), CareLevel::RUNNING);
}

} // namespace
