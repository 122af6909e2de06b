#include "game/shell/scenes/PauseWay.h"

#include "engine/app/application/Application.h"
#include "engine/app/input/InputHandler.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/message/KeyboardMessageData.h"
#include "engine/core/system/KeyCodes.h"
#include "game/shell/scenes/SceneGame.h"

namespace
{

constexpr int32_t kEscapeCharacter = 27;

Tovan2::InputHandler* inputHandler()
{
    Tovan2::Application* application = Tovan2::getApplication();
    return application ? application->getInputHandler() : nullptr;
}

bool isEscape(const Tovan2::KeyboardMessageData* data)
{
    return data && data->key.engineKey == Tovan2::key::Escape;
}

} // namespace

PauseWay::PauseWay(SceneGame& scene) : m_scene(scene) {}

PauseWay::~PauseWay()
{
    close();
}

void PauseWay::open()
{
    if (Tovan2::InputHandler* handler = inputHandler())
    {
        handler->registerListener(this);
        m_registered = true;
    }
}

void PauseWay::close()
{
    if (!m_registered)
        return;
    m_registered = false;
    if (Tovan2::InputHandler* handler = inputHandler())
        handler->unregisterListener(this);
}

bool PauseWay::onKeyDown(const Tovan2::KeyboardMessageData* data)
{
    if (!isEscape(data))
        return false;
    // A held Escape acts once: its repeats (and their characters) would open and close the menu by
    // turns for as long as it is held.
    if (data->repeat)
    {
        m_escapeTaken = true;
        return true;
    }
    m_escapeTaken = m_scene.takePauseKey();
    return m_escapeTaken;
}

bool PauseWay::onKeyUp(const Tovan2::KeyboardMessageData* data)
{
    if (!isEscape(data))
        return false;
    const bool taken = m_escapeTaken;
    m_escapeTaken = false;
    return taken;
}

bool PauseWay::onChar(const Tovan2::KeyboardMessageData* data)
{
    // The window types the Escape character after the key's press and before its release.
    return data && data->key.code == kEscapeCharacter && !data->key.engineKey && m_escapeTaken;
}

bool PauseWay::onMouseLeftDown(const Tovan2::MouseMessageData* data)
{
    m_pressTaken = data && m_scene.takePausePress(data->position);
    return m_pressTaken;
}

bool PauseWay::onMouseLeftUp(const Tovan2::MouseMessageData* /*data*/)
{
    const bool taken = m_pressTaken;
    m_pressTaken = false;
    return taken;
}
