/*
 * Checks the dialog that makes a new player: the typed name is trimmed, compared with the taken
 * ones and, if accepted, becomes the current player with the chosen difficulty. Tests change the
 * input's text, then confirm by a click on OK or by calling the input's Lua onReturn handler. They
 * read the outcome from the player list, the dialogs in the scene and the commands the recording
 * scene received. Players have to be added before the dialog opens, since their presence decides
 * whether it has a cancel button.
 */
#include "tests/game/shell/dialogs/PlayerDialogsTest.h"

#include <string>
#include <vector>

namespace
{

using namespace playerdialogs;

class DialogNameInputTest : public PlayerDialogsTest
{
protected:
    void SetUp() override
    {
        PlayerDialogsTest::SetUp();
        if (HasFatalFailure())
            return;
        // The keys count from 1 and the difficulties from 0: D0 shows SUB1, D1 SUB2 and D2 SUB3.
        // They are set before a dialog opens because one of them is shown at once.
        texts["DIFFICULTY_SUB1"] = "Gentle";
        texts["DIFFICULTY_SUB2"] = "Steady";
        texts["DIFFICULTY_SUB3"] = "Hectic";
    }

    DialogNameInput* openInput() { return open<DialogNameInput>(DialogNameInput::DIALOG_NAME); }

    // Searches nested children too. A missing label gives a readable text, so the comparison fails
    // with a clear message instead of a null access.
    std::string difficultyText(DialogNameInput& dialog)
    {
        auto* label = dynamic_cast<Tovan2::Label*>(dialog.findChild("DIFFICULTY", true));
        return label ? label->getText().str() : "(no label)";
    }

    // What typing does: the text changes, and the input reports it.
    static void type(DialogNameInput& dialog, const std::string& text)
    {
        dialog.getNameInput()->setText(Tovan2::UTF8String(text));
    }

    // What Return in the input does.
    static void pressReturn(DialogNameInput& dialog)
    {
        // The handler lives in the input's Lua table and gets that table as its argument, as a Lua
        // method call would pass it.
        const Tovan2::LuaVar table = dialog.getNameInput()->getLuaTable();
        const Tovan2::LuaVar onReturn = table["onReturn"];
        ASSERT_TRUE(onReturn.isCallable());
        onReturn.call(table);
    }

