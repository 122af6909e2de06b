/*
 * Checks the player selection: five rows show one page of the player list, a border marks the
 * current player, and buttons add, remove and confirm. Players have to be added before the dialog
 * opens, since it starts on the current player's page. The tests click, or call the row and page
 * methods directly, and compare labels, selection and player list. getSelectedIndex counts rows on
 * the shown page, not places in the list, and is -1 if the current player is not on that page. The
 * removal question and the name input are separate dialogs, looked up in the same scene.
 */
#include "engine/core/containers/WeakRef.h"
#include "engine/scene/tree/GameTree.h"
#include "tests/game/shell/dialogs/PlayerDialogsTest.h"

#include <climits>
#include <string>
#include <vector>

namespace
{

using namespace playerdialogs;

class DialogPlayerSelectTest : public PlayerDialogsTest
{
protected:
    DialogPlayerSelect* openSelection() { return open<DialogPlayerSelect>(DialogPlayerSelect::DIALOG_NAME); }

    // A row without a label still adds an entry, so the result has one text for each row and can
    // be compared with a full list.
    std::vector<std::string> shownNames(DialogPlayerSelect& dialog) const
    {
        std::vector<std::string> names;
        for (int row = 0; row < DialogPlayerSelect::ROWS; ++row)
            names.push_back(dialog.getNameLabel(row) ? dialog.getNameLabel(row)->getText().str()
                                                     : "(no label)");
        return names;
    }

