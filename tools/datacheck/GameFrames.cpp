#include "tools/datacheck/GameFrames.h"

#include "engine/app/window/GameWindow.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/message/KeyboardMessageData.h"
#include "engine/core/message/Message.h"
#include "engine/core/message/MessageIds.h"
#include "engine/core/message/MessageSender.h"
#include "engine/core/node/GameNode.h"
#include "engine/core/system/KeyCodes.h"
#include "engine/core/tasks/TaskManagerTimed.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/sprite/Sprite.h"
#include "game/level/CareLevel.h"
#include "game/level/LevelContext.h"
#include "game/shell/CareApp.h"
#include "platform/os/Termination.h"

#include <memory>

namespace datacheck
{

namespace
{

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

} // namespace

// The game's window as a player has it: there and in front, never shown; its pointer is where the
// check's mouse last went (the shop reads it each frame).
class GameFrames::FrontWindow : public Tovan2::GameWindow
{
public:
    // create() below makes nothing and only reports success, so the sizes have to be set here.
    FrontWindow()
    {
        m_width = kWidth;
        m_height = kHeight;
        m_screenWidth = kWidth;
        m_screenHeight = kHeight;
    }
    void destroyWindow() override {}
    bool create() override { return true; }
    Tovan2::Point_t<int> getMousePosition() const override { return m_pointer; }
    // The cast cuts the fraction: 511.5 becomes 511, while the message sent by pointAt() keeps it.
    void movePointer(float x, float y) { m_pointer = Tovan2::Point_t<int>(int(x), int(y)); }

private:
    Tovan2::Point_t<int> m_pointer{-1, -1};
};

GameFrames::GameFrames(CareApp& game) : m_game(game)
{
    if (!m_game.getGameWindow())
    {
        auto window = std::make_unique<FrontWindow>();
        // Taken before the move, which hands the window over and leaves the local pointer null.
        m_window = window.get();
        m_game.setGameWindow(std::move(window));
    }
}

void GameFrames::pointAt(float x, float y)
{
    // The stored pointer is followed only while the game still has that very window; the message
    // below goes out in either case.
    if (m_window && m_game.getGameWindow() == m_window)
        m_window->movePointer(x, y);
    mouse(Tovan2::MessageId::MouseMove, x, y);
}

bool GameFrames::canRun() const
{
    return m_game.getTaskManager() && m_game.getSceneManager();
}

bool GameFrames::step()
{
    if (!canRun() || !m_game.isRunning() || platform::os::isTerminationRequested())
        return false;
    m_game.getTaskManager()->run(FRAME_MS);
    ++m_frames;
    return true;
}

bool GameFrames::run(int ms)
{
    // Rounds up to whole frames: 100 ms takes four frames of 32 ms, so 128 ms pass. Zero or less
    // runs none and returns true.
    for (int elapsed = 0; elapsed < ms; elapsed += FRAME_MS)
        if (!step())
            return false;
    return true;
}

void GameFrames::click(Tovan2::GameNode& node)
{
    // A sprite of 100 by 40 at (200, 300) is clicked at (250, 320); any other node is clicked at
    // its screen point itself.
    Tovan2::Point_t<float> at = node.getScreenPoint();
    // A picture is drawn from its top-left corner.
    if (const auto* picture = dynamic_cast<const Tovan2::Sprite*>(&node))
        at = Tovan2::Point_t<float>(at.x + picture->getWidth() * 0.5f, at.y + picture->getHeight() * 0.5f);
    clickAt(at.x, at.y);
}

void GameFrames::clickAt(float x, float y)
{
    // The pointer is brought there before the press, and no frame runs between the three messages.
    pointAt(x, y);
    mouse(Tovan2::MessageId::MouseLeftDown, x, y);
    mouse(Tovan2::MessageId::MouseLeftUp, x, y);
}

void GameFrames::mouse(int32_t id, float x, float y)
{
    Tovan2::MessageSender* bus = m_game.getMessageSender();
    if (!bus)
        return;
    const int32_t buttons = id == Tovan2::MessageId::MouseMove ? 0 : Tovan2::MouseMessageData::ButtonLeft;
    bus->send(Tovan2::Message(
        id, std::make_shared<Tovan2::MouseMessageData>(Tovan2::PointF(x, y), buttons, false)));
}

int GameFrames::typedCharacter(int engineKey)
{
    switch (engineKey)
    {
    case Tovan2::key::Backspace:
        return 8;
    case Tovan2::key::Tab:
        return 9;
    case Tovan2::key::Return:
        return 13;
    case Tovan2::key::Escape:
        return 27;
    case Tovan2::key::Space:
        return ' ';
    default:
        return 0;
    }
}

void GameFrames::key(int engineKey)
{
    // Return sends KeyDown, Char 13 and KeyUp. A key for which typedCharacter() gives 0 sends no
    // Char, so a letter's text has to go through type().
    send(Tovan2::MessageId::KeyDown, Tovan2::characterOfEngineKey(engineKey), engineKey);
    if (const int typed = typedCharacter(engineKey))
        send(Tovan2::MessageId::Char, typed, 0);
    send(Tovan2::MessageId::KeyUp, Tovan2::characterOfEngineKey(engineKey), engineKey);
}

void GameFrames::type(int code)
{
    send(Tovan2::MessageId::Char, code, 0);
}

void GameFrames::send(int32_t id, int code, int engineKey)
{
    Tovan2::MessageSender* bus = m_game.getMessageSender();
    if (!bus)
        return;
    auto data = std::make_shared<Tovan2::KeyboardMessageData>(
        Tovan2::KeyStroke(code, engineKey), false, Tovan2::KeyboardMessageData::LocationNone, engineKey);
    bus->send(Tovan2::Message(id, data));
}

Tovan2::Scene* GameFrames::settledScene() const
{
    Tovan2::SceneManager* scenes = m_game.getSceneManager();
    // A scene waiting as the next one counts as unsettled too, even when no transition is set.
    if (!scenes || scenes->getTransition() || scenes->getNext())
        return nullptr;
    return scenes->getCurrent();
}

CareLevel* GameFrames::shift() const
{
    // The cast gives null both for no level and for a level of another kind.
    return dynamic_cast<CareLevel*>(m_game.getLevelContext().getCurrent());
}

} // namespace datacheck