    // Counts the ticks that sounding() reports at this moment. A play's id is the sound's name
    // with ":default" behind it, so the bare constant would match nothing.
    int ticks() const
    {
        int count = 0;
        for (const gametest::TestSounds::Play& play : sounds->sounding())
            count += play.id == std::string(DialogNameInput::TICK_SOUND) + ":default" ? 1 : 0;
        return count;
    }
};

TEST_F(DialogNameInputTest, TheFirstPlayerCannotBeCancelled)
{
    DialogNameInput* dialog = openInput();
    ASSERT_NE(dialog, nullptr);
    // The button must be missing from the tree, not merely hidden. OK then stands alone at x = 150
    // with a top anchor; with a cancel button beside it, it stands at x = 60.
    EXPECT_EQ(dialog->findChild("BUTTON_CANCEL", true), nullptr);
    Tovan2::Button* ok = buttonIn(dialog, "BUTTON_OK");
    ASSERT_NE(ok, nullptr);
    EXPECT_FLOAT_EQ(ok->getX(), 150.0f);
    EXPECT_EQ(ok->getAnchor().type, Tovan2::AnchorPoint::Top);
}

TEST_F(DialogNameInputTest, LaterPlayersCanBeCancelled)
{
    addPlayers({"Ann"});
    DialogNameInput* dialog = openInput();
    ASSERT_NE(dialog, nullptr);
    // The dialog leaves the scene on cancel; this reference keeps it readable afterwards.
    Tovan2::SmartPtr<DialogNameInput> keep(dialog);
    Tovan2::Button* ok = buttonIn(dialog, "BUTTON_OK");
    EXPECT_FLOAT_EQ(ok->getX(), 60.0f);
    // A valid name is typed first, so the unchanged count shows that cancel throws it away.
    type(*dialog, "Bo");
    click(buttonIn(dialog, "BUTTON_CANCEL"));
    frame(16);
    EXPECT_TRUE(keep->isObsolete());
    EXPECT_EQ(players->getPlayerCount(), 1);
    EXPECT_TRUE(RecordingScene::commands().empty());
}

TEST_F(DialogNameInputTest, TheNameIsTrimmedOfBlanksAtBothEndsAndNeedsAVisibleCharacter)
{
    struct Case
    {
        const char* typed;
        bool okEnabled;
        const char* created;
    };
    // The literal with "Cy" is split because a hex escape takes in every hex digit that follows,
    // and C is one. A null in the last column means that the name must be refused.
    const Case cases[] = {
        {"", false, nullptr},
        {"   \t ", false, nullptr},
        {"\xC2\xA0\xE2\x80\x82", false, nullptr},
        {"  Ann Lee\t", true, "Ann Lee"},
        {"Bo", true, "Bo"},
        // U+3000, U+2003, U+2009, U+200B and U+202F: blank-looking only.
        {"\xE3\x80\x80\xE2\x80\x83\xE2\x80\x89\xE2\x80\x8B\xE2\x80\xAF", false, nullptr},
        {"\xE3\x80\x80"
         "Cy\xE2\x80\x8B\xE2\x80\xAF",
         true, "Cy"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // Deletes the first player until none is left, so a name made by an earlier row cannot
        // count as taken in this one.
        while (players->getPlayerCount() > 0)
            players->deletePlayer(players->getPlayerName(0).str());
        DialogNameInput* dialog = openInput();
        ASSERT_NE(dialog, nullptr);
        Tovan2::SmartPtr<DialogNameInput> keep(dialog);
        // Typing x first makes the row's text a real change, even the empty one, so the button's
        // state comes from the text under test.
        type(*dialog, "x");
        type(*dialog, c.typed);
        EXPECT_EQ(buttonIn(dialog, "BUTTON_OK")->isEnabled(), c.okEnabled);
        // Return reaches the dialog even while OK is disabled, so its handler has to refuse a
        // blank name by itself.
        pressReturn(*dialog);
        if (c.created)
        {
            EXPECT_EQ(currentName(), c.created);
            EXPECT_TRUE(keep->isHiding());
        }
        else
        {
            EXPECT_EQ(players->getPlayerCount(), 0);
            EXPECT_FALSE(keep->isHiding());
            EXPECT_TRUE(dialog->getNameInput()->isFocused());
            // A refused dialog stays open, so it is removed by hand before the next row opens
            // another. An accepted one is already hiding.
            scene->removeDialog(dialog);
        }
        frame(16);
    }
}

TEST_F(DialogNameInputTest, ANameThatLooksLikeATakenOneIsRefusedWithTheNotice)
{
    addPlayers({"Ann"});
    DialogNameInput* dialog = openInput();
    ASSERT_NE(dialog, nullptr);
    type(*dialog, "Ann\xE2\x80\x8B"); // a zero-width space after it
    // OK is enabled, as the name has visible characters. The refusal comes from the comparison
    // after trimming, which leaves "Ann".
    click(buttonIn(dialog, "BUTTON_OK"));
    EXPECT_NE(scene->findDialog(DialogNameInput::EXISTS_MESSAGE), nullptr);
    EXPECT_EQ(players->getPlayerCount(), 1);
}

TEST_F(DialogNameInputTest, ANameWhoseSpacesLookLikeATakenOnesIsRefusedWithTheNotice)
{
    // Here the odd space is inside the name, where trimming does not reach, so the comparison
    // itself has to treat it like a plain space.
    addPlayers({"An na"});
    for (const char* typed : {"An\xC2\xA0na", "An\xE3\x80\x80na",
                              "\xE2\x80\xAF"
                              "An\xE2\x80\x87na"})
    {
        SCOPED_TRACE(typed);
        DialogNameInput* dialog = openInput();
        ASSERT_NE(dialog, nullptr);
        type(*dialog, typed);
        click(buttonIn(dialog, "BUTTON_OK"));
        Tovan2::Dialog* notice = scene->findDialog(DialogNameInput::EXISTS_MESSAGE);
        EXPECT_NE(notice, nullptr);
        EXPECT_EQ(players->getPlayerCount(), 1);
        // The check above is not fatal, so the clean-up still runs and the next text starts
        // without this notice and dialog.
        if (notice)
            scene->removeDialog(notice);
        scene->removeDialog(dialog);
        frame(16);
    }
}

TEST_F(DialogNameInputTest, EveryChangeOfTheTextTicks)
{
    DialogNameInput* dialog = openInput();
    ASSERT_NE(dialog, nullptr);
    type(*dialog, "A");
    type(*dialog, "An");
    // The same text again is no change: "A" and "An" tick, the repeated "An" does not, which makes
    // 2.
    type(*dialog, "An");
    EXPECT_EQ(ticks(), 2);
}

TEST_F(DialogNameInputTest, ATakenNameIsRefusedWithANoticeAndStaysTyped)
{
    addPlayers({"Ann"});
    DialogNameInput* dialog = openInput();
    ASSERT_NE(dialog, nullptr);
    type(*dialog, "  Ann ");
    click(buttonIn(dialog, "BUTTON_OK"));
    auto* notice = dynamic_cast<DialogYesNo*>(scene->findDialog(DialogNameInput::EXISTS_MESSAGE));
    ASSERT_NE(notice, nullptr);
    // The notice is a yes/no dialog with its no button hidden, as there is nothing to choose.
    EXPECT_FALSE(notice->getNoButton()->isVisible());
    EXPECT_EQ(players->getPlayerCount(), 1);
    EXPECT_FALSE(dialog->isHiding());
    // Trimming serves the comparison only; the blanks stay in the input, which gets the focus back
    // for a correction.
    EXPECT_EQ(dialog->getNameInput()->getText().str(), "  Ann ");
    EXPECT_TRUE(dialog->getNameInput()->isFocused());
    EXPECT_TRUE(RecordingScene::commands().empty());
}

TEST_F(DialogNameInputTest, TheMiddleDifficultyIsChosenAtFirstAndEachChoiceIsDescribed)
{
    DialogNameInput* dialog = openInput();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->checkedDifficulty(), 1);
    EXPECT_EQ(difficultyText(*dialog), "Steady");
    // Starts with D2 because D1 is already chosen; this way each step has to change the
    // description.
    const std::pair<const char*, const char*> choices[] = {
        {"D2", "Hectic"}, {"D0", "Gentle"}, {"D1", "Steady"}};
    for (const auto& [name, text] : choices)
    {
        SCOPED_TRACE(name);
        auto* choice = dynamic_cast<Tovan2::Switch*>(dialog->findChild(name, true));
        ASSERT_NE(choice, nullptr);
        choice->setChecked(true);
        click(choice);
        EXPECT_EQ(difficultyText(*dialog), text);
    }
}

TEST_F(DialogNameInputTest, TheChosenDifficultyIsInTheFirstSaveOfTheNewPlayer)
{
    addPlayers({"Ann"});
    DialogNameInput* dialog = openInput();
    ASSERT_NE(dialog, nullptr);
    // Setting the switch is enough for the choice to count; no click on it is needed.
    dynamic_cast<Tovan2::Switch*>(dialog->findChild("D2", true))->setChecked(true);
    type(*dialog, "Bo");
    click(buttonIn(dialog, "BUTTON_OK"));
    ASSERT_FALSE(players->saves.empty());
    const std::vector<std::pair<std::string, int>> expected = {{"Ann", 1}, {"Bo", 2}};
    // The very first save must already hold Bo with 2. A save made before the difficulty was set
    // would show another value here.
    EXPECT_EQ(players->saves.front(), expected);
    auto* created = dynamic_cast<Player*>(players->getCurrentPlayer().get());
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->getName().str(), "Bo");
    EXPECT_EQ(created->getDifficulty(), 2);
}