    // Asks to remove the current player and answers yes.
    void removeCurrent(DialogPlayerSelect& dialog)
    {
        click(dialog.getRemoveButton());
        auto* question = dynamic_cast<DialogYesNo*>(scene->findDialog(DialogPlayerSelect::REMOVE_QUESTION));
        ASSERT_NE(question, nullptr);
        click(question->getYesButton());
        // The frame lets the answered question leave the scene. A leftover would be found by the
        // next lookup of the same name.
        frame(16);
        EXPECT_EQ(scene->findDialog(DialogPlayerSelect::REMOVE_QUESTION), nullptr);
    }
};

TEST_F(DialogPlayerSelectTest, FiveRowsStandBelowEachOtherWithTheirLabels)
{
    DialogPlayerSelect* dialog = openSelection();
    ASSERT_NE(dialog, nullptr);
    for (int row = 0; row < DialogPlayerSelect::ROWS; ++row)
    {
        SCOPED_TRACE(row);
        Tovan2::Button* button = dialog->getNameButton(row);
        ASSERT_NE(button, nullptr);
        EXPECT_FLOAT_EQ(button->getX(), 150.0f);
        // The tops run 20, 56, 92, 128 and 164. The border's expected place in later tests is
        // worked out from the same step of 36.
        EXPECT_FLOAT_EQ(button->getY(), 20.0f + 36.0f * row);
        ASSERT_NE(dialog->getNameLabel(row), nullptr);
        EXPECT_EQ(dialog->getNameLabel(row)->getParent(), button);
    }
}

TEST_F(DialogPlayerSelectTest, TheRowsTheBorderAndTheButtonsFollowTheList)
{
    struct Case
    {
        std::vector<std::string> names;
        int current;
        std::vector<std::string> shown;
        bool addEnabled;
        bool removeEnabled;
    };
    // The three lists are the edge cases: none, where nothing can be removed; some, where both
    // buttons work; and five, where adding is switched off.
    const Case cases[] = {
        {{}, -1, {"", "", "", "", ""}, true, false},
        {{"Ann", "Bo", "Cy"}, 1, {"Ann", "Bo", "Cy", "", ""}, true, true},
        {{"Ann", "Bo", "Cy", "Di", "Ed"}, 4, {"Ann", "Bo", "Cy", "Di", "Ed"}, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.names.size());
        while (players->getPlayerCount() > 0)
            players->deletePlayer(players->getPlayerName(0).str());
        addPlayers(c.names, c.current);
        DialogPlayerSelect* dialog = openSelection();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(shownNames(*dialog), c.shown);
        EXPECT_EQ(dialog->getSelectedIndex(), c.current);
        EXPECT_EQ(dialog->getAddButton()->isEnabled(), c.addEnabled);
        EXPECT_EQ(dialog->getRemoveButton()->isEnabled(), c.removeEnabled);
        if (c.current >= 0)
        {
            EXPECT_TRUE(dialog->getBorder()->isVisible());
            // The border starts 4 above its row: for the current player 1 that is 20 + 36 - 4 =
            // 52, for player 4 it is 160.
            EXPECT_FLOAT_EQ(dialog->getBorder()->getY(), 20.0f + 36.0f * c.current - 4.0f);
        }
        else
        {
            EXPECT_FALSE(dialog->getBorder()->isVisible());
        }
        // Taken out so that it does not stand beside the dialog the next case opens.
        scene->removeDialog(dialog);
    }
}

TEST_F(DialogPlayerSelectTest, ClickingANameMakesItCurrentAtOnceAndAnEmptyRowAsksForANewName)
{
    addPlayers({"Ann", "Bo", "Cy"}, 0);
    DialogPlayerSelect* dialog = openSelection();
    ASSERT_NE(dialog, nullptr);
    // Switched off by hand, so that the check below shows the click on another row refreshing this
    // one.
    dialog->getNameButton(0)->setEnabled(false);
    click(dialog->getNameButton(2));
    // The other rows stay clickable, one left off before comes back.
    for (int row : {0, 1, 3, 4})
        EXPECT_TRUE(dialog->getNameButton(row)->isEnabled()) << "row " << row;
    EXPECT_EQ(currentName(), "Cy");
    EXPECT_EQ(global("player.name"), "Cy");
    EXPECT_EQ(dialog->getSelectedIndex(), 2);
    EXPECT_FLOAT_EQ(dialog->getBorder()->getY(), 20.0f + 72.0f - 4.0f);
    EXPECT_EQ(scene->findDialog(DialogNameInput::DIALOG_NAME), nullptr);

    // With three players row 4 is empty, so the click opens the name input and leaves the current
    // player and the list alone.
    click(dialog->getNameButton(4));
    EXPECT_NE(scene->findDialog(DialogNameInput::DIALOG_NAME), nullptr);
    EXPECT_EQ(currentName(), "Cy");
    EXPECT_EQ(players->getPlayerCount(), 3);
}

TEST_F(DialogPlayerSelectTest, RemovingTheCurrentPlayerHandsOnToTheNextOrForTheLastToTheOneBefore)
{
    struct Case
    {
        int current;
        std::string nextCurrent;
        std::vector<std::string> shown;
        int selected;
    };
    // The place in the list is kept if someone moves up into it: removing 0 makes Bo the new 0,
    // removing 1 makes Cy the new 1. Removing 2, the last, has no successor and falls back to 1.
    const Case cases[] = {
        {2, "Bo", {"Ann", "Bo", "", "", ""}, 1},
        {0, "Bo", {"Bo", "Cy", "", "", ""}, 0},
        {1, "Cy", {"Ann", "Cy", "", "", ""}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.current);
        while (players->getPlayerCount() > 0)
            players->deletePlayer(players->getPlayerName(0).str());
        addPlayers({"Ann", "Bo", "Cy"}, c.current);
        DialogPlayerSelect* dialog = openSelection();
        ASSERT_NE(dialog, nullptr);
        removeCurrent(*dialog);
        EXPECT_EQ(currentName(), c.nextCurrent);
        EXPECT_EQ(players->getPlayerCount(), 2);
        EXPECT_EQ(shownNames(*dialog), c.shown);
        EXPECT_EQ(dialog->getSelectedIndex(), c.selected);
        // The name input may open by itself only when nobody is left.
        EXPECT_EQ(scene->findDialog(DialogNameInput::DIALOG_NAME), nullptr);
        scene->removeDialog(dialog);
    }
}

TEST_F(DialogPlayerSelectTest, RemovingTheOnlyPlayerLeavesNoneAndAsksForANewName)
{
    addPlayers({"Ann"}, 0);
    DialogPlayerSelect* dialog = openSelection();
    ASSERT_NE(dialog, nullptr);
    removeCurrent(*dialog);
    EXPECT_EQ(players->getCurrentPlayer(), nullptr);
    // The whole Lua player value must go, not just its name, so scripts do not go on with the
    // removed player.
    EXPECT_EQ(global("player"), "nil");
    EXPECT_EQ(players->getPlayerCount(), 0);
    EXPECT_EQ(shownNames(*dialog), std::vector<std::string>(5, ""));
    EXPECT_EQ(dialog->getSelectedIndex(), -1);
    EXPECT_FALSE(dialog->getRemoveButton()->isEnabled());
    EXPECT_TRUE(dialog->getAddButton()->isEnabled());
    EXPECT_NE(dynamic_cast<DialogNameInput*>(scene->findDialog(DialogNameInput::DIALOG_NAME)), nullptr);
}

TEST_F(DialogPlayerSelectTest, AnsweringNoKeepsThePlayer)
{
    addPlayers({"Ann", "Bo"}, 1);
    DialogPlayerSelect* dialog = openSelection();
    ASSERT_NE(dialog, nullptr);
    click(dialog->getRemoveButton());
    auto* question = dynamic_cast<DialogYesNo*>(scene->findDialog(DialogPlayerSelect::REMOVE_QUESTION));
    ASSERT_NE(question, nullptr);
    // No must close the question just as yes does, but without touching the list.
    click(question->getNoButton());
    frame(16);
    EXPECT_EQ(scene->findDialog(DialogPlayerSelect::REMOVE_QUESTION), nullptr);
    EXPECT_EQ(players->getPlayerCount(), 2);
    EXPECT_EQ(currentName(), "Bo");
}

TEST_F(DialogPlayerSelectTest, OkOnlyTellsTheSceneAndCloses)
{
    addPlayers({"Ann", "Bo"}, 1);
    DialogPlayerSelect* dialog = openSelection();
    ASSERT_NE(dialog, nullptr);
    Tovan2::SmartPtr<DialogPlayerSelect> keep(dialog);
    click(buttonIn(dialog, "BUTTON_OK"));
    frame(16);
    // The scene gets the same command as after making a player, even though the current one has
    // not changed.
    EXPECT_EQ(RecordingScene::commands(), std::vector<std::string>{"NEW_PLAYER"});
    EXPECT_TRUE(keep->isObsolete());
    EXPECT_EQ(currentName(), "Bo");
    // The choice took effect when it was made; OK itself writes no save.
    EXPECT_TRUE(players->saves.empty());
}

TEST_F(DialogPlayerSelectTest, MoreThanFivePlayersArePagedFiveRowsAtATime)
{
    // The paging buttons are added to the table before the dialog is built from it.
    run("dialogs.DIALOG_PLAYERSELECT.components[5] = "
        "{ class = 'Button', name = 'BUTTON_PREV', x = 270, y = 20, width = 20, height = 20 }\n"
        "dialogs.DIALOG_PLAYERSELECT.components[6] = "
        "{ class = 'Button', name = 'BUTTON_NEXT', x = 270, y = 180, width = 20, height = 20 }");
    // Player 6 is on the page that starts at 5, so the dialog opens there with row 6 - 5 = 1
    // selected.
    addPlayers({"Ann", "Bo", "Cy", "Di", "Ed", "Flo", "Gus"}, 6);
    DialogPlayerSelect* dialog = openSelection();
    ASSERT_NE(dialog, nullptr);
    Tovan2::Button* previous = buttonIn(dialog, "BUTTON_PREV");
    Tovan2::Button* next = buttonIn(dialog, "BUTTON_NEXT");
    // The page of the current player.
    EXPECT_EQ(shownNames(*dialog), (std::vector<std::string>{"Flo", "Gus", "", "", ""}));
    EXPECT_EQ(dialog->getSelectedIndex(), 1);
    EXPECT_TRUE(previous->isEnabled());
    EXPECT_FALSE(next->isEnabled());
    // Adding depends on the number of players, not on free rows: this page has three empty ones,
    // yet seven players are past the limit.
    EXPECT_FALSE(dialog->getAddButton()->isEnabled());

    // Turning the page does not change the current player. Gus is simply not on this page, so no
    // row is selected and the border hides.
    click(previous);
    EXPECT_EQ(shownNames(*dialog), (std::vector<std::string>{"Ann", "Bo", "Cy", "Di", "Ed"}));
    EXPECT_EQ(dialog->getSelectedIndex(), -1);
    EXPECT_FALSE(dialog->getBorder()->isVisible());
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    click(dialog->getNameButton(3));
    EXPECT_EQ(currentName(), "Di");
    EXPECT_TRUE(dialog->getBorder()->isVisible());

    // Row 3 here means place 5 + 3 = 8, beyond the seven players. Unlike an empty row in a short
    // list, it must not ask for a name, as the list is full.
    click(next);
    click(dialog->getNameButton(3));
    EXPECT_EQ(currentName(), "Di");
    EXPECT_EQ(scene->findDialog(DialogNameInput::DIALOG_NAME), nullptr);

    // The last of seven hands on to the sixth, on the second page.
    click(dialog->getNameButton(1));
    EXPECT_EQ(currentName(), "Gus");
    // Gus was at place 6. Six players remain, so Flo at place 5 follows, which is row 0 of the
    // same page.
    removeCurrent(*dialog);
    EXPECT_EQ(currentName(), "Flo");
    EXPECT_EQ(shownNames(*dialog), (std::vector<std::string>{"Flo", "", "", "", ""}));
    EXPECT_EQ(dialog->getSelectedIndex(), 0);
}

TEST_F(DialogPlayerSelectTest, MissingChildrenAreLeftOffWithoutHarm)
{
    addPlayers({"Ann", "Bo"}, 0);
    // Both row templates are of the Label class, so no row gets a button, and the empty components
    // leave out the border and the other buttons.
    run("dialogs.bare = { class = 'DialogPlayerSelect', width = 300, height = 260,"
        " nameButton = { class = 'Label' }, nameLabel = { class = 'Label' }, components = {} }");
    DialogPlayerSelect* dialog = open<DialogPlayerSelect>("bare");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getNameButton(0), nullptr);
    EXPECT_EQ(dialog->getAddButton(), nullptr);
    EXPECT_EQ(dialog->getBorder(), nullptr);
    // The selection comes from the player list and so works without a border to show it.
    EXPECT_EQ(dialog->getSelectedIndex(), 0);
    dialog->onRowClicked(1);
    EXPECT_EQ(currentName(), "Bo");
    // Two players fill no second page, so the turn must do no harm. The next call is the dialog's
    // own method, not the fixture's helper, and removes Bo without a question.
    dialog->turnPage(1);
    dialog->removeCurrent();
    EXPECT_EQ(currentName(), "Ann");
    EXPECT_EQ(players->getPlayerCount(), 1);
}

