// Escape steps back as desktop players expect, on the real game and data with the shipped input
// routing: on the pause menu it resumes, on a question it answers no, on a dialog with a way back it
// goes back (its cancel, close or OK), and where a name must be typed it does nothing. Each screen
// is a row, played in a window and in full screen, where the window's first Escape gives the window
// back (the display message it sends, and no key) and nothing else: the screen stands as it was,
// and the next Escape steps back.
#include "engine/core/containers/WeakRef.h"
#include "engine/core/message/DisplayMessageData.h"
#include "engine/widgets/textinput/LabelInput.h"
#include "game/shell/QuitConfirmation.h"
#include "game/shell/dialogs/DialogCare.h"
#include "game/shell/dialogs/DialogNameInput.h"
#include "game/shell/dialogs/DialogPlayerSelect.h"
#include "game/shell/dialogs/DialogSettings.h"
#include "game/shell/shop/ShopLevel.h"
#include "game/shell/shop/UpgradeObject.h"
#include "game/world/sprite/SpriteExt.h"
#include "tests/game/shell/scenes/ShellShiftTest.h"

#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace shellscenes;

// Frames for a dialog's fade (in or out) to end.
constexpr int kFadeFrames = 30;

class EscapeStepsBack : public ShellShiftTest
{
protected:
    // A screen: how it is opened by the mouse from where the test stands (null when it is the place
    // itself, no dialog), and the dialog in front once Escape stepped back ("" for none), or that
    // Escape leaves it standing.
    struct Row
    {
        const char* screen;
        std::function<Tovan2::Dialog*()> open;
        const char* frontAfter;
        bool stays = false;
    };

    static bool standing(const Tovan2::Dialog* dialog)
    {
        const auto* own = dynamic_cast<const DialogCare*>(dialog);
        return dialog && dialog->getParent() && dialog->isVisible() && !dialog->isObsolete() &&
               !(own && own->isHiding());
    }

    // The front-most dialog of the current scene that stands; null when none does.
    Tovan2::Dialog* front()
    {
        Tovan2::Scene* scene = current();
        for (Tovan2::GameNode* node = scene ? scene->lastChild() : nullptr; node;
             node = node->getPreviousSibling())
            if (auto* dialog = dynamic_cast<Tovan2::Dialog*>(node); standing(dialog))
                return dialog;
        return nullptr;
    }

    std::string frontName()
    {
        Tovan2::Dialog* shown = front();
        return shown ? shown->getName() : std::string();
    }

    // The named button of the holder clicked; then the dialog of that name, once it has faded in.
    Tovan2::Dialog* openBy(Tovan2::GameNode* holder, const char* button, const char* dialog)
    {
        Tovan2::GameNode* pressed = holder ? holder->findChild(button, true) : nullptr;
        EXPECT_NE(pressed, nullptr) << button;
        if (!pressed)
            return nullptr;
        const Tovan2::PointF at = middle(pressed);
        click(at.x, at.y);
        Tovan2::Dialog* opened = nullptr;
        framesUntil([&] { return (opened = current()->findDialog(dialog)) != nullptr && standing(opened); },
                    2000);
        frames(kFadeFrames);
        EXPECT_NE(opened, nullptr) << dialog << " did not open; in front: " << frontName();
        return opened;
    }

    Tovan2::Dialog* openFromFront(const char* button, const char* dialog)
    {
        return openBy(front(), button, dialog);
    }

    // What the window sends when the player's Escape gives the full-screen window back: its display
    // message, and no key.
    void giveWindowBack()
    {
        send(Tovan2::MessageId::DisplayChanged, std::make_shared<Tovan2::DisplayMessageData>(false, true));
        frames(kFadeFrames);
    }

    // Each row, in a window and in full screen: opened, Escape (after the window given back), and
    // what stands then. Between rows, Escape steps back to the place the rows start from (none of
    // its dialogs standing).
    void play(const std::vector<Row>& rows)
    {
        for (bool fullScreen : {false, true})
            for (const Row& row : rows)
            {
                SCOPED_TRACE(std::string(row.screen) + (fullScreen ? ", in full screen" : ", in a window"));
                Tovan2::Scene* place = current();
                Tovan2::Dialog* screen = row.open ? row.open() : nullptr;
                ASSERT_TRUE(!row.open || screen) << "not opened";
                ASSERT_EQ(front(), screen) << "in front: " << frontName();
                Tovan2::WeakRef<Tovan2::Dialog> opened(screen);
                if (fullScreen)
                {
                    giveWindowBack();
                    EXPECT_EQ(front(), opened.peek())
                        << "the window given back did more; in front: " << frontName();
                }
                pressEscape();
                frames(kFadeFrames);
                EXPECT_EQ(current(), place) << "Escape left the scene";
                if (row.stays)
                {
                    EXPECT_EQ(front(), opened.peek()) << "in front: " << frontName();
                    continue;
                }
                EXPECT_EQ(frontName(), row.frontAfter);
                stepBackToThePlace(place);
            }
    }

