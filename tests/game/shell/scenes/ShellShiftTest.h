#pragma once
// The real game on the real data with a shift running in its game scene, and the player's hands:
// clicks, drags, the wheel and keys sent through the application's message bus as the window sends
// them, the pause menu's ways and its questions.
#include "engine/core/message/KeyboardMessageData.h"
#include "engine/core/node/BoundingBox.h"
#include "engine/core/system/KeyCodes.h"
#include "engine/widgets/buttons/Button.h"
#include "game/level/CareLevel.h"
#include "game/level/CareLevelHud.h"
#include "game/level/ShiftFlow.h"
#include "game/shell/dialogs/DialogMenu.h"
#include "game/shell/dialogs/DialogYesNo.h"
#include "game/shell/scenes/SceneGame.h"
#include "tests/game/shell/scenes/ShellDataGame.h"

#include <algorithm>
#include <string>
#include <vector>

namespace shellscenes
{

class ShellShiftTest : public ShellDataTest
{
protected:
    // The game scene of a fresh player who has won the shifts before (room, shift), once that shift
    // runs (a story before it clicked through); null with the test failed otherwise.
    SceneGame* startShift(const std::string& player, int room = 1, int shift = 3)
    {
        std::shared_ptr<CarePlayer> made = playerWhoWon(player, room, shift);
        made->setShiftIdAndFile(room, shift);
        scenes().setTransition("defaultTransition");
        Tovan2::Scene* next = scenes().createScene("game", "");
        if (!next)
            return nullptr;
        scenes().setNextScene(next);
        auto* game = dynamic_cast<SceneGame*>(next);
        const bool running =
            reach("game") && framesUntil(
                                 [&]
                                 {
                                     CareLevel* ward = game ? game->getLevel() : nullptr;
                                     if (ward)
                                         readStory(*ward);
                                     return ward && ward->flow().getShiftState() == CareLevel::RUNNING &&
                                            !ward->story().isInStoryMode();
                                 });
        EXPECT_TRUE(running) << "the shift of " << player << " did not run";
        return running ? game : nullptr;
    }

    // In a story, the player presses its skip button once a second.
    void readStory(CareLevel& ward)
    {
        Tovan2::Button* skip = ward.hud().getSkipButton();
        if (!ward.story().isInStoryMode() || !skip || !skip->isVisible())
            return;
        if ((m_readingMs += scriptfuzz::HeadlessGame::FRAME_MS) < 1000)
            return;
        m_readingMs = 0;
        click(middle(skip).x, middle(skip).y);
    }