TEST_F(DialogPlayerSelectTest, ARowNumberOutsideTheFiveChangesNothing)
{
    addPlayers({"Ann", "Bo", "Cy", "Di", "Ed", "Flo", "Gus"}, 6);
    DialogPlayerSelect* dialog = openSelection();
    ASSERT_NE(dialog, nullptr);
    // With the page starting at 5 the row itself must be checked, not the sum: row -1 would give
    // place 4, which is a real player, and INT_MAX + 5 would overflow an int.
    ASSERT_EQ(dialog->getFirstShown(), 5);
    for (int clicked : {-1, DialogPlayerSelect::ROWS, INT_MAX, INT_MIN})
    {
        SCOPED_TRACE(clicked);
        // Serves as a telltale: an accepted click switches the rows on again, so a button still
        // off shows that the call was turned away early.
        dialog->getNameButton(0)->setEnabled(false);
        dialog->onRowClicked(clicked);
        EXPECT_EQ(currentName(), "Gus");
        EXPECT_EQ(dialog->getSelectedIndex(), 1);
        EXPECT_FALSE(dialog->getNameButton(0)->isEnabled()) << "no row was clicked";
        EXPECT_EQ(scene->findDialog(DialogNameInput::DIALOG_NAME), nullptr);
    }
}

TEST_F(DialogPlayerSelectTest, YesClosesTheQuestionAndKeepsThePlayerWhenTheListIsGone)
{
    addPlayers({"Ann", "Bo"}, 1);
    DialogPlayerSelect* dialog = openSelection();
    ASSERT_NE(dialog, nullptr);
    // A weak reference does not keep the dialog alive, so it can tell when the dialog is really
    // destroyed.
    Tovan2::WeakRef<Tovan2::GameNode> selection(dialog);
    click(dialog->getRemoveButton());
    auto* question = dynamic_cast<DialogYesNo*>(scene->findDialog(DialogPlayerSelect::REMOVE_QUESTION));
    ASSERT_NE(question, nullptr);
    scene->removeDialog(dialog);
    frame(16);
    // As the main loop purges the tree.
    Tovan2::GameTree::purgeObsolete(manager->getScenesNode());
    // Runs Lua's garbage collector, so that references left on the Lua side do not keep the dialog
    // alive. The assertion then proves that only the question is left.
    run("collectgarbage()");
    ASSERT_EQ(selection.lock(), nullptr);

    // The question has outlived the list it was asked for. Yes must still close it, but with the
    // list gone Bo is neither removed nor replaced.
    click(question->getYesButton());
    frame(16);
    EXPECT_EQ(scene->findDialog(DialogPlayerSelect::REMOVE_QUESTION), nullptr);
    EXPECT_EQ(players->getPlayerCount(), 2);
    EXPECT_EQ(currentName(), "Bo");
    EXPECT_EQ(scene->findDialog(DialogNameInput::DIALOG_NAME), nullptr);
}

} // namespace
