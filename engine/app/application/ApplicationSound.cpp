// The application's sound: the kit behind sound resources and the sound manager, the
// "soundmanager" command, and the sound services the media and scene layers ask for.
#include "engine/app/application/Application.h"

#include "engine/app/settings/GameSettings.h"
#include "engine/app/window/GameWindow.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/media/sound/ModifierSound.h"
#include "engine/media/sound/Sound.h"
#include "engine/media/sound/SoundManager.h"
#include "engine/media/sound/SoundResourceKit.h"
#include "platform/sound/SoundKit.h"

namespace Tovan2
{

SoundResourceKit& Application::getSoundKit()
{
    if (!m_soundKit)
        m_soundKit = std::make_unique<SoundResourceKit>(
            std::make_shared<platform::sound::SoundKit>(std::make_unique<platform::sound::SdlAudioDevice>()));
    return *m_soundKit;
}

void Application::createSoundManager()
{
    setSoundManager(std::make_unique<SoundManager>(m_luaState.get(), getSoundKit().getKit()));
    if (!m_settings)
        return;
    float volume = 1.0f;
    if (m_settings->getSettings().readNumber("musicvolume", volume))
        m_soundManager->setMusicVolume(volume);
    volume = 1.0f;
    if (m_settings->getSettings().readNumber("soundvolume", volume))
        m_soundManager->setSoundVolume(volume);
}

std::shared_ptr<Modifier> Application::makeSoundModifier(const std::string& sound, const std::string& section,
                                                         int flags)
{
    return std::make_shared<ModifierSound>(section, sound, flags);
}

int Application::getSoundLengthMs(const std::string& sound, const std::string& section)
{
    ResourceManagerBase* resources = getResources();
    std::shared_ptr<Sound> found = resources ? resources->getContentAs<Sound>(sound, section) : nullptr;
    return found ? found->getLengthMs() : 0;
}

bool Application::isGameWindowActive() const
{
    return m_gameWindow && m_gameWindow->isActive() && !m_gameWindow->isMinimized();
}

int Application::getGameWindowWidth() const
{
    return m_gameWindow ? m_gameWindow->getWidth() : 0;
}

} // namespace Tovan2
