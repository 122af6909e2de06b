// The game's own menus, built from the data folder's script, pictures and fonts, drawn on the whole
// 1024 x 768 screen through the Direct3D back end over the software device and held against their
// reference pictures in tests/game/shell/dialogs/golden/ (LARKSPUR_UPDATE_GOLDEN=1 writes them
// instead; look at a changed picture before committing it).
#include "engine/app/tasks/TaskRender.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/widgets/buttons/Button.h"
#include "game/shell/dialogs/DialogMenu.h"
#include "tests/game/shell/dialogs/GameMenusTest.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/render/scenes/GoldenImage.h"

#include <string>

namespace
{

using namespace gamemenus;

class GameMenusGolden : public GameMenusTest
{
protected:
    void SetUp() override
    {
        GameMenusTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(setup.init(), Tovan2::Renderer::ERROR_NONE);
        pictureRenderer = setup.renderer.get();
        static_cast<shelltest::ShellContext&>(*context).sceneRenderer = setup.renderer.get();
        loadMenus();
    }

    void TearDown() override
    {
        static_cast<shelltest::ShellContext&>(*context).sceneRenderer = nullptr;
        GameMenusTest::TearDown();
    }

    // The scene over a warm floor colour, drawn as the game draws its tree (a page's captions fade
    // with their page), the dialogs darkening the floor.
    void expectFrame(const std::string& name)
    {
        Tovan2::Graphics& g = *setup.renderer->getMainContext();
        ASSERT_TRUE(g.beginFrame());
        renderscenes::clearTo(g, Tovan2::Color(0.86f, 0.78f, 0.62f));
        Tovan2::TaskRender::drawNode(scene, g);
        ASSERT_TRUE(g.endFrame());
        setup.renderer->present();
        EXPECT_EQ(
            renderscenes::checkGoldenFile("tests/game/shell/dialogs/golden", name, setup.readBackBuffer()),
            "");
    }

    d3dtest::D3DSetup setup{SCREEN_WIDTH, SCREEN_HEIGHT};
};

TEST_F(GameMenusGolden, TheNewPlayerWithATypedName)
{
    addPlayer("Ann");
    auto* dialog = dynamic_cast<DialogNameInput*>(openMenu(DialogNameInput::DIALOG_NAME));
    ASSERT_NE(dialog, nullptr);
    // Typed letter by letter, as the keyboard does: the cursor follows the name.
    for (char letter : std::string("Robin"))
        dialog->getNameInput()->insertCharacter(static_cast<uint32_t>(letter));
    frame(16);
    ASSERT_FLOAT_EQ(dialog->getAlpha(), 1.0f);
    expectFrame("menus_new_player");
}

TEST_F(GameMenusGolden, ThePauseMenu)
{
    addPlayer("Ann", 3);
    Tovan2::Dialog* dialog = openMenu(DialogMenu::DIALOG_NAME);
    ASSERT_NE(dialog, nullptr);
    ASSERT_FLOAT_EQ(dialog->getAlpha(), 1.0f);
    expectFrame("menus_pause_menu");
}

// Where no shift runs (the shop), the menu leaves out restart and stop: the other four buttons take
// the top rows of the shorter panel, centred as the full one is.
TEST_F(GameMenusGolden, ThePauseMenuWhereNoShiftRuns)
{
    addPlayer("Ann", 3);
    auto* menu = dynamic_cast<DialogMenu*>(scene->getDialog(DialogMenu::DIALOG_NAME));
    ASSERT_NE(menu, nullptr);
    menu->leaveOutShiftActions();
    ASSERT_NE(showMade(menu), nullptr);
    ASSERT_FLOAT_EQ(menu->getAlpha(), 1.0f);
    for (const char* name : {DialogMenu::RESTART_BUTTON, DialogMenu::STOP_BUTTON})
    {
        auto* button = dynamic_cast<Tovan2::Button*>(menu->findChild(name, true));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->isVisible() || button->isEnabled()) << name;
    }
    float below = 0.0f;
    for (const char* name : {DialogMenu::RESUME_BUTTON, DialogMenu::SETTINGS_BUTTON, DialogMenu::HELP_BUTTON,
                             DialogMenu::QUIT_BUTTON})
    {
        auto* button = dynamic_cast<Tovan2::Button*>(menu->findChild(name, true));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isVisible() && button->isEnabled()) << name;
        EXPECT_GT(button->getY(), below) << name << " keeps its order";
        below = button->getY();
        EXPECT_LE(button->getY() + button->getHeight(), menu->getHeight()) << name << " inside the panel";
    }
    expectFrame("menus_pause_menu_no_shift");
}

