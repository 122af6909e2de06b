/*
 * Builds the yes/no box and its one-button notice form from Lua descriptions and checks their
 * layout, texts and button actions. Questions and notices come either from the create functions,
 * which take text ids, or from the scene, which builds a named description. The message is laid
 * out first, and its height then moves the buttons and sets the dialog's height. Scripts reach a
 * dialog through its Lua table, published here as the global d.
 */
#include "tests/game/shell/dialogs/ShellDialogTest.h"

#include "engine/render/images/Image.h"

#include <string>

namespace
{

using namespace shelltest;

class DialogYesNoTest : public ShellDialogTest
{
protected:
    void SetUp() override
    {
        ShellDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        describeYesNo();
        // With no fade time, a hidden dialog is finished by the next frame.
        setFadeTime("0");
        // The width of 40 is what later identifies this picture on the notice's button.
        addPicture("BUTTON_OK", 40, 20, dialogtest::solid(0xFF20A020u));
        resources->getSection("default")->store("BUTTON_OK", section->find("BUTTON_OK"));
    }

    void publishDialog(DialogYesNo* dialog)
    {
        // The push leaves the table on the Lua stack and lua_setglobal pops it, so the stack ends
        // as it began. Tests set d back to nil when they are done, so that the global no longer
        // refers to the table.
        dialog->getLuaTable().push();
        lua_setglobal(L, "d");
    }
};

TEST_F(DialogYesNoTest, TheMessagesHeightPushesTheButtonsDownAndGrowsTheDialog)
{
    struct Case
    {
        const char* text;
        float lines;
    };
    // The message label wraps at 200, 20 characters of the test font.
    const Case cases[] = {
        {"Leave now?", 1.0f},
        {"All the patients of the ward will go home and the shift ends early today", 4.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        texts["QUESTION"] = c.text;
        Tovan2::SmartPtr<DialogYesNo> dialog = DialogYesNo::createQuestion("ask", "QUESTION", "", scene);
        ASSERT_NE(dialog, nullptr);
        const float grow = c.lines * LINE_HEIGHT;
        EXPECT_FLOAT_EQ(dialog->getMessage()->getHeight(), grow);
        EXPECT_FLOAT_EQ(dialog->getYesButton()->getY(), 60.0f + grow);
        EXPECT_FLOAT_EQ(dialog->getNoButton()->getY(), 60.0f + grow);
        EXPECT_FLOAT_EQ(dialog->getHeight(), 100.0f + grow);
        EXPECT_EQ(dialog->getMessage()->getText().str(), c.text);
    }
}

TEST_F(DialogYesNoTest, ASecondSetupReplacesTheTextsWithoutMovingTheButtonsAgain)
{
    texts["QUESTION"] = "Leave now?";
    Tovan2::SmartPtr<DialogYesNo> dialog = DialogYesNo::createQuestion("ask", "QUESTION", "", scene);
    ASSERT_NE(dialog, nullptr);
    // The first setup already moved the buttons from 60 to 80 and grew the dialog from 100 to 120.
    // Adding the line again to the moved positions would give 100 and 140.
    dialog->setup("Again?", "Header");
    EXPECT_FLOAT_EQ(dialog->getYesButton()->getY(), 80.0f);
    EXPECT_FLOAT_EQ(dialog->getHeight(), 120.0f);
    EXPECT_EQ(dialog->getHeader()->getText().str(), "Header");
}

TEST_F(DialogYesNoTest, TheNoticeHasOneCentredOkButton)
{
    texts["NOTICE"] = "Saved.";
    Tovan2::SmartPtr<DialogYesNo> dialog = DialogYesNo::createMessage("notice", "NOTICE", "", scene);
    ASSERT_NE(dialog, nullptr);
    Tovan2::Button* no = dialog->getNoButton();
    Tovan2::Button* yes = dialog->getYesButton();
    EXPECT_FALSE(no->isVisible());
    EXPECT_FALSE(no->isEnabled());
    // The middle of the 300 wide dialog; the top anchor makes x the centre of the button.
    EXPECT_FLOAT_EQ(yes->getX(), 150.0f);
    EXPECT_FLOAT_EQ(yes->getY(), 80.0f);
    EXPECT_EQ(yes->getAnchor().type, Tovan2::AnchorPoint::Top);
    ASSERT_NE(yes->getImage(), nullptr);
    EXPECT_EQ(yes->getImage()->getFirstFrame()->getPixelRect().width, 40);
}

TEST_F(DialogYesNoTest, BothButtonsHideTheDialogUnlessGivenOtherActions)
{
    for (const char* name : {"BUTTON_YES", "BUTTON_NO"})
    {
        SCOPED_TRACE(name);
        Tovan2::SmartPtr<DialogYesNo> dialog = DialogYesNo::createQuestion("ask", "Q", "H", scene);
        ASSERT_NE(dialog, nullptr);
        scene->addChild(dialog.get());
        dialog->show();
        frame(16);
        click(dynamic_cast<Tovan2::Button*>(dialog->findChild(name, true)));
        // This frame finishes the hiding, after which the scene no longer finds the dialog by its
        // name.
        frame(16);
        EXPECT_TRUE(dialog->isObsolete());
        EXPECT_EQ(scene->findDialog("ask"), nullptr);
    }

    Tovan2::SmartPtr<DialogYesNo> dialog = DialogYesNo::createQuestion("ask", "Q", "H", scene);
    ASSERT_NE(dialog, nullptr);
    publishDialog(dialog.get());
    // Assigning yes on the dialog's table replaces the button's action. The dialog then stays
    // open, because hiding was part of the action that was replaced.
    run("d.yes = function() answered = 'yes' end");
    // Reading the field twice must give the same function, not a new wrapper each time.
    EXPECT_EQ(global("d.yes == d.yes"), "true");
    click(dialog->getYesButton());
    frame(16);
    EXPECT_EQ(global("answered"), "yes");
    EXPECT_FALSE(dialog->isHiding());
    run("d = nil");
}

TEST_F(DialogYesNoTest, AskingAgainUnderTheSameNameReplacesTheOpenQuestion)
{
    Tovan2::SmartPtr<DialogYesNo> first = DialogYesNo::createQuestion("CTEXT_QUESTION_QUIT", "Q", "H", scene);
    ASSERT_NE(first, nullptr);
    scene->addChild(first.get());
    first->show();
    // Creating the second question is enough to retire the first: nothing hides it here, and the
    // second is found by name without being added as a child.
    Tovan2::SmartPtr<DialogYesNo> second =
        DialogYesNo::createQuestion("CTEXT_QUESTION_QUIT", "Q", "H", scene);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->isObsolete());
    EXPECT_EQ(scene->findDialog("CTEXT_QUESTION_QUIT"), second.get());
    int kept = 0;
    for (const auto& dialog : scene->getDialogs())
        kept += dialog->getName() == "CTEXT_QUESTION_QUIT" ? 1 : 0;
    EXPECT_EQ(kept, 1);
}

TEST_F(DialogYesNoTest, ADescriptionsEmptyHeaderIsNotLookedUpButAQuestionsIs)
{
    texts["TEXT_ID"] = "Body";
    // The yes text compiles to a function and is stored, while the no text does not compile and
    // leaves no field. rawget reads the table itself, past any metatable.
    run("dialogs.described = { class = 'DialogYesNo', width = 300, height = 100, text = 'TEXT_ID', header = "
        "'',"
        " yes = 'function() return 1 end', no = 'not callable', components = dialogs.yes_no.components }");
    auto* described = dynamic_cast<DialogYesNo*>(scene->getDialog("described"));
    ASSERT_NE(described, nullptr);
    EXPECT_EQ(described->getMessage()->getText().str(), "Body");
    EXPECT_EQ(described->getHeader()->getText().str(), "");
    EXPECT_EQ(lookups.count(""), 0u);
    publishDialog(described);
    // The compiled "yes" is kept for the dialog's scripts; the buttons still hide the dialog.
    EXPECT_EQ(global("rawget(d, 'yes')()"), "1");
    EXPECT_EQ(global("rawget(d, 'no')"), "nil");
    click(described->getYesButton());
    EXPECT_TRUE(described->isHiding());

    DialogYesNo::createQuestion("ask", "TEXT_ID", "", scene);
    // The same empty header given to createQuestion is looked up as a text id, exactly once.
    EXPECT_EQ(lookups[""], 1);
    run("d = nil");
}

TEST_F(DialogYesNoTest, ADescriptionWithoutTextLeavesTheButtonsUnbound)
{
    run("dialogs.bare = { class = 'DialogYesNo', type = 'message', components = dialogs.yes_no.components }");
    auto* bare = dynamic_cast<DialogYesNo*>(scene->getDialog("bare"));
    ASSERT_NE(bare, nullptr);
    // Without a text the buttons are never taken up by the dialog, although its components contain
    // them. A script's assignment to yes then has nothing to act on and reads back as nil.
    EXPECT_EQ(bare->getYesButton(), nullptr);
    publishDialog(bare);
    run("d.yes = function() end");
    EXPECT_EQ(global("d.yes"), "nil");
    run("d = nil");
}

TEST_F(DialogYesNoTest, NoSceneOrADescriptionOfAnotherClassMakesNoQuestion)
{
    EXPECT_EQ(DialogYesNo::createQuestion("ask", "Q", "H", nullptr), nullptr);
    // The create functions build from the yes_no description, so one of another class gives null,
    // and no half-made dialog may stay in the scene.
    run("dialogs.yes_no = { class = 'DialogCare' }");
    EXPECT_EQ(DialogYesNo::createQuestion("ask", "Q", "H", scene), nullptr);
    EXPECT_TRUE(scene->getDialogs().empty());
}

TEST_F(DialogYesNoTest, TheDescriptionsTypeMessageMakesANotice)
{
    run("dialogs.notice = { class = 'DialogYesNo', width = 300, height = 100, text = 'T', type = 'message',"
        " components = dialogs.yes_no.components }");
    auto* notice = dynamic_cast<DialogYesNo*>(scene->getDialog("notice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->getNoButton()->isVisible());
    EXPECT_FLOAT_EQ(notice->getYesButton()->getX(), 150.0f);
}

} // namespace
