/*
 * Tests the help dialog by opening it from a Lua description and driving it through its buttons or
 * its paging call. Paging is read from the current page, the alpha of the two page sprites and the
 * enabled state of the page buttons. Other tests take children out of the description and look at
 * how the dialog manages without them and what it writes to the error output. The description has
 * to be in place before the dialog is opened, so a test that changes it does so first.
 */
#include "tests/game/shell/dialogs/MenuDialogTest.h"

#include "engine/scene/sprite/Sprite.h"

#include <string>

namespace
{

using namespace shelltest;

// Running this assigns a fresh table, which undoes whatever an earlier case removed from the
// description or named in it.
const char* const kHelp =
    "dialogs.DIALOG_HELP = { class = 'DialogHelp', width = 400, height = 300, components = {"
    " { class = 'Sprite', name = 'BACK_1', width = 400, height = 250 },"
    " { class = 'Sprite', name = 'BACK_2', width = 400, height = 250 },"
    " { class = 'Button', name = 'BUTTON_PREV', x = 20, y = 260, width = 60, height = 30 },"
    " { class = 'Button', name = 'BUTTON_NEXT', x = 320, y = 260, width = 60, height = 30 },"
    " { class = 'Button', name = 'BUTTON_OK', x = 170, y = 260, width = 60, height = 30 } } }";

class DialogHelpTest : public MenuDialogTest
{
protected:
    void SetUp() override
    {
        MenuDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        run(kHelp);
    }

    // Gives null when the child is missing or is no sprite, so callers ask only for pages their
    // description contains.
    Tovan2::Sprite* page(DialogHelp* dialog, const char* name)
    {
        return dynamic_cast<Tovan2::Sprite*>(dialog->findChild(name, true));
    }
};

TEST_F(DialogHelpTest, PagesAreSwitchedByAlphaAndThePageButtonsFollow)
{
    DialogHelp* dialog = open<DialogHelp>(DialogHelp::DIALOG_NAME);
    ASSERT_NE(dialog, nullptr);
    struct Step
    {
        const char* press; // null: as opened
        int page;
        bool prevEnabled;
        bool nextEnabled;
    };
    // The steps build on each other within one dialog. The repeated presses hit a button that is
    // disabled by then: the second NEXT must leave page 1 in place, and the second PREV page 0.
    const Step steps[] = {{nullptr, 0, false, true},
                          {DialogHelp::NEXT_BUTTON, 1, true, false},
                          {DialogHelp::NEXT_BUTTON, 1, true, false},
                          {DialogHelp::PREV_BUTTON, 0, false, true},
                          {DialogHelp::PREV_BUTTON, 0, false, true}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.press ? step.press : "opened");
        if (step.press)
            click(button(dialog, step.press));
        EXPECT_EQ(dialog->getCurrentPage(), step.page);
        EXPECT_FLOAT_EQ(page(dialog, "BACK_1")->getAlpha(), step.page == 0 ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(page(dialog, "BACK_2")->getAlpha(), step.page == 1 ? 1.0f : 0.0f);
        // Both pages stay in the tree and visible; only their alpha changes.
        EXPECT_TRUE(page(dialog, "BACK_1")->isVisible());
        EXPECT_TRUE(page(dialog, "BACK_2")->isVisible());
        EXPECT_EQ(dialog->getPrevButton()->isEnabled(), step.prevEnabled);
        EXPECT_EQ(dialog->getNextButton()->isEnabled(), step.nextEnabled);
    }
}

TEST_F(DialogHelpTest, OkHidesTheDialog)
{
    DialogHelp* dialog = open<DialogHelp>(DialogHelp::DIALOG_NAME);
    ASSERT_NE(dialog, nullptr);
    click(button(dialog, DialogHelp::OK_BUTTON));
    frame(16);
    EXPECT_EQ(scene->findDialog(DialogHelp::DIALOG_NAME), nullptr);
}

// With only BACK_2 described, the pages keep their numbers: one step from the missing page 0
// reaches page 1 and shows BACK_2, and a further step stops there.
TEST_F(DialogHelpTest, MissingPagesAndButtonsAreLeftOut)
{
    run("dialogs.DIALOG_HELP = { class = 'DialogHelp', components = {"
        " { class = 'Sprite', name = 'BACK_2', width = 400, height = 250 } } }");
    DialogHelp* dialog = open<DialogHelp>(DialogHelp::DIALOG_NAME);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getPrevButton(), nullptr);
    dialog->nextPage();
    EXPECT_EQ(dialog->getCurrentPage(), 1);
    EXPECT_FLOAT_EQ(page(dialog, "BACK_2")->getAlpha(), 1.0f);
    dialog->nextPage();
    EXPECT_EQ(dialog->getCurrentPage(), 1);
}

TEST_F(DialogHelpTest, MissingChildrenAreReportedByTheDialogsNameOrClassExceptTheOkButton)
{
    struct Case
    {
        const char* leftOut;
        const char* name;   // the description's own name; null for none
        const char* report; // null: nothing is reported
    };
    const Case cases[] = {
        {"BUTTON_OK", nullptr, nullptr},
        {"BUTTON_PREV", nullptr, "The dialog \"DialogHelp\" has no button \"BUTTON_PREV\""},
        {"BACK_2", "HELP_PAGES", "The dialog \"HELP_PAGES\" has no page sprite \"BACK_2\""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.leftOut);
        run(kHelp);
        const std::string leftOut = c.leftOut;
        const std::string name = c.name ? "'" + std::string(c.name) + "'" : "nil";
        // Walks from the end because table.remove moves the later entries down, which would make a
        // forward loop skip one. A name of nil leaves the dialog to be reported by its class.
        run("local d = dialogs.DIALOG_HELP\n"
            "for i = #d.components, 1, -1 do\n"
            "  if d.components[i].name == '" +
            leftOut +
            "' then table.remove(d.components, i) end\n"
            "end\n"
            "d.name = " +
            name);
        // The capture has to enclose the opening, since that is when missing children are
        // reported.
        testing::internal::CaptureStderr();
        DialogHelp* dialog = open<DialogHelp>(DialogHelp::DIALOG_NAME);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(dialog, nullptr);
        if (c.report)
            EXPECT_NE(log.find(c.report), std::string::npos) << log;
        else
            EXPECT_EQ(log.find("has no"), std::string::npos) << log;
        // The dialog goes with the next frame, so the following case opens a new one from its own
        // description.
        dialog->close();
        frame(16);
    }
}

} // namespace
