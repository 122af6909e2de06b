#include "tests/game/shell/dialogs/MenuDialogTest.h"

#include "engine/scene/sprite/Sprite.h"

namespace
{

using namespace shelltest;

class DialogHelpTest : public MenuDialogTest
{
protected:
    void SetUp() override
    {
        MenuDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        run("dialogs.DIALOG_HELP = { class = 'DialogHelp', width = 400, height = 300, components = {"
            " { class = 'Sprite', name = 'BACK_1', width = 400, height = 250 },"
            " { class = 'Sprite', name = 'BACK_2', width = 400, height = 250 },"
            " { class = 'Button', name = 'BUTTON_PREV', x = 20, y = 260, width = 60, height = 30 },"
            " { class = 'Button', name = 'BUTTON_NEXT', x = 320, y = 260, width = 60, height = 30 },"
            " { class = 'Button', name = 'BUTTON_OK', x = 170, y = 260, width = 60, height = 30 } } }");
    }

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

} // namespace