TEST_F(DialogNameInputTest, CreatingClosesThePlayerSelectionAndTellsTheScene)
{
    addPlayers({"Ann"});
    auto* selection = open<DialogPlayerSelect>(DialogPlayerSelect::DIALOG_NAME);
    ASSERT_NE(selection, nullptr);
    Tovan2::SmartPtr<DialogPlayerSelect> keepSelection(selection);
    // Opens the input from the selection, so both dialogs are in the scene when the player is
    // made. Both are held by references, as both leave it.
    click(selection->getAddButton());
    auto* dialog = dynamic_cast<DialogNameInput*>(scene->findDialog(DialogNameInput::DIALOG_NAME));
    ASSERT_NE(dialog, nullptr);
    Tovan2::SmartPtr<DialogNameInput> keep(dialog);
    type(*dialog, "Bo");
    pressReturn(*dialog);
    // Removed at once, without its fade.
    EXPECT_TRUE(keepSelection->isObsolete());
    EXPECT_EQ(scene->findDialog(DialogPlayerSelect::DIALOG_NAME), nullptr);
    EXPECT_EQ(RecordingScene::commands(), std::vector<std::string>{"NEW_PLAYER"});
    EXPECT_EQ(currentName(), "Bo");
    EXPECT_EQ(global("player.name"), "Bo");
    frame(16);
    EXPECT_TRUE(keep->isObsolete());
    // A second Return on the closing dialog makes nothing more.
    type(*dialog, "Cy");
    pressReturn(*dialog);
    // Ann and Bo make 2; "Cy", typed into the dialog after it closed, must not become a third.
    EXPECT_EQ(players->getPlayerCount(), 2);
}

TEST_F(DialogNameInputTest, APressOnTheDialogKeepsTheFocusInTheName)
{
    addPlayers({"Ann"});
    DialogNameInput* dialog = openInput();
    ASSERT_NE(dialog, nullptr);
    for (auto kind : {testsupport::Mouse::LeftDown, testsupport::Mouse::LeftUp})
    {
        // The focus is taken away before each event, so press and release each have to bring it
        // back on their own.
        dialog->getNameInput()->setFocused(false);
        testsupport::sendMouse(manager->getScenesNode(), kind, dialog->getX() + 5.0f,
                               dialog->getY() + 190.0f);
        EXPECT_TRUE(dialog->getNameInput()->isFocused());
    }
}

} // namespace
