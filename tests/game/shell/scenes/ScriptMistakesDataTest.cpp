// A script's mistake costs that script a line, never the player's game: on the real game and data,
// with the shipped display and input routing, a script that asks for a class that does not exist
// or for a message box over and over gets one box at most and a small log, and the shift plays on;
// a handler a script gives the name dialog's OK after it is built is refused with a line; a patient
// a script sends to the check-out untreated is not counted among the patients helped.
#include "engine/core/system/LogCapture.h"
#include "engine/widgets/buttons/Button.h"
#include "game/level/CareLevel.h"
#include "game/level/CareLevelScore.h"
#include "game/level/LevelClock.h"
#include "game/level/ShiftFlow.h"
#include "game/shell/dialogs/DialogMenu.h"
#include "game/shell/dialogs/DialogNameInput.h"
#include "game/shell/scenes/SceneGame.h"
#include "tests/game/shell/scenes/ShellShiftTest.h"
#include "tests/support/CountingMessageBoxes.h"

#include <string>
#include <vector>

namespace
{

using namespace shellscenes;

class ScriptMistakesData : public ShellShiftTest
{
};

struct BoxMistake
{
    const char* what;
    // The body of an object's "onTick", run every frame from the shift's start.
    const char* eachFrame;
    // A piece of the box's text.
    const char* shown;
    // How long it goes on, in the game's time.
    int playMs;
};

void PrintTo(const BoxMistake& row, std::ostream* out)
{
    *out << row.what;
}

const BoxMistake kBoxMistakes[] = {
    {"200 unknown classes a frame", "for n = 1, 200 do self:newChild({ class = 'Sprit' }) end",
     "Type not found: Sprit in Lua", 120000},
    {"a message box every frame", "tovan.messageBox({ 'the spawner is empty', 'Spawner' })",
     "[Spawner] the spawner is empty", 20000},
};

class ScriptBoxesData : public ShellShiftTest, public testing::WithParamInterface<BoxMistake>
{
};

// Its time played (two minutes of unknown classes): one box at most, under a megabyte of log, the
// shift's clock runs and the player's Escape opens the menu, from which Restart leaves.
TEST_P(ScriptBoxesData, ComesBackAsALineOfItsBudgetAndTheShiftPlaysOn)
{
    const BoxMistake& row = GetParam();
    SceneGame* scene = startShift("Pat");
    ASSERT_NE(scene, nullptr);
    const Tovan2::SmartPtr<Tovan2::Scene> held(scene);
    CareLevel* ward = scene->getLevel();
    // The shift runs the whole time.
    ward->clock().setLevelDuration(3600000);
    testsupport::CountingMessageBoxes boxes;
    Tovan2::LogCapture capture;
    testing::internal::CaptureStderr();
    const float began = ward->clock().getElapsedTime();
    luaRun(std::string("spawner = level.gameLayer:newChild({ class = 'Sprite', name = 'spawner', "
                       "onTick = function(self)\n") +
           row.eachFrame + "\nend })");
    frames(row.playMs / scriptfuzz::HeadlessGame::FRAME_MS);
    // The counts not told yet, as at the game's end.
    game->getLuaState()->reports().flush();
    const std::string written = testing::internal::GetCapturedStderr();
    const std::vector<std::string> lines = capture.takeLines();
    EXPECT_LT(written.size(), 1024u * 1024) << written.substr(0, 4096);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].find(row.shown), std::string::npos) << boxes.shown[0];
    // After the box, its place's line, then their count.
    EXPECT_GE(countOf(lines, row.shown), 1) << testing::PrintToString(lines);
    EXPECT_GE(countOf(lines, "more reports of a script from here, not written"), 1)
        << testing::PrintToString(lines);
    EXPECT_EQ(ward->flow().getShiftState(), CareLevel::RUNNING);
    EXPECT_GE(ward->clock().getElapsedTime(), began + row.playMs * 0.8f);

    pressEscape();
    ASSERT_TRUE(menuOpensInFront(*scene)) << "by Escape";
    leaveByMenu(*scene, true);
    EXPECT_LE(boxes.shown.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Mistakes, ScriptBoxesData, testing::ValuesIn(kBoxMistakes),
                         [](const testing::TestParamInfo<BoxMistake>& info) {
                             return info.index == 0 ? std::string("UnknownClasses")
                                                    : std::string("MessageBoxes");
                         });

// The name dialog a script opens answers its OK itself: an "onClick" the script gives the button
// once the dialog is built is never called, and says so in the line a description's would.
TEST_F(ScriptMistakesData, AnOnClickAScriptGivesTheNameDialogsOkLaterIsRefusedWithALine)
{
    SceneGame* scene = startShift("Pat");
    ASSERT_NE(scene, nullptr);
    Tovan2::LogCapture capture;
    luaRun("named = scene:createDialog('new_player'); scene:openDialog(named)");
    auto* dialog = dynamic_cast<DialogNameInput*>(scene->findDialog(DialogNameInput::DIALOG_NAME));
    ASSERT_NE(dialog, nullptr);
    frames(30);
    luaRun("named:getChild('BUTTON_OK').onClick = function() answered = true end");
    for (char letter : std::string("Bea"))
        typeLetter(letter);
    auto* ok = dynamic_cast<Tovan2::Button*>(dialog->findChild(DialogNameInput::OK_CHILD, true));
    ASSERT_NE(ok, nullptr);
    ASSERT_TRUE(ok->isEnabled()) << "no name was typed";
    click(middle(ok).x, middle(ok).y);
    frames(30);
    const std::vector<std::string> lines = capture.takeLines();
    EXPECT_EQ(countOf(lines, "the \"onClick\" of its button \"BUTTON_OK\" is never called"), 1)
        << testing::PrintToString(lines);
    EXPECT_EQ(luaText("tostring(answered)"), "nil");
}

// A patient a script sends to the check-out untreated pays nothing, and "patients helped" stays.
TEST_F(ScriptMistakesData, AnUntreatedPatientAtTheCheckoutIsNoPatientHelped)
{
    SceneGame* scene = startShift("Pat");
    ASSERT_NE(scene, nullptr);
    CareLevel* ward = scene->getLevel();
    ward->clock().setLevelDuration(3600000);
    const int helped = ward->score().getPatientsHelped();
    luaRun("untreated = ward.admit({ look = 'MAN' }); ward.sendToCheckout(untreated)");
    ASSERT_TRUE(framesUntil([&] { return lua("untreated.paid").toBool(); }, 60000)) << "it never paid";
    frames(60);
    EXPECT_EQ(ward->score().getPatientsHelped(), helped);
}

} // namespace
