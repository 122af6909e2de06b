// The application's sound: the kit behind sound resources and the sound manager, and the
// "soundmanager" command.
#include "engine/app/application/Application.h"

#include "engine/app/settings/GameSettings.h"
#include "engine/media/sound/SoundManager.h"
#include "engine/media/sound/SoundResourceKit.h"
#include "platform/sound/SoundKit.h"

namespace Tovan2
{

// Made on the first call and then kept, so sound resources and the sound manager share one kit and
// one audio device whichever asks first.
SoundResourceKit& Application::getSoundKit()
{
    if (!m_soundKit)
        m_soundKit = std::make_unique<SoundResourceKit>(
            std::make_shared<platform::sound::SoundKit>(std::make_unique<platform::sound::SdlAudioDevice>()));
    return *m_soundKit;
}

// The settings must exist by now for the stored volumes to apply; without them, or without a key,
// the manager keeps its own volume.
void Application::createSoundManager()
{
    setSoundManager(std::make_unique<SoundManager>(m_luaState.get(), getSoundKit().getKit()));
    if (!m_settings)
        return;
    float volume = 1.0f;
    if (m_settings->getSettings().readNumber("musicvolume", volume))
        m_soundManager->setMusicVolume(volume);
    // Back to full, so that the music volume does not carry over into the second read.
    volume = 1.0f;
    if (m_settings->getSettings().readNumber("soundvolume", volume))
        m_soundManager->setSoundVolume(volume);
}

} // namespace Tovan2