    // Escape until none of the scene's dialogs stands (the menu a row's Escape opened included).
    void stepBackToThePlace(Tovan2::Scene* place)
    {
        for (int presses = 0; front() && presses < 6; ++presses)
        {
            pressEscape();
            frames(kFadeFrames);
        }
        EXPECT_EQ(front(), nullptr) << "Escape did not lead back; in front: " << frontName();
        EXPECT_EQ(current(), place);
    }
};

// During a shift: the menu and what it opens, and the quit question the window's close asks.
TEST_F(EscapeStepsBack, InAShift)
{
    SceneGame* scene = startShift("Kim");
    ASSERT_NE(scene, nullptr);
    const auto menu = [&]
    {
        pressEscape();
        EXPECT_TRUE(menuOpensInFront(*scene));
        return static_cast<Tovan2::Dialog*>(scene->getPauseMenu());
    };
    const auto fromMenu = [&](const char* button, const char* dialog)
    { return [&, button, dialog] { return menu() ? openFromFront(button, dialog) : nullptr; }; };
    const std::vector<Row> rows = {
        {"the shift at play", nullptr, DialogMenu::DIALOG_NAME},
        {"the pause menu", menu, ""},
        {"the restart question", fromMenu(DialogMenu::RESTART_BUTTON, DialogMenu::RESTART_QUESTION),
         DialogMenu::DIALOG_NAME},
        {"the stop question", fromMenu(DialogMenu::STOP_BUTTON, DialogMenu::STOP_QUESTION),
         DialogMenu::DIALOG_NAME},
        {"the quit question", fromMenu(DialogMenu::QUIT_BUTTON, QuitConfirmation::QUESTION_NAME),
         DialogMenu::DIALOG_NAME},
        {"the settings", fromMenu(DialogMenu::SETTINGS_BUTTON, DialogMenu::SETTINGS_DIALOG),
         DialogMenu::DIALOG_NAME},
        {"the help", fromMenu(DialogMenu::HELP_BUTTON, DialogMenu::HELP_DIALOG), DialogMenu::DIALOG_NAME},
        {"the credits",
         [&]
         {
             Tovan2::Dialog* credits =
                 fromMenu(DialogMenu::SETTINGS_BUTTON, DialogMenu::SETTINGS_DIALOG)()
                     ? openFromFront(DialogSettings::CREDITS_BUTTON, DialogSettings::CREDITS_DIALOG)
                     : nullptr;
             // A press ends them once their first moment has passed.
             frames(60);
             return credits;
         },
         DialogSettings::DIALOG_NAME},
        {"the quit question of the window's close",
         [&]
         {
             send(Tovan2::MessageId::CloseRequest, std::make_shared<Tovan2::CancelMessage>());
             framesUntil([&] { return standing(scene->findDialog(QuitConfirmation::QUESTION_NAME)); }, 2000);
             frames(kFadeFrames);
             return scene->findDialog(QuitConfirmation::QUESTION_NAME);
         },
         ""},
    };
    play(rows);
    EXPECT_TRUE(framesUntil([&] { return !scene->isPausedForMenu() && !scene->isPausedForQuit(); }, 2000));
    EXPECT_EQ(scene->getLevel()->flow().getShiftState(), CareLevel::RUNNING);
}