    static Tovan2::PointF middle(Tovan2::GameNode* node)
    {
        const Tovan2::BoundingBox box = Tovan2::GameNode::getSubtreeBoundsIn(nullptr, node, true);
        return {(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2};
    }

    static Tovan2::BoundingBox boundsOf(Tovan2::GameNode* node)
    {
        return Tovan2::GameNode::getSubtreeBoundsIn(nullptr, node, true);
    }

    void send(int32_t id, std::shared_ptr<Tovan2::MessageData> data = nullptr)
    {
        game->getMessageSender()->send(Tovan2::Message(id, std::move(data)));
    }

    static std::shared_ptr<Tovan2::MouseMessageData> mouse(Tovan2::PointF at, int32_t buttons)
    {
        return std::make_shared<Tovan2::MouseMessageData>(at, buttons, false);
    }

    // The left button pressed at one point, the mouse moved through the others a frame each, and let
    // go at the last.
    void drag(const std::vector<Tovan2::PointF>& path)
    {
        send(Tovan2::MessageId::MouseMove, mouse(path.front(), 0));
        send(Tovan2::MessageId::MouseLeftDown, mouse(path.front(), Tovan2::MouseMessageData::ButtonLeft));
        frames(1);
        for (const Tovan2::PointF& at : path)
        {
            send(Tovan2::MessageId::MouseMove, mouse(at, Tovan2::MouseMessageData::ButtonLeft));
            frames(1);
        }
        send(Tovan2::MessageId::MouseLeftUp, mouse(path.back(), 0));
        frames(1);
    }

    // The wheel turned a notch with the mouse over the point.
    void wheel(Tovan2::PointF at, float notches)
    {
        send(Tovan2::MessageId::MouseMove, mouse(at, 0));
        send(Tovan2::MessageId::MouseWheel, std::make_shared<Tovan2::ScrollMessageData>(notches));
        frames(1);
    }

    static std::shared_ptr<Tovan2::KeyboardMessageData> keyData(int32_t code, int32_t engineKey, bool repeat)
    {
        return std::make_shared<Tovan2::KeyboardMessageData>(
            Tovan2::KeyStroke(code, engineKey), repeat, Tovan2::KeyboardMessageData::LocationNone, engineKey);
    }

    // A key of the engine pressed (again, held: repeat) as the window sends it, with the control
    // character it types, if any; not let go.
    void keyDown(int32_t engineKey, bool repeat = false)
    {
        const int32_t code = Tovan2::characterOfEngineKey(engineKey);
        send(Tovan2::MessageId::KeyDown, keyData(code, engineKey, repeat));
        if (code > 0 && code < 32)
            send(Tovan2::MessageId::Char, keyData(code, 0, repeat));
    }

    void keyUp(int32_t engineKey)
    {
        send(Tovan2::MessageId::KeyUp, keyData(Tovan2::characterOfEngineKey(engineKey), engineKey, false));
    }

    void pressKey(int32_t engineKey)
    {
        keyDown(engineKey);
        frames(1);
        keyUp(engineKey);
        frames(1);
    }

    // A letter typed: its key (upper case, no engine key) down, the character, the key up.
    void typeLetter(char letter)
    {
        const auto upper = static_cast<int32_t>(std::toupper(static_cast<unsigned char>(letter)));
        send(Tovan2::MessageId::KeyDown, keyData(upper, 0, false));
        send(Tovan2::MessageId::Char, keyData(static_cast<int32_t>(letter), 0, false));
        frames(1);
        send(Tovan2::MessageId::KeyUp, keyData(upper, 0, false));
        frames(1);
    }

    void pressEscape()
    {
        pressKey(Tovan2::key::Escape);
        frames(1);
    }

    // The game's own menu stands in front of every dialog a script shows.
    static bool menuInFront(SceneGame& scene)
    {
        DialogMenu* menu = scene.getPauseMenu();
        if (!menu || !menu->isVisible())
            return false;
        for (Tovan2::GameNode* above = menu->getSibling(); above; above = above->getSibling())
            if (auto* dialog = dynamic_cast<Tovan2::Dialog*>(above);
                dialog && dialog->isVisible() && !dialog->isPlayersOwn())
                return false;
        return true;
    }

    bool menuOpensInFront(SceneGame& scene)
    {
        const bool opened = framesUntil([&] { return menuInFront(scene); }, 1000);
        frames(30);
        return opened && menuInFront(scene);
    }

    // The menu's button pressed, then the question's yes.
    void pressAndConfirm(SceneGame& scene, const char* button, const char* question)
    {
        DialogMenu* menu = scene.getPauseMenu();
        ASSERT_NE(menu, nullptr);
        Tovan2::GameNode* pressed = menu->findChild(button, true);
        ASSERT_NE(pressed, nullptr) << button;
        const Tovan2::PointF at = middle(pressed);
        click(at.x, at.y);
        frames(30);
        auto* asked = dynamic_cast<DialogYesNo*>(scene.findDialog(question));
        ASSERT_NE(asked, nullptr) << question;
        const Tovan2::PointF yes = middle(asked->getYesButton());
        click(yes.x, yes.y);
    }

    // From the open menu, Restart (or Stop) and its question's yes: a new game scene (or the room
    // selection) follows.
    void leaveByMenu(SceneGame& scene, bool restart)
    {
        if (restart)
        {
            pressAndConfirm(scene, DialogMenu::RESTART_BUTTON, DialogMenu::RESTART_QUESTION);
            EXPECT_TRUE(framesUntil([&] { return current() != &scene && currentName() == "game"; }))
                << "now " << currentName();
            return;
        }
        pressAndConfirm(scene, DialogMenu::STOP_BUTTON, DialogMenu::STOP_QUESTION);
        EXPECT_TRUE(reach("selection")) << "now " << currentName();
    }

    // The lines of the log that hold the part.
    static int countOf(const std::vector<std::string>& lines, const std::string& part)
    {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& line)
                                              { return line.find(part) != std::string::npos; }));
    }

    // The fault lines of the shift's own rules and of the level.
    static int shiftRuleLines(const std::vector<std::string>& lines)
    {
        return countOf(lines, "CareLevel:") + countOf(lines, "Level:") - countOf(lines, "no ambient sound");
    }

private:
    int m_readingMs = 0;
};

} // namespace shellscenes
