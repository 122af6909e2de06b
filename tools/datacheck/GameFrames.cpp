#include "tools/datacheck/GameFrames.h"

#include "engine/app/window/GameWindow.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/message/Message.h"
#include "engine/core/message/MessageIds.h"
#include "engine/core/message/MessageSender.h"
#include "engine/core/node/GameNode.h"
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

// The game's window as a player has it: there and in front, never shown.
class FrontWindow : public Tovan2::GameWindow
{
public:
    FrontWindow()
    {
        m_width = kWidth;
        m_height = kHeight;
        m_screenWidth = kWidth;
        m_screenHeight = kHeight;
    }
    void destroyWindow() override {}
    bool create() override { return true; }
};

} // namespace

GameFrames::GameFrames(CareApp& game) : m_game(game)
{
    if (!m_game.getGameWindow())
        m_game.setGameWindow(std::make_unique<FrontWindow>());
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
    for (int elapsed = 0; elapsed < ms; elapsed += FRAME_MS)
        if (!step())
            return false;
    return true;
}

void GameFrames::click(Tovan2::GameNode& node)
{
    Tovan2::Point_t<float> at = node.getScreenPoint();
    // A picture is drawn from its top-left corner.
    if (const auto* picture = dynamic_cast<const Tovan2::Sprite*>(&node))
        at = Tovan2::Point_t<float>(at.x + picture->getWidth() * 0.5f, at.y + picture->getHeight() * 0.5f);
    clickAt(at.x, at.y);
}

void GameFrames::clickAt(float x, float y)
{
    mouse(Tovan2::MessageId::MouseMove, x, y);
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

Tovan2::Scene* GameFrames::settledScene() const
{
    Tovan2::SceneManager* scenes = m_game.getSceneManager();
    if (!scenes || scenes->getTransition() || scenes->getNext())
        return nullptr;
    return scenes->getCurrent();
}

CareLevel* GameFrames::shift() const
{
    return dynamic_cast<CareLevel*>(m_game.getLevelContext().getCurrent());
}

} // namespace datacheck