// At the room selection: the players list, the new player's dialog it opens (with a cancel), the
// room details and the quit question.
TEST_F(EscapeStepsBack, AtTheRoomSelection)
{
    playerWhoWon("Kim", 1, 3);
    scenes().setTransition("defaultTransition");
    scenes().setNextScene(scenes().createScene("selection", ""));
    ASSERT_TRUE(reach("selection"));
    Tovan2::Scene* selection = current();
    const auto players = [&] { return openBy(selection, "BUTTON_PLAYERS", DialogPlayerSelect::DIALOG_NAME); };
    const std::vector<Row> rows = {
        {"the players list", players, ""},
        {"the new player's dialog with its cancel",
         [&]
         { return players() ? openFromFront("BUTTON_ADD", DialogPlayerSelect::NEW_PLAYER_DIALOG) : nullptr; },
         DialogPlayerSelect::DIALOG_NAME},
        {"the room details", [&] { return openBy(selection, "ROOM_1", "room_details"); }, ""},
        {"the quit question",
         [&] { return openBy(selection, "BUTTON_QUIT", QuitConfirmation::QUESTION_NAME); }, ""},
    };
    play(rows);
    EXPECT_EQ(game->getPlayerManager()->getPlayerCount(), 1) << "the cancelled dialog made a player";
}

// The shop of a room: the purchase card goes back by its cancel, and opens no menu.
TEST_F(EscapeStepsBack, InTheShop)
{
    playerWhoWon("Kim", 1, 3);
    scenes().setTransition("defaultTransition");
    scenes().setNextScene(scenes().createScene("selection", ""));
    ASSERT_TRUE(reach("selection"));
    Tovan2::Dialog* details = openBy(current(), "ROOM_1", "room_details");
    ASSERT_NE(details, nullptr);
    const Tovan2::PointF shopButton = middle(details->findChild("BUTTON_SHOP", true));
    click(shopButton.x, shopButton.y);
    ASSERT_TRUE(reach("game"));
    auto* scene = dynamic_cast<SceneGame*>(current());
    ASSERT_NE(scene, nullptr);
    ShopLevel* shop = nullptr;
    ASSERT_TRUE(framesUntil(
        [&]
        {
            shop = scene->getLevel() ? dynamic_cast<ShopLevel*>(scene->getLevel()->flow().getShopLevel())
                                     : nullptr;
            return shop != nullptr;
        }));
    frames(120);
    const auto card = [&]() -> Tovan2::Dialog*
    {
        for (const std::shared_ptr<UpgradeObject>& item : shop->getItems())
            if (SpriteExt* stage = item && item->hasNextStage() ? item->displayedStage() : nullptr;
                stage && stage->isVisible())
            {
                const Tovan2::PointF at = middle(stage);
                send(Tovan2::MessageId::MouseMove, mouse(at, 0));
                frames(10);
                click(at.x, at.y);
                frames(kFadeFrames);
                return front();
            }
        return nullptr;
    };
    play({{"the purchase card", card, ""}});
}

// With no player yet the name must be typed: Escape leaves the dialog, its field still taking the
// letters.
TEST_F(EscapeStepsBack, WhereANameMustBeTypedEscapeDoesNothing)
{
    ASSERT_TRUE(reach("splash", 1000));
    Tovan2::Dialog* asked = nullptr;
    ASSERT_TRUE(framesUntil(
        [&] { return standing(asked = current()->findDialog(DialogNameInput::DIALOG_NAME)); }, 20000));
    frames(kFadeFrames);
    auto* name = dynamic_cast<DialogNameInput*>(asked);
    ASSERT_NE(name, nullptr);
    play({{"the first player's name", [&] { return front(); }, "", true}});
    typeLetter('k');
    EXPECT_EQ(name->getNameInput()->getText().str(), "k");
    EXPECT_EQ(frontName(), DialogNameInput::DIALOG_NAME);
}

} // namespace

// A held Escape acts once: its repeats neither close the menu it opened nor open the one it closed.
TEST_F(EscapeStepsBack, AHeldEscapeStepsOnce)
{
    SceneGame* scene = startShift("Kim");
    ASSERT_NE(scene, nullptr);
    const auto hold = [&]
    {
        keyDown(Tovan2::key::Escape);
        frames(1);
        for (int repeat = 0; repeat < 40; ++repeat)
        {
            keyDown(Tovan2::key::Escape, true);
            frames(3);
        }
        keyUp(Tovan2::key::Escape);
        frames(kFadeFrames);
    };
    hold();
    EXPECT_TRUE(menuOpensInFront(*scene)) << "in front: " << frontName();
    hold();
    EXPECT_EQ(front(), nullptr) << "in front: " << frontName();
    EXPECT_TRUE(framesUntil([&] { return !scene->isPausedForMenu(); }, 2000));
}