TEST_F(GameMenusGolden, TheSettings)
{
    settings->setMusicVolume(0.4f);
    settings->setSoundVolume(0.75f);
    settings->setUseHints(true);
    addPlayer("Ann")->setDifficulty(1);
    auto* dialog = dynamic_cast<DialogSettings*>(openMenu(DialogSettings::DIALOG_NAME));
    ASSERT_NE(dialog, nullptr);
    dialog->tick(16);
    ASSERT_FLOAT_EQ(dialog->getAlpha(), 1.0f);
    expectFrame("menus_settings");
}

TEST_F(GameMenusGolden, TheFirstHelpPage)
{
    Tovan2::Dialog* dialog = openMenu(DialogHelp::DIALOG_NAME);
    ASSERT_NE(dialog, nullptr);
    ASSERT_FLOAT_EQ(dialog->getAlpha(), 1.0f);
    expectFrame("menus_help_page_1");
}

// The second page: the check-out and the heart bar, with the nurse (the player's own character).
TEST_F(GameMenusGolden, TheSecondHelpPage)
{
    auto* dialog = dynamic_cast<DialogHelp*>(openMenu(DialogHelp::DIALOG_NAME));
    ASSERT_NE(dialog, nullptr);
    dialog->nextPage();
    ASSERT_EQ(dialog->getCurrentPage(), 1);
    dialog->tick(16);
    expectFrame("menus_help_page_2");
}

TEST_F(GameMenusGolden, ThePlayerListWithTheSecondCurrent)
{
    addPlayer("Ann");
    addPlayer("Bo Lindqvist");
    addPlayer("Cyril");
    players->selectPlayer("Bo Lindqvist");
    Tovan2::Dialog* dialog = openMenu(DialogPlayerSelect::DIALOG_NAME);
    ASSERT_NE(dialog, nullptr);
    ASSERT_FLOAT_EQ(dialog->getAlpha(), 1.0f);
    expectFrame("menus_player_list");
}

// Seven profiles on the list's second page, the sixth current: the page back is on, the page on
// is off.
TEST_F(GameMenusGolden, TheSecondPageOfALongPlayerList)
{
    for (const char* name : {"Ann", "Bo Lindqvist", "Cyril", "Dora", "Edwin", "Fatima", "Gus"})
        players->addPlayer(std::make_shared<CarePlayer>(Tovan2::UTF8String(name)));
    players->selectPlayer("Fatima");
    auto* dialog = dynamic_cast<DialogPlayerSelect*>(openMenu(DialogPlayerSelect::DIALOG_NAME));
    ASSERT_NE(dialog, nullptr);
    ASSERT_FLOAT_EQ(dialog->getAlpha(), 1.0f);
    ASSERT_EQ(dialog->getSelectedIndex(), 0);
    expectFrame("menus_player_list_second_page");
}

// Eight seconds in: the lines have scrolled up over the first picture.
TEST_F(GameMenusGolden, TheCreditsWhileTheyScroll)
{
    addPlayer("Ann");
    Tovan2::Dialog* dialog = openMenu(DialogCredits::DIALOG_NAME);
    ASSERT_NE(dialog, nullptr);
    for (int elapsed = 0; elapsed < 8000; elapsed += 100)
        frame(100);
    expectFrame("menus_credits_8s");
}

TEST_F(GameMenusGolden, TheQuitQuestion)
{
    Tovan2::Dialog* dialog = showMade(
        DialogYesNo::createQuestion("CTEXT_QUESTION_QUIT", "CTEXT_QUESTION_QUIT", "CTEXT_QUIT_HEADER", scene)
            .get());
    ASSERT_NE(dialog, nullptr);
    expectFrame("menus_quit_question");
}

} // namespace
